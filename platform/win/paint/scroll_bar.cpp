/*
 * Keeps the range, page and position of a window's own scroll bars, works out where their parts
 * lie, and turns mouse input into WM_HSCROLL and WM_VSCROLL. The numbers live in the window object
 * and are touched under the window lock; messages and repaints happen after that lock's scope has
 * ended. A press starts either a thumb drag or a held arrow or track part, both kept per thread,
 * and DragScrollBar then follows the mouse until the release. The window answers the messages by
 * calling SetScrollInfo, which limits the values and shows, hides or disables the bar.
 */
#include "platform/win/paint/scroll_bar.h"

#include <algorithm>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/messages/thread_messaging.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_table.h"

namespace {

constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
constexpr int kArrow = 17;
constexpr int kMinThumb = 8;

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The highest position: the range's end less the page.
int LastPosition(const pl::WindowObject::ScrollBar& b) {
  // A page of 0 counts as 1. For 0 to 99 with page 10 the last position is 90, where the page
  // shows 90 to 99; with page 0 it is 99.
  return std::max(b.min, b.max - std::max<int>(static_cast<int>(b.page), 1) + 1);
}

// True when the range holds more units than one page shows: 0 to 99 scrolls with page 99 but not
// with page 100. The sums are 64-bit because max - min + 1 can exceed an int.
bool CanScroll(const pl::WindowObject::ScrollBar& b) {
  return b.max > b.min && static_cast<long long>(b.max) - b.min + 1 > static_cast<long long>(b.page);
}

// Shows or hides the bars in mask; the client area and WM_SIZE follow.
void SetShown(HWND hwnd, DWORD mask, bool show) {
  bool changed = false;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hwnd);
    if (!window) return;
    const DWORD style = show ? (window->style | mask) : (window->style & ~mask);
    // SetWindowPos is called only for a real change, so repeated calls with the same state cause
    // no new frame calculation.
    changed = style != window->style;
    window->style = style;
  }
  if (changed) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// Where a bar lies, in window coordinates, that is, counted from the window's top left corner and
// not the client area's.
struct BarGeometry {
  RECT whole;
  bool vertical;
  int length;  // along the bar
};

// Under the lock.
bool Geometry(const pl::WindowObject& window, int bar, BarGeometry& g) {
  // The style bit alone tells whether the bar is shown; a hidden one has no geometry.
  if (!(window.style & StyleBit(bar))) return false;
  const SIZE client = pl::ClientSizeOf(window);
  const LONG right = window.inset.left + client.cx;
  const LONG bottom = window.inset.top + client.cy;
  g.vertical = bar == SB_VERT;
  // The bars lie just outside the client area. With an inset of (3, 20) and a client size of 200
  // by 100, the vertical bar is {203, 20, 220, 120}. Neither bar covers the corner between them.
  g.whole = g.vertical ? RECT{right, window.inset.top, right + kArrow, bottom}
                       : RECT{window.inset.left, bottom, right, bottom + kArrow};
  g.length = g.vertical ? g.whole.bottom - g.whole.top : g.whole.right - g.whole.left;
  return true;
}

// The thumb's start and length along the track (after the first arrow).
bool Thumb(const pl::WindowObject::ScrollBar& b, int length, int& start, int& size) {
  const int track = length - 2 * kArrow;
  if (!CanScroll(b) || track < kMinThumb || b.disabled == ESB_DISABLE_BOTH) return false;
  const long long range = static_cast<long long>(b.max) - b.min + 1;
  // The thumb's share of the track is the page's share of the range, but at least kMinThumb;
  // without a page it is as long as an arrow.
  size = b.page ? static_cast<int>(std::max<long long>(kMinThumb, track * static_cast<long long>(b.page) / range))
                : kArrow;
  size = std::min(size, track);
  const int span = LastPosition(b) - b.min;
  // The thumb follows pos, not trackPos. For length 134, range 0 to 99, page 10 and pos 45, the
  // track is 100, the size 10 and the span 90, so start is 17 + 90 * 45 / 90 = 62.
  start = kArrow + (span > 0 ? static_cast<int>(static_cast<long long>(track - size) * (b.pos - b.min) / span) : 0);
  return true;
}

}  // namespace

