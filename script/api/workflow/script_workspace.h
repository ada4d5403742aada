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
};

WorkflowNeighbours& GetWorkflowNeighbours();
IScriptWorkspace* ActiveScriptWorkspace();
