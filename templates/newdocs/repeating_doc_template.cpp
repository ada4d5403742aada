/*
 * Reuses the template's first document for each preview instead of creating a new one. A null path
 * or a picture resets that document, and any other path is loaded into it. If the loaded body
 * turns out empty, a style link and a notice chosen from the path are inserted as markup. Finally
 * the first Corvel view may be told to do its initial update.
 */
#include "templates/newdocs/repeating_doc_template.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/image_data.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/wnd.h"
#include "templates/files/template_files.h"

namespace {

constexpr int kRepeatingLibraryExtensionText = 10463;
constexpr int kRepeatingTemplateExtensionText = 10472;
constexpr const char16_t* kRepeatingSmallStyleLink =
    u"<link rel=\"stylesheet\" href=\"qvres://user_interface_small.css\">";

void InsertRepeatingMarkup(CorvelDoc& doc, Run* run, int endOffset, const CString& markup) {
  if (!run) return;
  RunRange range;
  // A collapsed range is a caret (1).
  range.Set(run, kOffsetInsideStart, run, endOffset, endOffset == kOffsetInsideStart ? 1 : 2);
  if (FAILED(doc.BeginEdit(range, EditDescriptor(0)))) return;
  if (FAILED(InsertMarkupAtRange(doc, range, markup, 0, CString()))) {
    // A failed insertion must still close the edit begun above; rolling back does so and drops any
    // partial markup.
    doc.RollBackEdit();
    return;
  }
  doc.EndEdit();
}

bool IsEmptyBody(const CorvelDoc& doc) {
  const Run* body = doc.GetBodyRun();
  return body && body->IsEmptyContainer();
}

}  // namespace

IMPLEMENT_DYNAMIC(RepeatingDocTemplate, CSingleDocTemplate)

UINT EmptyPreviewNoticeText(const CString& path) {
  const CString templateExtension(LookupNumberedString(kRepeatingTemplateExtensionText));
  // A path no longer than the extension has no file name before it, so it is not tested as a
  // template.
  if (path.GetLength() > templateExtension.GetLength()) {
    CString lower = path;
    lower.MakeLower();
    if (IsTemplateFile(lower)) return kEmptyTemplateNoticeText;
  }
  const CString libraryExtension(LookupNumberedString(kRepeatingLibraryExtensionText));
  // An empty extension would match every path, since Right(0) is empty too.
  if (!libraryExtension.IsEmpty() && path.Right(libraryExtension.GetLength()) == libraryExtension)
    return kEmptyLibraryItemNoticeText;
  return kEmptyPageNoticeText;
}

CDocument* RepeatingDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  if (GetDocuments().empty()) return nullptr;
  auto* doc = dynamic_cast<CorvelDoc*>(GetDocuments().front());
  if (!doc) return nullptr;
  if (!lpszPathName || IsLoadableImageFile(lpszPathName, FALSE)) {
    if (IsEmptyBody(*doc)) return nullptr;
    doc->SetDocumentTypeName(GetDefaultDocumentTypeName());
    if (!doc->OnNewDocument()) return nullptr;
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) return nullptr;
    // FALSE keeps the previewed file out of the recent file list.
    doc->SetPathName(lpszPathName, FALSE);
    if (IsEmptyBody(*doc)) {
      // The notice is picked from the path, then two separate edits follow: the link at the start
      // of the head, the notice at the end of the body. Failure of one does not stop the other.
      const UINT notice = EmptyPreviewNoticeText(CString(lpszPathName));
      InsertRepeatingMarkup(*doc, doc->GetHeadRun(), kOffsetInsideStart, CString(kRepeatingSmallStyleLink));
      doc->SetEntityCodePage(CharSetToCodePage(GetDefaultCharSet()));
      InsertRepeatingMarkup(*doc, doc->GetBodyRun(), kOffsetInsideEnd, CString(LookupNumberedString(notice)));
    }
  }
  for (CView* view : doc->GetViews()) {
    if (CorvelView::CastToCorvelView(view)) {
      // Sent only for an invisible open and only if the view already has a window; later views are
      // not considered.
      if (!bMakeVisible && view->m_hWnd) view->SendMessage(WM_INITIALUPDATE);
      break;
    }
  }
  return doc;
}
