/*
 * Runs a thread's messages in rounds: waiting input is pumped, offered for translation and
 * dispatched, and once the queue is empty the idle handler refreshes command state and then frees
 * temporary wrappers. The application object adds a second idle round, the document templates it
 * owns and the recent-file list. One pointer to the application and one per thread to its thread
 * object are set by the constructors, so those objects must exist before the global accessors are
 * of use.
 */
#include "platform/afx/win_app.h"

#include <algorithm>

#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/afx/menu.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* theApp = nullptr;
thread_local CWinThread* currentThread = nullptr;

constexpr UINT WM_SYSTIMER = 0x0118;

}  // namespace

CWinApp* AfxGetApp() { return theApp; }
// A thread that has constructed no CWinThread of its own gets the application object, and with it
// the application's main window.
CWinThread* AfxGetThread() { return currentThread ? currentThread : theApp; }

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->m_pMainWnd : nullptr;
}

CWinThread::CWinThread() {
  // The first object built on a thread stays its current one; a second leaves the pointer alone,
  // both here and in its destructor.
  if (currentThread == nullptr) currentThread = this;
}

CWinThread::~CWinThread() {
  if (currentThread == this) currentThread = nullptr;
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE) {
    // Both pt and lParam must match: a window moving under a still pointer changes lParam alone,
    // and that counts as movement.
    const bool same = lastMouseMessage_ == pMsg->message && lastMousePoint_.x == pMsg->pt.x &&
                      lastMousePoint_.y == pMsg->pt.y && pMsg->lParam == lastMouseLParam_;
    lastMousePoint_ = pMsg->pt;
    lastMouseMessage_ = pMsg->message;
    lastMouseLParam_ = pMsg->lParam;
    return same ? FALSE : TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == nullptr && ProcessThreadMessage(pMsg)) return TRUE;
  CWnd* mainWnd = AfxGetMainWnd();
  const HWND mainHwnd = mainWnd ? mainWnd->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(mainHwnd, pMsg)) return TRUE;
  // A message for a window outside the main window's tree (a popup, a
  // floating frame) still gets the main window's translation.
  if (mainWnd && mainHwnd && pMsg->hwnd != mainHwnd && !::IsChild(mainHwnd, pMsg->hwnd)) {
    return mainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  // A WM_KICKIDLE found in the queue is taken out but neither translated nor dispatched; TRUE
  // still tells Run to go on.
  if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* mainWnd = m_pMainWnd;
    if (mainWnd && mainWnd->m_hWnd && mainWnd->IsWindowVisible()) {
      mainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
      mainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else {
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
  }
  // FALSE for 0 as well as 1, so a plain CWinThread stops after its first round; CWinApp's
  // override answers TRUE there so that count 1 is reached.
  return lCount < 0;
}

int CWinThread::Run() {
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    // With idle false the peek is skipped and GetMessage in PumpMessage waits, so a quiet program
    // blocks instead of spinning. For CWinApp, OnIdle(0) answers TRUE, OnIdle(1) FALSE, and then
    // the thread sleeps until input.
    while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      // ExitInstance reads the exit code from m_msgCur, which still holds the WM_QUIT just taken.
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName ? lpszAppName : u"") {
  if (theApp == nullptr) theApp = this;
}

CWinApp::~CWinApp() {
  // Templates go while theApp is still set, so AfxGetApp answers during their destruction.
  for (CDocTemplate* docTemplate : templates_) delete docTemplate;
  if (theApp == this) theApp = nullptr;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWinThread::OnIdle(lCount);
    return TRUE;  // one more round, to free the temporary objects
  }
  if (lCount == 1) CWinThread::OnIdle(lCount);
  return FALSE;
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A non-null pHandlerInfo only asks who would handle the command, so nothing is opened for it.
  if (nCode == CN_COMMAND && !pHandlerInfo && nID >= ID_FILE_MRU_FILE1 && nID <= ID_FILE_MRU_LAST) {
    return OnOpenRecentFile(nID);
  }
  for (CDocTemplate* docTemplate : templates_) {
    if (docTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return FALSE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate) templates_.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (templates_.empty()) return nullptr;
  // A document already open is shown rather than opened twice.
  for (CDocTemplate* docTemplate : templates_) {
    for (CDocument* document : docTemplate->GetDocuments()) {
      if (lpszFileName && document->GetPathName().CompareNoCase(lpszFileName) == 0) {
        docTemplate->ActivateDocument(document);
        return document;
      }
    }
  }
  return templates_.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew() {
  if (!templates_.empty()) templates_.front()->OpenDocumentFile(nullptr);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (CDocTemplate* docTemplate : templates_) docTemplate->CloseAllDocuments(bEndSession);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  m_pRecentFileList.reset();
  if (nMaxMRU == 0) return;
  // Sixteen is as many entries as the command range holds, 0xE110 to 0xE11F.
  m_pRecentFileList = std::make_unique<CRecentFileList>(0, CString(u"Recent File List"), CString(u"File%d"),
                                                        static_cast<int>(std::min<UINT>(nMaxMRU, 16)), 30);
  m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (!m_pRecentFileList || !lpszPathName || !*lpszPathName || AreRecentFilesHeld()) return;
  m_pRecentFileList->Add(lpszPathName);
  m_pRecentFileList->WriteList();
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList || nID < ID_FILE_MRU_FILE1) return FALSE;
  const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty()) return FALSE;
  const CString path = (*m_pRecentFileList)[index];
  if (!OpenDocumentFile(path)) {
    m_pRecentFileList->Remove(index);
    m_pRecentFileList->WriteList();
  }
  // TRUE even when the open failed: the entry existed, so the command is used up and no template
  // is asked.
  return TRUE;
}
