/*
 * Loads into the template's first document instead of making another, and gives it a title or path
 * only after loading succeeded.
 */
#include "shell/app/thumbnails/preview_doc_template.h"

#include "platform/afx/document.h"

IMPLEMENT_DYNAMIC(PreviewDocTemplate, CSingleDocTemplate)

CDocument* PreviewDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL) {
  if (GetDocuments().empty()) return nullptr;
  CDocument* doc = GetDocuments().front();
  doc->SetModifiedFlag(FALSE);
  if (lpszPathName == nullptr) {
    if (!doc->OnNewDocument()) return nullptr;
    doc->SetTitle(UntitledName());
    return doc;
  }
  if (!doc->OnOpenDocument(lpszPathName)) return nullptr;
  // FALSE keeps previewed files off the recent file list.
  doc->SetPathName(lpszPathName, FALSE);
  return doc;
}
