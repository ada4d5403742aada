/*
 * Looks through the pages of a window for active content that a converter could still convert,
 * asks once for the whole set, and converts on OK. CheckActiveContentOfOpenedFrame applies the
 * feature and preference tests, CollectEditedDocuments turns the window tree into a list of
 * documents, and FixUpActiveContentInDocuments then makes three passes: find, convert, report
 * locked content. Between the first two passes elements travel as ActiveContentRunKey values, not
 * Run pointers, and each is looked up again just before its conversion.
 */
#include "extensions-ui/active-content/fix_active_content.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/pending_document_edit.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/preview_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/active-content/active_content_convert.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/reg/profile.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"

BEGIN_MESSAGE_MAP(FixActiveContentDlg, CorvelDialog)
ON_COMMAND(kHelpId, OnHelp)
ON_COMMAND(kPreferencesId, OnPreferences)
END_MESSAGE_MAP()

namespace {

INT_PTR AskFixActiveContent() {
  FixActiveContentDlg dialog(nullptr);
  return dialog.DoModal();
}

// Marks the user's fix-up for its length.
class FixUpRunningScope {
 public:
  // Scopes must not nest: the destructor sets the mark to false outright instead of restoring the
  // earlier value, so an inner scope would end the outer one's mark.
  FixUpRunningScope() { TheActiveContentConverters().SetFixUpRunning(true); }
  ~FixUpRunningScope() { TheActiveContentConverters().SetFixUpRunning(false); }
  FixUpRunningScope(const FixUpRunningScope&) = delete;
  FixUpRunningScope& operator=(const FixUpRunningScope&) = delete;
};

// The pages of the editing views inside the window (each frame of a
// frameset has its own), each once.
void CollectEditedDocuments(HWND window, std::vector<CorvelDoc*>& documents) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // FromHandlePermanent makes no temporary wrapper, so a window without a C++ object gives null,
    // which dynamic_cast passes on as null.
    auto* view = dynamic_cast<CorvelView*>(CWnd::FromHandlePermanent(child));
    CorvelDoc* document = view ? view->GetCorvelDocument() : nullptr;
    // Two views can show the same document. A second entry would produce a second record with the
    // same elements and a second message about its locked content.
    if (document && std::find(documents.begin(), documents.end(), document) == documents.end())
      documents.push_back(document);
    // The recursion goes into every child, a view or not, because the views of a frameset sit at
    // different depths.
    CollectEditedDocuments(child, documents);
  }
}

}  // namespace

FixActiveContentDlg::FixActiveContentDlg(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

BOOL FixActiveContentDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  CString text;
  SetDlgItemText(kTextId, GetLocalizedString(text, u"ActiveContent/fixUpActiveContentText"));
  return TRUE;
}

void FixActiveContentDlg::OnHelp() {
  CString address;
  GetLocalizedString(address, u"ActiveContent/HelpURL");
  // Without a preview service the help button does nothing.
  if (const auto preview = GetPreviewServices().previewInPrimaryBrowser) preview(address);
}

void FixActiveContentDlg::OnPreferences() { RunPreferencesDialog(kPreferencesPage, 0); }

UnconvertedActiveContent FindUnconvertedActiveContent(CorvelDoc* document) {
  UnconvertedActiveContent found;
  found.document = document;
  Run* body = document ? document->GetBodyRun() : nullptr;
  ActiveContentConverters& list = TheActiveContentConverters();
  // The early returns give a record with no elements and the locked flag clear, but with its
  // document already set.
  if (!body || IsActiveContentLibraryItem(document)) return found;
  RunRange inside;
  inside.SetRunSpan(body, body);
  const std::vector<Run*> elements = CollectActiveContent(inside);
  // The converters are read only for a page that has active content.
  if (elements.empty() || !list.IsEnabled()) return found;
  for (Run* element : elements) {
    ActiveContentGroup group;
    // Content that already belongs to a group counts as converted. This test comes before the lock
    // test, so locked content that has no converter does not set the flag.
    if (GetActiveContentGroup(element, group) || !list.FindConverter(element)) continue;
    RunRange span;
    span.SetRunSpan(element, element);
    if (document->IsRunLocked(element) || document->RangeMeetsLockedRegion(span)) {
      found.locked = true;
      continue;
    }
    found.elements.push_back(ActiveContentRunKey::Of(element));
  }
  return found;
}

bool ConvertActiveContentList(CorvelDoc* document, const std::vector<ActiveContentRunKey>& elements, int options,
                              PendingDocumentEdit& edit) {
  bool changed = false;
  for (const ActiveContentRunKey& key : elements) {
    // The lookup is made for each element in turn, because converting an earlier one may have
    // changed the page. A key that no longer finds its element is skipped.
    Run* element = key.Find(document);
    // A fresh copy for each element, so nothing the conversion does to its options argument
    // carries over to the next one.
    int elementOptions = options;
    if (element && ConvertActiveContentElement(document, element, elementOptions, edit)) changed = true;
  }
  return changed;
}

void FixUpActiveContentInDocuments(const std::vector<CorvelDoc*>& documents, INT_PTR (*ask)()) {
  // Stays in force until the function returns, so it covers the question, the conversions and the
  // messages about locked regions.
  const FixUpRunningScope running;
  std::vector<UnconvertedActiveContent> records;
  size_t total = 0;
  for (CorvelDoc* document : documents) {
    // Pages with nothing to convert get a record too, since the last loop still needs their locked
    // flag.
    records.push_back(FindUnconvertedActiveContent(document));
    total += records.back().elements.size();
  }
  // The total only decides whether to ask. Pages with 2, 0 and 1 elements give 3, so there is one
  // question and, on OK, two edits. With a total of 0 the user is not asked.
  if (total > 0 && ask() == IDOK) {
    for (const UnconvertedActiveContent& record : records) {
      if (record.elements.empty()) continue;
      RunRange body;
      body.SetRunSpan(record.document->GetBodyRun(), record.document->GetBodyRun());
      const EditDescriptor descriptor(kConvertActiveContentOpcode);
      // Declared inside the loop, so each page's edit is ended before the next page's begins.
      PendingDocumentEdit edit(record.document, body, descriptor);
      ConvertActiveContentList(record.document, record.elements, kConvertCreate, edit);
      edit.End();
    }
  }
  // Runs whatever the answer was, and also when no question was asked, so a page whose only
  // convertible content is locked is still reported.
  for (const UnconvertedActiveContent& record : records) {
    Run* templateRoot = record.document->GetTemplateRootRun();
    if (!record.locked || !templateRoot) continue;
    CString templatePath;
    templateRoot->GetTemplatePath(templatePath);
    LocalizedMessageBoxFormat(u"ActiveContent/ACInLockedRegion", MB_OK | MB_ICONEXCLAMATION, templatePath);
  }
}

void FixUpActiveContentInOpenDocuments(CorvelFrame* frame) {
  if (!frame || !frame->m_hWnd) return;
  std::vector<CorvelDoc*> documents;
  CollectEditedDocuments(frame->m_hWnd, documents);
  FixUpActiveContentInDocuments(documents, AskFixActiveContent);
}

void CheckActiveContentOfOpenedFrame(CorvelFrame* frame) {
  if (!TheActiveContentConverters().IsEnabled()) return;
  // The check is on by default when the preference has not been stored.
  if (!pl::AppProfile().GetProfileBool(u"HTML Preferences", u"Check Active Content on Open", true)) return;
  FixUpActiveContentInOpenDocuments(frame);
}
