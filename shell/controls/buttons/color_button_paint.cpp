// The colour button's three faces: the flat toolbar frame, the picture with
// its colour swatch, and the colour well with its drop-down mark.
#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/buttons/color_button.h"

namespace {

constexpr COLORREF kMarkBlack = RGB(0, 0, 0);

enum WellColour { kWellFace, kWellHighlight, kWellShadow, kWellDarkShadow };

}  // namespace

// Every path runs through to PopAppPalette at the end, so an early return added here would leave
// out the call that closes what GetAppColors began on this dc. The flat frame is drawn first and
// shrinks rect by 2 on each side: a flat button of 40 by 20 hands the picture or the well the area
// (2, 2) to (38, 18).
void CColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  COLORREF colours[4];
  GetAppColors(dc, &colours[kWellFace], &colours[kWellHighlight], &colours[kWellShadow], &colours[kWellDarkShadow]);
  // An open popup keeps the pressed look whatever the draw action is. Otherwise ODS_SELECTED
  // counts only when the action is exactly ODA_SELECT.
  const bool pressed = isOpen || (item->itemAction == ODA_SELECT && (item->itemState & ODS_SELECTED));
  const bool focus = item->itemAction == ODA_FOCUS;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  RECT rect = item->rcItem;
  dc->FillSolidRect(&rect, colours[kWellFace]);

  if (isFlat) {
    dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    // At rest, and whenever the button is disabled, both edges keep faceColor. Hover puts the
    // highlight at the top left, and a press swaps the two colours so that the face seems to sink.
    COLORREF topLeft = faceColor, bottomRight = faceColor;
    if (isHover && !pressed && !disabled) {
      topLeft = colours[kWellHighlight], bottomRight = colours[kWellDarkShadow];
    } else if (pressed && !disabled) {
      topLeft = colours[kWellDarkShadow], bottomRight = colours[kWellHighlight];
    }
    DrawFlatFrame(dc, rect, topLeft, bottomRight);
    ::InflateRect(&rect, -2, -2);
  }

  if (normalImage.image) {
    DrawPicture(dc, rect, pressed, disabled);
  } else {
    DrawWell(dc, rect, pressed, focus, colours);
  }
  PopAppPalette(dc);
}

// Each half is one five-point line that starts and ends short of the corners. For a 40 by 20
// rectangle at the origin the upper one goes (1, 18), (0, 17), (0, 2), (2, 0), (37, 0). Polyline
// leaves its last point undrawn.
void CColorButton::DrawFlatFrame(CDC* dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) const {
  const POINT upper[] = {{r.left + 1, r.bottom - 2},
                         {r.left, r.bottom - 3},
                         {r.left, r.top + 2},
                         {r.left + 2, r.top},
                         {r.right - 3, r.top}};
  const POINT lower[] = {{r.right - 2, r.top + 1},
                         {r.right - 1, r.top + 2},
                         {r.right - 1, r.bottom - 3},
                         {r.right - 3, r.bottom - 1},
                         {r.left + 2, r.bottom - 1}};
  CPen light(PS_SOLID, 1, topLeft), dark(PS_SOLID, 1, bottomRight);
  CPen* old = dc->SelectObject(&light);
  dc->Polyline(upper, 5);
  dc->SelectObject(&dark);
  dc->Polyline(lower, 5);
  // The old pen goes back before light and dark are destroyed, because GDI does not delete a pen
  // that is still selected into a device context.
  dc->SelectObject(old);
  // The corners are cut round.
  const POINT corners[] = {{r.left + 1, r.bottom - 1},
                           {r.left, r.bottom - 1},
                           {r.left, r.bottom - 2},
                           {r.left, r.top + 1},
                           {r.left, r.top},
                           {r.left + 1, r.top},
                           {r.right - 2, r.top},
                           {r.right - 1, r.top},
                           {r.right - 1, r.top + 1},
                           {r.right - 1, r.bottom - 2},
                           {r.right - 1, r.bottom - 1},
                           {r.right - 2, r.bottom - 1}};
  for (const POINT& p : corners) dc->SetPixel(p.x, p.y, faceColor);
}

