/*
 * Moves, sizes, restacks and shows windows, singly or as a deferred set, and answers questions
 * about their order and children. SetWindowPos is the centre: it lets the procedure alter the
 * request, changes the window table under the lock, then brings the widget, non-client area and
 * drawing surface into line and reports what changed. The stacking order is the order of the
 * parent's children list, topmost first, which Restack edits, RestackWidgets mirrors and GetWindow
 * reads. No lock is held while messages are sent.
 */
#include "platform/win/windows/window_pos.h"

#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_table.h"

// Never created here: an HDWP is a DeferredSet pointer cast to this type.
struct HDWP__ {
  int unused;
};

namespace {

struct DeferredSet {
  std::vector<WINDOWPOS> moves;
};

// Under the lock: the siblings of a window (top first), or null for a
// top-level window.
std::vector<HWND>* Siblings(const pl::WindowObject& window) {
  if (!(window.style & WS_CHILD) || !window.parent || window.parent == HWND_MESSAGE) return nullptr;
  pl::WindowObject* parent = pl::LookupWindow(window.parent);
  return parent ? &parent->children : nullptr;
}

// Under the lock: moves the window in its siblings' order.
void Restack(pl::WindowObject& window, HWND after) {
  // The topmost bit is updated before the sibling check, so it also changes for top-level windows,
  // which have no sibling list.
  if (after == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) window.exStyle &= ~WS_EX_TOPMOST;
  std::vector<HWND>* siblings = Siblings(window);
  if (!siblings) return;
  // Taken out first, so that the position is found in the list without it. Placing C after A in A,
  // B, C leaves A, B, then inserts one past A and gives A, C, B.
  siblings->erase(std::remove(siblings->begin(), siblings->end(), window.handle), siblings->end());
  auto at = siblings->begin();
  if (after == HWND_BOTTOM) {
    at = siblings->end();
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    at = std::find(siblings->begin(), siblings->end(), after);
    // A window that is not among the siblings counts as the top.
    at = at == siblings->end() ? siblings->begin() : at + 1;
  }
  siblings->insert(at, window.handle);
}

// The widgets follow the order: each stacked under the one before it.
void RestackWidgets(HWND hwnd) {
  std::vector<HWND> order;
  {
    auto lock = pl::LockWindows();
    const pl::WindowObject* window = pl::LookupWindow(hwnd);
    const std::vector<HWND>* siblings = window ? Siblings(*window) : nullptr;
    // Copied, so that the widgets can be restacked after the lock is released.
    if (siblings) order = *siblings;
  }
  QWidget* above = nullptr;
  for (HWND sibling : order) {
    QWidget* widget = pl::WidgetOf(sibling);
    if (!widget) continue;
    if (above) {
      widget->stackUnder(above);
    } else {
      widget->raise();
    }
    above = widget;
  }
  if (order.empty()) {
    if (QWidget* widget = pl::WidgetOf(hwnd)) widget->raise();
  }
}

}  // namespace

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, std::max(cx, 0), std::max(cy, 0), uFlags};
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The procedure may rewrite pos, so the steps below go by pos and not by the arguments.
  if (!(uFlags & SWP_NOSENDCHANGING)) SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  bool moved = false;
  bool sized = false;
  RECT clientBefore = {};
  GetClientRect(hWnd, &clientBefore);
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWnd);
    // The handler may have destroyed the window.
    if (!window) return FALSE;
    RECT r = window->rect;
    // Move and size apply in turn: a 100 by 50 window at 0,0 asked for 20,30 and 80 by 50 first
    // becomes 20,30,120,80, then 20,30,100,80, with both moved and sized true.
    if (!(pos.flags & SWP_NOMOVE)) {
      moved = r.left != pos.x || r.top != pos.y;
      r = RECT{pos.x, pos.y, pos.x + (r.right - r.left), pos.y + (r.bottom - r.top)};
    }
    if (!(pos.flags & SWP_NOSIZE)) {
      sized = r.right - r.left != pos.cx || r.bottom - r.top != pos.cy;
      r.right = r.left + pos.cx;
      r.bottom = r.top + pos.cy;
    }
    window->rect = r;
    if (!(pos.flags & SWP_NOZORDER)) Restack(*window, pos.hwndInsertAfter);
    // Filled with the final values, so WM_WINDOWPOSCHANGED carries the real rectangle even for
    // parts the flags left out.
    pos.x = r.left;
    pos.y = r.top;
    pos.cx = r.right - r.left;
    pos.cy = r.bottom - r.top;
  }
  if (moved || sized) pl::SyncWidgetGeometry(hWnd);
  if (sized || (pos.flags & SWP_FRAMECHANGED)) pl::RecalcNonClient(hWnd);
  RECT clientAfter = {};
  GetClientRect(hWnd, &clientAfter);
  // The client area is compared on its own because a frame change can alter it while the outer
  // size stays the same.
  const bool clientSized = clientAfter.right != clientBefore.right || clientAfter.bottom != clientBefore.bottom;
  if (clientSized) pl::ResizeSurface(hWnd);
  if (!(pos.flags & SWP_NOZORDER)) RestackWidgets(hWnd);
  if (pos.flags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOWNA);
  if (pos.flags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  // The flags are rebuilt from what really happened: a request to move a window to where it
  // already is gets reported with SWP_NOMOVE.
  pos.flags = (pos.flags & ~(SWP_NOMOVE | SWP_NOSIZE | pl::SWP_NOCLIENTSIZE | pl::SWP_NOCLIENTMOVE)) |
              (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) | (clientSized ? 0 : pl::SWP_NOCLIENTSIZE) |
              (moved || (pos.flags & SWP_FRAMECHANGED) ? 0 : pl::SWP_NOCLIENTMOVE);
  SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

HDWP BeginDeferWindowPos(int nNumWindows) {
  if (nNumWindows < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* set = new DeferredSet;
  set->moves.reserve(static_cast<size_t>(nNumWindows));
  return reinterpret_cast<HDWP>(set);
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
  auto* set = reinterpret_cast<DeferredSet*>(hWinPosInfo);
  if (!set) return nullptr;
  if (!IsWindow(hWnd)) {
    // A failed call frees the whole set, so the caller must drop its handle and not pass it to
    // EndDeferWindowPos.
    delete set;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  set->moves.push_back(WINDOWPOS{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
  return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo) {
  auto* set = reinterpret_cast<DeferredSet*>(hWinPosInfo);
  if (!set) return FALSE;
  BOOL ok = TRUE;
  for (const WINDOWPOS& p : set->moves) {
    // One failure does not stop the remaining moves; it only turns the final answer to FALSE.
    if (!SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags)) ok = FALSE;
  }
  delete set;
  return ok;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (uCmd == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  // For a window without WS_CHILD the parent field holds its owner.
  if (uCmd == GW_OWNER) return (window->style & WS_CHILD) || window->parent == HWND_MESSAGE ? nullptr : window->parent;
  const std::vector<HWND>* siblings = Siblings(*window);
  if (!siblings || siblings->empty()) return nullptr;
  const auto at = std::find(siblings->begin(), siblings->end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return at == siblings->end() || at + 1 == siblings->end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == siblings->begin() || at == siblings->end() ? nullptr : *(at - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND hWnd) { return GetWindow(hWnd, GW_CHILD); }

namespace pl {

HWND FindChildWithId(HWND parent, int id) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(parent);
  if (!window) return nullptr;
  for (HWND handle : window->children) {
    const WindowObject* child = LookupWindow(handle);
    if (child && (child->style & WS_CHILD) && static_cast<int>(child->id) == id) return handle;
  }
  return nullptr;
}

}  // namespace pl

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from{0, 0};
  POINT to{0, 0};
  if ((hWndFrom && !ClientToScreen(hWndFrom, &from)) || (hWndTo && !ClientToScreen(hWndTo, &to))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One offset serves all points: with client origins at x 100 and x 30, dx is 70 and a point at 5
  // becomes 75. A null window stands for the screen, with origin 0,0.
  const int dx = from.x - to.x;
  const int dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}
