// The application object of the editor (the instance is the product's
// CZCorvelApp). It runs the program's idle work by priority in the
// framework's message loop, filters thread messages before translation and
// destroys window objects later on request, is the one gateway to the
// per-user settings, keeps the file-type lists, and does the first half of
// start-up: the hand-off to a copy that already runs, and the environment
// (display, settings key, locale, fonts, formats, URL store, splash).
#pragma once

#include <unordered_set>
#include <vector>

#include "foundation/neighbours/app_neighbours.h"
#include "platform/afx/win_app.h"
#include "platform/base/collections/afxcoll.h"
#include "shell/app/idle/app_message_handler.h"
#include "shell/app/idle/idle_handler.h"
#include "shell/app/idle/priority_list.h"
#include "shell/app/neighbours/shell_neighbours.h"
#include "shell/app/prefs/file_type_lists.h"
#include "shell/app/prefs/private_profile.h"
#include "shell/app/startup/instance_channel.h"

// Private thread message: lParam a window object the program asked to
// destroy later (DestroyWindowLater).
constexpr UINT WM_DESTROY_LATER = kDeferredDestroyMessage;
// The framework's socket notification; it must not restart idle work.
constexpr UINT WM_SOCKET_NOTIFY = 0x0373;

class CorvelApp : public CWinApp {
  DECLARE_DYNAMIC(CorvelApp)

 public:
  explicit CorvelApp(LPCTSTR appName = nullptr);
  ~CorvelApp() override;

  // ---- idle scheduling ----
  virtual HRESULT AddIdleHandler(IdleHandler* handler, int priority, IdleNode** node);
  virtual HRESULT RemoveIdleHandler(IdleNode* node);
  virtual HRESULT SetIdlePriority(IdleNode* node, int priority, int* oldPriority);
  BOOL OnIdle(LONG count) override;
  BOOL IsIdleMessage(MSG* msg) override;
  // Holds idle work back for delayMs after the first idle call that finds
  // work (the editing view calls it after each typed character).
  void SetTypingDelay(DWORD delayMs);

  // ---- message filtering and deferred destruction ----
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL AddMessageHandler(AppMessageHandler* handler);
  BOOL RemoveMessageHandler(AppMessageHandler* handler);
  // Registers the object as pending and posts WM_DESTROY_LATER for it: only
  // objects registered here are ever destroyed by that message, so a pointer
  // from anywhere else is ignored. The object must be heap-allocated.
  void DestroyWindowLater(CWnd* window);
  void BeginDeferredDestroy();
  void EndDeferredDestroy();

  // ---- profile settings ----
  // Settings go under HKEY_CURRENT_USER\Software\<company>\<m_pszProfileName>;
  // until a key is set, into the private profile file "<app name>.INI"
  // beside the user's registry file.
  void SetRegistryKey(LPCTSTR company);
  BOOL HasRegistryKey() const { return !registryKey_.IsEmpty(); }
  // A DWORD as stored, or a string holding a decimal number; else the default.
  int GetProfileInt(LPCTSTR group, LPCTSTR key, int defaultValue);
  CString& GetProfileString(CString& out, LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue);
  CString GetProfileString(LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue = nullptr);
  // A null key deletes the group with all its subkeys; a null value deletes
  // the value.
  BOOL WriteProfileString(LPCTSTR group, LPCTSTR key, LPCTSTR value);
  BOOL WriteProfileInt(LPCTSTR group, LPCTSTR key, int value);
  // The recent-file list (unless the user's policy switches recent-document
  // history off) and the print-preview page count.
  void LoadStdProfileSettings(UINT maxRecentFiles);

  // The temporary files the program made, kept in "Temp File List".
  void AddTempFile(const CString& path);
  void RemoveTempFile(const CString& path);
  BOOL IsTempFile(const CString& path);

  void LoadCustomColors();
  void SaveCustomColors();

  // ---- file types ----
  void LoadDocumentExtensions();
  void LoadEditableExtensions();
  void LoadViewableExtensions();
  BOOL IsDocumentExtension(const CString& extension) const;
  int FindDocumentExtension(const CString& extension) const;
  BOOL IsEditableExtension(const CString& extension) const;
  const CStringArray& GetEditableExtensions() const { return editableTypes.extensions; }
  BOOL IsViewableExtension(const CString& extension) const;
  BOOL CanEditExternally(const CString& extension) const;
  BOOL IsEditableOrExternal(const CString& extension) const;

  // ---- start-up ----
  // Holds the per-user start-up lock around InitEnvironment and InitMain,
  // then listens for later copies. FALSE ends the program.
  BOOL InitInstance() override;
  // The first half of start-up; FALSE ends it (see the .cpp for the order).
  virtual BOOL InitEnvironment();
  // The second half (main frame, documents); built by the frame code.
  virtual BOOL InitMain() { return TRUE; }
  // Stops listening for later copies and stores the layout constraint the
  // run started with.
  int ExitInstance() override;
  static void OnSplashClosed();
  // The command line without the program name, as the framework gives it.
  void SetCommandLine(const CString& commandLine) { m_lpCmdLine = commandLine; }
  // What a later copy handed over: a document query ("/checkForDocOpenAndModified"
  // and a path) answers 1 when that document is open here and modified,
  // else 0; any other line opens the documents it names.
  virtual LRESULT OnLaunchDocumentMessage(const CString& commandLine);
  virtual BOOL IsDocumentOpenAndModified(const CString& path);
  // Ends the process at once (a document query answered).
  [[noreturn]] virtual void EndProcess(int exitCode);

  void SetNeighbours(ShellNeighbours* neighbours) { neighbours_ = neighbours ? neighbours : &DefaultShellNeighbours(); }
  ShellNeighbours& Neighbours() const { return *neighbours_; }
  const InstanceChannel& Channel() const { return channel_; }

  // ---- fields ----
  CString m_lpCmdLine;
  CString m_pszProfileName;
  CString m_pszRegistryKey;
  UINT m_nNumPreviewPages = 0;

  BOOL launchAndAdminister = FALSE;
  BOOL showSplash = TRUE;
  SplashWindow* splash = nullptr;
  BOOL comInitialized = FALSE;
  BOOL fontLinkAvailable = FALSE;
  BOOL useDynamicFontMapping = FALSE;
  BOOL constrainLayoutAtStart = FALSE;
  UrlObjectStoreService* urlObjectStore = nullptr;  // owned

  COLORREF customColors[16] = {};
  FileTypeList documentTypes;
  CStringArray mediaExtensions;
  FileTypeList editableTypes;
  CStringArray viewableExtensions;
  CStringArray externalEditorExtensions;

 protected:
  PriorityList<IdleNode> readyIdleQueue;
  PriorityList<IdleNode> waitingIdleQueue;
  DWORD typingDelay = 0;
  DWORD typingDelayStart = 0;
  int deferDestroyDepth = 0;
  std::vector<CWnd*> deferredWindows;
  std::vector<AppMessageHandler*> messageHandlers;

 private:
  void QueueNode(IdleNode* node);
  void DestroyPendingWindow(CWnd* window);
  HKEY OpenGroupKey(LPCTSTR group) const;
  PrivateProfile GetPrivateProfile() const;
  BOOL ProcessThreadMessage(MSG* msg) override;

  CString registryKey_;
  std::unordered_set<CWnd*> pendingDestroy_;
  ShellNeighbours* neighbours_;
  InstanceChannel channel_;
  UINT launchMessage_ = 0;
  DWORD threadId_;
};

// The application object as the program's own class; null before it exists.
CorvelApp* GetCorvelApp();
