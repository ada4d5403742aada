// The workspace of the window that shows the active page, as the workflow
// natives drive it: its state, the workflow events it can process, and the
// operations on the page it shows. The workspace's owner implements it and
// installs the lookup; until then no window has a workspace.
#pragma once

#include "platform/base/strings/cstring.h"
#include "shell/app/frames/status/workspace_state.h"

enum WorkspaceEvent : int {
  kWorkspaceEventCreate = 0,
  kWorkspaceEventEdit = 1,
  kWorkspaceEventPublish = 2,
  kWorkspaceEventRevert = 5,
  kWorkspaceEventDelete = 7,
  kWorkspaceEventOpenDraft = 10,
  kWorkspaceEventEmailReview = 11,
  kWorkspaceEventSend = 17,
  kWorkspaceEventEditWIP = 18,
  kWorkspaceEventPublishWIP = 19,
  kWorkspaceEventSendWIP = 20,
  kWorkspaceEventCancelWIP = 21,
  kWorkspaceEventTakeBackWIP = 22,
};

enum class PageCommand { kPageSetup, kPrint, kPrintPreview };

class IScriptWorkspace {
 public:
  virtual int State() const = 0;
  virtual bool CanProcessEvent(int event) = 0;
  // The outcome of the event.
  virtual bool ProcessEvent(int event) = 0;
  // The address of the page the workspace shows.
  virtual CString CurrentPageURL() const = 0;
  virtual bool IsInbox() = 0;
  virtual void GoToDraftsPage() = 0;
  // The draft's editing view comes forward.
  virtual void ActivateEditorView() = 0;
  virtual void FinishLater() = 0;
  // mode 1: editable now, as saving asks; 0: as outside editing asks.
  virtual bool IsCurrentPageEditable(int mode) = 0;
  virtual void EditSourceExternal() = 0;
  // forReview 0 publishes, 1 sends for review.
  virtual void PublishFromLocal(int forReview) = 0;
  // False when showing it raised an error.
  virtual bool ShowPageInfo() = 0;
  // Errors of the retry are the workspace's own.
  virtual void RetryConnection() = 0;
  // Page setup, printing or print preview of the page the workspace's
  // preview view shows for the draft at the address, or of its browser's
  // page.
  virtual void PreviewPageCommand(PageCommand command, const CString& draftURL) = 0;
  virtual void BrowserPageCommand(PageCommand command) = 0;
  // Whether the workspace's browser shows a page on the screen, which it
  // can print.
  virtual bool BrowserShowsPage() = 0;
  // Shows the address (GoToURL with its three switches).
  virtual void GoToURL(const CString& address, int history, int activate, int flags) = 0;
  // The event for another address as a workspace operation, which reports
  // its own errors; its outcome.
  virtual bool ProcessEventForURL(int event, const CString& address, int flags) = 0;
  // The file opens in the outside image editor.
  virtual void OpenInImageEditor(const CString& fileURL) = 0;
  // The address the image browser last left.
  virtual CString LastImageAddress() const = 0;
  virtual void SetLastImageAddress(const CString& address) = 0;

 protected:
  ~IScriptWorkspace() = default;
};

struct WorkflowNeighbours {
  // The workspace of the window that holds the active document frame
  // (null).
  IScriptWorkspace* (*activeWorkspace)() = nullptr;
  // A draft's tracking data names the page (false), and its tracking
  // dialog (nothing).
  bool (*hasDraftTracking)(const CString& pageURL) = nullptr;
  void (*showDraftTracking)(const CString& pageURL) = nullptr;
  // The shared settings of the active page's site have page workflow on
  // (false: no settings, an old version, or off).
  bool (*siteUsesPageWorkflow)() = nullptr;
  // The current role allows editing source outside (false).
  bool (*roleAllowsOutsideSourceEditing)() = nullptr;
  // The site administration for the site at the index (-1: none), and the
  // tutorial site made when no site serves its address; errors raised there
  // are the callee's (nothing).
  void (*administerSite)(int siteIndex) = nullptr;
  void (*ensureTutorialSite)() = nullptr;
  // The address of the tutorial's start page (empty: none).
  CString (*tutorialStartPage)() = nullptr;
  // The remote image browser from the address; false when nothing was
  // picked.
  bool (*browseRemoteImage)(const CString& start, CString& picked) = nullptr;
};

WorkflowNeighbours& GetWorkflowNeighbours();
IScriptWorkspace* ActiveScriptWorkspace();
