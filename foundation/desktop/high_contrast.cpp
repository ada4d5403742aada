/*
 * Decides from the desktop services whether high contrast applies and picks window colours to
 * suit. The two tests are independent: IsHighContrastActive asks the switches,
 * IsHighContrastColorScheme compares the current system colours with a fixed table. The colour
 * getters follow the switches, not the table, and ask again on each call.
 */
#include "foundation/desktop/high_contrast.h"

#include "foundation/desktop/desktop_services.h"

namespace {

struct ColorScheme {
  COLORREF inactiveCaption, activeCaption, highlight, window, windowText;
};

// Takes 0xRRGGBB, the reverse of COLORREF, which has red in the lowest byte: 0xFFFF00 becomes
// 0x0000FFFF.
constexpr COLORREF Hex(DWORD rgb) {
  return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

constexpr ColorScheme kHighContrastSchemes[] = {
    {Hex(0x00FFFF), Hex(0x0000FF), Hex(0x008000), Hex(0x000000), Hex(0xFFFF00)},
    {Hex(0x0000FF), Hex(0x00FFFF), Hex(0x0000FF), Hex(0x000000), Hex(0x00FF00)},
    {Hex(0x008000), Hex(0x800080), Hex(0x800080), Hex(0x000000), Hex(0xFFFFFF)},
    {Hex(0xFFFFFF), Hex(0x000000), Hex(0x000000), Hex(0xFFFFFF), Hex(0x000000)},
};

// Only the red, green and blue bytes count.
bool SameColor(COLORREF a, COLORREF b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

}  // namespace

bool IsHighContrastActive() {
  bool on = false;
  // A failed query ends here, so the application's flag counts only after the system has answered.
  if (!ServiceQueryHighContrast(on)) return false;
  return on || ServiceAppHighContrast();
}

bool IsHighContrastColorScheme() {
  const ColorScheme current = {ServiceSystemColor(kColorInactiveCaption), ServiceSystemColor(kColorActiveCaption),
                               ServiceSystemColor(kColorHighlight), ServiceSystemColor(kColorWindow),
                               ServiceSystemColor(kColorWindowText)};
  for (const ColorScheme& scheme : kHighContrastSchemes) {
    // All five must match. The fallback colours of ServiceSystemColor match no row, so the answer
    // is false with nothing installed.
    if (SameColor(current.inactiveCaption, scheme.inactiveCaption) &&
        SameColor(current.activeCaption, scheme.activeCaption) && SameColor(current.highlight, scheme.highlight) &&
        SameColor(current.window, scheme.window) && SameColor(current.windowText, scheme.windowText)) {
      return true;
    }
  }
  return false;
}

COLORREF HighContrastWindowColor(COLORREF defaultColor) {
  return IsHighContrastActive() ? ServiceSystemColor(kColorWindow) : defaultColor;
}

COLORREF HighContrastWindowTextColor(COLORREF defaultColor) {
  return IsHighContrastActive() ? ServiceSystemColor(kColorWindowText) : defaultColor;
}
