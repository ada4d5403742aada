// The workspace of a frame, as far as its frame and status bar need it: the
// announcement of every change of the workspace state (browse, edit,
// in-box) with the page address, and the workspace's private messages the
// frame hands on. Workspaces register by the window they serve; the
// workspace itself is built above this library, tests register doubles.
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
  // Only the browse title changed: state and page are as before.
  bool browseTitleOnly = false;
};

class FrameWorkspace {
 public:
  virtual ~FrameWorkspace() = default;
  Broadcaster<FrameWorkspace*, const StateChangeMsg*>& StateChanges() { return stateChanges_; }
  void AnnounceState(const StateChangeMsg& message) { stateChanges_.Broadcast(this, &message); }
  // True once the drafts or the inbox changed at a refresh.
  Broadcaster<FrameWorkspace*, bool>& DraftsChanged() { return draftsChanged_; }
  void AnnounceDraftsChanged(bool changed) { draftsChanged_.Broadcast(this, changed); }
  // A private message of the workspace that reached its frame.
  virtual void OnFrameMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}
  // The page the workspace shows, its check before frames of its window go
  // (true when the window's framesets must be saved), and that save.
  virtual CString GetCurrentPageText() const { return CString(); }
  virtual bool CheckPage(const CString& /*pageText*/, bool /*check*/) { return false; }
  virtual void SaveFramesets() {}
  // An item waits in the workspace (a page on its way), which keeps the
  // frame from going elsewhere.
  virtual bool HoldsPendingItem() const { return false; }
  // The workspace's state, and its file-state manager's address of the
  // page (empty when it keeps none).
  virtual int CurrentState() const { return kWorkspaceEdit; }
  virtual CString FileStateAddress() const { return CString(); }
  // Navigates the browse pane to the address in that state and updates the
  // page-state machine.
  virtual void GoToURL(const CString& /*address*/, int /*state*/, int /*flag1*/, int /*flag2*/) {}
  // The document template put a page into the frame by itself (opened from
  // a file, or new when the path is empty): the frame edits that page.
  virtual void OnPageOpened(const CString& /*path*/) {}

 private:
  Broadcaster<FrameWorkspace*, const StateChangeMsg*> stateChanges_;
  Broadcaster<FrameWorkspace*, bool> draftsChanged_;
};

void RegisterWorkspaceManager(HWND window, FrameWorkspace* manager);
void UnregisterWorkspaceManager(HWND window);
FrameWorkspace* FindWorkspaceManager(HWND window);
// The window the workspace is registered for; null once it is not.
HWND FindWorkspaceWindow(const FrameWorkspace* manager);
