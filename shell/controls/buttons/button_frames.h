// The frames the program's image buttons share: the raised or sunken
// three-dimensional rectangle, the bevelled frame with cut corners and the
// themed push-button face.
#pragma once

#include "platform/gdi/afxgdi.h"

struct ButtonColors {
  COLORREF face;
  COLORREF highlight;
  COLORREF shadow;
  COLORREF darkShadow;
};

// The outline of the bevelled frame, palette-relative RGB(77, 77, 77).
inline constexpr COLORREF kBevelOutline = 0x024D4D4D;

// One pixel: highlight above and left, dark shadow below and right; sunken
// swaps them.
void DrawRaisedFrame(CDC* dc, const RECT& rect, const ButtonColors& colors, bool sunken);
// Three pixels: the outline with corners cut by 2 and a two-pixel bevel
// inside it, in coordinates relative to rect's top-left.
void DrawBevelFrame(CDC* dc, const RECT& rect, const ButtonColors& colors, bool sunken);

// States of the themed push button.
enum ThemedPushState { kThemedPushNormal = 1, kThemedPushHot = 2, kThemedPushPressed = 3, kThemedPushDisabled = 4 };
// A soft face with a frame in the state's tone, over all of rect.
void DrawThemedPushFace(CDC* dc, const RECT& rect, const ButtonColors& colors, int state);
