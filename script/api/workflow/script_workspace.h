// The workspace of the window that shows the active page, as the workflow
// natives drive it: its state, the workflow events it can process, and the
// operations on the page it shows. The workspace's owner implements it and
// installs the lookup; until then no window has a workspace.
#pragma once

#include "platform/base/strings/cstring.h"

enum WorkspaceState : int { kWorkspaceBrowse = 0, kWorkspaceEdit = 1, kWorkspaceInBox = 2 };

enum WorkspaceEvent : int {
  kEventCreate = 0,
  kEventEdit = 1,
  kEventPublish = 2,
  kEventRevert = 5,
  kEventDelete = 7,
  kEventOpenDraft = 10,
  kEventEmailReview = 11,
  kEventSend = 17,
  kEventEditWIP = 18,
  kEventPublishWIP = 19,
  kEventSendWIP = 20,
  kEventCancelWIP = 21,
  kEventTakeBackWIP = 22,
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
  // Shows the address (GoToURL with its three switches).
  virtual void GoToURL(const CString& address, int history, int activate, int flags) = 0;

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
};

WorkflowNeighbours& GetWorkflowNeighbours();
IScriptWorkspace* ActiveScriptWorkspace();
