// What the foundation asks of the desktop: the system's high-contrast
// setting and colours, the application's own high-contrast flag, the
// foreground window and which windows are frame windows. The window layer
// and the application install these; until then the neutral answer stated
// beside each slot applies.
#pragma once

#include "platform/base/system/windef.h"

// System colour indexes, with their Win32 values.
constexpr int kColorActiveCaption = 2;
constexpr int kColorInactiveCaption = 3;
constexpr int kColorWindow = 5;
constexpr int kColorWindowText = 8;
constexpr int kColorHighlight = 13;

struct DesktopServices {
  // The system's high-contrast switch; false when it cannot be asked (false).
  bool (*queryHighContrast)(bool& on) = nullptr;
  // A system colour (the standard light scheme).
  COLORREF (*systemColor)(int index) = nullptr;
  // The application's own high-contrast flag (false).
  bool (*appHighContrast)() = nullptr;
  // The program's foreground window (none).
  HWND (*foregroundWindow)() = nullptr;
  // Whether a window is a frame window (a window without a parent).
  bool (*isFrameWindow)(HWND window) = nullptr;
};

DesktopServices& GetDesktopServices();

bool ServiceQueryHighContrast(bool& on);
COLORREF ServiceSystemColor(int index);
bool ServiceAppHighContrast();
HWND ServiceForegroundWindow();
bool ServiceIsFrameWindow(HWND window);
