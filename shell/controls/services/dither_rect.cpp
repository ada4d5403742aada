/*
 * Paints a halftone brush over the rectangle in two raster passes, one blackening the pattern's
 * pixels and one colouring them, then puts the device context back.
 */
#include "shell/controls/services/dither_rect.h"

BOOL DitherRect(CDC* dc, const RECT* rect, COLORREF color) {
  if (!dc || !dc->m_hDC || !rect) return FALSE;
  const HBRUSH halftone = ::CreateHalftoneBrush();
  const HRGN area = ::CreateRectRgnIndirect(rect);
  if (!halftone || !area) {
    if (halftone) ::DeleteObject(halftone);
    if (area) ::DeleteObject(area);
    return FALSE;
  }
  // Restoring this state also selects the earlier brush again, so the halftone brush is out of the
  // DC by the time it is deleted.
  const int saved = ::SaveDC(dc->m_hDC);
  ::SelectObject(dc->m_hDC, halftone);
  // Black on the pattern's dark pixels, the rest kept; then the colour
  // merged into those black pixels.
  ::SetTextColor(dc->m_hDC, RGB(0, 0, 0));
  ::SetBkColor(dc->m_hDC, RGB(255, 255, 255));
  ::SetROP2(dc->m_hDC, R2_MASKPEN);
  ::PaintRgn(dc->m_hDC, area);
  ::SetTextColor(dc->m_hDC, color);
  ::SetBkColor(dc->m_hDC, RGB(0, 0, 0));
  ::SetROP2(dc->m_hDC, R2_MERGEPEN);
  const BOOL painted = ::PaintRgn(dc->m_hDC, area);
  ::RestoreDC(dc->m_hDC, saved);
  ::DeleteObject(area);
  ::DeleteObject(halftone);
  return painted;
}
