// The update of documents open in the program: one document by the view
// commands and the script, or every open page after a save.
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/document/source/parser_error_log.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/base/objects/afxexcept.h"
#include "script/runtime/js_interp.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translators.h"
#include "shell/app/messages/app_message_box.h"
#include "templates/apply/apply_template.h"
#include "templates/files/template_documents.h"
#include "templates/files/template_replacement.h"
#include "templates/files/updated_page_follow_up.h"
#include "templates/parse/instance_parser.h"
#include "templates/update/library_item_text.h"
#include "templates/update/query_update_tracker.h"
#include "templates/update/update_context.h"

namespace {

constexpr UINT kLibraryItemCircularText = 10465;
constexpr int kUpdatePageOpcode = 126;
constexpr UINT kUpdatePageLabelText = 6212;

// The document's display name in reports: its path, else its title.
CString UpdateDocumentName(CorvelDoc& doc) { return doc.GetPathName().IsEmpty() ? doc.GetTitle() : doc.GetPathName(); }

// Translators run only inside a script deferral, and the locked regions are
// read once the translated copies are back.
void TranslateUpdatedDocument(CorvelDoc& doc) {
  BeginJSDeferredUpdates();
  doc.LockRebuild();
  TranslateDocument(doc.GetDocumentURL(), &doc, true, false, nullptr, false);
  doc.UnlockRebuild();
  EndJSDeferredUpdates();
}

CorvelView* FirstCorvelView(CorvelDoc& doc) {
  for (CView* view : doc.GetViews()) {
    if (auto* corvel = dynamic_cast<CorvelView*>(view)) return corvel;
  }
  return nullptr;
}

// Template expressions evaluate against the page being updated.
class CurrentScriptDocument {
 public:
  explicit CurrentScriptDocument(CorvelDoc& doc) : previous_(GetJSCurrentDocument()) { SetJSCurrentDocument(&doc); }
  ~CurrentScriptDocument() { SetJSCurrentDocument(previous_); }
  CurrentScriptDocument(const CurrentScriptDocument&) = delete;
  CurrentScriptDocument& operator=(const CurrentScriptDocument&) = delete;

 private:
  CorvelDoc* previous_;
};

// The page's template applied to its text, after the replacement: the
// template's result, 3 when the text changed on the way.
int ApplyTemplateStep(CorvelDoc& doc, CString& text, const TemplateReplacement* replacement) {
  const CString before = text;
  if (replacement && !ApplyTemplateReplacement(*replacement, text)) return kApplyFailed;
  const int applied = ApplyTemplateToDocumentText(doc, text, CString(), nullptr);
  if (applied >= kApplyFileError) {
    text = before;
    return applied;
  }
  return text != before ? kApplyChanged : kApplyUnchanged;
}

void RefreshUpdatedBehaviors(CorvelDoc& doc) {
  if (const auto refresh = GetTemplateFollowUpServices().refreshDocumentBehaviors) refresh(doc);
}

}  // namespace

int UpdateContext::ApplyToDocument(CorvelDoc& doc, const RunRange* selection, const TemplateReplacement* replacement) {
  CString text;
  if (!GetDocumentSourceText(doc, text)) return kApplyFileError;
  const bool libraryWork = UpdatesLibraryItems() && !FindLibraryItems(text).empty();
  const bool templateWork = UpdatesTemplates() && doc.IsTemplateInstance();
  if (!libraryWork && !templateWork) return kApplyNoTemplate;
  // A view whose selection is not placed yet answers a range of no runs.
  RunRange range;
  if (selection && selection->IsValid())
    range = *selection;
  else
    doc.GetSelection(&range);
  CurrentScriptDocument current(doc);
  const CString before = text;
  // The update rewrites locked content on purpose.
  doc.SuspendEditCheck();
  int state = kApplyNoTemplate;
  if (libraryWork) state = UpdateLibraryItems(doc.GetBaseURL(), doc.GetSiteRootURL(), text, state);
  if (templateWork && state < kApplyFileError) {
    const int applied = ApplyTemplateStep(doc, text, replacement);
    // The library items' change stays a change when the template adds none.
    state = applied == kApplyUnchanged && state == kApplyChanged ? kApplyChanged : applied;
  }
  // What the library items changed stays when the template fails or a
  // cancel stops them, as each item is a change of its own.
  if (text != before) {
    // One recorded edit over the selection takes in every change.
    EditDescriptor descriptor(kUpdatePageOpcode);
    descriptor.SetLabel(LookupNumberedString(kUpdatePageLabelText));
    if (ReplaceDocumentWithTextAs(doc, text, descriptor, &range))
      RefreshUpdatedBehaviors(doc);
    else
      state = kApplyFailed;
  }
  doc.ResumeEditCheck();
  return state;
}

