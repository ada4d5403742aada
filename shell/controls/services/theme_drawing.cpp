/*
 * Mixes system colours channel by channel and paints with the results. BlendColor is the shared
 * step: the colour set, the gradient's flat fallback and the toolbar faces all go through it. The
 * colour set is computed once and kept, while a button face reads the highlight colour on each
 * call.
 */
#include "shell/controls/services/theme_drawing.h"

#include <array>

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"

namespace {

constexpr COLORREF kGradientWhite = RGB(255, 255, 255);
constexpr COLORREF kGradientBlack = RGB(0, 0, 0);

std::array<COLORREF, kThemeColorCount> ComputeColors() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF workspace = BlendColor(GetSysColor(COLOR_APPWORKSPACE), kGradientWhite, 40);
  // The order must match the ThemeColor values, since callers index the array with them.
  return {face, workspace, kGradientWhite, BlendColor(face, kGradientWhite, 50),
          BlendColor(workspace, kGradientBlack, 50)};
}

// TRIVERTEX channels are 16 bits wide with the colour in the high byte, so 0xFF becomes 0xFF00.
TRIVERTEX Vertex(int x, int y, COLORREF c) {
  return TRIVERTEX{x,
                   y,
                   static_cast<COLOR16>(GetRValue(c) << 8),
                   static_cast<COLOR16>(GetGValue(c) << 8),
                   static_cast<COLOR16>(GetBValue(c) << 8),
                   0};
}

}  // namespace

COLORREF BlendColor(COLORREF from, COLORREF to, int amount) {
  // The division truncates toward zero, so a mix leans toward the first colour: 100 to 255 at 50
  // gives 100 + 77 = 177. The int parameters let b - a go negative when the target is darker.
  auto mix = [amount](int a, int b) { return static_cast<BYTE>(a + (b - a) * amount / 100); };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

const COLORREF* ThemeGetColors() {
  // The pointer handed out stays valid until the program exits, and the values remain those of the
  // first call.
  static const std::array<COLORREF, kThemeColorCount> colors = ComputeColors();
  return colors.data();
}

void ThemeFillGradient(CDC* dc, const RECT* rect, COLORREF from, COLORREF to, BOOL vertical) {
  if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return;
  if (dc->GetDeviceCaps(BITSPIXEL) <= 8) {
    FillRectWithColor(dc, rect, 0, BlendColor(from, to, 50));
    return;
  }
  const TRIVERTEX corners[2] = {Vertex(rect->left, rect->top, from), Vertex(rect->right, rect->bottom, to)};
  GRADIENT_RECT mesh{0, 1};
  if (!::GradientFill(dc->m_hDC, corners, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H))
    FillRectWithColor(dc, rect, 0, BlendColor(from, to, 50));
}

void DrawToolbarButtonFace(CDC* dc, const RECT* rect, int state) {
  if (!dc || !rect || (state != 2 && state != 3 && state != 4)) return;
  // The hover colours come from the selection colour, lightened far enough
  // that dark icons stay readable on them; pressed faces are a step darker.
  const COLORREF edge = GetSysColor(COLOR_HIGHLIGHT);
  // A higher number lies nearer to white: hot (3) is palest at 80, latched (4) has 70, and pressed
  // under the mouse (2) is strongest at 60.
  const int lightness = state == 3 ? 80 : state == 2 ? 60 : 70;
  dc->FillSolidRect(rect, BlendColor(edge, kGradientWhite, lightness));
  if (state == 4) {
    // A latched or checked button without the mouse over it: sunken edges.
    dc->Draw3dRect(rect, GetAppColor(4), GetAppColor(3));
  } else {
    dc->Draw3dRect(rect, edge, edge);
  }
}
