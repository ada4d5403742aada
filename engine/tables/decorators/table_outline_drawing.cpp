/*
 * Paints or erases the dotted frame of a borderless table. DrawBorderlessTableOutline sets the DC
 * colours that the pattern brush is painted with, DrawTableOutline paints the four sides, and the
 * layout tab goes on last. The brush and its bitmap come from MakeTableOutlineBrush and belong to
 * the caller.
 */
#include "engine/tables/decorators/table_outline_drawing.h"

#include <algorithm>

#include "foundation/drawing/dc32.h"
#include "platform/gdi/afxgdi.h"

namespace {

constexpr DWORD kDestOrNotPattern = 0xAF0229;
constexpr DWORD kDestAndPattern = 0xA000C9;

}  // namespace

// Adding 255, half the divisor, rounds to the nearest step. White gives 240, and pure red gives
// (255 * 240 + 255) / 510 = 120, which still counts as light.
int ColourLightness(COLORREF colour) {
  const int r = GetRValue(colour);
  const int g = GetGValue(colour);
  const int b = GetBValue(colour);
  return ((std::max({r, g, b}) + std::min({r, g, b})) * 240 + 255) / 510;
}

DWORD OutlineRasterOp(COLORREF background) {
  return ColourLightness(background) < 120 ? kDestOrNotPattern : kDestAndPattern;
}

void DrawTableOutline(CDC32* dc, CBrush* dottedBrush, COLORREF background, const RECT& r, bool erase) {
  if (erase) {
    CBrush frame(background);
    dc->FrameRectLogical(r, &frame);
    return;
  }
  if (!dottedBrush) return;
  CBrush* old = dc->SelectObject(dottedBrush);
  // White brush pixels leave the page as it is in both operations; black ones darken a light page
  // and, inverted, turn a dark one white.
  const DWORD rop = OutlineRasterOp(background);
  const int width = r.right - r.left;
  // The top and bottom bars take the corner pixels, so the sides lose two rows; a frame two rows
  // high has no sides left.
  const int height = r.bottom - r.top - 2;
  dc->PatBlt(r.left, r.top, width, 1, rop);
  dc->PatBlt(r.left, r.bottom - 1, width, 1, rop);
  if (height > 0) {
    dc->PatBlt(r.left, r.top + 1, 1, height, rop);
    dc->PatBlt(r.right - 1, r.top + 1, 1, height, rop);
  }
  dc->SelectObject(old);
}

void DrawLayoutTableTab(CDC32* dc, POINT o) {
  dc->FillSolidRectLogical(RECT{o.x, o.y - 15, o.x + kLayoutTableTabWidth, o.y + 1}, kLayoutTableTabColour);
  dc->SetPixelLogical(o.x, o.y - 15, RGB(255, 255, 255));
  dc->SetPixelLogical(o.x + kLayoutTableTabWidth - 1, o.y - 15, RGB(255, 255, 255));
}

bool DrawBorderlessTableOutline(CDC32* dc, CBrush* dottedBrush, COLORREF background, POINT o, SIZE grid,
                                bool layoutMode, bool showsOutlines, bool erase) {
  if (!showsOutlines && !erase) return false;
  const RECT r{o.x, o.y, o.x + grid.cx, o.y + grid.cy};
  if (erase) {
    DrawTableOutline(dc, dottedBrush, background, r, true);
    return true;
  }
  const COLORREF oldText = dc->SetTextColor(layoutMode ? kLayoutTableTabColour : RGB(0, 0, 0));
  const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
  DrawTableOutline(dc, dottedBrush, background, r, false);
  // The tab's last row is the outline's top row, so the tab has to come after the outline to cover
  // the dots there.
  if (layoutMode) DrawLayoutTableTab(dc, o);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
  return true;
}

bool MakeTableOutlineBrush(bool layoutMode, CBitmap* bitmap, CBrush* brush) {
  // One dot in two for normal mode, one in four for layout mode, on 8x8
  // monochrome patterns (rows word-aligned).
  static const WORD kFine[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  static const WORD kCoarse[8] = {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD};
  return bitmap->CreateBitmap(8, 8, 1, 1, layoutMode ? kCoarse : kFine) && brush->CreatePatternBrush(bitmap);
}
