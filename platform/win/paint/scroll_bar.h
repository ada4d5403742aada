// A window's own scroll bars (the WS_HSCROLL and WS_VSCROLL styles): range,
// page and position, shown and hidden with the style, drawn in the
// non-client area. Clicking one sends the owner WM_HSCROLL / WM_VSCROLL:
// SB_LINEUP/SB_LINEDOWN on the arrows, SB_PAGEUP/SB_PAGEDOWN on the track,
// SB_THUMBTRACK while the thumb is dragged and SB_THUMBPOSITION where it is
// let go, each followed by SB_ENDSCROLL.
#pragma once

#include "platform/win/messages/commands.h"
#include "platform/win/paint/non_client.h"

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// SB_HORZ or SB_VERT of a window (SB_CTL belongs to the scroll-bar control).
// The page is clamped to the range and the position to [min, max - page + 1].
// Without SIF_DISABLENOSCROLL a bar is shown exactly while its range can
// scroll; with it, a bar that cannot scroll stays shown, disabled. Answers
// the new position; 0 for a bar that is none.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);
BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);

// Moves the client area's pixels by (dx, dy) and invalidates what was
// uncovered; child windows move with them unless a scroll rectangle is
// given. Clip limits what changes.
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);

namespace pl {

// The bar's parts in window coordinates, for hit testing and drawing:
// the whole bar, and the thumb inside it (empty when it cannot scroll).
bool ScrollBarRects(HWND hwnd, int bar, RECT& whole, RECT& thumb);
// A press on a bar at a window point: what it means (SB_ code, or -1 for
// the thumb, whose drag the caller tracks).
int ScrollBarPartAt(HWND hwnd, int bar, POINT windowPoint);
// The position a thumb dragged to offset pixels along the bar stands for.
int ScrollBarPositionAt(HWND hwnd, int bar, int offset);
// A press on a window's bar: the arrows and the track send their code at
// once and again, while the button is held over the same part, after
// kScrollRepeatDelay and then every kScrollRepeatInterval milliseconds; the
// release sends SB_ENDSCROLL. The thumb starts a drag. The mouse's moves and
// release carry both on (the thread's window widgets pass them here).
constexpr UINT kScrollRepeatDelay = 400;
constexpr UINT kScrollRepeatInterval = 50;
void PressScrollBar(HWND hwnd, int bar, POINT windowPoint);
bool ScrollBarDragging();
void DragScrollBar(POINT screenPoint, bool released);

}  // namespace pl
