// The outline of a docking target while a panel group is dragged: over a
// target window it is a hollow drop phantom placed just above that window;
// without one it is inverted on the screen, so drawing it again removes it.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/wnd.h"

class CDropPhantom;

class DockOutline {
 public:
  explicit DockOutline(CWnd* target = nullptr);
  ~DockOutline();
  DockOutline(const DockOutline&) = delete;
  DockOutline& operator=(const DockOutline&) = delete;

  // With at least four points, the rectangle from point 0 to point 2;
  // answers the point count.
  int GetBounds(RECT* bounds) const;
  void Offset(int dx, int dy);
  void Draw(bool remove);
  // Draws the outline (and the second one, the rectangle) by inversion.
  void DrawInverted(CDC* dc) const;

  std::vector<POINT> outline;
  std::vector<POINT> second;
  int penWidth = 1;
  RECT rect{0, 0, 0, 0};
  bool drawSecond = false;
  bool suppressFill = false;
  CDropPhantom* GetPhantom() const { return phantom_.get(); }

 private:
  void DropPhantom();

  CWnd* target_;
  std::unique_ptr<CDropPhantom> phantom_;
};
