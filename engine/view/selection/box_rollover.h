// The mouse-over outline of a styled box (a DIV with a class, id or style,
// a positioned layer, a float) while the pointer is on its edge: one frame
// in the mouse-over highlight colour, shown by one box at a time.
#pragma once

#include "engine/view/selection/rollover_target.h"
#include "platform/base/system/windef.h"

class ViewItemBox;

class BoxRolloverTarget : public RolloverMixin {
 public:
  // The box's outline shows (another box's goes) and the pointer is the
  // arrow; nothing is drawn while the highlight preference is off.
  void Show(ViewItemBox* box, POINT p, CorvelView* view);
  void OnRolloverEnd(POINT p, CorvelView* view) override;

 private:
  CorvelView* shownOn_ = nullptr;
};

// The program's one box rollover.
BoxRolloverTarget& BoxRollover();
// The outline's rectangle in page coordinates: the layer's, for a box
// laid out as a layer, else the border box.
RECT BoxOutlineRect(ViewItemBox* box, CorvelView* view);
