// The task list's HTML from the layout templates, and the head style that
// gives the panel's page its background.
#include <algorithm>

#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/desktop/high_contrast.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/gdi/sys_colors.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/look/ui_colors.h"
#include "shell/app/services/product_factories.h"
#include "shell/app/tasks/task_help_info.h"
#include "shell/app/tasks/task_help_panel.h"

namespace {

// Builds the list from the outside in: BuildTaskListHTML walks the categories of the shared task
// info, drops those whose expression fails PassesEnabledTest, has CategorySectionHTML fill a
// section for each of the others and puts the joined sections into the main template. Templates
// are copied before their placeholders are replaced, so the shared info stays unchanged. The
// expanded ids decide which sections carry tasks, and one scratch document serves all expressions.
// BuildHeadStyle works apart from this and only makes head markup.
CString TaskFileURL(CString path) {
  path.Replace(u'/', u'\\');
  CString url;
  PathToFileURL(path, url);
  return url;
}

}  // namespace

// Only the exact text "true" passes: 1 + 1 == 2 does, while 'no' evaluates without error and still
// fails. An empty expression passes without running any script.
bool TaskHelpPanel::PassesEnabledTest(const CString& expression) {
  CString enabled(u"true");
  if (!expression.IsEmpty()) {
    // Made at the first expression and kept for later ones. If it cannot be set up the pointer
    // returns to null, so this expression fails and the next one tries again.
    if (!evalDoc_) {
      evalDoc_ = NewCZCorvelDoc();
      if (evalDoc_ && !evalDoc_->OnNewDocument()) {
        delete evalDoc_;
        evalDoc_ = nullptr;
      }
    }
    // The evaluation asks for a current document, which the program may not
    // have while no page is open.
    const bool lent = !GetJSCurrentDocument();
    if (lent) SetJSCurrentDocument(evalDoc_);
    CString result;
    if (!evalDoc_ || JSEvaluateInDocument(nullptr, evalDoc_, expression, CString(u"tasks.xml"), CString(), 0, CString(),
                                          &result, 0, false, false, false, false, 0, false) != kJSEvalDone) {
      result = u"false";
    }
    // Taken back only if it was lent above; a document that was already current stays so.
    if (lent) SetJSCurrentDocument(nullptr);
    enabled = result;
  }
  return enabled == u"true";
}

CString TaskHelpPanel::CategorySectionHTML(const TaskHelpInfo& info, size_t index) {
  const TaskCategory& category = info.categories[index];
  const bool expanded = std::find(expandedIds_.begin(), expandedIds_.end(), category.id) != expandedIds_.end();
  CString text = info.layout.category;
  text.Replace(u"{category_style}", expanded ? category.GetStyleExpanded() : category.GetStyleCollapsed());
  text.Replace(u"{category_id}", category.id);
  text.Replace(u"{category_name}", category.name);
  // The state a click should ask for, so the opposite of the present one.
  text.Replace(u"{expand}", expanded ? u"false" : u"true");

  CString section = info.layout.categorySection;
  section.Replace(u"{category}", text);
  section.Replace(u"{image_source}", TaskFileURL(info.tasksFolder + (expanded ? info.layout.expandedPicture
                                                                              : info.layout.collapsedPicture)));
  section.Replace(u"{image_width}", expanded ? info.layout.expandedWidth : info.layout.collapsedWidth);
  section.Replace(u"{image_height}", expanded ? info.layout.expandedHeight : info.layout.collapsedHeight);
  // A collapsed section leaves here with its tasks placeholder unfilled, and its tasks'
  // expressions are not run.
  if (!expanded) return section;

  CString tasks;
  if (category.tasks) {
    for (const TaskItem& task : *category.tasks) {
      if (!PassesEnabledTest(task.GetEnabled())) continue;
      CString item = info.layout.task;
      CString file;
      // The quotes come from this format, whereas a command file is inserted as it stands and must
      // bring its own.
      if (!task.GetFile().IsEmpty()) file.Format(u"tl.tasksPalette.browseToPage('%s')", task.GetFile().GetString());
      CString commandFile;
      if (!task.GetCommandFile().IsEmpty()) commandFile.Format(u"tl.runCommand(%s)", task.GetCommandFile().GetString());
      item.Replace(u"{task_style}", task.GetStyle());
      item.Replace(u"{task_file}", file);
      item.Replace(u"{task_name}", task.name);
      item.Replace(u"{task_command}", task.GetCommand());
      item.Replace(u"{task_commandfile}", commandFile);
      // Goes before every task, the first included, unlike the category separator, which stands
      // only between sections.
      tasks += info.layout.taskSeparator;
      tasks += item;
    }
  }
  section.Replace(u"{tasks+task_separators}", tasks);
  return section;
}

CString TaskHelpPanel::BuildTaskListHTML() {
  const TaskHelpInfo& info = GetTaskHelpInfo();
  CString sections;
  for (size_t i = 0; i < info.categories.size(); ++i) {
    if (!PassesEnabledTest(info.categories[i].GetEnabled())) continue;
    const CString section = CategorySectionHTML(info, i);
    if (!sections.IsEmpty()) sections += info.layout.categorySeparator;
    sections += section;
  }
  CString html = info.layout.main;
  html.Replace(u"{category_sections+category_separators}", sections);
  // Replaced last, so the placeholder is also filled where a section template brought it in.
  html.Replace(u"{tasks_folder}", TaskFileURL(info.tasksFolder));
  return html;
}

CString TaskHelpPanel::BuildHeadStyle(bool includeCss) {
  const COLORREF color = IsHighContrastActive() ? ::GetSysColor(COLOR_WINDOW) : GetUIColorSet().panelBackground;
  CString style;
  // Written channel by channel because a COLORREF holds red in its low byte: RGB(255, 128, 0) is
  // 0x0080FF but must read #FF8000. The rule is left open for the localized text that follows.
  style.Format(u"<style> body { background-color: #%02X%02X%02X", static_cast<int>(GetRValue(color)),
               static_cast<int>(GetGValue(color)), static_cast<int>(GetBValue(color)));
  CString rest;
  style += GetLocalizedString(rest, u"tasks/css_style_win");
  const CString css = GetTaskHelpInfo().tasksFolder + u"tasks.css";
  if (includeCss && FileExists(css)) {
    CString url;
    PathToFileURL(css, url);
    style += u"<link rel=\"stylesheet\" TYPE=\"text/css\" href=\"" + url + u"\"/>";
  }
  return style;
}
