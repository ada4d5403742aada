/*
 * Paints a vertical divider as two neighbouring one-pixel lines, left then right, with stack pens
 * that the caller's old pen replaces before they are destroyed.
 */
#include "siteviews/window/etched_divider.h"

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/afxgdi.h"

namespace {

constexpr int kEtchedDividerFace = 0;
constexpr int kEtchedDividerDarkShadow = 2;
constexpr int kEtchedDividerHighlight = 3;

}  // namespace

void DrawEtchedDivider(CDC* dc, POINT top, POINT bottom, int style) {
  PushAppPalette(dc);
  const COLORREF face = GetAppColor(kEtchedDividerFace);
  const bool etched = style == 1;
  CPen left(PS_SOLID, 1, etched ? GetAppColor(kEtchedDividerDarkShadow) : face);
  CPen right(PS_SOLID, 1, etched ? GetAppColor(kEtchedDividerHighlight) : face);
  CPen* old = dc->SelectObject(&left);
  // LineTo leaves out its end point: y 3 to 15 paints rows 3 to 14.
  dc->MoveTo(top.x, top.y);
  dc->LineTo(top.x, bottom.y);
  dc->SelectObject(&right);
  dc->MoveTo(top.x + 1, top.y);
  dc->LineTo(top.x + 1, bottom.y);
  dc->SelectObject(old);
  PopAppPalette(dc);
}
