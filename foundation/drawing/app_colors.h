// The program's own colour scheme for control faces and bevels (active when
// the system shows the classic grey button face), the application palette
// with its small selection stack, and the theme test used to pick themed
// drawing.
#pragma once

#include "platform/gdi/afxgdi.h"

// The theme library's functions, bound by name at start-up when the library
// is present (none here unless the application installs a binding).
struct ThemeBinding {
  BOOL (*isAppThemed)() = nullptr;
  bool allSevenBound = false;  // OpenThemeData ... GetThemeColor all found
  HANDLE (*openThemeData)(HWND window, LPCWSTR classList) = nullptr;
  HRESULT (*closeThemeData)(HANDLE theme) = nullptr;
  HRESULT(*drawThemeBackground)
  (HANDLE theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) = nullptr;
  HRESULT(*drawThemeText)
  (HANDLE theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags, DWORD flags2,
   const RECT* rect) = nullptr;
};
void SetThemeBinding(const ThemeBinding& binding);
const ThemeBinding& GetThemeBinding();
// 2 when every theme function is bound and the application is themed, else 0.
int IsXPThemeActive();

// 1 when the program's own colours are active; the application sets it from
// the system button face (RGB(192, 192, 192) gives 1).
void SetAppColorMode(int mode);
int GetAppColorMode();
// 1 exactly when the system button face is RGB(192, 192, 192).
int SystemColorMode();

void SetAppPalette(CPalette* palette);
// The palette when the colour mode is 1, else null.
CPalette* GetAppPalette();
// Ten levels: a push beyond them and a pop below the first do nothing.
void PushAppPalette(CDC* dc);
void PopAppPalette(CDC* dc);

// Elements: 0 face, 1 and 4 shadow, 2 dark shadow, 3 highlight.
COLORREF GetAppColor(int element);
// Pushes the palette on dc (the caller pops it) and gives elements 0, 3, 4, 2.
void GetAppColors(CDC* dc, COLORREF* face, COLORREF* highlight, COLORREF* shadow, COLORREF* darkShadow);
// A solid fill of colour; -1 takes the system button face. A null dc does nothing.
void FillRectWithColor(CDC* dc, const RECT* rect, int ignored, COLORREF colour);
