// The application object of the editor (the instance is the product's
// CZCorvelApp). It runs the program's idle work by priority in the
// framework's message loop, filters thread messages before translation and
// destroys window objects later on request, is the one gateway to the
// per-user settings, keeps the file-type lists, and does the first half of
// start-up: the hand-off to a copy that already runs, and the environment
// (display, settings key, locale, fonts, formats, URL store, splash).
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/neighbours/app_neighbours.h"
#include "platform/afx/win_app.h"
#include "platform/base/collections/afxcoll.h"
#include "shell/app/idle/app_message_handler.h"
#include "shell/app/idle/idle_handler.h"
#include "shell/app/idle/priority_list.h"
#include "shell/app/neighbours/shell_neighbours.h"
#include "shell/app/prefs/helpers/file_type_lists.h"
#include "shell/app/prefs/store/private_profile.h"
#include "shell/app/services/app_services.h"
#include "shell/app/startup/instance_channel.h"
#include "shell/app/startup/startup_services.h"
#include "shell/app/utilities/callback_list.h"
#include "shell/app/utilities/memory_status.h"
#include "shell/dialogs/base/product_name.h"
#include "shell/dialogs/base/run_modes.h"

class CFloaterManager;
class CFrameWnd;
class CSiteInfo;
class EntityEncoder;
class CZCorvelDoc;
class CorvelFrame;
class CorvelFrameManager;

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
  // The listed temporary files, empty entries left out.
  std::vector<CString> ListTempFiles();
  // A new empty file "TMP<random>.<extension>" (".htm" for none) in the
  // folder, listed as temporary; made exclusively, so no two callers get
  // one name. Empty when none could be made.
  CString MakeTempPageFile(const CString& folder, const CString& extension);
  // The listed temporary files deleted; "OfficeTemp" beside the user's
  // configuration folder when no draft or new page may need it, and
  // "OLEData" there always.
  void DeleteTempFiles();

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
  // The page extensions of "Extensions.Txt", as written.
  const CStringArray& GetDocumentExtensions() const { return documentTypes.extensions; }
  BOOL IsViewableExtension(const CString& extension) const;
  BOOL CanEditExternally(const CString& extension) const;
  BOOL IsEditableOrExternal(const CString& extension) const;

  // ---- start-up ----
  // Holds the per-user start-up lock around InitEnvironment and InitMain,
  // then listens for later copies. FALSE ends the program.
  BOOL InitInstance() override;
  // The first half of start-up; FALSE ends it (see the .cpp for the order).
  virtual BOOL InitEnvironment();
  // The second half: every subsystem brought up in order, the main window
  // with its first blank page, the sites checked; FALSE ends start-up.
  virtual BOOL InitMain();
  // The exit checks (open drafts, a busy site window, a running find, each
  // frame's close); a cancelled check leaves the program running with
  // IsExiting() false. In automated-test mode the end-of-run markers are
  // written.
  virtual void PrepareForExit();
  BOOL IsExiting() const { return exiting; }
  // The helper applications' extensions whose editor program exists,
  // without their dots.
  void LoadHelperAppExtensions();
  // Each site checked against its server, with the user asked after a
  // failure whether to go on; see the .cpp.
  void ValidateSitesAtStartup();

  void SetStartupServices(StartupServices* services) { startup_ = services ? services : &DefaultStartupServices(); }
  StartupServices& Startup() const { return *startup_; }
  // Set while the program closes down, so activation no longer reaches the
  // document frames.
  BOOL IsShuttingDown() const { return shuttingDown; }
  // The page template: page documents in document frames with the editing
  // view.
  virtual void RegisterDocTemplates();
  // The preview browsers named and checked (a problem is reported) and the
  // help system started; at exit each browser entry's fields are stored
  // back.
  void InitBrowsersAndHelp();
  void UpdateBrowserEntries();
  // Saves the preferences, open files, sites and custom colours, runs the
  // Shutdown command files and frees the subsystems; a second call only
  // ends the framework's part.
  int ExitInstance() override;
  static void OnSplashClosed();
  // The command line without the program name, as the framework gives it.
  void SetCommandLine(const CString& commandLine) { m_lpCmdLine = commandLine; }
  // What a later copy or an outside editor handed over: a document query
  // (a path and "/checkForDocOpenAndModified") answers 1 when that document
  // is open here and modified, else 0, opening nothing; a line holding
  // "-qvjs" runs its script; any other line brings the main window up and
  // opens each file it names for direct editing. Answers 0 but for a query.
  virtual LRESULT OnLaunchDocumentMessage(const CString& commandLine);
  // The file list form: each named file's frame is brought up, or the file
  // opened when no frame shows it.
  LRESULT OnLaunchDocumentListMessage(const CString& commandLine);
  // A file named from outside, opened for editing: a connection key
  // (".stc") is imported instead; a file of a type the editor does not
  // edit, a missing file and a file another user checked out (its lock file
  // names the owner) are refused with a message, a read-only one opened
  // after a warning. Null for a key or an unknown type, else the frame
  // that was active.
  virtual CFrameWnd* OpenFileForDirectEdit(const CString& path);
  // Imports a site's connection key file: with its password silently (the
  // new site's index, or negative), without one through the import dialog.
  virtual int ImportConnectionKey(const CString& path, const CString& password);
  // Launch-and-administer mode, after the main initialisation: the
  // connection key's site administered (through its publishing server, or
  // after the administrator password), the key file deleted, and every
  // site of the list removed with its local folder in any case.
  void RunLaunchAndAdminister();
  virtual BOOL IsDocumentOpenAndModified(const CString& path);
  // Ends the process at once (a document query answered).
  [[noreturn]] virtual void EndProcess(int exitCode);

  // ---- commands ----
  // Nothing while a modal state is active; else the framework's File New
  // with an update tracker that runs its updates afterwards.
  void OnFileNew();
  // Nothing while a modal state is active; else the framework's File Open
  // with script updates deferred until it ends.
  void OnFileOpen();
  void OnAppExit();
  virtual void OnExitApp() {}
  int RunPendingUpdates();
  void EnsureUpdateTracker();
  void DeleteUpdateTracker();
  // HELP_CONTEXT and HELP_CONTEXTPOPUP ids are raised by 0x10000 into the
  // program's own range; other data goes as it is.
  virtual void ShowHelp(DWORD data, UINT command);
  virtual void DoWaitCursor(int code);
  // The wait cursor's current depth (the framework's count).
  int WaitCursorDepth() const { return waitCursorDepth_; }

  // ---- message boxes and command files ----
  // Every box of the program: the caption "Quillory", the owner (the main
  // window when none is given), the help context of the help id, and the
  // other top-level windows disabled while it is up. In automated-test mode
  // the text goes to the test log and the answer is IDOK.
  virtual int ShowMessageBox(CWnd* owner, const CString& text, UINT type, UINT helpId);
  // The framework's boxes (AfxMessageBox) come here, without an owner.
  virtual int DoMessageBox(LPCTSTR text, UINT type, UINT helpId);
  // The program's modeless windows (floating panels, find dialog, site
  // window, FTP log) are disabled by the first FALSE and enabled again by
  // its last TRUE; every FALSE needs its TRUE.
  void EnableModeless(BOOL enable);
  BOOL IsModelessEnabled() const { return modelessDisabled_ == 0; }
  // Runs the HTML command files of "Configuration\<subfolder>" under the
  // program folder as this user sees that folder: "QVinit.htm" first, then
  // the others by name.
  void RunConfigurationScripts(const CString& programFolder, const CString& subfolder);
  // The "-qvjs=" switch: a file:/// address of an HTML command file, or
  // script text.
  void RunScriptFromCommandLine(const CString& commandLine);
  // XML data from the file (chosen by the user when the path is empty) into
  // the active page's template data; 0 without an active page, else 1.
  int ImportXMLIntoTemplate(const CString& path);
  // The active page's style sheets exported (nothing is written in this
  // system); a failure is reported with the path of the document that
  // holds the sheets.
  void ExportCSS();

  // ---- frames and documents ----
  // The one place page frames are opened, activated and closed; null until
  // the main initialisation makes it.
  CorvelFrameManager* GetFrameManager() const { return frameManager_.get(); }
  // The encoder for the user interface's code page; null before start-up
  // made it and after exit.
  EntityEncoder* GetEntityEncoder() const { return entityEncoder_.get(); }
  void SetFrameManager(std::unique_ptr<CorvelFrameManager> manager);
  void SetActiveFrame(CFrameWnd* frame);
  CFrameWnd* GetActiveFrame() const { return activeFrame; }
  CFrameWnd* GetPreviousFrame() const { return previousFrame; }
  CFrameWnd* GetLastEditorFrame() const { return lastEditorFrame; }
  void ForgetFrame(CFrameWnd* frame);
  // A blank page of the document type (the default type for an unknown
  // one), made XHTML when the new-document preferences ask for it; false
  // when no frame opened.
  bool OpenBlankPage(CString typeName);
  CZCorvelDoc* GetActiveDocument(BOOL alsoNonEditingViews);
  CZCorvelDoc* FindOpenDocument(const CString& path);
  // Hands the page to the active document frame's head-content handling;
  // nothing without a document frame.
  void ForwardToFrame(CZCorvelDoc* document);
  // The frame manager's per-frame step of the exit: 0 goes on to the next
  // frame (this one closed, or busy closing already); 1 stops the exit,
  // which is then no longer under way, because the frame stayed open.
  int CloseFrameForExit(CorvelFrame* frame);
  BOOL HasVisibleEditorFrame();
  BOOL IsFrameInSpecialView();
  BOOL CanApplyTemplate();
  BOOL CanOpenInFrame();
  BOOL CanSaveDocument(CZCorvelDoc* document);
  BOOL CanExportCSS();
  BOOL CanSaveDocumentTo(CZCorvelDoc* document, const CString& path);
  void GetOpenFileAt(CString& out, int index) const;
  // A page from the template in the active page's context, else in that of
  // the active frame's document view (its window activated first); the
  // template operation's result, 0 without any frame.
  int NewFromTemplate(const CString& templatePath, int flags);

  // ---- menus and sites ----
  // The script menu bar "TLMainWindow" on the main frame in top-level mode,
  // else on every document frame; "TLMainSite" on the site window.
  void RefreshMenus();
  void SetInMenuLoop(BOOL inMenuLoop);
  void GetScriptFolderText(CString& out);
  // The file dialogs' last folder, when one is given.
  void SetLastFolderIfAny(const CString& folder);
  BOOL IsInMenuLoop() const { return inMenuLoop_; }
  // The definition of the site whose local root holds the path; null when
  // none does.
  CSiteInfo* FindSiteForLocalPath(const CString& path) const;
  // The shell's open exchange; this system has none.
  void EnableShellOpen() {}

  // ---- mouse tracking ----
  using TrackingCallback = int (*)(int, int, int, int, const CString&, int cookie);
  struct TrackingInfo {
    int values[4] = {};
    CString text;
  };
  struct TrackingRecord {
    int mode = 0;
    const TrackingInfo* info = nullptr;
    TrackingCallback callback = nullptr;
    int cookie = 0;
  };
  int GetTrackingMode() const { return trackingMode; }
  void GetTrackingInfo(TrackingInfo& out) const { out = trackingInfo; }
  void SetTrackingMode(const TrackingRecord& record);
  int EndTracking(const TrackingInfo& record, BOOL final);

  // ---- low memory ----
  BOOL IsMemoryLow();
  void ScheduleLowMemoryWarning();
  void CheckLowMemory();
  // Asks first when memory is low; Cancel opens nothing.
  CDocument* OpenDocumentFile(LPCTSTR path) override;

  // ---- recent files ----
  // The recent-file entries go through OnOpenRecentFile.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Entry id - ID_FILE_MRU_FILE1 opened in the active document window, in
  // the window that shows it already, or in a new one as the preference
  // says; an entry that fails to open (not by the user's cancel) leaves the
  // list. FALSE when not handled.
  BOOL OnOpenRecentFile(UINT id);
  // False (path left empty) outside the list or for an empty entry.
  bool GetRecentFile(int index, CString& path) const;
  void RemoveRecentFile(const CString& path);
  // "Low Memory Warning Threshold in KBytes" of "General Preferences",
  // 2048 written when missing.
  void LoadLowMemoryThreshold();
  // At every start: the threshold, and both warnings shown again whatever
  // was answered in the last run.
  void PrepareLowMemoryWarnings();
  // Where the memory figures come from (tests read their own).
  void SetMemoryStatusSource(MemoryStatusSource* source) {
    memorySource_ = source ? source : &SystemMemoryStatus();
    memoryLookupDone_ = FALSE;
  }

  // ---- notifications ----
  void AddDocumentSavedCallback(AppCallback* callback, void* cookie) { documentSavedCallbacks.Add(callback, cookie); }
  int RemoveDocumentSavedCallback(AppCallback* callback) { return documentSavedCallbacks.Remove(callback); }
  void AddViewClosingCallback(AppCallback* callback, void* cookie) { viewClosingCallbacks.Add(callback, cookie); }
  int RemoveViewClosingCallback(AppCallback* callback) { return viewClosingCallbacks.Remove(callback); }
  void NotifyDocumentSaved(CZCorvelDoc* document, const CString& path, const CString& text, int first, int second);
  void NotifyViewClosing(void* view);
  void NotifyDocumentOpened(CZCorvelDoc* document);

  // ---- folders, test mode, tag specifications ----
  // The user's data folder, made on first use; TRUE on this system's
  // multi-user family.
  BOOL GetUserDataFolder(CString& out);
  BOOL GetAllUsersDataFolder(CString& out);
  BOOL IsOnline();
  void SetAutomatedTest(BOOL flag) {
    automatedTest = flag;
    SetAutomatedTestRun(flag != FALSE);
  }
  void WriteTestFinishedMarker();
  // The "ThirdPartyTags" folder of "Configuration" under the program folder;
  // a folder that cannot be read is reported and start-up goes on.
  void LoadThirdPartyTags(const CString& programFolder);

  void SetServices(AppServices* services) { services_ = services ? services : &DefaultAppServices(); }
  AppServices& Services() const { return *services_; }

  void SetNeighbours(ShellNeighbours* neighbours) { neighbours_ = neighbours ? neighbours : &DefaultShellNeighbours(); }
  ShellNeighbours& Neighbours() const { return *neighbours_; }
  const InstanceChannel& Channel() const { return channel_; }

  // ---- fields ----
  CString m_lpCmdLine;
  CString m_pszProfileName;
  CString m_pszRegistryKey;
  UINT m_nNumPreviewPages = 0;

  // How the main window is first shown (SW_SHOWNORMAL or SW_SHOWMAXIMIZED).
  int m_nCmdShow = 1;
  BOOL shuttingDown = FALSE;
  BOOL launchAndAdminister = FALSE;
  CString connectionKeyPath;
  CString connectionKeyPassword;
  // Set by the main initialisation before the main window is made: the
  // documents open inside one main window.
  BOOL singleWindowMode = FALSE;
  // Both halves of start-up succeeded.
  BOOL initialised = FALSE;
  // The program's own file.
  CString modulePath;
  // Files the command line names (paths or file addresses), opened once
  // start-up is done.
  std::vector<CString> commandLineFiles;
  // Numbered text 2101 ("jpn" switches Japanese-only behaviour).
  CString uiLanguageCode;
  int lastPreferencesPage = 0;
  CString startupPassword;
  BOOL startupPasswordAccepted = TRUE;
  // High contrast is on.
  BOOL accessibilityMode = FALSE;
  // PrepareForExit passed its checks; cleared when a close is cancelled.
  BOOL exiting = FALSE;
  BOOL showSplash = TRUE;
  SplashWindow* splash = nullptr;
  BOOL comInitialized = FALSE;
  BOOL fontLinkAvailable = FALSE;
  BOOL useDynamicFontMapping = FALSE;
  BOOL constrainLayoutAtStart = FALSE;
  UrlObjectStoreService* urlObjectStore = nullptr;  // owned

  CFrameWnd* activeFrame = nullptr;
  CFrameWnd* previousFrame = nullptr;
  CFrameWnd* lastEditorFrame = nullptr;
  int trackingMode = 0;
  TrackingInfo trackingInfo;
  TrackingCallback trackingCallback = nullptr;
  int trackingCookie = 0;
  std::unique_ptr<UpdateTracker> updateTracker;
  CStringArray openFiles;
  BOOL suppressWaitCursor = FALSE;

  MEMORYSTATUSEX memoryStatus = {};
  ULONGLONG lowMemoryThreshold = 2097152;
  BOOL lowMemoryWarningPending = FALSE;
  DWORD lowMemoryRearmTime = 0;
  IdleNode* lowMemoryNode = nullptr;
  CString userDataFolder;
  CString allUsersDataFolder;
  BOOL isWindowsNT = TRUE;
  CallbackList documentSavedCallbacks;
  CallbackList viewClosingCallbacks;
  CallbackList documentOpenedCallbacks;
  BOOL automatedTest = FALSE;
  // The help context of the prompt shown while a box is up.
  DWORD m_dwPromptContext = 0;
  BOOL thirdPartyTagsLoaded = FALSE;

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
  // The low-memory warning runs as an idle handler of the application's
  // own; a member, as the framework's OnIdle has the same signature.
  class LowMemoryWarning : public IdleHandler {
   public:
    explicit LowMemoryWarning(CorvelApp& app) : app_(app) {}
    BOOL OnIdle(LONG count) override;

   private:
    CorvelApp& app_;
  };

  void InstallMessageBoxHandler();
  void RemoveMessageBoxHandler();
  void QueueNode(IdleNode* node);
  void ShowTrackingHint(const CString& text);
  void DestroyPendingWindow(CWnd* window);
  void DestroyPendingWindows();
  HKEY OpenGroupKey(LPCTSTR group) const;
  PrivateProfile GetPrivateProfile() const;
  BOOL ProcessThreadMessage(MSG* msg) override;

  CString registryKey_;
  std::unordered_set<CWnd*> pendingDestroy_;
  ShellNeighbours* neighbours_;
  AppServices* services_;
  MemoryStatusSource* memorySource_;
  BOOL memoryLookupDone_ = FALSE;
  GlobalMemoryStatusExFn extendedMemoryStatus_ = nullptr;
  LowMemoryWarning lowMemoryWarning_{*this};
  int waitCursorDepth_ = 0;
  BOOL inMenuLoop_ = FALSE;
  int modelessDisabled_ = 0;
  std::vector<HWND> modelessWindows_;
  InstanceChannel channel_;
  UINT launchMessage_ = 0;
  DWORD threadId_;
  std::unique_ptr<CorvelFrameManager> frameManager_;
  std::unique_ptr<CFloaterManager> panelManager_;
  std::unique_ptr<EntityEncoder> entityEncoder_;
  StartupServices* startup_;
  bool exitDone_ = false;

  void OpenCommandLineFiles();
  void ReadLaunchAndAdministerMode();
  bool OpenFirstPage();
  void CollectCommandLineFiles();
  void SaveOpenFiles();
  bool CloseFramesForExit();
  void SetHelpFilePath(const CString& programFolder);
  void InitControlLibrary();
  void InitAccessibilityMode();
  void StartPanelManager();
  void InitEntityEncoder();
  void InitSharedResources();
  void FreeSubsystemsAtExit();
  void ReleaseSharedStateAtExit();

  DECLARE_MESSAGE_MAP()
};

// The application object as the program's own class; null before it exists.
CorvelApp* GetCorvelApp();

// The memory pools' low-memory check; answers 1.
int LowMemoryPoolCallback();
// The local root of the site that holds the URL's path; empty when none
// does.
CString FindSiteRootForURL(const CString& url);
