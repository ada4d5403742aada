// The workspace of one editor window: which page the window shows, whether
// the user browses the site, edits a draft or looks at a draft received
// for review, and which pane (browser or editor) is in front. A state is
// never switched at once: navigation, events and the page-state machine's
// notices request it, and the workspace's idle-time pass applies it to the
// window's panes and toolbars. One per window; every other part of the
// program finds a window's workspace through the window's handle.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "SiteManager/states/file_state_manager.h"
#include "engine/model/selection/selection_manager.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/support/idle_handler.h"
#include "media/browser/tl_browser.h"
#include "platform/base/strings/cstring.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/workspace/browsing/browse_history.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/recent_pages.h"

class CDocument;
class CSiteInfo;
struct Run;
class CWnd;
struct RecipientChoice;
class SendTrail;
struct DependentFile;
using DependentFileList = std::vector<DependentFile>;
class CZCorvelDoc;
class CZCorvelFrame;
struct IdleNode;
class ThumbnailBrowserView;
class CorvelSelectionManager;

inline constexpr int kWorkspaceIdlePriority = 0x7FFFFFFF;

// The private messages the workspace posts to its frame, which hands them
// back (OnFrameMessage); the middle one the frame handles itself.
inline constexpr UINT kCreateSiteMessage = 6224;
inline constexpr UINT kRunCommandMessage = 6225;
inline constexpr UINT kTemplatePropertiesMessage = 6226;
inline constexpr UINT kConnectMessage = 6228;
inline constexpr UINT kBreakLockMessage = 6230;