namespace pl {

// Gives both rectangles in window coordinates. False means that there is no such window or bar, or
// that it is hidden; a shown bar without a thumb returns true with an empty thumb.
bool ScrollBarRects(HWND hwnd, int bar, RECT& whole, RECT& thumb) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  BarGeometry g;
  if (!window || (bar != SB_HORZ && bar != SB_VERT) || !Geometry(*window, bar, g)) return false;
  whole = g.whole;
  thumb = RECT{0, 0, 0, 0};
  int start = 0, size = 0;
  if (Thumb(window->bars[bar], g.length, start, size)) {
    thumb = g.vertical ? RECT{whole.left, whole.top + start, whole.right, whole.top + start + size}
                       : RECT{whole.left + start, whole.top, whole.left + start + size, whole.bottom};
  }
  return true;
}

// Returns the scroll code for the part under p, -1 for the thumb, and SB_ENDSCROLL where a press
// does nothing. Only the position along the bar is looked at, so the caller must know that p is on
// the bar. The up and left codes share their values, as do down and right, so one set serves both
// directions.
int ScrollBarPartAt(HWND hwnd, int bar, POINT p) {
  RECT whole, thumb;
  if (!ScrollBarRects(hwnd, bar, whole, thumb)) return SB_ENDSCROLL;
  const bool vertical = bar == SB_VERT;
  const int t = vertical ? p.y - whole.top : p.x - whole.left;
  const int length = vertical ? whole.bottom - whole.top : whole.right - whole.left;
  if (t < kArrow) return SB_LINEUP;
  if (t >= length - kArrow) return SB_LINEDOWN;
  if (thumb.right <= thumb.left) return SB_ENDSCROLL;  // cannot scroll: the track does nothing
  const int thumbStart = vertical ? thumb.top - whole.top : thumb.left - whole.left;
  const int thumbEnd = vertical ? thumb.bottom - whole.top : thumb.right - whole.left;
  if (t < thumbStart) return SB_PAGEUP;
  if (t >= thumbEnd) return SB_PAGEDOWN;
  return -1;
}

// The reverse of Thumb: offset is where the thumb's start would be along the bar, and the result
// is the position belonging to it. A bar without a thumb keeps its current position.
int ScrollBarPositionAt(HWND hwnd, int bar, int offset) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  BarGeometry g;
  if (!window || !Geometry(*window, bar, g)) return 0;
  const WindowObject::ScrollBar& b = window->bars[bar];
  int start = 0, size = 0;
  if (!Thumb(b, g.length, start, size)) return b.pos;
  const int free = g.length - 2 * kArrow - size;
  const int span = LastPosition(b) - b.min;
  if (free <= 0) return b.min;
  // Dragging beyond either end stays at the first or last position.
  const int along = std::clamp(offset - kArrow, 0, free);
  // Adding half of free rounds to the nearest position. With free 90, span 900 and min 0, offset
  // 62 gives along 45 and (40500 + 45) / 90 = 450.
  return b.min + static_cast<int>((static_cast<long long>(along) * span + free / 2) / free);
}

namespace {

struct ThumbDrag {
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  int grab = 0;  // where on the thumb it was taken, along the bar
};
// A null hwnd means that no thumb is being dragged. SetScrollInfo also reads this to leave
// trackPos alone during a drag.
thread_local ThumbDrag drag;

// An arrow or the track held down.
struct HeldPart {
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  // The scroll code to repeat, as ScrollBarPartAt returned it.
  int part = -1;
  POINT at = {0, 0};  // the mouse, in window coordinates
};
thread_local HeldPart held;

constexpr UINT_PTR kRepeatTimer = 0xFFF1;

void SendScroll(HWND hwnd, int bar, UINT code, int position) {
  // The message has room for 16 bits of position, so 70000 arrives as 4464. During a drag the full
  // value is in trackPos, which GetScrollInfo returns for SIF_TRACKPOS.
  SendMessageW(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)), 0);
}

