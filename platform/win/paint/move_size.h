// The move and size loop of windows the layer frames: a press on the caption
// moves the window with the mouse, a press on a sizing border sizes it, from
// WM_ENTERSIZEMOVE to WM_EXITSIZEMOVE. Sizing asks the window for its limits
// first (WM_GETMINMAXINFO); the layer keeps to the minimum tracking size.
// Each step first offers the new screen rectangle in WM_MOVING or WM_SIZING
// (with the WMSZ_ edge), where the window may change it, then is a
// SetWindowPos, so the window hears WM_WINDOWPOSCHANGING, then WM_MOVE /
// WM_SIZE.
#pragma once

#include "platform/win/paint/non_client.h"

constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_MOVING = 0x0216;
constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;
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
