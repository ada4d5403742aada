// What the colour popup needs to take a colour off the screen: the
// eyedropper cursor shown while the user drags over the screen, the colour
// of any screen pixel, and the snapping to the web-safe palette of the
// popup's web-safe mode. Colours are the colour buttons' records (red,
// green, blue and the no-colour flag).
#pragma once

#include "foundation/desktop/html_color.h"
#include "platform/win/input/cursor.h"

class ScreenColorSampler {
 public:
  inline static constexpr WORD kEyedropperCursor = 9950;

  struct EyedropperState {
    // Shows the eyedropper (when it loads) unless already active; the cursor
    // it replaces is kept for End.
    void Begin();
    // Puts the kept cursor back when active.
    void End();
    // Picks the pixel at the screen point while active.
    void PickIfActive(int x, int y, HTMLColor* colour) const;

    int isActive = 0;
    HCURSOR previousCursor = nullptr;
  };

  // The pixel at the screen point as a colour; a point off the display is
  // white. Unchanged when the display cannot be read.
  static void PickScreenColor(int x, int y, HTMLColor* colour);
  // Each component to the nearest multiple of 51; no colour stays as it is.
  static void SnapToWebSafe(HTMLColor* colour);
};