void ReleaseHeldPart();

bool LeftButtonDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

void CALLBACK RepeatHeldPart(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (hwnd != held.hwnd) return;
  // The release may not have reached DragScrollBar, so the button's state is asked for at each
  // tick.
  if (!LeftButtonDown()) {
    ReleaseHeldPart();
    return;
  }
  // Set again before the message goes out: a handler that ends the hold then kills this timer,
  // whereas setting it afterwards would revive it. It also changes the first, separate delay to
  // the repeat interval.
  SetSystemTimer(hwnd, kRepeatTimer, kScrollRepeatInterval, &RepeatHeldPart);
  // Off the bar nothing repeats, and the track stops once the thumb has
  // come under the mouse.
  RECT whole, thumb;
  if (ScrollBarRects(hwnd, held.bar, whole, thumb) && PtInRect(&whole, held.at) &&
      ScrollBarPartAt(hwnd, held.bar, held.at) == held.part) {
    SendScroll(hwnd, held.bar, static_cast<UINT>(held.part), 0);
  }
}

void ReleaseHeldPart() {
  const HeldPart released = held;
  // Cleared before SB_ENDSCROLL is sent, so that code run by the handler finds no part held.
  held = HeldPart{};
  KillSystemTimer(released.hwnd, kRepeatTimer);
  if (IsWindow(released.hwnd)) SendScroll(released.hwnd, released.bar, SB_ENDSCROLL, 0);
}

}  // namespace

// Handles a button press at p, in window coordinates. An arrow or the track scrolls one step at
// once and then repeats by timer; the thumb starts a drag and sends nothing until DragScrollBar is
// called.
void PressScrollBar(HWND hwnd, int bar, POINT p) {
  const int part = ScrollBarPartAt(hwnd, bar, p);
  if (part == static_cast<int>(SB_ENDSCROLL)) return;
  if (part >= 0) {
    // A part still held from before gets its closing SB_ENDSCROLL first, since there is one held
    // part per thread.
    if (held.hwnd) ReleaseHeldPart();
    SendScroll(hwnd, bar, static_cast<UINT>(part), 0);
    // A button already let go (its release came before the press was
    // handled) makes a single step.
    if (!LeftButtonDown()) {
      SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
      return;
    }
    held = HeldPart{hwnd, bar, part, p};
    SetSystemTimer(hwnd, kRepeatTimer, kScrollRepeatDelay, &RepeatHeldPart);
    return;
  }
  RECT whole, thumb;
  ScrollBarRects(hwnd, bar, whole, thumb);
  // Remembering how far into the thumb it was taken keeps the thumb from jumping its start to the
  // mouse on the first move.
  drag = ThumbDrag{hwnd, bar, bar == SB_VERT ? p.y - thumb.top : p.x - thumb.left};
}

bool ScrollBarDragging() { return drag.hwnd != nullptr || held.hwnd != nullptr; }

