// The optional theme library, bound by name at start-up. When it is missing
// every pointer stays null and drawing code falls back to classic drawing.
#pragma once

#include "platform/base/system/library.h"

struct ThemeLibraryFunctions {
  FARPROC isAppThemed = nullptr;
  FARPROC openThemeData = nullptr;
  FARPROC closeThemeData = nullptr;
  FARPROC drawThemeBackground = nullptr;
  FARPROC drawThemeText = nullptr;
  FARPROC getThemeSysColorBrush = nullptr;
  FARPROC getThemeColor = nullptr;
};

// The process-wide pointers.
const ThemeLibraryFunctions& ThemeLibrary();
// Loads "Uxtheme.dll" and binds what it has; false when it is not there.
bool LoadThemeLibrary();
