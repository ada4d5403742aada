/*
 * Keeps one table of untyped pointers to the theme painter's functions and hands them, typed
 * again, to the drawing code. LoadThemeLibrary has to run before ApplyVisualStyles, which copies
 * the pointers as they are at that moment; a table filled later reaches the drawing code only
 * through another call.
 */
#include "shell/app/startup/theme_library.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/theme_painter.h"
#include "shell/dialogs/base/theme_background.h"

namespace {

ThemeLibraryFunctions& Functions() {
  static ThemeLibraryFunctions functions;
  return functions;
}

template <typename F>
FARPROC Bound(F* function) {
  return reinterpret_cast<FARPROC>(function);
}

// The pointer's real type was lost in Bound, so the signature named here must match the bound
// function exactly; the compiler cannot notice a mismatch.
template <typename F>
F* As(FARPROC function) {
  return reinterpret_cast<F*>(function);
}

}  // namespace

const ThemeLibraryFunctions& ThemeLibrary() { return Functions(); }

bool LoadThemeLibrary() {
  ThemeLibraryFunctions& functions = Functions();
  functions.isAppThemed = Bound(&ThemePainterIsAppThemed);
  functions.openThemeData = Bound(&ThemePainterOpen);
  functions.closeThemeData = Bound(&ThemePainterClose);
  functions.drawThemeBackground = Bound(&ThemePainterDrawBackground);
  functions.drawThemeText = Bound(&ThemePainterDrawText);
  functions.getThemeSysColorBrush = Bound(&ThemePainterSysColorBrush);
  functions.getThemeColor = Bound(&ThemePainterColor);
  return true;
}

void ApplyVisualStyles(int setting) {
  SetVisualStylesSetting(setting);
  const ThemeLibraryFunctions& functions = Functions();
  ThemeBinding binding;
  binding.isAppThemed = As<BOOL()>(functions.isAppThemed);
  // One null pointer among the seven makes this false, which tells the painter code that the set
  // is incomplete.
  binding.allSevenBound = functions.isAppThemed && functions.openThemeData && functions.closeThemeData &&
                          functions.drawThemeBackground && functions.drawThemeText && functions.getThemeSysColorBrush &&
                          functions.getThemeColor;
  binding.openThemeData = As<HANDLE(HWND, LPCWSTR)>(functions.openThemeData);
  binding.closeThemeData = As<HRESULT(HANDLE)>(functions.closeThemeData);
  binding.drawThemeBackground =
      As<HRESULT(HANDLE, HDC, int, int, const RECT*, const RECT*)>(functions.drawThemeBackground);
  binding.drawThemeText =
      As<HRESULT(HANDLE, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*)>(functions.drawThemeText);
  SetThemeBinding(binding);
  // The dialogs' background code has its own table and gets the same two pointers, so both stay in
  // step.
  ThemeBackgroundFunctions background;
  background.drawThemeBackground = binding.drawThemeBackground;
  background.closeThemeData = binding.closeThemeData;
  SetThemeBackgroundFunctions(background);
}
