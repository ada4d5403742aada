// A circular hotspot, held as the square that bounds it. It is drawn from
// a corner, always square, and resized by the middles of its sides, staying
// round.
#pragma once

#include "images/maps/image_map_rect.h"

class CImageMapCircle : public CImageMapRect {
 public:
  bool HitTest(POINT p) const override;
  void DrawOutline(CDC32* dc, POINT offset) const override;
  bool ScaleBy(double sx, double sy) override;
  bool ResizeBy(int dl, int dt, int dr, int db) override;
  bool IsRect() const override { return false; }
  bool IsCircle() const override { return true; }
  CString GetCoordsText() const override;
  void BeginDrag(POINT p) override;
  void DragTo(POINT p, bool shift, bool control) override;
  void EndDrag(POINT p) override;
  // 4 top, 5 right, 6 bottom, 7 left.
  int FirstHandle() const override { return 4; }
  POINT HandlePoint(int number) const override;

 private:
  void ReadCoords(const CString& coords) override;
  int handle_ = -1;
  bool resizing_ = false;
};
