/*
 * Draws a push button from up to three pictures and sizes its window to the normal one plus the
 * border. DrawItem turns the item state into pressed and disabled flags for Paint, which picks the
 * fill, picture and frame and reads the toggle and check state from the button itself. A new
 * picture or border ends in AutoSize; a new check state goes through SetCheck, which sends
 * BM_SETCHECK and repaints.
 */
#include "shell/controls/buttons/button_bitmap_masked_internal.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/buttons/button_frames.h"

BEGIN_MESSAGE_MAP(CButtonBitmapMaskedInternal, CButton)
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_LBUTTONDBLCLK, OnDoubleClick)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CButtonBitmapMaskedInternal::CButtonBitmapMaskedInternal() { AutoSize(); }

BOOL CButtonBitmapMaskedInternal::PreCreateWindow(CREATESTRUCT& cs) {
  // Owner draw is what routes painting to DrawItem, so it is forced here whatever style the caller
  // passed.
  cs.style = (cs.style | BS_OWNERDRAW) & ~static_cast<DWORD>(BS_BITMAP);
  return CButton::PreCreateWindow(cs);
}

BOOL CButtonBitmapMaskedInternal::SetImages(int normalId, int pressedId, int disabledId, COLORREF keyColor) {
  // Only the normal picture decides the result. An id of 0 leaves whatever that slot already
  // holds.
  if (!normalImage.Load(normalId, keyColor)) return FALSE;
  if (disabledId != 0) disabledImage.Load(disabledId, keyColor);
  if (pressedId != 0) pressedImage.Load(pressedId, keyColor);
  AutoSize();
  return TRUE;
}

void CButtonBitmapMaskedInternal::SetBorderType(int type) {
  borderType = type;
  const int thickness = type == 0 ? 0 : type == 1 ? 1 : type == 2 ? 3 : -1;
  if (thickness >= 0) borderWidth = borderHeight = thickness;
  AutoSize();
}

void CButtonBitmapMaskedInternal::SetCheck(BOOL state) {
  if (state == checked) return;
  // Stored before the message goes out, so a BM_SETCHECK handler that calls GetCheck sees the new
  // state.
  checked = state;
  SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
  Invalidate(TRUE);
}

void CButtonBitmapMaskedInternal::AutoSize() {
  // The constructor gets here before there is a window to size.
  if (!m_hWnd) return;
  SetWindowPos(nullptr, 0, 0, normalImage.width + 2 * borderWidth, normalImage.height + 2 * borderHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CButtonBitmapMaskedInternal::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* target = CDC::FromHandle(item->hDC);
  const bool down = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  {
    CBufferDC buffer(this, target);
    if (buffer.IsValid()) {
      Paint(&buffer, item->rcItem, down, disabled);
      buffer.BlitTo(target, item->rcItem);
    } else {
      Paint(target, item->rcItem, down, disabled);
    }
  }
  if (item->itemState & ODS_FOCUS) {
    // Drawn after the blit, which would otherwise cover it.
    RECT focus{item->rcItem.left + 2, item->rcItem.top + 2, item->rcItem.right - 2, item->rcItem.bottom - 2};
    target->DrawFocusRect(&focus);
  }
}

void CButtonBitmapMaskedInternal::Paint(CDC* dc, RECT rect, bool down, bool disabled) {
  // Read before the fills below, since FillSolidRect can change the DC's background colour.
  const COLORREF shownThroughKey = dc->GetBkColor();
  ButtonColors colors;
  GetAppColors(dc, &colors.face, &colors.highlight, &colors.shadow, &colors.darkShadow);
  if (backgroundMode == 1) colors.face = GetSysColor(COLOR_BTNFACE);
  const int x = rect.left + borderWidth, y = rect.top + borderHeight;
  auto draw = [&](CResourceBitmapInternal& picture, int px, int py) {
    picture.DrawTransparentAtOwnSize(dc, px, py, shownThroughKey);
  };
  // A missing pressed picture is stood in for by the normal one, nudged.
  auto drawPressed = [&] {
    if (pressedImage.image)
      draw(pressedImage, x, y);
    else
      draw(normalImage, x + pressedOffsetX, y + pressedOffsetY);
  };
  // The branches rank the states: disabled, then down, then checked toggle. A checked toggle that
  // is held down therefore gets the face fill, not the highlight.
  const bool checkedToggle = toggle && checked;
  if (disabled && normalImage.image) {
    dc->FillSolidRect(&rect, colors.face);
    draw(disabledImage, x, y);
  } else if (down) {
    dc->FillSolidRect(&rect, colors.face);
    drawPressed();
  } else if (checkedToggle) {
    dc->FillSolidRect(&rect, colors.highlight);
    drawPressed();
  } else {
    dc->FillSolidRect(&rect, colors.face);
    draw(normalImage, x, y);
  }
  const bool sunken = down || checkedToggle;
  if (borderType == 1)
    DrawRaisedFrame(dc, rect, colors, sunken);
  else if (borderType != 0)
    DrawBevelFrame(dc, rect, colors, sunken);
  PopAppPalette(dc);
}

void CButtonBitmapMaskedInternal::OnLButtonUp(UINT, CPoint point) {
  RECT client;
  GetClientRect(&client);
  // Flipped before Default, in which the button sends its click notification, so the parent's
  // handler already finds the new check state.
  if (toggle && ::PtInRect(&client, point)) SetCheck(!checked);
  Default();
  if (doubleClickPending) {
    Invalidate(TRUE);
    doubleClickPending = 0;
  }
}

LRESULT CButtonBitmapMaskedInternal::OnDoubleClick(WPARAM wParam, LPARAM lParam) {
  // A double click counts as two clicks.
  PostMessage(WM_LBUTTONDOWN, wParam, lParam);
  // Makes the next release repaint the whole button.
  doubleClickPending = 1;
  return Default();
}