int UpdateContext::UpdateOpenDocument(CorvelDoc& doc, const RunRange* selection,
                                      const TemplateReplacement* replacement) {
  const CString name = UpdateDocumentName(doc);
  const std::u16string key(doc.GetPathName().View());
  results_[key] = kApplyCircular;
  BeginFile(name);
  const int result = ApplyToDocument(doc, selection, replacement);
  if (result != kApplyNoTemplate) ++visited_;
  if (result == kApplyChanged) ++updated_;
  if (result > kApplyChanged && result != kApplyCancelled) ++failed_;
  if (result == kApplyChanged) TranslateUpdatedDocument(doc);
  results_[key] = result;
  EndFile(name, result);
  return result;
}

void UpdateDocContext::ReportResult(const CString& path, int code, CException* e) {
  if (e) {
    char16_t message[256] = {};
    e->GetErrorMessage(message, 256);
    AppMessageBox(nullptr, CString(message), MB_OK | MB_ICONEXCLAMATION, 0);
    return;
  }
  if (code != kApplyCircular) return;
  CString text;
  FormatNumberedString(text, kLibraryItemCircularText, path);
  AppMessageBox(nullptr, text, MB_OK, 0);
}

void UpdateDocContext::ReportParseErrors(CorvelDoc& page, const ParseErrorList& errors) {
  ShowParserErrorLog(page, errors, true);
}

bool UpdateDocument(CorvelDoc& doc, const RunRange* selection, bool libraryItems, bool templates,
                    const TemplateReplacement* replacement) {
  UpdateDocContext context;
  SetUpdateKinds(libraryItems, templates);
  const int result = context.UpdateOpenDocument(doc, selection, replacement);
  if (result == kApplyChanged) TranslateUpdatedDocument(doc);
  if (result <= kApplyChanged) return true;
  if (result == kApplyTemplateUnreadable) {
    const auto contact = GetTemplateUpdateServices().administratorContact;
    if (!contact) NoteEmptySlot("TemplateUpdateServices.administratorContact");
    LocalizedMessageBoxFormat(u"repeating region/nested template creation error", MB_OK | MB_ICONERROR,
                              contact ? contact() : CString());
  }
  return false;
}

void UpdateOpenDocuments(UpdateContext& context, const CString* path) {
  OpenDocumentIterator iterator;
  CorvelDoc* doc = nullptr;
  std::vector<std::pair<CorvelDoc*, CorvelView*>> pages;
  while (GetNextDocument(iterator, &doc)) {
    if (doc->IsKindOf(RUNTIME_CLASS(TempCorvelDoc))) continue;
    CorvelView* view = FirstCorvelView(*doc);
    if (!view || (path && !DocumentUsesFile(*doc, *path))) continue;
    pages.emplace_back(doc, view);
  }
  for (const auto& [page, view] : pages) {
    const RunRange selection = *view->GetSelectionRange();
    if (context.UpdateOpenDocument(*page, &selection, nullptr) == kApplyCancelled) break;
  }
}

bool DocumentUsesFile(CorvelDoc& doc, const CString& path) {
  if (doc.IsTemplateInstance()) {
    TemplateInstanceData data(1252);
    if (ReadDocumentTemplateData(doc, data, false) && data.isInstance) {
      CString unescaped;
      UnescapeURL(data.templateRef, unescaped, nullptr, 65001);
      CString absolute;
      MakeAbsoluteURL(doc.GetBaseURL().IsEmpty() ? nullptr : doc.GetBaseURL().GetString(),
                      doc.GetSiteRootURL().IsEmpty() ? nullptr : doc.GetSiteRootURL().GetString(),
                      unescaped.GetString(), absolute);
      CString templatePath;
      URLToPath(absolute.GetString(), templatePath);
      if (templatePath == path) return true;
    }
  }
  return doc.UsesLibraryItem(path);
}
