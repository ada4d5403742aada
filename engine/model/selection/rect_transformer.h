// The geometry of dragging and resizing a box in the design view (a layer,
// a layout cell or table, an image, a plug-in object): the outline and its
// sizing handles, the handle under the pointer, and the rubber-band
// rectangle drawn while the mouse moves. Drawing goes to the device context
// the caller passes; the feedback rectangle is inverted, so drawing it again
// erases it.
//
// Handles: 0 top-left, 1 top-middle, 2 top-right, 3 bottom-left,
// 4 bottom-middle, 5 bottom-right, 6 left-middle, 7 right-middle; -1 none.
// Middle handles sit at the integer centre of their side.
#pragma once

#include <optional>

#include "platform/base/system/windef.h"

constexpr int kNoHandle = -1;

// System cursor ids of the sizing cursors.
constexpr int kCursorSizeNWSE = 32642;
constexpr int kCursorSizeNESW = 32643;
constexpr int kCursorSizeWE = 32644;
constexpr int kCursorSizeNS = 32645;

// The point of a handle on a box.
POINT HandlePoint(int handle, const RECT& box);

class RectTransformer {
 public:
  explicit RectTransformer(const RECT& box) : box_(box) {}
  virtual ~RectTransformer() = default;

  // White outline inside the box, the handles, a black outline.
  virtual void DrawSelection(HDC dc, const RECT& box, COLORREF color);
  // 8 x 8 squares (white pen, black brush) at handles 5, 4 and 7 of a box
  // wider and taller than 8.
  virtual void DrawHandles(HDC dc, const RECT& box, COLORREF color);
  virtual bool CanResize() const = 0;
  virtual bool BeginDrag(HDC dc, POINT point) = 0;
  virtual bool DragTo(HDC dc, POINT point) = 0;
  virtual void EndDrag(HDC dc) = 0;
  // The system cursor id for the point, 0 for none.
  virtual int CursorAt(POINT point) const = 0;
  // Draws the feedback again, which removes it, when it is shown.
  virtual void EraseFeedback(HDC dc);
  virtual bool HasMoved(POINT point) = 0;
  virtual RECT ResultRect(LONG x, LONG y) const = 0;

  const RECT& Feedback() const { return feedback_; }
  bool FeedbackShown() const { return feedbackShown_; }
  POINT LastPoint() const { return last_; }

 protected:
  void DrawFeedback(HDC dc, const RECT& r);

  RECT box_;
  RECT feedback_ = {};
  bool feedbackShown_ = false;
  POINT start_ = {};
  POINT last_ = {};
  POINT offset_ = {};  // from the grabbed point to the moving corner
  SIZE halfExtent_ = {4, 4};
  // A coordinate held where the handle was grabbed; x = 0 is a place too.
  std::optional<LONG> fixedX_;
  std::optional<LONG> fixedY_;
  int handle_ = kNoHandle;
  POINT anchor_ = {};    // the corner that stays
  double aspect_ = 1.0;  // height / width of the box at the start
};

// Whether the point differs from the last one the transformer recorded.
bool PointChanged(const RectTransformer& state, LONG x, LONG y);

class RectMover : public RectTransformer {
 public:
  using RectTransformer::RectTransformer;

  bool CanResize() const override { return false; }
  bool BeginDrag(HDC dc, POINT point) override;
  bool DragTo(HDC dc, POINT point) override;
  void EndDrag(HDC dc) override;
  int CursorAt(POINT) const override { return 0; }
  // True once the point has left the 11 x 11 square around the last point;
  // stays true.
  bool HasMoved(POINT point) override;
  RECT ResultRect(LONG x, LONG y) const override;

 private:
  bool moved_ = false;
};

class RectScaler : public RectTransformer {
 public:
  explicit RectScaler(const RECT& box, bool threeHandlesOnly = false)
      : RectTransformer(box), threeHandlesOnly_(threeHandlesOnly) {}

  // A 1-pixel outline in the colour, and the handles on the box grown by 2.
  void DrawSelection(HDC dc, const RECT& box, COLORREF color) override;
  // Squares of the colour at handles 4, 5 and 7, and unless only three are
  // wanted at 0, 1, 2, 3 and 6.
  void DrawHandles(HDC dc, const RECT& box, COLORREF color) override;
  bool CanResize() const override { return true; }
  // False when no handle is under the point.
  bool BeginDrag(HDC dc, POINT point) override;
  bool DragTo(HDC dc, POINT point) override;
  void EndDrag(HDC dc) override;
  int CursorAt(POINT point) const override;
  bool HasMoved(POINT) override { return true; }
  // From the anchor to the moving corner, not normalised.
  RECT ResultRect(LONG x, LONG y) const override;

  // The handle's point grown by the half-extents.
  RECT HandleRect(int handle, const RECT& box) const;
  bool HitHandle(int handle, const RECT& box, POINT point, int tolerance) const;
  // Handles 5, 4, 7 and unless only three are wanted 0, 1, 2, 3, 6, first
  // exactly, then with a tolerance of 3 pixels.
  int HitTest(const RECT& box, POINT point) const;
  const RECT& GetBox() const { return box_; }

 private:
  POINT MovingCorner(LONG x, LONG y) const;

  bool threeHandlesOnly_;
};
