// Positions in the nested coordinate spaces of the editing view. Lists,
// blocks, items and CSS boxes each keep only their offset within their parent,
// so moving a block moves everything inside it without touching the items;
// the view position is the sum of offsets up the parent chain.
#pragma once

#include "platform/base/system/windef.h"

class CorvelLayerPos {
 public:
  CorvelLayerPos() = default;
  CorvelLayerPos(CorvelLayerPos* parentPos, POINT offset) : parent(parentPos), x(offset.x), y(offset.y) {}
  virtual ~CorvelLayerPos() = default;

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