// Takes each mouse move and the release, in screen coordinates. For a held part it only updates
// the point that RepeatHeldPart tests; for a thumb it sends the position under the mouse.
void DragScrollBar(POINT screen, bool released) {
  if (held.hwnd) {
    RECT window;
    if (!GetWindowRect(held.hwnd, &window) || released) {
      ReleaseHeldPart();
      return;
    }
    held.at = POINT{screen.x - window.left, screen.y - window.top};
    return;
  }
  const ThumbDrag current = drag;
  if (!current.hwnd) return;
  // Cleared before the messages, so a SetScrollInfo call made while handling SB_THUMBPOSITION
  // brings trackPos back in line with pos.
  if (released) drag = ThumbDrag{};
  RECT window, whole, thumb;
  // If the window is gone or its bar hidden, the drag ends without a message.
  if (!GetWindowRect(current.hwnd, &window) || !ScrollBarRects(current.hwnd, current.bar, whole, thumb)) {
    drag = ThumbDrag{};
    return;
  }
  // With the mouse at y 300, the window at 100 and the bar starting 20 below that, along is 180; a
  // grab of 5 puts the thumb's start at 175.
  const int along = current.bar == SB_VERT ? screen.y - window.top - whole.top : screen.x - window.left - whole.left;
  const int position = ScrollBarPositionAt(current.hwnd, current.bar, along - current.grab);
  {
    auto lock = LockWindows();
    // Stored before the message is sent, so the handler can already read it; pos itself changes
    // only when SetScrollInfo is called.
    if (WindowObject* w = LookupWindow(current.hwnd)) w->bars[current.bar].trackPos = position;
  }
  SendScroll(current.hwnd, current.bar, released ? SB_THUMBPOSITION : SB_THUMBTRACK, position);
  if (released) SendScroll(current.hwnd, current.bar, SB_ENDSCROLL, 0);
}

}  // namespace pl

// Changes the fields named in fMask and returns the position after limiting, which may differ from
// nPos. SB_CTL means that hwnd is itself a scroll bar control, so the request is sent to it.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  if (!lpsi) return 0;
  if (nBar == SB_CTL) {
    return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(lpsi)));
  }
  if (nBar != SB_HORZ && nBar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int position;
  bool scrollable, changed;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hwnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    pl::WindowObject::ScrollBar& b = window->bars[nBar];
    const pl::WindowObject::ScrollBar before = b;
    if (lpsi->fMask & SIF_RANGE) {
      b.min = lpsi->nMin;
      // A reversed range shrinks to the single position nMin, which keeps min <= max for the clamp
      // below.
      b.max = std::max(lpsi->nMax, lpsi->nMin);
    }
    if (lpsi->fMask & SIF_PAGE) b.page = lpsi->nPage;
    const long long span = static_cast<long long>(b.max) - b.min + 1;
    // Range, page and position are settled in this order because each limits the next. For 0 to 9,
    // a page of 25 becomes 10 and the position can only be 0.
    if (static_cast<long long>(b.page) > span) b.page = static_cast<UINT>(span);
    if (lpsi->fMask & SIF_POS) b.pos = lpsi->nPos;
    // Applied without SIF_POS too: a smaller range or a larger page can move the position.
    b.pos = std::clamp(b.pos, b.min, LastPosition(b));
    if (pl::drag.hwnd != hwnd) b.trackPos = b.pos;
    position = b.pos;
    scrollable = CanScroll(b);
    changed = b.min != before.min || b.max != before.max || b.page != before.page || b.pos != before.pos ||
              b.trackPos != before.trackPos;
  }
  // A change of position alone neither shows nor hides the bar. With a new range or page, a bar
  // with nothing to scroll is hidden, or disabled if SIF_DISABLENOSCROLL asks for that.
  if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) {
    if (scrollable) {
      SetShown(hwnd, StyleBit(nBar), true);
      EnableScrollBar(hwnd, static_cast<UINT>(nBar), ESB_ENABLE_BOTH);
    } else if (lpsi->fMask & SIF_DISABLENOSCROLL) {
      EnableScrollBar(hwnd, static_cast<UINT>(nBar), ESB_DISABLE_BOTH);
    } else {
      SetShown(hwnd, StyleBit(nBar), false);
    }
  }
  // Shown or enabled anew, the bar was drawn again already.
  if (redraw && changed) pl::RepaintNonClient(hwnd);
  return position;
}

