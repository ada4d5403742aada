// Handle painters of boxes the views outline: ResizeRect with 8 x 8 handles
// inside the box at handles 5, 4 and 7 (standard-mode tables, images,
// editable regions, plug-in borders), ResizeRectKQ with 4 x 4 handles at all
// eight (layout-mode tables); and the dotted frame.
#pragma once

#include "platform/base/system/windef.h"

class ResizeRect {
 public:
  ResizeRect() = default;
  virtual ~ResizeRect() = default;

  // A white outline inside the box, the handles when asked, then a 1-pixel
  // outline in the colour.
  virtual void Draw(HDC dc, const RECT& box, COLORREF color, bool withHandles);
  // Squares placed by HandleRect, outlined and filled in the colour: only on
  // a box wider and taller than 8, at handles 5, 4 and 7.
  virtual void DrawHandles(HDC dc, const RECT& box, COLORREF color);
  // The handle under the point (HandleRect grown by 3) or -1: handles 5, 4
  // and 7.
  virtual int HitTest(const RECT& box, POINT point) const;

  // A handle-sized square inside the box: on the left edge x = left, on the
  // right edge x = right - width, in the middle centred; likewise for y.
  RECT HandleRect(int handle, const RECT& box) const;
  bool HitHandle(int handle, const RECT& box, POINT point) const;

 protected:
  explicit ResizeRect(SIZE handleSize) : handleSize_(handleSize) {}

 private:
  SIZE handleSize_ = {8, 8};
};

class ResizeRectKQ : public ResizeRect {
 public:
  ResizeRectKQ() : ResizeRect(SIZE{4, 4}) {}

  // Handles 4, 5 and 7 and, unless only three were asked for, 0, 1, 2, 3
  // and 6.
  void DrawHandles(HDC dc, const RECT& box, COLORREF color) override;
  // Handles 0 to 7.
  int HitTest(const RECT& box, POINT point) const override;
  // A solid outline in the colour, the handles on the box grown by 2.
  void DrawSelection(HDC dc, const RECT& box, COLORREF color, bool threeOnly);

 private:
  bool threeOnly_ = false;
};

// A white outline, then four bars one pixel wide along the inside edges,
// painted with the shared pattern brush ANDed onto the destination.
void DrawDottedFrame(HDC dc, const RECT& box);
