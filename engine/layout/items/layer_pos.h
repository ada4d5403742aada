// Positions in the nested coordinate spaces of the editing view. Lists,
// blocks, items and CSS boxes each keep only their offset within their parent,
// so moving a block moves everything inside it without touching the items;
// the view position is the sum of offsets up the parent chain.
#pragma once

#include "engine/layout/items/layout_storage.h"
#include "platform/base/system/windef.h"
#include "platform/win/windows/window_pos.h"

class CorvelLayerPos;

// One move of a layer's real child windows: what every window of the layer
// is moved with.
struct ChildWindowMove {
  const CorvelLayerPos* layer = nullptr;
  // Added to a window's screen rectangle it gives the window's place in the
  // view's coordinates.
  const POINT* offset = nullptr;
  bool redraw = false;
  // The deferred-positioning batch, or null to move each window at once.
  HDWP batch = nullptr;
};

class CorvelLayerPos : public LayoutPooled {
 public:
  CorvelLayerPos() = default;
  explicit CorvelLayerPos(POINT at) : x(at.x), y(at.y) {}
  CorvelLayerPos(CorvelLayerPos* parentPos, POINT offset) : parent(parentPos), x(offset.x), y(offset.y) {}
  virtual ~CorvelLayerPos() = default;

  // Moves a real child window the item hosts by the move's offset, keeping
  // its size and stacking and without activating it.
  virtual void MoveChildWindow(HWND window, ChildWindowMove& move);

  void CopyFrom(const CorvelLayerPos& other) {
    parent = other.parent;
    x = other.x;
    y = other.y;
  }
  void ForgetParent(const CorvelLayerPos* gone) {
    if (parent == gone) parent = nullptr;
  }
  // Stores the point less the parent chain's offsets.
  void SetAbsolutePosition(POINT at);
  // Whether this position is the other one or encloses it.
  bool IsSelfOrAncestorOf(const CorvelLayerPos* other) const;

  POINT* GetAbsolutePos(POINT* out) const;
  POINT AbsolutePos() const {
    POINT p;
    return *GetAbsolutePos(&p);
  }
  void SetOffset(int newX, int newY) {
    x = newX;
    y = newY;
  }

  CorvelLayerPos* parent = nullptr;
  int x = 0;
  int y = 0;
};

// Rectangle helpers; rectangles are (left, top, right, bottom), right and
// bottom exclusive.
inline bool RectIsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool RectsMeet(const RECT& a, const RECT& b) {
  return !RectIsEmpty(a) && !RectIsEmpty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}
inline RECT RectUnion(const RECT& a, const RECT& b) {
  if (RectIsEmpty(a)) return b;
  if (RectIsEmpty(b)) return a;
  return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
          a.bottom > b.bottom ? a.bottom : b.bottom};
}
inline RECT RectOffset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
