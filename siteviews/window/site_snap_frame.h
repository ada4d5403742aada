// The floating site window: the site window taken out of its panel into a
// frame of its own, which snaps to its neighbours.
#pragma once

#include "siteviews/window/snap_frame_wnd.h"

class CSiteSnapFrame : public SnapFrameWnd {
  DECLARE_DYNCREATE(CSiteSnapFrame)

 public:
  CSiteSnapFrame() = default;
};
