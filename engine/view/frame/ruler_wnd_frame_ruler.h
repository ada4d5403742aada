// The frame's ruler window as the editing views drive it.
#pragma once

#include "engine/view/frame/frame_ruler.h"

class CRulerWnd;

class RulerWndFrameRuler : public FrameRuler {
 public:
  // The slot holds the frame's ruler window; each call reads it afresh, so
  // the frame may replace or forget its ruler.
  explicit RulerWndFrameRuler(CRulerWnd* const* slot) : slot_(slot) {}

  void SetOrigin(int x, int y, CView* owner, bool redraw) override;
  void SetUnits(int units, bool redraw) override;
  POINT GetOrigin(CView* view) const override;
  int GetUnits() const override;
  void TrackCursor() override;

 private:
  CRulerWnd* const* slot_;
};
