// The theme library, bound by name at start-up: the program's own theme
// painter stands in for the system's, and a setting decides whether the
// program shows visual styles with it.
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
// Binds the seven functions of the program's theme painter.
bool LoadThemeLibrary();
// The setting "Settings"/"Visual Styles": 2 shows visual styles, any other
// value the classic look. Installs the bound functions for the drawing code.
void ApplyVisualStyles(int setting);
