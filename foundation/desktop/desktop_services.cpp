/*
 * Keeps the one table of desktop callbacks and answers each query through it. A Service function
 * calls its slot when one is installed and otherwise gives a fixed neutral answer, so callers need
 * not test the slots themselves.
 */
#include "foundation/desktop/desktop_services.h"

#include "platform/win/windows/window.h"

DesktopServices& GetDesktopServices() {
  static DesktopServices services;
  return services;
}

bool ServiceQueryHighContrast(bool& on) {
  // Set first, so that on has a value even without a query.
  on = false;
  auto query = GetDesktopServices().queryHighContrast;
  return query && query(on);
}

COLORREF ServiceSystemColor(int index) {
  if (auto color = GetDesktopServices().systemColor) return color(index);
  switch (index) {
    case kColorActiveCaption: return RGB(0x99, 0xB4, 0xD1);
    case kColorInactiveCaption: return RGB(0xBF, 0xCD, 0xDB);
    case kColorWindowText: return RGB(0, 0, 0);
    case kColorHighlight: return RGB(0x33, 0x99, 0xFF);
    // Covers kColorWindow and every index not listed above.
    default: return RGB(0xFF, 0xFF, 0xFF);
  }
}

bool ServiceAppHighContrast() {
  auto flag = GetDesktopServices().appHighContrast;
  return flag && flag();
}

HWND ServiceForegroundWindow() {
  auto foreground = GetDesktopServices().foregroundWindow;
  return foreground ? foreground() : nullptr;
}

bool ServiceIsFrameWindow(HWND window) {
  if (auto isFrame = GetDesktopServices().isFrameWindow) return isFrame(window);
  return IsWindow(window) && GetParent(window) == nullptr;
}