// Fills in only the fields named in fMask; the others keep what the caller had in them.
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!lpsi) return FALSE;
  if (nBar == SB_CTL) return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)) != 0;
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hwnd);
  if (!window || (nBar != SB_HORZ && nBar != SB_VERT)) {
    SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const pl::WindowObject::ScrollBar& b = window->bars[nBar];
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = b.min;
    lpsi->nMax = b.max;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = b.page;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = b.pos;
  if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = b.trackPos;
  return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  // Read before the change, because SetScrollInfo returns the new position.
  const int previous = GetScrollPos(hWnd, nBar);
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return previous;
}

int GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  // A failure also gives 0, so it cannot be told from a real position 0.
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si = {sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  // Checked here because a 0 from SetScrollInfo may be a valid position. A range with equal ends
  // hides the bar, since SIF_DISABLENOSCROLL is not passed.
  if (!IsWindow(hWnd)) return FALSE;
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos) {
  SCROLLINFO si = {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DWORD mask = 0;
  if (wBar == SB_HORZ || wBar == SB_BOTH) mask |= WS_HSCROLL;
  if (wBar == SB_VERT || wBar == SB_BOTH) mask |= WS_VSCROLL;
  // For a control, the window itself is shown or hidden. ShowWindow's result tells the earlier
  // visibility, not success, so it is dropped for TRUE.
  if (wBar == SB_CTL) return ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
  SetShown(hWnd, mask, bShow != FALSE);
  return TRUE;
}

// The bits in wArrows name the arrows to disable, so 0 enables both. FALSE can also mean that
// nothing changed.
BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  bool changed = false;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWnd);
    if (!window) return FALSE;
    for (int bar : {SB_HORZ, SB_VERT}) {
      if (static_cast<int>(wSBflags) != bar && wSBflags != SB_BOTH) continue;
      changed |= window->bars[bar].disabled != wArrows;
      window->bars[bar].disabled = wArrows & ESB_DISABLE_BOTH;
    }
  }
  if (changed) pl::RepaintNonClient(hWnd);
  return changed ? TRUE : FALSE;
}

BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
  RECT client;
  if (!GetClientRect(hWnd, &client)) return FALSE;
  RECT area = lpRect ? *lpRect : client;
  IntersectRect(&area, &area, &client);
  // What may be repainted is the scrolled area, narrowed by the caller's clip rectangle if there
  // is one.
  RECT clip = area;
  if (lpClipRect) IntersectRect(&clip, &clip, lpClipRect);
  if (XAmount == 0 && YAmount == 0) return TRUE;
  if (HDC dc = GetDC(hWnd)) {
    if (area.right > area.left && area.bottom > area.top)
      ScrollDC(dc, XAmount, YAmount, &area, &clip, nullptr, nullptr);
    ReleaseDC(hWnd, dc);
  }
  // What waited for painting moves along; what was uncovered becomes invalid.
  {
    auto lock = pl::LockWindows();
    if (pl::WindowObject* window = pl::LookupWindow(hWnd); window && window->update) {
      // Must come before the InvalidateRgn below, or the newly uncovered strip would be shifted as
      // well.
      OffsetRgn(window->update, XAmount, YAmount);
    }
  }
  HRGN uncovered = CreateRectRgnIndirect(&clip);
  RECT moved = area;
  OffsetRect(&moved, XAmount, YAmount);
  HRGN covered = CreateRectRgnIndirect(&moved);
  // Uncovered is the clip less the place the content moved to. In a 100 by 100 client scrolled by
  // -10 vertically, the content ends at 90 and the strip from 90 to 100 is invalidated.
  CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
  InvalidateRgn(hWnd, uncovered, TRUE);
  DeleteObject(covered);
  DeleteObject(uncovered);
  // Child windows move along only when the whole client area scrolls, not when the caller names a
  // part of it.
  if (!lpRect) {
    for (HWND child = GetWindow(hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(child, &r);
      POINT p{r.left, r.top};
      ScreenToClient(hWnd, &p);
      // SWP_NOZORDER keeps the sibling order, on which the loop's next GW_HWNDNEXT step depends.
      SetWindowPos(child, nullptr, p.x + XAmount, p.y + YAmount, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return TRUE;
}
