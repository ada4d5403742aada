// The program's modal state: how many modal loops of its own run, whether it
// is busy, the default owner of message boxes, and the window-arrangement
// flag that floating panels consult.
#pragma once

class CWnd;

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
