// Visual-style backgrounds of settings pages and sheets: drawn through the
// theme library's functions, which the application hands over when it has
// bound them. Without them (or while the program is not themed) the
// callers fill with the button face instead.
#pragma once

#include "platform/afx/wnd.h"

class CDC;

struct ThemeBackgroundFunctions {
  HRESULT(*drawThemeBackground)
  (HANDLE theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) = nullptr;
  HRESULT (*closeThemeData)(HANDLE theme) = nullptr;
};

void SetThemeBackgroundFunctions(const ThemeBackgroundFunctions& functions);

// Whether a background of that theme is drawn themed now.
bool IsThemedBackground(HANDLE theme);
// The theme's part over rect, clipped to clip (or not clipped).
void DrawThemedBackground(HANDLE theme, int part, CDC* dc, const RECT& rect, const RECT* clip);
void CloseThemeBackground(HANDLE theme);

// WM_CTLCOLOR on a themed background: static texts (but not automatic
// check boxes) and buttons are drawn transparent; null when the control
// keeps its own colours.
HBRUSH TransparentControlBrush(HANDLE theme, CDC* dc, CWnd* control, UINT ctlColor);