// The first matching picture wins: disabled, then hover, then pressed. A disabled button without a
// picture of its own falls through to the later choices and ends on the normal one.
void CColorButton::DrawPicture(CDC* dc, const RECT& rect, bool pressed, bool disabled) {
  CResourceBitmap* picture = &normalImage;
  int shift = 0;
  if (disabled && disabledImage.image) {
    picture = &disabledImage;
  } else if (isHover && hoverImage.image) {
    picture = &hoverImage;
  } else if (pressed) {
    if (pressedImage.image) {
      picture = &pressedImage;
    } else {
      if (hoverImage.image) picture = &hoverImage;
      // Without a pressed picture, the press shows as a move of one pixel right and down, which
      // the swatch follows.
      shift = 1;
    }
  }
  const int x = rect.left + shift, y = rect.top + shift;
  picture->DrawFitted(dc, x, y, picture->width, picture->height);
  // The swatch is stored relative to the picture's corner, so a copy is moved and the member stays
  // as it was. With the picture at (2, 2), a swatch of {2, 8, 14, 11} fills {4, 10, 16, 13}. A
  // colour with kNoColorFlag set leaves the picture's own pixels showing.
  if (swatchRect && (color & kNoColorFlag) == 0) {
    RECT swatch = *swatchRect;
    ::OffsetRect(&swatch, x, y);
    dc->FillSolidRect(&swatch, PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
  }
}

void CColorButton::DrawWell(CDC* dc, RECT rect, bool pressed, bool focus, const COLORREF* colours) {
  // rect shrinks with each ring, while the drop-down mark is placed from the full area kept here.
  const RECT item = rect;
  if (pressed) {
    dc->Draw3dRect(&rect, colours[kWellFace], colours[kWellFace]);
  } else {
    dc->Draw3dRect(&rect, colours[kWellHighlight], colours[kWellDarkShadow]);
  }
  if (focus) {
    CPen dotted(PS_DASHDOTDOT, 2, kMarkBlack);
    CPen* old = dc->SelectObject(&dotted);
    const POINT line[] = {{rect.left, rect.top},
                          {rect.left, rect.bottom + 3},
                          {rect.right + 3, rect.bottom + 3},
                          {rect.right + 3, rect.top},
                          {rect.left, rect.top}};
    dc->Polyline(line, 5);
    dc->SelectObject(old);
  }
  ::InflateRect(&rect, -2, -2);
  dc->Draw3dRect(&rect, colours[kWellDarkShadow], colours[kWellHighlight]);
  ::InflateRect(&rect, -1, -1);
  // Without a colour the well keeps the background that DrawItem filled in.
  if ((color & kNoColorFlag) == 0) {
    dc->FillSolidRect(&rect, PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
  }
  // The drop-down mark in the bottom-right corner.
  const int r = item.right, b = item.bottom;
  // With the area ending at (40, 20), the light edges start at (31, 13) and the face block covers
  // (32, 14) to (37, 17). The black rows on it are 5, 3 and 1 pixels wide, at y = 15, 16 and 17,
  // and form a triangle pointing down.
  dc->FillSolidRect(r - 9, b - 7, 1, 5, colours[kWellHighlight]);
  dc->FillSolidRect(r - 9, b - 7, 7, 1, colours[kWellHighlight]);
  dc->FillSolidRect(r - 8, b - 6, 6, 4, colours[kWellFace]);
  for (int x = r - 7; x <= r - 3; ++x) dc->SetPixel(x, b - 5, kMarkBlack);
  for (int x = r - 6; x <= r - 4; ++x) dc->SetPixel(x, b - 4, kMarkBlack);
  dc->SetPixel(r - 5, b - 3, kMarkBlack);
}
