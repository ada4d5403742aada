// The program's modal state: how many modal loops of its own run, whether it
// is busy, the default owner of message boxes, and the window-arrangement
// flag that floating panels consult.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/base/collections/cmap.h"

bool IsModalStateActive();
bool IsInModalState();
void SetAppBusy(bool busy);

// Sets the default owner, unless one is set and keepExisting is true.
void SetDefaultModalOwner(CWnd* window, bool keepExisting);
// Clears the default owner when it is that window.
void ClearDefaultModalOwner(CWnd* window);
CWnd* GetDefaultModalOwner();
// Fills in the default owner when the window is none.
void DefaultModalOwnerIfNone(CWnd*& window);

void SetWindowArrangementFlag(int value);
int GetWindowArrangementFlag();

// The depth of nested modal loops; raised and lowered by the modal window
// state records.
int GetModalDepth();
void EnterModalDepth();
void LeaveModalDepth();

// One level of modal state, usually on the caller's stack: Enter disables
// the thread's other enabled top-level windows and remembers them and the
// active window; Leave enables again those that still exist and, when
// asked, reactivates the remembered window. Levels nest: a window an outer
// level disabled is left to that level.
class ModalWindowState {
 public:
  ModalWindowState();
  void Enter(CWnd* keepEnabled);
  // Answers the window made active, or null.
  CWnd* Leave(bool reactivate);

 private:
  HWND keep_ = nullptr;
  HWND active_ = nullptr;
  CMap<HWND, HWND, BOOL, BOOL> disabled_;
};
