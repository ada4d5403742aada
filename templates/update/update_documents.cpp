// The update of documents open in the program: one document by the view
// commands and the script, or every open page after a save.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/base/objects/afxexcept.h"
#include "script/runtime/js_interp.h"
#include "script/translators/translators.h"
#include "shell/app/messages/app_message_box.h"
#include "templates/apply/apply_template.h"
#include "templates/files/template_documents.h"
#include "templates/parse/instance_parser.h"
#include "templates/update/update_context.h"

namespace {

constexpr UINT kLibraryItemCircularText = 10465;

// The document's display name in reports: its path, else its title.
CString UpdateDocumentName(CorvelDoc& doc) { return doc.GetPathName().IsEmpty() ? doc.GetTitle() : doc.GetPathName(); }

void TranslateUpdatedDocument(CorvelDoc& doc) {
  TranslateDocument(doc.GetDocumentURL(), &doc, true, false, nullptr, false);
}

}  // namespace

int UpdateContext::ApplyToDocument(CorvelDoc& doc) {
  CString text;
  if (!GetDocumentSourceText(doc, text)) return kApplyFileError;
  const CString before = text;
  // Template expressions evaluate against the page being updated.
  CorvelDoc* previous = GetJSCurrentDocument();
  SetJSCurrentDocument(&doc);
  int state = kApplyNoTemplate;
  if (UpdatesLibraryItems()) state = UpdateLibraryItems(doc.GetBaseURL(), doc.GetSiteRootURL(), text, state);
  if (state < kApplyFileError && UpdatesTemplates() && doc.IsTemplateInstance()) {
    const int applied = ApplyTemplateToDocumentText(doc, text, CString(), nullptr);
    state = applied >= kApplyFileError ? applied : (text != before ? kApplyChanged : kApplyUnchanged);
  }
  SetJSCurrentDocument(previous);
  if (state >= kApplyFileError || text == before) return state;
  return ReplaceDocumentWithText(doc, text) ? kApplyChanged : kApplyFailed;
}

int UpdateContext::UpdateOpenDocument(CorvelDoc& doc) {
  const CString name = UpdateDocumentName(doc);
  const std::u16string key(doc.GetPathName().View());
  results_[key] = kApplyCircular;
  BeginFile(name);
  const int result = ApplyToDocument(doc);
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

bool UpdateDocument(CorvelDoc& doc, bool libraryItems, bool templates) {
  UpdateDocContext context;
  SetUpdateKinds(libraryItems, templates);
  const int result = context.UpdateOpenDocument(doc);
  if (result == kApplyChanged) TranslateUpdatedDocument(doc);
  if (result <= kApplyChanged) return true;
  if (result == kApplyTemplateUnreadable)
    LocalizedMessageBoxFormat(u"repeating region/nested template creation error", MB_OK | MB_ICONERROR,
                              UpdateDocumentName(doc));
  return false;
}

void UpdateOpenDocuments(UpdateContext& context, const CString* path) {
  OpenDocumentIterator iterator;
  CorvelDoc* doc = nullptr;
  std::vector<CorvelDoc*> pages;
  while (GetNextDocument(iterator, &doc)) {
    if (doc->GetViews().empty() || doc->IsKindOf(RUNTIME_CLASS(TempCorvelDoc))) continue;
    if (path && !DocumentUsesFile(*doc, *path)) continue;
    pages.push_back(doc);
  }
  for (CorvelDoc* page : pages) {
    if (context.UpdateOpenDocument(*page) == kApplyCancelled) break;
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
