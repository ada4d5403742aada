/*
 * Converts between offsets within a parent and view positions by walking the parent chain, and
 * moves hosted child windows by one shared offset.
 */
#include "engine/layout/items/layer_pos.h"

#include "platform/win/input/window_input.h"

POINT* CorvelLayerPos::GetAbsolutePos(POINT* out) const {
  LONG sx = 0;
  LONG sy = 0;
  for (const CorvelLayerPos* p = this; p; p = p->parent) {
    sx += p->x;
    sy += p->y;
  }
  out->x = sx;
  out->y = sy;
  return out;
}

// Only the parents' offsets are subtracted; the old x and y play no part. With parents at x 10 and
// 5, a target of 40 stores 25.
void CorvelLayerPos::SetAbsolutePosition(POINT at) {
  POINT chain{0, 0};
  if (parent) parent->GetAbsolutePos(&chain);
  x = at.x - chain.x;
  y = at.y - chain.y;
}

bool CorvelLayerPos::IsSelfOrAncestorOf(const CorvelLayerPos* other) const {
  for (const CorvelLayerPos* p = other; p; p = p->parent) {
    if (p == this) return true;
  }
  return false;
}

void CorvelLayerPos::MoveChildWindow(HWND window, ChildWindowMove& move) {
  RECT screen{0, 0, 0, 0};
  if (!move.offset || !::GetWindowRect(window, &screen)) return;
  const int left = screen.left + move.offset->x;
  const int top = screen.top + move.offset->y;
  UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (!move.redraw) flags |= SWP_NOREDRAW;
  if (move.batch) {
    // The call may return a different batch handle, so it is stored back for the next window.
    move.batch = ::DeferWindowPos(move.batch, window, nullptr, left, top, 0, 0, flags);
  } else {
    ::SetWindowPos(window, nullptr, left, top, 0, 0, flags);
  }
}
