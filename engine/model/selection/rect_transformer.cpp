/*
 * Turns pointer positions into a moved or resized box and shows the result as an inverted outline
 * during the drag. BeginDrag records the starting state, DragTo replaces the outline, EndDrag
 * removes it, and ResultRect computes the box for a point without drawing. RectMover shifts the
 * whole box, while RectScaler keeps one corner, anchor_, in place and moves the opposite one. Both
 * rely on feedback_ being exactly the outline on screen whenever feedbackShown_ is set.
 */
#include "engine/model/selection/rect_transformer.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/model/selection/rect_transform_services.h"

namespace {

constexpr COLORREF kFrameWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;
constexpr int kScalerTolerance = 3;
constexpr int kMoveThreshold = 5;

// Bottom right, bottom centre and right centre. HitTest tries them in this order before the
// others, so they win where handles overlap on a small box.
constexpr int kThreeHandles[] = {5, 4, 7};
constexpr int kOtherHandles[] = {0, 1, 2, 3, 6};

RECT Offset(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
RECT Inflated(const RECT& r, LONG dx, LONG dy) { return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }
// The right and bottom edges are outside, so the rectangle must have its sides in order to contain
// any point.
bool RectContains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool WiderAndTallerThan8(const RECT& r) { return r.right - r.left > 8 && r.bottom - r.top > 8; }

}  // namespace

// For a box 0, 0, 100, 50, handle 4 is at (50, 50) and handle 7 at (100, 25).
POINT HandlePoint(int handle, const RECT& box) {
  const LONG cx = (box.left + box.right) / 2;
  const LONG cy = (box.top + box.bottom) / 2;
  switch (handle) {
    case 0: return POINT{box.left, box.top};
    case 1: return POINT{cx, box.top};
    case 2: return POINT{box.right, box.top};
    case 3: return POINT{box.left, box.bottom};
    case 4: return POINT{cx, box.bottom};
    case 5: return POINT{box.right, box.bottom};
    case 6: return POINT{box.left, cy};
    default: return POINT{box.right, cy};
  }
}

bool PointChanged(const RectTransformer& state, LONG x, LONG y) {
  return state.LastPoint().x != x || state.LastPoint().y != y;
}

void RectTransformer::DrawSelection(HDC dc, const RECT& box, COLORREF color) {
  ServiceDrawRectangle(dc, Inflated(box, -1, -1), DrawPen{DrawPen::kSolid, kFrameWhite}, DrawBrush{}, kRop2CopyPen);
  DrawHandles(dc, box, color);
  // Drawn last, so that the black outline stays whole where the filled handles overlap it.
  ServiceDrawRectangle(dc, box, DrawPen{DrawPen::kSolid, kBlack}, DrawBrush{}, kRop2CopyPen);
}

void RectTransformer::DrawHandles(HDC dc, const RECT& box, COLORREF) {
  // Both sides must exceed 8: a box 9 by 9 gets handles, one 8 by 20 gets none.
  if (!WiderAndTallerThan8(box)) return;
  for (int handle : kThreeHandles) {
    const POINT p = HandlePoint(handle, box);
    ServiceDrawRectangle(dc, RECT{p.x - 4, p.y - 4, p.x + 4, p.y + 4}, DrawPen{DrawPen::kSolid, kFrameWhite},
                         DrawBrush{false, kBlack}, kRop2CopyPen);
  }
}

void RectTransformer::DrawFeedback(HDC dc, const RECT& r) {
  ServiceDrawRectangle(dc, r, DrawPen{DrawPen::kDotted, kBlack}, DrawBrush{}, kRop2Not);
}

void RectTransformer::EraseFeedback(HDC dc) {
  if (!feedbackShown_) return;
  // Inverting the same rectangle a second time restores the pixels, so feedback_ must not change
  // before this call.
  DrawFeedback(dc, feedback_);
  feedbackShown_ = false;
}

bool RectMover::BeginDrag(HDC, POINT point) {
  // A mover accepts any point and draws nothing yet; the first outline comes when DragTo sees a
  // different point.
  start_ = last_ = point;
  moved_ = false;
  return true;
}

bool RectMover::DragTo(HDC dc, POINT point) {
  if (!PointChanged(*this, point.x, point.y)) return false;
  EraseFeedback(dc);
  // The offset is taken from the start of the drag, not the last step, so steps cannot add up
  // errors. From (10, 10) to (25, 8) the box moves by 15 and -2.
  feedback_ = Offset(box_, point.x - start_.x, point.y - start_.y);
  DrawFeedback(dc, feedback_);
  feedbackShown_ = true;
  last_ = point;
  return true;
}

void RectMover::EndDrag(HDC dc) {
  if (feedbackShown_) {
    EraseFeedback(dc);
  } else {
    // With no outline shown there was no movement to keep, so feedback_ holds a usable result in
    // both cases.
    feedback_ = box_;
  }
}

bool RectMover::HasMoved(POINT point) {
  // Once true, the answer stays true until the next BeginDrag. A distance of 5 on an axis is not
  // enough, 6 is. It is measured from last_, which DragTo advances.
  if (!moved_) moved_ = std::abs(point.x - last_.x) > kMoveThreshold || std::abs(point.y - last_.y) > kMoveThreshold;
  return moved_;
}

RECT RectMover::ResultRect(LONG x, LONG y) const { return Offset(box_, x - start_.x, y - start_.y); }

void RectScaler::DrawSelection(HDC dc, const RECT& box, COLORREF color) {
  ServiceDrawRectangle(dc, box, DrawPen{DrawPen::kSolid, color}, DrawBrush{}, kRop2CopyPen);
  DrawHandles(dc, Inflated(box, 2, 2), color);
}

void RectScaler::DrawHandles(HDC dc, const RECT& box, COLORREF color) {
  auto draw = [&](int handle) {
    ServiceDrawRectangle(dc, HandleRect(handle, box), DrawPen{DrawPen::kNone, color}, DrawBrush{false, color},
                         kRop2CopyPen);
  };
  for (int handle : {4, 5, 7}) draw(handle);
  if (threeHandlesOnly_) return;
  for (int handle : kOtherHandles) draw(handle);
}

RECT RectScaler::HandleRect(int handle, const RECT& box) const {
  const POINT p = HandlePoint(handle, box);
  return RECT{p.x - halfExtent_.cx, p.y - halfExtent_.cy, p.x + halfExtent_.cx, p.y + halfExtent_.cy};
}

bool RectScaler::HitHandle(int handle, const RECT& box, POINT point, int tolerance) const {
  return RectContains(Inflated(HandleRect(handle, box), tolerance, tolerance), point);
}

int RectScaler::HitTest(const RECT& box, POINT point) const {
  // Exact hits on all permitted handles are tried before near ones, so a handle directly under the
  // pointer beats an earlier one within 3 pixels.
  for (int tolerance : {0, kScalerTolerance}) {
    for (int handle : kThreeHandles) {
      if (HitHandle(handle, box, point, tolerance)) return handle;
    }
    if (threeHandlesOnly_) continue;
    for (int handle : kOtherHandles) {
      if (HitHandle(handle, box, point, tolerance)) return handle;
    }
  }
  return kNoHandle;
}

bool RectScaler::BeginDrag(HDC dc, POINT point) {
  aspect_ = 1.0;
  fixedX_.reset();
  fixedY_.reset();
  handle_ = HitTest(box_, point);
  if (handle_ == kNoHandle) return false;
  // An edge handle moves along one axis only: the other coordinate stays at the point where the
  // drag began.
  if (handle_ == 1 || handle_ == 4) fixedX_ = point.x;
  if (handle_ == 6 || handle_ == 7) fixedY_ = point.y;
  switch (handle_) {
    case 0:
    case 1:
    case 6:
      anchor_ = POINT{box_.right, box_.bottom};
      offset_ = POINT{box_.left - point.x, box_.top - point.y};
      break;
    case 2:
      anchor_ = POINT{box_.left, box_.bottom};
      offset_ = POINT{0, 0};
      break;
    case 3:
      anchor_ = POINT{box_.right, box_.top};
      offset_ = POINT{0, 0};
      break;
    default:  // 4, 5 and 7
      anchor_ = POINT{box_.left, box_.top};
      // The offset keeps the corner from jumping to the pointer. With a box 0, 0, 100, 50 and
      // handle 4 grabbed at (52, 49), it is (48, 1); dragging to (80, 69) gives the corner (100,
      // 70), as x stays 52.
      offset_ = POINT{box_.right - point.x, box_.bottom - point.y};
      break;
  }
  // Height over width, 0.5 for a box 100 by 50. A box without width keeps 1.0, as the division is
  // impossible.
  if (box_.right != box_.left) aspect_ = static_cast<double>(box_.bottom - box_.top) / (box_.right - box_.left);
  last_ = POINT{point.x + offset_.x, point.y + offset_.y};
  // The anchor goes first whichever corner it is, so the sides can be out of order: handle 0 of a
  // box 0, 0, 100, 50 starts as 100, 50, 0, 0.
  feedback_ = RECT{anchor_.x, anchor_.y, last_.x, last_.y};
  DrawFeedback(dc, feedback_);
  feedbackShown_ = true;
  return true;
}

POINT RectScaler::MovingCorner(LONG x, LONG y) const {
  POINT corner{fixedX_.value_or(x) + offset_.x, fixedY_.value_or(y) + offset_.y};
  // Shift counts only for corner handles, which leave both axes free. The key is read on each
  // call, so pressing or releasing it during a drag changes the next result.
  if (!fixedX_ && !fixedY_ && ServiceIsKeyDown(kVirtualKeyShift)) {
    corner.y = anchor_.y + static_cast<LONG>((corner.x - anchor_.x) * aspect_);
  }
  return corner;
}

bool RectScaler::DragTo(HDC dc, POINT point) {
  const POINT corner = MovingCorner(point.x, point.y);
  // Compares corners, not pointer positions, so movement along a fixed axis causes no redraw.
  if (!PointChanged(*this, corner.x, corner.y)) return false;
  EraseFeedback(dc);
  feedback_ = RECT{anchor_.x, anchor_.y, corner.x, corner.y};
  DrawFeedback(dc, feedback_);
  feedbackShown_ = true;
  last_ = corner;
  return true;
}

void RectScaler::EndDrag(HDC dc) {
  // last_ is the corner last drawn, so this is the outline on screen, and it remains in feedback_
  // as the result after erasing.
  feedback_ = RECT{anchor_.x, anchor_.y, last_.x, last_.y};
  EraseFeedback(dc);
}

int RectScaler::CursorAt(POINT point) const {
  // Tests against box_, not the outline being dragged.
  switch (HitTest(box_, point)) {
    case 0:
    case 5: return kCursorSizeNWSE;
    case 2:
    case 3: return kCursorSizeNESW;
    case 1:
    case 4: return kCursorSizeNS;
    case 6:
    case 7: return kCursorSizeWE;
    default: return 0;
  }
}

RECT RectScaler::ResultRect(LONG x, LONG y) const {
  const POINT corner = MovingCorner(x, y);
  // As with the outline, left can exceed right and top can exceed bottom, also when the corner is
  // dragged past the anchor.
  return RECT{anchor_.x, anchor_.y, corner.x, corner.y};
}
