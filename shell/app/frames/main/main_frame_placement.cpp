/*
 * Works out where the main window opens from values handed in, so the calculation itself asks the
 * system nothing. CurrentScreenGeometry and ConfiguredOpenSize gather those values from the live
 * screen and the string tables. A rectangle is chosen first, then moved if its caption strip
 * cannot be seen.
 */
#include "shell/app/frames/main/main_frame_placement.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "shell/app/frames/screen_areas.h"

namespace {

bool CaptionMeetsScreen(const RECT& window, const ScreenGeometry& screen) {
  const RECT caption{window.left, window.top, window.right, window.top + screen.captionHeight};
  RECT meet;
  // IntersectRect fails for an empty rectangle, so a window without width, or a caption height of
  // 0, counts as off the screen.
  return IntersectRect(&meet, &caption, &screen.virtualScreen) != FALSE;
}

int TextNumber(const char16_t* key) {
  const std::string text = pl::ToUtf8(LookupLocalizedString(key));
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

MainFramePlacement ComputeMainFramePlacement(const WINDOWPLACEMENT* stored, SIZE openSize,
                                             const ScreenGeometry& screen) {
  MainFramePlacement placement;
  if (stored) {
    placement.rect = stored->rcNormalPosition;
  } else {
    const RECT& work = screen.workArea;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const int width = std::min<int>(openSize.cx, workWidth);
    const int height = std::min<int>(openSize.cy, workHeight);
    // With a work area 1280 wide and an opening width of 1024, x is 0 + (1280 - 1024) / 2 = 128.
    const int x = work.left + (workWidth - width) / 2;
    const int y = work.top + (workHeight - height) / 2;
    placement.rect = RECT{x, y, x + width, y + height};
  }
  if (!CaptionMeetsScreen(placement.rect, screen)) {
    OffsetRect(&placement.rect, screen.virtualScreen.left - placement.rect.left,
               screen.virtualScreen.top - placement.rect.top);
  }
  // A stored minimised state (2) opens as a normal window.
  placement.showCommand = stored && stored->showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  return placement;
}

ScreenGeometry CurrentScreenGeometry() {
  ScreenGeometry screen;
  GetWorkArea(screen.workArea);
  GetVirtualScreenRect(screen.virtualScreen);
  screen.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  return screen;
}

SIZE ConfiguredOpenSize() { return SIZE{TextNumber(u"czOpenSize/width"), TextNumber(u"czOpenSize/height")}; }
