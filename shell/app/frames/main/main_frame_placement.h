// Where the main window opens: the stored placement's normal rectangle, or a
// window of the configured opening size centred in the work area; a window
// whose caption strip would meet no monitor goes to the virtual screen's
// top-left corner, keeping its size.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/win/windows/window_placement.h"

struct MainFramePlacement {
  RECT rect{};
  int showCommand = 1;  // SW_SHOWNORMAL, or SW_SHOWMAXIMIZED (3)
};

struct ScreenGeometry {
  RECT workArea{};
  RECT virtualScreen{};
  int captionHeight = 0;
};

// stored is null on a first run (or when the stored text was malformed).
MainFramePlacement ComputeMainFramePlacement(const WINDOWPLACEMENT* stored, SIZE openSize,
                                             const ScreenGeometry& screen);

// The screen as the system reports it now.
ScreenGeometry CurrentScreenGeometry();
// The "czOpenSize" texts, a missing one read as 0.
SIZE ConfiguredOpenSize();
