// A polygonal hotspot: its vertices in order, each a handle. A drag moves
// the vertex taken.
#pragma once

#include <vector>

#include "images/maps/image_map_shape.h"

class CImageMapPoly : public CImageMapShape {
 public:
  RECT GetBounds() const override;
  bool HitTest(POINT p) const override;
  void DrawOutline(CDC32* dc, POINT offset) const override;
  bool MoveBy(int dx, int dy) override;
  bool ScaleBy(double sx, double sy) override;
  int AddPoint(POINT p) override;
  bool ResizeBy(int, int, int, int) override { return false; }
  bool IsPoly() const override { return true; }
  void CopyFrom(const CImageMapShape& other) override;
  void InitAtPoint(POINT p) override { points = {p}; }
  CString GetCoordsText() const override;
  void BeginDrag(POINT p) override;
  void DragTo(POINT p, bool shift, bool control) override;
  void EndDrag(POINT) override {}
  int HandleCount() const override { return static_cast<int>(points.size()); }
  POINT HandlePoint(int number) const override { return points[static_cast<size_t>(number)]; }
  // The vertex being dragged and where the pointer was last.
  void StartVertexDrag(int index, POINT p);

  std::vector<POINT> points;

 private:
  void ReadCoords(const CString& coords) override;
  POINT last_{0, 0};
};
