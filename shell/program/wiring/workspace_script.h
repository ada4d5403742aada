// The active window's workspace as the workflow natives drive it. What the
// workspace does that its events and outside-editing support carry comes
// through the slots below, which those parts fill.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/api/workflow/script_workspace.h"

class WorkspaceManager;

struct WorkspaceEventServices {
  // Whether the event may run now, and its outcome.
  bool (*canProcessEvent)(WorkspaceManager& workspace, int event) = nullptr;
  bool (*processEvent)(WorkspaceManager& workspace, int event) = nullptr;
  bool (*processEventForURL)(WorkspaceManager& workspace, int event, const CString& address, int flags) = nullptr;
  // mode 1: editable now, as saving asks; 0: as outside editing asks.
  bool (*isCurrentPageEditable)(WorkspaceManager& workspace, int mode) = nullptr;
  void (*editSourceExternal)(WorkspaceManager& workspace) = nullptr;
  void (*publishFromLocal)(WorkspaceManager& workspace, int forReview) = nullptr;
  void (*retryConnection)(WorkspaceManager& workspace) = nullptr;
  void (*previewPageCommand)(WorkspaceManager& workspace, PageCommand command, const CString& draftURL) = nullptr;
  void (*browserPageCommand)(WorkspaceManager& workspace, PageCommand command) = nullptr;
  void (*openInImageEditor)(WorkspaceManager& workspace, const CString& fileURL) = nullptr;
};

WorkspaceEventServices& GetWorkspaceEventServices();

// The workspace of the window that holds the active document frame.
IScriptWorkspace* ActiveWindowScriptWorkspace();
