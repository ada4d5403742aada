/*
 * Maps element numbers to colours and holds the process-wide state behind them: the theme binding,
 * the colour mode, the palette and a stack of the palettes it replaced in DCs. GetAppColors
 * selects the palette before it reads the colours, so the caller owes a PopAppPalette on the same
 * DC. Pushes and pops must nest, because a level does not record which DC it belongs to.
 */
#include "foundation/drawing/app_colors.h"

#include "platform/gdi/sys_colors.h"

namespace {

ThemeBinding theme;
int colorMode = 0;
CPalette* appPalette = nullptr;
constexpr int kPaletteLevels = 10;
HPALETTE savedPalettes[kPaletteLevels] = {};
// Index of the level in use, -1 when the stack is empty and 9 when it is full.
int paletteTop = -1;

}  // namespace

void SetThemeBinding(const ThemeBinding& binding) { theme = binding; }
const ThemeBinding& GetThemeBinding() { return theme; }

int IsXPThemeActive() { return theme.allSevenBound && theme.isAppThemed && theme.isAppThemed() ? 2 : 0; }

void SetAppColorMode(int mode) { colorMode = mode; }
int GetAppColorMode() { return colorMode; }
int SystemColorMode() { return GetSysColor(COLOR_BTNFACE) == RGB(192, 192, 192) ? 1 : 0; }

void SetAppPalette(CPalette* palette) { appPalette = palette; }
CPalette* GetAppPalette() { return colorMode == 1 ? appPalette : nullptr; }

void PushAppPalette(CDC* dc) {
  if (paletteTop >= kPaletteLevels - 1) return;
  ++paletteTop;
  // The level is taken even when no palette gets selected, so that the matching pop removes this
  // level and not an older one.
  savedPalettes[paletteTop] = nullptr;
  if (appPalette && dc) {
    savedPalettes[paletteTop] = ::SelectPalette(dc->m_hDC, *appPalette, FALSE);
    ::RealizePalette(dc->m_hDC);
  }
}

void PopAppPalette(CDC* dc) {
  if (paletteTop < 0) return;
  if (savedPalettes[paletteTop] && dc) {
    ::SelectPalette(dc->m_hDC, savedPalettes[paletteTop], FALSE);
    ::RealizePalette(dc->m_hDC);
  }
  savedPalettes[paletteTop] = nullptr;
  --paletteTop;
}

COLORREF GetAppColor(int element) {
  if (colorMode == 1) {
    switch (element) {
      case 0: {
        if (IsXPThemeActive() != 2) return GetSysColor(COLOR_BTNFACE);
        HDC screen = GetScreenDC();
        // Depth is planes times bits per pixel: 1 x 16 gives 16 and the face 224, 1 x 32 gives 32
        // and the face 227.
        int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
        return depth == 15 || depth == 16 ? PALETTERGB(224, 224, 224) : PALETTERGB(227, 227, 227);
      }
      case 1:
      case 4: return PALETTERGB(153, 153, 153);
      case 2: return PALETTERGB(95, 95, 95);
      case 3: return PALETTERGB(255, 255, 255);
      default: return GetSysColor(COLOR_BTNFACE);
    }
  }
  switch (element) {
    case 1:
    case 4: return GetSysColor(COLOR_BTNSHADOW);
    case 2: return GetSysColor(COLOR_3DDKSHADOW);
    case 3: return GetSysColor(COLOR_BTNHIGHLIGHT);
    default: return GetSysColor(COLOR_BTNFACE);
  }
}

void GetAppColors(CDC* dc, COLORREF* face, COLORREF* highlight, COLORREF* shadow, COLORREF* darkShadow) {
  PushAppPalette(dc);
  if (face) *face = GetAppColor(0);
  if (highlight) *highlight = GetAppColor(3);
  if (shadow) *shadow = GetAppColor(4);
  if (darkShadow) *darkShadow = GetAppColor(2);
}

void FillRectWithColor(CDC* dc, const RECT* rect, int, COLORREF colour) {
  if (!dc || !rect) return;
  // As a COLORREF, -1 is 0xFFFFFFFF; RGB() leaves the top byte zero, so no colour made with it is
  // mistaken for the default.
  HBRUSH brush = ::CreateSolidBrush(colour == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_BTNFACE) : colour);
  ::FillRect(dc->m_hDC, rect, brush);
  ::DeleteObject(brush);
}
