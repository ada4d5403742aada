// The workspace manager of a frame, as far as its status bar needs it: the
// announcement of every change of the workspace state (browse, edit,
// in-box) with the page address. Managers register by the window they
// serve; the workspace itself is built elsewhere, tests register doubles.
#pragma once

#include "foundation/support/listener.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr int kWorkspaceBrowse = 0;
inline constexpr int kWorkspaceEdit = 1;
inline constexpr int kWorkspaceInBox = 2;

struct StateChangeMsg {
  int state = kWorkspaceBrowse;
  CString pageAddress;
  // The manager's answer whether the page's draft was sent to this user.
  bool draftSentToMe = false;
};

class WorkspaceManager {
 public:
  virtual ~WorkspaceManager() = default;
  Broadcaster<WorkspaceManager*, const StateChangeMsg*>& StateChanges() { return stateChanges_; }
  void AnnounceState(const StateChangeMsg& message) { stateChanges_.Broadcast(this, &message); }

 private:
  Broadcaster<WorkspaceManager*, const StateChangeMsg*> stateChanges_;
};

void RegisterWorkspaceManager(HWND window, WorkspaceManager* manager);
void UnregisterWorkspaceManager(HWND window);
WorkspaceManager* FindWorkspaceManager(HWND window);
