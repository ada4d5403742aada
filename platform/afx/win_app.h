// CWinThread and CWinApp: the thread's message loop with idle processing, as
// the framework runs it. Run peeks; while nothing waits it calls OnIdle with
// a count that rises from 0 until OnIdle answers FALSE; each message goes
// through PreTranslateMessage (the target window and its parents up to the
// main window, then the main window) before it is dispatched; a message
// that IsIdleMessage accepts starts idle processing again at count 0.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/recent_file_list.h"
#include "platform/afx/wnd.h"

class CDocTemplate;
class CDocument;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  ~CWinThread() override;

  virtual BOOL InitInstance() { return TRUE; }
  // Runs until WM_QUIT; answers ExitInstance's result.
  virtual int Run();
  virtual int ExitInstance();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Count 0 updates the main window's user-interface elements
  // (WM_IDLEUPDATECMDUI to it and its descendants); count 1 frees the
  // temporary window objects. TRUE asks for more idle calls.
  virtual BOOL OnIdle(LONG lCount);
  // FALSE for a mouse move that did not move, WM_PAINT and the caret's
  // blink timer: they must not keep restarting idle processing.
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // Takes one message (waiting for it) and handles it; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Messages posted to the thread (no window): TRUE when handled.
  virtual BOOL ProcessThreadMessage(MSG*) { return FALSE; }

  CWnd* GetMainWnd() const { return m_pMainWnd; }

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur = {};

 private:
  POINT lastMousePoint_ = {-1, -1};
  UINT lastMouseMessage_ = 0;
  LPARAM lastMouseLParam_ = 0;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL OnIdle(LONG lCount) override;
  int ExitInstance() override;
  // The application's own map first, then the document templates'.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Document templates (the application owns them).
  void AddDocTemplate(CDocTemplate* pTemplate);
  const std::vector<CDocTemplate*>& GetDocTemplates() const { return templates_; }
  // Through the first template; null when it cannot be made or opened.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  void OnFileNew();
  // Closes every document of every template.
  void CloseAllDocuments(BOOL bEndSession);

  // The recent-file list of nMaxMRU entries (none for 0), read from the
  // profile's "Recent File List".
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  // Puts a document's path first in the list and keeps the list in the
  // profile at once.
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  // While held (holds nest), opened files stay out of the list: files the
  // program reads for itself are not the user's documents.
  void HoldRecentFiles(bool hold) { recentFileHolds_ += hold ? 1 : -1; }
  bool AreRecentFilesHeld() const { return recentFileHolds_ > 0; }
  // ID_FILE_MRU_FILE1 + n opens entry n; an entry that no longer opens is
  // dropped from the list. FALSE when there is no such entry.
  BOOL OnOpenRecentFile(UINT nID);

  CString m_pszAppName;
  // The program's help file; start-up names it.
  CString m_pszHelpFilePath;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;

 private:
  std::vector<CDocTemplate*> templates_;
  int recentFileHolds_ = 0;
};

constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();

// Test automation: called once each time a modal loop (RunModalLoop) first
// runs out of messages, with the loop's window and the depth of nested modal
// loops. It answers the loop as a person would: ends it, or posts input.
using ModalLoopHook = void (*)(CWnd* modalWindow, int depth, void* context);
void AfxSetModalLoopHook(ModalLoopHook hook, void* context);
