// The ruler of a document frame as the editing view drives it: each view has
// its own origin on the ruler, and the ruler shows one unit for the frame.
#pragma once

#include "platform/base/system/windef.h"

class CView;

class FrameRuler {
 public:
  virtual ~FrameRuler() = default;
  virtual void SetOrigin(int x, int y, CView* owner, bool redraw) = 0;
  // 0 pixels, 1 inches, 2 centimetres.
  virtual void SetUnits(int units, bool redraw) = 0;
  virtual POINT GetOrigin(CView* view) const = 0;
  virtual int GetUnits() const = 0;
  // The ruler's marks move to where the mouse pointer is now.
  virtual void TrackCursor() = 0;
};
