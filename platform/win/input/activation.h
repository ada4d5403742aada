// The active window: one top-level window per thread. Activating one sends
// the old window WM_NCACTIVATE (FALSE) and WM_ACTIVATE (WA_INACTIVE), then
// the new one WM_NCACTIVATE (TRUE) and WM_ACTIVATE; DefWindowProc gives the
// activated window the focus. A click in any window but the active one
// (a child of the active window too) asks it with WM_MOUSEACTIVATE (a child
// asks its parent first) whether to activate and whether the click is to be
// kept. Disabled windows are not activated.
#pragma once

#include "platform/win/windows/window.h"

constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// The first activation while none of the program's windows is active first
// sends WM_ACTIVATEAPP (TRUE) to every top-level window; when the active
// window is destroyed its owner, else the topmost visible and enabled
// window, becomes active, and with none left every window hears
// WM_ACTIVATEAPP (FALSE).
// Activates the top-level window of hWnd; answers the previously active
// window (null on failure or when none was).
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();

// Window enumeration: the callback answers FALSE to stop.
using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);
// The top-level windows (message-only ones excluded), top first.
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
// Those of one thread.
BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
// Every descendant, depth first.
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);

namespace pl {

// A click's activation, by the window under it: false when the click is
// to be dropped.
bool ActivateOnClick(HWND hwnd, int hitTest, UINT message);
// The active window is being destroyed.
void ForgetActive(HWND hwnd);
// The user went to another program: the active window is deactivated (no
// window of ours is named as the one activated) and every window hears
// WM_ACTIVATEAPP (FALSE). Nothing happens while none is active.
void LeaveApplication();
// The user came back: the top-level window of focused (the one the desktop
// gave the focus), else the one active when the user left, is activated,
// every window first hearing WM_ACTIVATEAPP (TRUE).
void ReturnToApplication(HWND focused);
// From now on the desktop's word that the user left the program or came
// back is followed as above; on platforms without a desktop (offscreen,
// minimal) nothing is followed.
void FollowDesktopActivation();

}  // namespace pl
