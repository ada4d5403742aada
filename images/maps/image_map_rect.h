// A rectangular hotspot. While dragged it spans from an anchor (the corner
// opposite the handle taken) to the pointer.
#pragma once

#include "images/maps/image_map_shape.h"

class CImageMapRect : public CImageMapShape {
 public:
  RECT GetBounds() const override;
  bool HitTest(POINT p) const override;
  void DrawOutline(CDC32* dc, POINT offset) const override;
  bool MoveBy(int dx, int dy) override;
  bool ScaleBy(double sx, double sy) override;
  bool ResizeBy(int dl, int dt, int dr, int db) override;
  bool IsRect() const override { return true; }
  void CopyFrom(const CImageMapShape& other) override;
  void InitAtPoint(POINT p) override { bounds = RECT{p.x, p.y, p.x, p.y}; }
  CString GetCoordsText() const override;
  void BeginDrag(POINT p) override;
  void DragTo(POINT p, bool shift, bool control) override;
  void EndDrag(POINT p) override;
  int HandleCount() const override { return 4; }
  // 0 top left, 1 top right, 2 bottom right, 3 bottom left.
  POINT HandlePoint(int number) const override { return GetHandlePoint(number, false); }
  POINT GetHandlePoint(int number, bool opposite) const;

  RECT bounds{0, 0, 0, 0};

 protected:
  // The square from the anchor that Shift keeps while drawing.
  static POINT SquareFrom(POINT anchor, POINT p);
  bool dragging_ = false;
  POINT anchor_{0, 0};
  POINT current_{0, 0};

 private:
  void ReadCoords(const CString& coords) override;
};
