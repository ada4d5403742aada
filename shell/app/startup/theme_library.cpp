#include "shell/app/startup/theme_library.h"

#include "platform/base/system/library.h"

namespace {

ThemeLibraryFunctions& Functions() {
  static ThemeLibraryFunctions functions;
  return functions;
}

}  // namespace

const ThemeLibraryFunctions& ThemeLibrary() { return Functions(); }

bool LoadThemeLibrary() {
  ThemeLibraryFunctions& functions = Functions();
  functions = ThemeLibraryFunctions();
  HMODULE library = ::LoadLibrary(u"Uxtheme.dll");
  if (library == nullptr) return false;
  functions.isAppThemed = ::GetProcAddress(library, "IsAppThemed");
  functions.openThemeData = ::GetProcAddress(library, "OpenThemeData");
  functions.closeThemeData = ::GetProcAddress(library, "CloseThemeData");
  functions.drawThemeBackground = ::GetProcAddress(library, "DrawThemeBackground");
  functions.drawThemeText = ::GetProcAddress(library, "DrawThemeText");
  functions.getThemeSysColorBrush = ::GetProcAddress(library, "GetThemeSysColorBrush");
  functions.getThemeColor = ::GetProcAddress(library, "GetThemeColor");
  return true;
}
