/*
 * Builds the document, frame and view that belong together and keeps the list of open documents.
 * Opening runs in a fixed order: create and register the document, create its frame, load or start
 * the content, then do the frame's initial update; a failure on the way goes through Discard. The
 * list and each document's m_pDocTemplate are changed together, and membership in the list also
 * tells whether a document still has to be deleted.
 */
#include "platform/afx/doc_template.h"

#include <algorithm>

#include "platform/afx/document.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

// Clears the pointers directly, since RemoveDocument would change the list while it is being
// walked. The documents themselves are not deleted.
CDocTemplate::~CDocTemplate() {
  // Documents outliving their template forget it.
  for (CDocument* doc : documents_) doc->m_pDocTemplate = nullptr;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  if (!pDoc || pDoc->m_pDocTemplate == this) return;
  documents_.push_back(pDoc);
  pDoc->m_pDocTemplate = this;
}

// Deletes nothing, and does nothing for null or an unlisted document. The back pointer is cleared
// only if it names this template.
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  std::erase(documents_, pDoc);
  if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

// Gives null when there is no class or the object made is not a CDocument. The document is
// registered at once, which Discard relies on.
CDocument* CDocTemplate::CreateNewDocument() {
  auto* doc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
  if (doc) AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // A local, valid just until LoadFrame returns; whoever receives the context must not keep its
  // address.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  auto* frame = m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
  if (!frame) return nullptr;
  // A frame that fails to load has deleted itself.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Brings up the frame of the first view that has a window; without one, nothing happens.
void CDocTemplate::ActivateDocument(CDocument* pDoc) {
  for (CView* view : pDoc->GetViews()) {
    if (CFrameWnd* frame = view->m_hWnd ? view->GetParentFrame() : nullptr) {
      frame->ActivateFrame();
      return;
    }
  }
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  while (!documents_.empty()) {
    CDocument* doc = documents_.back();
    doc->OnCloseDocument();
    // A document that is not auto-deleting stays; the template lets go of it.
    if (!documents_.empty() && documents_.back() == doc) RemoveDocument(doc);
  }
}

namespace {

// Opens or starts a document that is already in its template; false when
// that fails (the caller discards the document).
bool LoadDocument(CDocument* doc, LPCTSTR path, CString untitled) {
  if (path == nullptr) {
    // The title or path is set after success, so a failed load does not rename a reused document.
    if (!doc->OnNewDocument()) return false;
    doc->SetTitle(untitled);
    return true;
  }
  if (!doc->OnOpenDocument(path)) return false;
  doc->SetPathName(path);
  return true;
}

}  // namespace

void CDocTemplate::Discard(CDocument* doc, CFrameWnd* frame) {
  // The frame's last view takes an auto-deleting document with it.
  if (frame) frame->DestroyWindow();
  // Looks for the address alone, because the document may have gone with the frame. A document
  // still listed is deleted here.
  if (std::find(documents_.begin(), documents_.end(), doc) != documents_.end()) {
    RemoveDocument(doc);
    delete doc;
  }
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  // This template holds one document and loads new content into it. A refused SaveModified stops
  // before anything changes, and a failed load keeps the reused document and its frame.
  const bool reuse = !GetDocuments().empty();
  CDocument* doc = reuse ? GetDocuments().front() : CreateNewDocument();
  if (!doc) return nullptr;
  CFrameWnd* frame = nullptr;
  if (!reuse) {
    frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
      Discard(doc, nullptr);
      return nullptr;
    }
  } else {
    if (!doc->SaveModified()) return nullptr;
    for (CView* view : doc->GetViews()) {
      if (view->m_hWnd) frame = view->GetParentFrame();
    }
  }
  if (!LoadDocument(doc, lpszPathName, UntitledName())) {
    if (!reuse) Discard(doc, frame);
    return nullptr;
  }
  if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  if (!frame) {
    Discard(doc, nullptr);
    return nullptr;
  }
  CString untitled = UntitledName();
  // Counted up before use: with the count at 2, "Doc" becomes "Doc3". A failed load does not give
  // the number back.
  if (lpszPathName == nullptr) untitled.AppendFormat(u"%d", ++m_nUntitledCount);
  if (!LoadDocument(doc, lpszPathName, untitled)) {
    Discard(doc, frame);
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  CString whole;
  if (!whole.LoadString(m_nIDResource)) return FALSE;
  int start = 0;
  // Steps past one newline for each part skipped. In "Main\nDoc\n\nText", index 1 starts at 5 and
  // ends at 8, giving "Doc"; index 2 is empty and returns FALSE, as does an index past the last
  // part.
  for (int part = 0; part < index; ++part) {
    start = whole.Find(u'\n', start);
    if (start < 0) return FALSE;
    ++start;
  }
  const int end = whole.Find(u'\n', start);
  rString = end < 0 ? whole.Mid(start) : whole.Mid(start, end - start);
  return !rString.IsEmpty();
}

CString CDocTemplate::UntitledName() const {
  CString name;
  // A missing or empty resource part falls back to m_strDocName.
  if (!GetDocString(name, docName)) name = m_strDocName;
  return name;
}