class WorkspaceManager : public FrameWorkspace,
                         private IdleHandler,
                         private FileStateManager::FileChangeListener,
                         private FileStateManager::StateChangeListener,
                         private TLBrowserListener,
                         private ICorvelSelectionListener {
 public:
  // Throws a wide text when the window has no page-state machine or is no
  // editor frame, and "Attempt to create second manager in the same
  // window." when the window has a workspace already.
  explicit WorkspaceManager(CWnd* window);
  ~WorkspaceManager() override;
  WorkspaceManager(const WorkspaceManager&) = delete;
  WorkspaceManager& operator=(const WorkspaceManager&) = delete;

  // The workspace of the window (its frame), or of the foreground window.
  static WorkspaceManager* FromWindow(CWnd* window);
  // The workspace of the active document frame; null without one.
  static WorkspaceManager* OfActiveFrame();

  // The update pass: the start page on the first one, else the panes
  // brought up to date; 1 while the workspace stays queued for idle time.
  int UpdateUI(bool fromIdle, bool force);
  void RefreshPanes(bool full);
  // What the next idle passes would show, shown now: the start pass when
  // it is still due, then the state asked for.
  void ShowRequestedStateNow();
  void ScheduleRefresh(bool refresh, bool stateRefresh, bool deferred, bool toolbars);
  void SetIdleSuspended(bool suspended) { idleSuspended_ = suspended; }
  bool IsQueuedForIdle() const { return idleNode_ != nullptr; }

  // Navigation and state switching.
  void GoToURL(const CString& address, int state, int activate, int revalidate) override;
  void RequestState(int state, bool activate);
  void BeginLeavingEdit();
  void ApplyStateToFrame(int state);
  bool IsWorkspacePage(const CString& address) const;
  bool IsEditablePage(const CString& address, bool honourOutsideEditorMark) const;
  bool ShouldUseDefaultEditor(bool honourOutsideEditorMark) const;
  // A page the program does not edit itself but an outside editor of the
  // user's handles.
  bool ShouldEditExternal(const CString& address) const;
  void GoToLastBrowsedPage(int state);
  bool FinishLater();
  void ActivateEditorView();
  // The plug-in content playing in the views of the window's page stopped
  // while the page is out of sight (off), and played again when it comes
  // back (on): only what was stopped so, for content the user stopped
  // stays stopped. False when the window has no page.
  bool SetEditorViewsActive(bool on);
  // The window's views brought up to date with the pane in front: the
  // editing view active again while editing, every window's title, the
  // page's views drawn afresh and the floating panels.
  void RefreshFrameViews();
  void BroadcastStateChange();
  // The state (corrected by the page's file state) and address applied to
  // the window.
  void ApplyState(int state, const CString& address, bool force);
  // The start address of the last site used in a window: its role's home
  // page, else its address.
  CString GetLastSiteURL() const;

  // Links followed outside the browse pane's own navigation, the program's
  // internal pages and the frame commands they post.
  void OpenLink(const CString& address);
  // The frame of the shown frameset an action applies to: 1 chosen (its
  // address, frameset address and list position as decimal text), 0 no
  // frameset shown or cancelled, -1 nothing to choose.
  short PickFrame(CString& address, CString& identifier, CString& number);
  // A file of the local disk made a new draft of a chosen site and
  // published (mode 0) or sent for review (1); 1 when the event was started.
  int PublishFromLocal(int mode);
  // A draft taken in from the local disk goes again, unasked.
  void CleanUpLocalDraft();
  // A file the window's page was just saved as inside a site's local
  // folder (a template saved from it) becomes a new draft of that site,
  // the one this window edits and publishes; false when no site with a
  // server holds the file or its lock was refused.
  bool EditSavedFileAsNewDraft(const CString& localPath);
  // Never taken in from the local disk; a leading "." is dropped.
  static bool IsExcludedExtension(const CString& extension);
  int OpenInternalPage(const CString& address);
  void OpenQVBrowseLink(const CString& text);
  void OpenConnectLink(const CString& text);
  int OnFrameCommand(UINT message);
  void OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The browse pane is about to follow the address: 1 lets it, 0 when the
  // workspace took the link (or refused it).
  int OnBrowseLink(const CString& address);
  int SyncStateFromBrowser();
  // The diagnostic box: the page's address, the site that serves it, the
  // sites whose roots overlap that site's, and every defined site.
  bool ShowPageInfo();

  // The workspace's events: whether one may run now (the reason when not),
  // and carrying it out (non-zero when it was).
  static int ToFileStateEvent(int workspaceEvent);
  bool CanProcessEvent(int event, int* reason = nullptr, CString* error = nullptr);
  int ProcessEvent(int event);
  // Lets the next event run while a site operation shows its progress.
  void SetProcessDuringProgress() { processDuringProgress_ = true; }
  bool DraftOpened() const { return draftOpened_; }
  bool ReturnedToFrameset() const { return returnedToFrameset_; }
  const std::vector<CString>& RemovedPages() const { return removedPages_; }
  FileStateManager* PageStateMachine() const { return fileStateManager_; }

  // The hidden view through which the draft being edited is printed,
  // previewed or set up; made on first use, null when it cannot be.
  ThumbnailBrowserView* GetPrintView();

  // The panes scripts show and hide; "sidebar" is the only one known.
  bool GetPaneVisibility(const CString& name) const;
  void SetPaneVisibility(const CString& name, bool visible);
  // Browsing, the keyboard goes to the browse pane.
  void FocusBrowser();
  // The welcome page shown at start: the last site when there are several,
  // else, online and with no site of the user's own, the connection wizard.
  void DoWelcomePageStart();
  // A page of the program's welcome content browsed, and the task shown in
  // the task panel.
  void DoTutorialStart(const CString& page, const CString& task);

  // What the page actions share.
  static void GetSiteHomePages(std::vector<CString>& pages);
  static CString GetAdministratorContactText(bool withLink, bool withFallback);
  // Deletes the draft folder holding the address, with its contents, on
  // the location; only a folder of the site's drafts in review.
  static bool DeleteWIPFolder(const CString& address, int location);
  // An address in the folder free on both locations; empty after 10 tries.
  static CString GetWIPFileAddress(const CString& folder, const CString& address);
  static void GetRecentPagesFilePath(CString& path);
  static void EscapeXML(const CString& text, CString& out);
  // Publishing the window's draft with the files it depends on: the page's
  // name settled (pageAddress follows a new name) and the dependent files
  // chosen and placed first; false when the user stopped it.
  bool ChooseDependentFiles(CString& pageAddress, bool askTitle, std::unique_ptr<DependentFileList>* records,
                            bool sendMode);
  bool PublishDraft(bool askTitle);
  // Whether the draft may go out now; editable: the program edits its kind.
  bool CanPublishPage(const CString& address, bool& editable);
  // False to stop the publish; done then holds the answer of a publish run
  // in its place under another name.
  bool CheckBeforePublish(const CString& address, int& done);
  // The files of every send of a reviewed draft, each once; primary gets
  // the draft's page (published address) or the address itself.
  static bool CollectDraftDependencies(const CString& address, std::vector<CString>& dependencies, CString* primary);
  // False when files the draft relies on are missing from the site and
  // the user does not go on.
  static bool CheckPublishBrokenLinks(const CString& address);
  static bool CheckDeleteBrokenLinks(const CString& address);
  // The received draft of the window taken out of the review; 1 when done.
  int CancelDraft(bool confirm);
  // An administrator frees the window's page from its lock, once he
  // confirms; true when it was released.
  bool BreakLock();
  const std::vector<Workspace::LinkInfo>& LoadRecentPages();
  void SaveRecentPages();
  void AddRecentPage(const CString& title, const CString& address);
  void RemoveRecentPage(const CString& address);
  // The welcome page made afresh in the user's copy of its content.
  void BuildWelcomePage();
  bool ChoosePublishName(CString& finalURL, const CString& mainText, bool hasNextStep, bool askTitle, bool sendMode);
  bool ShowActionSuccess(bool wasNewPage, bool isSend);

  // Drafts and notices of every site (or of one) read afresh from their
  // servers; a change is announced (DraftsChanged), new inbox items too.
  void RefreshDraftsAndInbox(bool checkCurrentPage);
  void CheckInbox(CSiteInfo* site, bool checkCurrentPage);
  // Around a switch of the window's toolbar rows: true as it begins,
  // false once the new rows are in place.
  Broadcaster<WorkspaceManager*, bool>& ToolbarSwitches() { return toolbarSwitches_; }

  // Whether the user may act on the draft of the address as its owner, or
  // as a recipient of a draft received; when not, the user is told and
  // the workspace goes back to the site's start.
  bool CheckDraftActionOwner(const CString& address);
  bool CheckInboxActionOwner(const CString& address);
  // The page edited in place saved (under a new name when asked for or
  // when its file is read-only) and published.
  bool SaveAndPublish(bool saveAs);
  // An empty address: the window's page.
  void RetryConnection(const CString& address);
  void EditSourceExternally();

  // Drafts edited outside the program: the marks in the design notes, the
  // editor started on a file, and whether an outside program still holds
  // the draft's file.
  static bool IsLaunchInExternalEditor(const CString& address);
  static void SetLaunchInExternalEditor(const CString& address, bool on);
  static bool HasExtEditImageParent(const CString& address);
  static bool IsOfficeApplicationInstalled(const CString& extension);
  // ".doc", ".xls", ".ppt" or ".mpp", in any case.
  static bool IsOfficeFileExtension(const CString& extension);
  static bool IsFileFree(const CString& address);
  static bool LaunchOutsideEditor(const CString& address, bool allowSystemEditor);

  // Drafts sent for review: sent, opened from the inbox for editing,
  // passed on to other users or taken back.
  bool SendDraft(const CString& pageAddress);
  // Refused: the review copies could not be made or put on the server.
  bool PrepareSend(CSiteInfo* site, std::vector<DraftVersion>& records, bool& refused);
  bool BuildSendRecords(const CString& pageAddress, std::vector<DraftVersion>& records);
  // Each message written goes into the trail, which a failed send takes
  // back.
  bool UpdateDraftMetaData(const CString& fileAddress, CSiteInfo* site, const std::set<CString>& recipients,
                           const DraftVersion* record, SendTrail& trail);
  bool NotifyRecipients(const QVMessageQLWIPMetaData* message, const std::set<CString>& recipients, SendTrail& trail);
  bool EditInboxDraft();
  // The inbox draft the user edits given back unchanged: his copy goes,
  // the draft waits in his inbox again and the server is told; 1 when done.
  int ReturnInboxDraft(const CString& pageAddress);
  bool PassOnOrTakeBack(const CString& pageAddress, bool takeBack, bool& result);
  bool ProcessInboxSend(const CString& pageAddress, bool takeBack);

  // The draft folders of the review workflow and the files of a send.
  CString GetWIPFolder(const CString& pageAddress);
  bool CopyDraftFilesToWIPFolder(DraftVersion& record);
  bool SendMessageFiles(const std::vector<DraftVersion>& records);
  // The locks and local copies of the previous files not kept (compared
  // by address, exactly) go.
  static void ReleaseDraftFiles(const std::vector<DraftFileEntry>& previous, const std::vector<DraftFileEntry>& keep);
  static void ReleaseDraftFiles(const std::vector<DraftFileEntry>& previous, const std::vector<CString>& keep);
  // The review copies of a send that did not happen go, here and on the
  // server: a review folder made for it whole, one that holds an earlier
  // send's copies only this send's files.
  static void RemoveReviewCopies(const std::vector<DraftVersion>& records);
  bool NeedsPublishCheck(const DependentFile& file) const;
  static bool PublishSendFiles(const DraftVersion& record);
  static void AddNotificationRecipients(const CString& pageAddress, CSiteInfo* site,
                                        const std::set<CString>& recipients);
  // The user's notice of the draft removed from his mailbox; true when
  // there was none.
  static bool DeleteInboxNotice(const CString& pageAddress);

  // The workspace's script object, made by the script layer's binding on
  // first request and kept (rooted) for the manager's life; null without a
  // binding.
  void* GetJSObject(void* scriptContext);

  // The drafts page built afresh from the user's drafts, and shown.
  void BuildDraftsPage();
  void ShowDraftsPage();
  CString GetRealURLForFriendlyURL(const CString& address);
  CString GetFriendlyURLForRealURL(const CString& address);
  // The placeholder page written for a site file the browser cannot show.
  void PreparePlaceholderPage(const CString& address);
  // The page written for a draft open in another program: its source, a
  // picture of a draft, or another file.
  void PrepareExternalEditPage(const CString& address, bool isExtSourceEdit, bool isEditEmbedImage);
  // Back from the outside program to the editor, once the user says so and
  // the program has let the draft's file go.
  void ContinueEditingInEditor();
  // The state timer: its interval while it runs (0 when stopped), and its
  // tick, which applies the page-state machine's finished checks or asks
  // it to check the page again.
  UINT RefreshTimerInterval() const { return refreshTimerInterval_; }
  void OnRefreshTimer();
  void SetTimerRefreshSuspended(bool suspended) { timerRefreshSuspended_ = suspended; }
  // Operations of the program's own that run over every window (the site
  // list dialog): while one runs, no state timer checks its page.
  static void BeginRunningOperation();
  static void EndRunningOperation();
  static int RunningOperationCount();
  // A script navigated the browser: the next state applied sends it to
  // the page again.
  void ClearExternalOpenPending() { externalOpenPending_ = false; }

  void OnPageOpened(const CString& path) override;
  int CurrentState() const override { return state_; }
  CString FileStateAddress() const override;
  int RequestedState() const { return requestedState_; }
  const CString& CurrentURL() const { return currentURL_; }
  const CString& LastBrowsedURL() const { return lastBrowsedURL_; }
  const CString& BrowseTitle() const { return browseTitle_; }
  // The HTTP status of the last page the browse pane loaded.
  int LastStatusCode() const { return lastStatusCode_; }
  bool WindowsDisabled() const { return windowsDisabled_; }
  BrowseHistory& History() { return *history_; }
  CZCorvelFrame* Frame() const { return frame_; }
  TLBrowser* Browser() const;

 private:
  BOOL OnIdle(LONG count) override;
  int ListenToMessage(FileStateManager* sender, const FileStateManager::FileChangeMessage& message) override;
  int ListenToMessage(FileStateManager* sender, const FileStateManager::StateChangeMessage& message) override;
  int ListenToMessage(TLBrowser* browser, const long& notice) override;
  int OnBrowserNotice(TLBrowser* browser, long notice);
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;
  // The text or image toolbar for what is selected in the editor.
  void OnSelectionChanged(ICorvelSelection* selection);
  // The browse pane's page is complete: a frame page just published goes
  // back into its frame, an office document is kept from being changed.
  void OnDocumentComplete(TLBrowser& browser);
  void ListenToSelection();
  void StopListeningToSelection();
  void OnFileChange(const FileStateManager::FileChangeMessage& message);
  void OnPublishOrRevertNotice(const FileStateManager::StateChangeMessage& message);
  void FollowPageState(const FileStateManager::StateChangeMessage& message);

  // File changes come in brackets: the timer runs quickly while one is
  // open.
  void OnChangeBracket(int kind);
  void StartRefreshTimer(UINT interval);
  void StopRefreshTimer();
  void QueueForIdle();
  void DestroyPrintView();
  void EndLeavingEdit();
  // The page-state machine takes the address unless it holds it already.
  void PointMachineAt(const CString& address);
  void PostToFrame(UINT message);
  void ApplyBrowsingState(int state, const CString& address);
  void ApplyEditState(const CString& address);
  // The page the window's editing view holds, when it has a file.
  CZCorvelDoc* EditedPage() const;
  // The edited page's changes saved into its file; false, the user told
  // why, when the save failed.
  bool SaveEditedPage();
  // The page-state machine's draft has ended: the next state switch closes
  // the edited page when it is that draft's.
  void NoteDraftEnded();
  void CloseEndedDraft();
  // The drafts page's link to a page: 0 when the workspace went there (or
  // refused), 1 to let the browser follow, kNotDraftLink when it is a link
  // like any other.
  static constexpr int kNotDraftLink = -1;
  int OnDraftsPageLink(const CString& address);
  // A link to a site page from any other page: the answer of OnBrowseLink.
  int OnSitePageLink(const CString& address);
  // The address is the draft file of one of the files a draft for review
  // was sent with.
  static bool IsReviewDraftFile(const CString& address);
  // Back from an image edited for a draft to that draft.
  int OpenImageParentDraft();
  // The Word or Excel document the browse pane shows in place let go of as
  // a link takes the pane elsewhere.
  void ReleaseOfficeDocumentLeft();
  void ReleaseShownOfficeDocument();
  CString OfflinePageURL() const;
  // The start page of a new connection's site when the address lies in it
  // and is not that page; empty otherwise.
  static CString PendingSiteStart(const CString& address);
  // The user's copy of the welcome content refreshed from the program's,
  // once per window.
  void PrepareWelcomeContentOnce();
  // The outside-editing page for the window's page, shown in the browser.
  void ShowExternalEditPage(const CString& address);
  // A "qv:launchapp" link: the draft opened in its outside editor again.
  int LaunchAppLink();
  // Offline the offline page, else the welcome page when the user keeps it,
  // else the last site's start.
  CString ChooseStartAddress();
  // The welcome page made afresh; its address, empty without one.
  CString FreshWelcomePage();

  void AnnounceDraftChanges(bool changed, int newInboxItems, bool checkCurrentPage);
  // After a refused draft action: the inbox checked and the site's start.
  void LeaveRefusedDraft(const CString& address);
  // Back at the site's start in the browse state after an inbox draft was
  // refused.
  void LeaveInboxDraft(const CString& address);
  bool PickSendRecipients(CSiteInfo* site, bool offerEmailReview, RecipientChoice& choice);
  // The review mail composed while the window waits for it.
  void ComposeReviewMail(CSiteInfo* site, const std::set<CString>& recipients, const CString& comment,
                         const CString& title);
  int DispatchEvent(int event, const CString& pageAddress);
  int RunPageEvent(int fileStateEvent);
  CString StateAddress() const;
  void ReadFramePageNotes();
  void ReturnToFrameset();
  // Leaves the draft for the address in the state: the inline go-to.
  void GoToForEvent(const CString& address, int state);
  int CreateEvent();
  int EditEvent(const CString& pageAddress);
  int PublishEvent(const CString& pageAddress);
  int PublishAsEvent();
  int RevertEvent(const CString& pageAddress);
  int CloseEvent();
  int DeleteEvent(int event);
  int OpenDraftEvent();
  int ReviewCopyEvent(int event);
  int RemovePageEvent();
  int SendEvent(const CString& pageAddress);
  int EditWIPEvent(const CString& pageAddress);
  int PublishWIPEvent(const CString& pageAddress);
  int CancelWIPEvent(const CString& pageAddress);

  FileStateManager* fileStateManager_ = nullptr;
  CZCorvelFrame* frame_ = nullptr;
  std::unique_ptr<BrowseHistory> history_;
  int requestedState_ = kWorkspaceBrowse;
  int state_ = kWorkspaceBrowse;
  bool stateRefreshPending_ = false;
  CString currentURL_;
  CString previousURL_;
  IdleNode* idleNode_ = nullptr;
  bool refreshPending_ = true;
  bool startPending_ = true;
  bool toolbarRefreshPending_ = false;
  Broadcaster<WorkspaceManager*, bool> toolbarSwitches_;
  CString lastBrowsedURL_;
  CString browseTitle_;
  bool reloadPending_ = false;
  int lastStatusCode_ = 200;
  int uiUpdateNeeded_ = 0;
  std::vector<CString> removedPages_;
  CString commandURI_;
  CString connectURL_;
  bool idleSuspended_ = false;
  bool windowsDisabled_ = false;
  ModalWindowState modalState_;
  bool externalOpenPending_ = false;
  bool pageInEditor_ = true;
  FriendlyNames friendlyNames_;
  bool friendlyNamesLoaded_ = false;
  CString publishedTitle_;
  std::unique_ptr<RecentPages> recentPages_;
  bool welcomeContentPrepared_ = false;
  bool justPublished_ = false;
  TLBrowser* browser_ = nullptr;
  // The page the frame's document template opened outside any site: the
  // window edits it in place, whatever its file state.
  bool ownPageOpened_ = false;
  CString ownPageURL_;
  // The page was opened while the program was still starting: the blank
  // page it makes then stands in for the start page.
  bool ownPageOpenedAtStart_ = false;
  bool ShowsOwnPage(const CString& address) const { return ownPageOpened_ && address == ownPageURL_; }
  void* jsObject_ = nullptr;
  bool processDuringProgress_ = false;
  bool draftOpened_ = false;
  CString endedDraftPath_;
  bool returnedToFrameset_ = false;
  bool isFramePage_ = false;
  CString parentFramesetURL_;
  CString parentFrameID_;
  CString framePageURL_;
  int changeBrackets_ = 0;
  UINT refreshTimerInterval_ = 0;
  bool timerRefreshSuspended_ = false;
  std::unique_ptr<ThumbnailBrowserView> printView_;
  // The page in the editor belongs to a direct-edit site.
  bool onDirectEditSite_ = false;
  CorvelSelectionManager* selectionManager_ = nullptr;
  SelectionListenerNode* selectionNode_ = nullptr;
  // The elements whose plug-ins were stopped as the page left sight, and
  // the page they belong to.
  std::vector<const Run*> heldPlugins_;
  const CDocument* heldPluginsPage_ = nullptr;
};

// The script objects of the workspaces come from the script layer, which
// installs its binding.
class WorkspaceScripts {
 public:
  virtual ~WorkspaceScripts() = default;
  // A rooted object for the manager (an opaque handle), null on failure.
  virtual void* MakeObject(void* scriptContext, WorkspaceManager& manager) = 0;
  virtual void Unroot(void* object) = 0;
};
WorkspaceScripts* SetWorkspaceScripts(WorkspaceScripts* scripts);

// The page's file state; outside any site when it cannot be worked out.
int PageFileStateOf(const CString& address);
CString WithoutQueryAndFragment(const CString& address);

// A word-processing or spreadsheet document, which the browse pane shows in
// place.
bool IsOfficeDocumentURL(const CString& address);

// How many windows' workspaces have the other windows disabled while they
// leave the edit state.
int WorkspaceSwitchesInProgress();
