/*
 * Turns the markup of the task list and of the panel layout into the fields of a caller's
 * TaskHelpInfo. RunTaskReader drives one of two parser contexts over the text, and the tokenizer's
 * callbacks do the work: a start tag selects what is being read, attributes are gathered, the end
 * of the start tag stores them, and the end tag closes the element. The list reader builds one
 * category at a time and hands it over when it closes. The layout reader gathers text and stores
 * it at the next tag, so both depend on callbacks arriving in document order.
 */
#include "shell/app/tasks/task_help_readers.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/document/files/temp_corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/runs/run.h"
#include "engine/readers/vtml_parser_context.h"
#include "shell/app/tasks/task_help_info.h"

namespace {

// Names are compared with lower-case literals throughout, so each tag or attribute name must pass
// through here first.
std::u16string TaskNameLowered(std::u16string_view name) {
  CString lowered(name);
  lowered.MakeLower();
  return std::u16string(lowered.View());
}

// An attribute given empty counts as missing.
std::optional<CString> TaskOptionalText(const CString& value) {
  if (value.IsEmpty()) return std::nullopt;
  return value;
}

// The contexts build nothing: the scratch document only lends the parser
// its encoder and run factory.
template <class Reader>
void RunTaskReader(const CString& text, TaskHelpInfo& info) {
  // Declared before the reader so that it is destroyed after it: the reader is given pointers to
  // the encoder, factory and run manager taken from this document.
  TempCorvelDoc scratch;
  RunFactory& factory = scratch.GetRunFactory();
  Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  // Without a root there is nothing to parse into, and info stays as the caller passed it.
  if (!root) return;
  Reader reader(info, &scratch.GetParsingEncoder(), &factory, &scratch.GetRunManager());
  reader.ParseString(text.GetString(), text.GetLength(), root, kParseConfiguration | kParseXml, 0, 0);
  factory.Free(root);
}

// Holds the open category in current_ from the end of its start tag to its end tag; tasks read in
// between are attached to it.
class TaskHelpParserContext final : public VTMLParserContext {
 public:
  TaskHelpParserContext(TaskHelpInfo& info, EntityEncoder* encoder, ICorvelRunFactory* factory,
                        ICorvelRunManager* manager)
      : VTMLParserContext(nullptr, nullptr, encoder, factory, manager), info_(info) {}

  bool StartTag(std::u16string_view name) override {
    const std::u16string lowered = TaskNameLowered(name);
    // A tag of another name selects kOther, so its attributes are ignored instead of landing on
    // the category or task before it.
    element_ = lowered == u"tasks" ? kTasks : lowered == u"category" ? kCategory : lowered == u"task" ? kTask : kOther;
    // Cleared so that nothing carries over: a category without "update" that follows one with it
    // must end up with no value.
    if (element_ == kCategory) category_ = {};
    if (element_ == kTask) task_ = {};
    return true;
  }

  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view, std::u16string_view,
                    bool) override {
    const std::u16string attribute = TaskNameLowered(name);
    const CString text(value);
    if (element_ == kTasks && attribute == u"id") rootId_ = text;
    if (element_ == kCategory) SetCategoryAttribute(attribute, text);
    if (element_ == kTask) SetTaskAttribute(attribute, text);
    return true;
  }

  bool EndStartTag(std::u16string_view, int) override {
    // The category is made only now, when its attributes are complete. If another is still open,
    // the new one replaces it and the earlier one is not added to the list.
    if (element_ == kCategory) {
      current_ = std::make_unique<TaskCategory>();
      current_->name = category_.name;
      current_->id = category_.id;
      current_->enabled = category_.enabled;
      current_->update = category_.update;
      current_->styleExpanded = category_.styleExpanded;
      current_->styleCollapsed = category_.styleCollapsed;
    } else if (element_ == kTask && !task_.name.IsEmpty() && current_) {
      // Reached only for a task with a name inside an open category; others are dropped. The list
      // is made with the first such task, so this reader creates none for a category without
      // tasks.
      if (!current_->tasks) current_->tasks = std::make_unique<std::vector<TaskItem>>();
      current_->tasks->push_back(task_);
    }
    return true;
  }

  bool EndTag(std::u16string_view name) override {
    const std::u16string lowered = TaskNameLowered(name);
    // The id is handed over at the end tag only; text that ends before it leaves tasksId
    // unchanged.
    if (lowered == u"tasks") info_.tasksId = rootId_;
    if (lowered == u"category" && current_) {
      info_.categories.push_back(std::move(*current_));
      // After the move current_ must be emptied, or a task after the end tag would be added to a
      // moved-from category and a second end tag would push it again.
      current_.reset();
    }
    return true;
  }

 private:
  enum Element { kOther, kTasks, kCategory, kTask };

  // Name and id are stored even when empty, while the other values turn empty into missing through
  // TaskOptionalText.
  void SetCategoryAttribute(const std::u16string& attribute, const CString& text) {
    if (attribute == u"name") category_.name = text;
    if (attribute == u"id") category_.id = text;
    if (attribute == u"enabled") category_.enabled = TaskOptionalText(text);
    if (attribute == u"update") category_.update = TaskOptionalText(text);
    if (attribute == u"styleexpanded") category_.styleExpanded = TaskOptionalText(text);
    if (attribute == u"stylecollapsed") category_.styleCollapsed = TaskOptionalText(text);
  }

