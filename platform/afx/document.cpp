/*
 * Keeps a document and its views linked in both directions, and loads and saves the content
 * through Serialize. Views join and leave through AddView and RemoveView, which end in
 * OnChangedViewList; for a self-deleting document of a template, losing the last view there leads
 * to OnCloseDocument and deletion. Failed loads and saves return FALSE and leave their text in
 * m_strLastError.
 */
#include "platform/afx/document.h"

#include <algorithm>

#include "platform/afx/doc_template.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"

#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/archive.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument() {
  // Views may outlive the document, so their back pointers are cleared.
  for (CView* view : m_views) view->m_pDocument = nullptr;
}

void CDocument::SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : u""; }

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = lpszPathName ? lpszPathName : u"";
  // ReverseFind gives -1 when nothing is found, so a bare name is kept whole. In
  // C:\site\news\item.htm the last separator is at 12 and the title starts at 13.
  const int slash = std::max(m_strPathName.ReverseFind(u'/'), m_strPathName.ReverseFind(u'\\'));
  SetTitle(m_strPathName.Mid(slash + 1));
  if (bAddToMRU && !m_strPathName.IsEmpty()) {
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
  }
}

void CDocument::AddView(CView* pView) {
  if (!pView || pView->m_pDocument == this) return;
  // A view belongs to one document at a time, so it leaves its former one first.
  if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
  m_views.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  const auto found = std::find(m_views.begin(), m_views.end(), pView);
  if (found == m_views.end()) return;
  m_views.erase(found);
  pView->m_pDocument = nullptr;
  // Must stay last: it can close and delete this document.
  OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (CView* view : m_views) {
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

namespace {

CString MessageOf(CException* e) {
  char16_t text[512];
  if (e && e->GetErrorMessage(text, 512)) return CString(text);
  return CString();
}

}  // namespace

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  m_strLastError.Empty();
  CFile file;
  CFileException error;
  // The file is opened before anything is deleted, so a missing file leaves the present content
  // alone.
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(lpszPathName, &error, FALSE);
    return FALSE;
  }
  DeleteContents();
  // Cleared before reading, so a Serialize that marks the document modified keeps its mark.
  SetModifiedFlag(FALSE);
  try {
    CArchive archive(&file, CArchive::load);
    Serialize(archive);
    archive.Close();
  } catch (CException* e) {
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE);
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  m_strLastError.Empty();
  CFile file;
  CFileException error;
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
    ReportSaveLoadException(lpszPathName, &error, TRUE);
    return FALSE;
  }
  try {
    CArchive archive(&file, CArchive::store);
    Serialize(archive);
    archive.Close();
    // Closed inside the try so that an error on closing also counts as a failed save.
    file.Close();
  } catch (CException* e) {
    ReportSaveLoadException(lpszPathName, e, TRUE);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Destroying a frame destroys its views, which leave the list themselves.
  const bool autoDelete = m_bAutoDelete;
  // Switched off while the views go; otherwise the removal of the last one would enter this method
  // again through OnChangedViewList.
  m_bAutoDelete = FALSE;
  while (!m_views.empty()) {
    CView* view = m_views.back();
    CFrameWnd* frame = view->GetDocumentFrame();
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    }
    // Covers a view without a frame, or one still listed after its frame went; without this the
    // loop would not end.
    if (!m_views.empty() && m_views.back() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_pDocTemplate) {
    CDocTemplate* owner = m_pDocTemplate;
    // The template must forget the document before it is deleted. No member may be touched after
    // the delete.
    owner->RemoveDocument(this);
    if (m_bAutoDelete) delete this;
  }
}

void CDocument::OnChangedViewList() {
  if (m_views.empty() && m_bAutoDelete && m_pDocTemplate) OnCloseDocument();
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  for (CView* view : m_views) {
    // Another frame with a live view keeps the document open, so nothing needs to be asked.
    if (view->m_hWnd && view->GetDocumentFrame() != pFrame) return TRUE;
  }
  return SaveModified();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) {
  const CString path(lpszPathName ? lpszPathName : u"");
  const CString detail = MessageOf(e);
  m_strLastError = CString(bSaving ? u"Could not save " : u"Could not open ") + path;
  if (!detail.IsEmpty()) m_strLastError += CString(u": ") + detail;
}
