// The move and size loop of windows the layer frames: a press on the caption
// moves the window with the mouse, a press on a sizing border sizes it, from
// WM_ENTERSIZEMOVE to WM_EXITSIZEMOVE; each step is a SetWindowPos, so the
// window hears WM_WINDOWPOSCHANGING (where it may limit the change), then
// WM_MOVE / WM_SIZE. Sizing asks the window for its limits first
// (WM_GETMINMAXINFO); the layer keeps to the minimum tracking size.
#pragma once

#include "platform/win/non_client.h"

constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_GETMINMAXINFO = 0x0024;

// lParam of WM_GETMINMAXINFO: the window changes what it wants limited.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

namespace pl {

// hit: HTCAPTION or a sizing code; screen: where the mouse went down.
void BeginMoveSize(HWND hwnd, int hit, POINT screen);
bool MoveSizeTracking();
// The thread's window widgets pass the mouse here while tracking.
void TrackMoveSize(POINT screen, bool released);

}  // namespace pl
