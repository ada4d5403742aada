// The program's own visual-style painter, which the start-up binds in the
// theme library's place: check boxes and tab pages drawn in a light, flat
// style. Whether the program shows it is a setting (0 classic, 2 themed),
// answered through IsAppThemed.
#pragma once

#include "platform/base/system/windef.h"

// The theme classes and parts drawn.
inline constexpr int kThemeButtonCheckBox = 3;  // "BUTTON" part
inline constexpr int kThemeTabPane = 9;         // "TAB" part
inline constexpr int kThemeTabBody = 10;        // "TAB" part

// 2 shows the visual styles, anything else the classic look.
void SetVisualStylesSetting(int value);
BOOL ThemePainterIsAppThemed();

// A theme of the first class of the ';'-separated list the painter knows
// ("BUTTON", "TAB", in any case); null for none.
HANDLE ThemePainterOpen(HWND window, LPCWSTR classList);
HRESULT ThemePainterClose(HANDLE theme);
// Check box states 1-4 unchecked normal, hot, pressed, disabled; 5-8 the
// same checked; 9-12 mixed. The glyph is centred in rect.
HRESULT ThemePainterDrawBackground(HANDLE theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT ThemePainterDrawText(HANDLE theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                             DWORD flags2, const RECT* rect);
HBRUSH ThemePainterSysColorBrush(HANDLE theme, int colorId);
// Property 3801 border, 3802 fill, 3803 text colour of a part in a state.
HRESULT ThemePainterColor(HANDLE theme, int part, int state, int property, COLORREF* colour);
