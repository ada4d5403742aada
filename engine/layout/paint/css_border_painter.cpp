/*
 * Paints one border side by a route that depends on its thickness: nothing at zero or below, a
 * single patterned pen line at one pixel, and separate filled shapes above that. The shapes'
 * rectangles come from the box geometry functions, so this code only chooses how to fill them.
 */
#include "engine/layout/paint/css_border_painter.h"

#include "engine/layout/boxes/css_box_geometry.h"
#include "foundation/drawing/dc32.h"

namespace {

// A one-pixel line of the pen's pattern: every other pixel for dots, runs
// of three for dashes, as browsers draw thin dotted and dashed sides.
void DrawPatternLine(CDC32* dc, const RECT& band, bool horizontal, COLORREF colour, int penStyle) {
  CPen pen(penStyle, 1, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->MoveTo(band.left, band.top);
  if (horizontal)
    dc->LineTo(band.right, band.top);
  else
    dc->LineTo(band.left, band.bottom);
  // The old pen goes back before the local one is destroyed, because GDI does not delete a pen
  // that is still selected.
  dc->SelectObject(oldPen);
  if (oldBrush) dc->SelectObject(oldBrush->m_hObject);
}

}  // namespace

void DrawDottedSide(CDC32* dc, const RECT& band, bool horizontal, int t, COLORREF colour) {
  if (t <= 0) return;
  if (t == 1) {
    DrawPatternLine(dc, band, horizontal, colour, PS_ALTERNATE);
    return;
  }
  const bool round = DottedDotsAreRound(t);
  CBrush brush(colour);
  CBrush* oldBrush = dc->SelectObject(&brush);
  // Without a pen the ellipse gets no outline, and the brush alone colours the dot.
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  for (const RECT& dot : DottedSideDots(band, horizontal, t)) {
    if (round)
      dc->DrawEllipse(dot);
    else
      dc->FillRectLogical(dot, &brush);
  }
  dc->SelectObject(oldBrush);
  if (oldPen) dc->SelectObject(oldPen->m_hObject);
}

void DrawDashedSide(CDC32* dc, const RECT& band, bool horizontal, int t, COLORREF colour) {
  if (t <= 0) return;
  if (t == 1) {
    DrawPatternLine(dc, band, horizontal, colour, PS_DOT);
    return;
  }
  CBrush brush(colour);
  for (const RECT& dash : DashedSideDashes(band, horizontal, t)) dc->FillRectLogical(dash, &brush);
}
