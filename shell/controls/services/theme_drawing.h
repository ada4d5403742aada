// The program's own theme colours and faces that toolbar-like controls
// share: a colour set derived from the system colours, gradients, and the
// face of a toolbar button in its hover and pressed states.
#pragma once

#include "platform/gdi/afxgdi.h"

// Entries of ThemeGetColors().
enum ThemeColor {
  kThemeFace = 0,       // the button face
  kThemeWorkspace = 1,  // the workspace colour blended 40 % toward white
  kThemeWhite = 2,
  kThemeLightFace = 3,      // the face half-way toward white
  kThemeDarkWorkspace = 4,  // entry 1 half-way toward black
  kThemeColorCount = 5
};

// The current colour set, computed on first use.
const COLORREF* ThemeGetColors();
// amount 0 keeps from, 100 gives to.
COLORREF BlendColor(COLORREF from, COLORREF to, int amount);
// A gradient from `from` to `to`, top to bottom when vertical, else left to
// right; on a screen of 8 bits or fewer the colour half-way between them.
void ThemeFillGradient(CDC* dc, const RECT* rect, COLORREF from, COLORREF to, BOOL vertical);
// States 0, 1 and 6 draw nothing; 2 hot and pressed, 3 hot, 4 pressed.
void DrawToolbarButtonFace(CDC* dc, const RECT* rect, int state);
