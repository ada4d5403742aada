/*
 * Draws check boxes and tab pages in a fixed set of colours, standing in for a system theme
 * service. Opening a class list gives a handle to a small record of the class found, and the
 * drawing and colour calls check that record before doing anything. The caller keeps the handle
 * and must close it once. Whether theming is on is a separate setting, which opening and drawing
 * do not look at.
 */
#include "foundation/drawing/theme_painter.h"

#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"

namespace {

enum class ThemeClass { kButton, kTab };

struct ThemeData {
  ThemeClass kind;
};

int visualStyles = 0;

constexpr int kGlyphSize = 13;
constexpr int kBorderColor = 3801;
constexpr int kFillColor = 3802;
constexpr int kTextColor = 3803;

// The handle is the record's address behind an opaque type. Only null can be told apart from a
// good handle, so a closed one must not be passed again.
const ThemeData* DataOf(HANDLE theme) { return static_cast<const ThemeData*>(theme); }

// States run in groups of four, unticked 1 to 4, ticked 5 to 8 and filled 9 to 12, and the last of
// each group is the disabled one.
bool Disabled(int state) { return state == 4 || state == 8 || state == 12; }

// Each check box state's look: border, fill and mark colours.
struct BoxLook {
  COLORREF border;
  COLORREF fill;
  COLORREF mark;
};

BoxLook CheckBoxLook(int state) {
  if (Disabled(state)) return {RGB(202, 200, 187), RGB(245, 244, 234), RGB(202, 200, 187)};
  // The remainder gives the place within a group: state 6 gives 5 % 4 = 1, a hot ticked box.
  switch ((state - 1) % 4) {
    case 1: return {RGB(28, 81, 128), RGB(255, 231, 162), RGB(33, 161, 33)};  // hot
    case 2: return {RGB(28, 81, 128), RGB(176, 176, 167), RGB(33, 161, 33)};  // pressed
    default: return {RGB(28, 81, 128), RGB(255, 255, 255), RGB(33, 161, 33)};
  }
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void DrawCheckBox(HDC dc, int state, const RECT& rect) {
  const BoxLook look = CheckBoxLook(state);
  // Centres the fixed-size box in the rectangle: a width of 21 leaves (21 - 13) / 2 = 4 pixels on
  // the left.
  const int left = rect.left + (rect.right - rect.left - kGlyphSize) / 2;
  const int top = rect.top + (rect.bottom - rect.top - kGlyphSize) / 2;
  const RECT box{left, top, left + kGlyphSize, top + kGlyphSize};
  FillWith(dc, box, look.border);
  // Filling again one pixel further in leaves the first fill showing as a one-pixel border.
  FillWith(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, look.fill);
  if (state >= 9) {
    FillWith(dc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, look.mark);
  } else if (state >= 5) {
    // A tick three pixels thick.
    for (int i = 0; i < 3; ++i) {
      for (int x = 0; x < 7; ++x) {
        // The tick's top edge goes down from row 4 to 6 over three columns, then up from row 5 to
        // 2 over the next four.
        const int y = x < 3 ? 4 + x : 8 - x;
        SetPixelV(dc, box.left + 3 + x, box.top + y + i, look.mark);
      }
    }
  }
}

void DrawTabPage(HDC dc, int part, const RECT& rect) {
  // TRIVERTEX channels are 16 bits wide with the 8-bit colour in the high byte, so 0xFC00 means
  // 0xFC.
  TRIVERTEX corners[2] = {
      {rect.left, rect.top, 0xFC00, 0xFC00, 0xFE00, 0},
      {rect.right, rect.bottom, 0xF400, 0xF300, 0xEE00, 0},
  };
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, corners, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
  // Only the pane gets a frame, drawn last so the gradient does not cover it.
  if (part == kThemeTabPane) {
    HBRUSH frame = CreateSolidBrush(RGB(145, 155, 156));
    FrameRect(dc, &rect, frame);
    DeleteObject(frame);
  }
}

}  // namespace

void SetVisualStylesSetting(int value) { visualStyles = value; }
BOOL ThemePainterIsAppThemed() { return visualStyles == 2; }

HANDLE ThemePainterOpen(HWND, LPCWSTR classList) {
  if (!classList) return nullptr;
  CString list(classList);
  // Takes the names between semicolons in order and stops at the first known one, ignoring case
  // and outer spaces. For "Explorer;Button" the first pass ends at 8, and the second starts at 9
  // and finds the button class. A list with no known name gives null.
  for (int start = 0; start <= list.GetLength();) {
    int end = list.Find(u';', start);
    if (end < 0) end = list.GetLength();
    CString name = list.Mid(start, end - start);
    name.Trim();
    if (name.CompareNoCase(u"BUTTON") == 0) return new ThemeData{ThemeClass::kButton};
    if (name.CompareNoCase(u"TAB") == 0) return new ThemeData{ThemeClass::kTab};
    start = end + 1;
  }
  return nullptr;
}

HRESULT ThemePainterClose(HANDLE theme) {
  if (!theme) return E_INVALIDARG;
  delete DataOf(theme);
  return S_OK;
}

HRESULT ThemePainterDrawBackground(HANDLE theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  const ThemeData* data = DataOf(theme);
  if (!data || !dc || !rect) return E_INVALIDARG;
  // Part and state are checked before the DC is touched, so a refused call draws nothing. For tabs
  // the state is not looked at.
  const bool checkBox = data->kind == ThemeClass::kButton && part == kThemeButtonCheckBox && state >= 1 && state <= 12;
  const bool tabPage = data->kind == ThemeClass::kTab && part >= 1 && part <= kThemeTabBody;
  if (!checkBox && !tabPage) return E_INVALIDARG;
  // The saved state undoes the clip afterwards. IntersectClipRect can only narrow the caller's own
  // clip region.
  const int saved = SaveDC(dc);
  if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  if (checkBox) {
    DrawCheckBox(dc, state, *rect);
  } else {
    DrawTabPage(dc, part, *rect);
  }
  RestoreDC(dc, saved);
  return S_OK;
}

HRESULT ThemePainterDrawText(HANDLE theme, HDC dc, int, int state, LPCWSTR text, int count, DWORD flags, DWORD,
                             const RECT* rect) {
  if (!theme || !dc || !text || !rect) return E_INVALIDARG;
  // DrawTextW may write to its rectangle, with DT_CALCRECT for one, so it gets a copy and the
  // caller's stays as it was.
  RECT at = *rect;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(Disabled(state) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(dc, text, count, &at, flags);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  return S_OK;
}

// System colour brushes belong to the system, so the caller must not delete the result.
HBRUSH ThemePainterSysColorBrush(HANDLE theme, int colorId) { return theme ? GetSysColorBrush(colorId) : nullptr; }

HRESULT ThemePainterColor(HANDLE theme, int part, int state, int property, COLORREF* colour) {
  const ThemeData* data = DataOf(theme);
  if (!data || !colour || data->kind != ThemeClass::kButton || part != kThemeButtonCheckBox) return E_INVALIDARG;
  const BoxLook look = CheckBoxLook(state);
  switch (property) {
    case kBorderColor: *colour = look.border; return S_OK;
    case kFillColor: *colour = look.fill; return S_OK;
    // The text colour follows the same rule as ThemePainterDrawText, so text drawn with it
    // matches; it is not the mark colour of the box.
    case kTextColor: *colour = GetSysColor(Disabled(state) ? COLOR_GRAYTEXT : COLOR_BTNTEXT); return S_OK;
    default: return E_INVALIDARG;
  }
}
