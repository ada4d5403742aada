#include "platform/afx/document.h"

#include <algorithm>

#include "platform/base/afxexcept.h"
#include "platform/base/archive.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"

IMPLEMENT_DYNAMIC(CView, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

void CView::OnUpdate(CView*, LPARAM, CObject*) {}

CDocument::~CDocument() {
  for (CView* view : m_views) view->m_pDocument = nullptr;
}

void CDocument::SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : u""; }

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL) {
  m_strPathName = lpszPathName ? lpszPathName : u"";
  const int slash = m_strPathName.ReverseFind(u'/');
  SetTitle(m_strPathName.Mid(slash + 1));
}

void CDocument::AddView(CView* pView) {
  if (!pView || pView->m_pDocument == this) return;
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
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(lpszPathName, &error, FALSE);
    return FALSE;
  }
  DeleteContents();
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
  while (!m_views.empty()) RemoveView(m_views.back());
  DeleteContents();
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) {
  const CString path(lpszPathName ? lpszPathName : u"");
  const CString detail = MessageOf(e);
  m_strLastError = CString(bSaving ? u"Could not save " : u"Could not open ") + path;
  if (!detail.IsEmpty()) m_strLastError += CString(u": ") + detail;
}