  void SetTaskAttribute(const std::u16string& attribute, const CString& text) {
    if (attribute == u"name") task_.name = text;
    if (attribute == u"id") task_.id = text;
    if (attribute == u"enabled") task_.enabled = TaskOptionalText(text);
    if (attribute == u"update") task_.update = TaskOptionalText(text);
    if (attribute == u"file") task_.file = TaskOptionalText(text);
    if (attribute == u"style") task_.style = TaskOptionalText(text);
    if (attribute == u"command") task_.command = TaskOptionalText(text);
    if (attribute == u"commandfile") task_.commandFile = TaskOptionalText(text);
  }

  // The attributes read so far of the latest category and task.
  struct CategoryAttributes {
    CString name;
    CString id;
    std::optional<CString> enabled, update, styleExpanded, styleCollapsed;
  };

  TaskHelpInfo& info_;
  // Follows the latest start tag, not the nesting: end tags do not set it back.
  Element element_ = kOther;
  CString rootId_;
  CategoryAttributes category_;
  TaskItem task_;
  std::unique_ptr<TaskCategory> current_;
};

// Stores text by pointer: section_ aims at one template inside info_.layout, and TakeGathered
// writes there whenever a tag or the end of input closes a stretch of text.
class TaskHelpLayoutParserContext final : public VTMLParserContext {
 public:
  TaskHelpLayoutParserContext(TaskHelpInfo& info, EntityEncoder* encoder, ICorvelRunFactory* factory,
                              ICorvelRunManager* manager)
      : VTMLParserContext(nullptr, nullptr, encoder, factory, manager), info_(info) {}

  bool StartTag(std::u16string_view name) override {
    // Must run before section_ changes. In "<main>A<task>B</task>", A goes to main as the task tag
    // opens, and B goes to task at its end tag.
    TakeGathered();
    const std::u16string lowered = TaskNameLowered(name);
    inImages_ = false;
    // An unknown tag leaves section_ alone, so text inside it still goes to the section before.
    // Since storing replaces, "<main>A<b>X</b>" leaves main holding X.
    if (CString* section = SectionNamed(lowered)) {
      section_ = section;
    } else if (lowered == u"images") {
      // With no section, text inside the images element is gathered and then dropped.
      section_ = nullptr;
      inImages_ = true;
      images_ = {};
    }
    return true;
  }

  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view, std::u16string_view,
                    bool) override {
    if (!inImages_) return true;
    const std::u16string attribute = TaskNameLowered(name);
    const CString text(value);
    if (attribute == u"collapsed") images_.collapsed = text;
    if (attribute == u"expanded") images_.expanded = text;
    if (attribute == u"cwidth") images_.collapsedWidth = text;
    if (attribute == u"cheight") images_.collapsedHeight = text;
    if (attribute == u"ewidth") images_.expandedWidth = text;
    if (attribute == u"eheight") images_.expandedHeight = text;
    return true;
  }

  bool EndStartTag(std::u16string_view, int) override {
    // All six values are written together, so an attribute the tag lacks empties its layout field.
    if (inImages_) {
      info_.layout.collapsedPicture = images_.collapsed;
      info_.layout.expandedPicture = images_.expanded;
      info_.layout.collapsedWidth = images_.collapsedWidth;
      info_.layout.collapsedHeight = images_.collapsedHeight;
      info_.layout.expandedWidth = images_.expandedWidth;
      info_.layout.expandedHeight = images_.expandedHeight;
      inImages_ = false;
    }
    return true;
  }

  bool EndTag(std::u16string_view) override {
    // section_ stays set after the end tag; the white space usual between elements is trimmed to
    // nothing and so does not overwrite the template.
    TakeGathered();
    return true;
  }

  bool TakesTextStretches() override { return true; }
  // Single characters, stretches and entities all append to the same buffer, so a template
  // delivered in pieces is stored whole and in order.
  int Character(char16_t ch) override {
    gathered_ += ch;
    return ch;
  }
  bool Text(std::u16string_view text) override {
    gathered_ += text;
    return true;
  }
  bool EntityReference(std::u16string_view decoded, std::u16string_view, int) override { return Text(decoded); }

  bool EndOfInput() override {
    // Text after the last tag has no later tag to store it, so it is taken here.
    TakeGathered();
    return VTMLParserContext::EndOfInput();
  }

 private:
  struct ImageAttributes {
    CString collapsed, expanded, collapsedWidth, collapsedHeight, expandedWidth, expandedHeight;
  };

  CString* SectionNamed(const std::u16string& name) {
    if (name == u"main") return &info_.layout.main;
    if (name == u"category_section") return &info_.layout.categorySection;
    if (name == u"category") return &info_.layout.category;
    if (name == u"category_separator") return &info_.layout.categorySeparator;
    if (name == u"task") return &info_.layout.task;
    if (name == u"task_separator") return &info_.layout.taskSeparator;
    return nullptr;
  }

  // The text gathered since the last tag becomes the current section's
  // template when anything but white space is left of it.
  void TakeGathered() {
    CString text(gathered_);
    // Emptied even when no section takes the text, or it would be joined to the next section's
    // template.
    gathered_.clear();
    text.Trim();
    if (!text.IsEmpty() && section_) *section_ = text;
  }

  TaskHelpInfo& info_;
  CString* section_ = nullptr;
  bool inImages_ = false;
  ImageAttributes images_;
  std::u16string gathered_;
};

}  // namespace

// Categories are appended to those already in info, so reading twice into the same info lists them
// twice.
void ReadTaskList(const CString& text, TaskHelpInfo& info) { RunTaskReader<TaskHelpParserContext>(text, info); }

void ReadTaskLayout(const CString& text, TaskHelpInfo& info) { RunTaskReader<TaskHelpLayoutParserContext>(text, info); }
