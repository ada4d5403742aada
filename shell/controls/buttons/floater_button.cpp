/*
 * Draws an owner-drawn push button, themed or with its own frame, and follows the mouse to light
 * it up. Mouse messages pass through TrackHover, which sets isHover and takes the capture, and
 * each change asks for a repaint that ends in DrawItem. One flag shared by all these buttons stops
 * hover tracking from a press until the release.
 */
#include "shell/controls/buttons/floater_button.h"

#include "foundation/drawing/app_colors.h"
#include "platform/dlg/reflected_colors.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/bitmaps/resource_bitmap_internal.h"
#include "shell/controls/buttons/button_frames.h"
#include "shell/controls/shared/pointer_state.h"

namespace {

constexpr int kBevelWidth = 3;

bool floaterButtonDown = false;

// Disabled outranks pressed, and pressed outranks hover.
int ThemedState(bool pressed, bool disabled, bool hover) {
  if (disabled) return kThemedPushDisabled;
  if (pressed) return kThemedPushPressed;
  return hover ? kThemedPushHot : kThemedPushNormal;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFloaterButton, CButton)

BEGIN_MESSAGE_MAP(CFloaterButton, CButton)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

bool CFloaterButton::AnyButtonDown() { return floaterButtonDown; }

HBRUSH CFloaterButton::CtlColor(CDC* dc, UINT) {
  if (CPalette* palette = GetAppPalette()) {
    dc->SelectPalette(palette, FALSE);
    dc->RealizePalette();
  }
  dc->SetBkMode(TRANSPARENT);
  const COLORREF face = GetAppColor(0);
  // The old brush is deleted first, because a CBrush must be empty before it can create another.
  // Keeping the brush in a member leaves the returned handle valid after this call.
  background_.DeleteObject();
  background_.CreateSolidBrush(face);
  dc->SetBkColor(face);
  return background_;
}

void CFloaterButton::OnMouseMove(UINT, CPoint point) {
  if (!floaterButtonDown) TrackHover(point);
  Default();
}

void CFloaterButton::OnLButtonDown(UINT, CPoint) {
  floaterButtonDown = true;
  Default();
}

void CFloaterButton::OnLButtonUp(UINT, CPoint) {
  // The default handling runs while the flag is still set, so a click handler called from inside
  // it sees AnyButtonDown() return true.
  Default();
  floaterButtonDown = false;
}

void CFloaterButton::TrackHover(CPoint point) {
  const RECT area = WindowRectInClient(*this);
  const bool primaryUp = !PrimaryMouseButtonHeld();
  if (IsWindowVisible() && IsWindowEnabled() && primaryUp && ::PtInRect(&area, POINT{point.x, point.y})) {
    if (!isHover) {
      isHover = 1;
      Invalidate(TRUE);
    }
    // With the capture, moves outside the button still arrive here. Without it the move that ends
    // the hover would go unnoticed and the button would stay lit.
    SetCapture();
  } else if (isHover) {
    LeaveHover();
  }
}

void CFloaterButton::LeaveHover() {
  isHover = 0;
  Invalidate();
  // The capture is released only if this button still has it, so another window's capture is left
  // alone.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CFloaterButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CString caption;
  GetWindowText(caption);
  const bool themed = IsXPThemeActive() == 2;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  ButtonColors colors{};
  GetAppColors(dc, &colors.face, &colors.highlight, &colors.shadow, &colors.darkShadow);
  if (!useAppFace) colors.face = GetSysColor(COLOR_BTNFACE);
  const COLORREF oldBack = dc->GetBkColor();
  const COLORREF oldText = dc->GetTextColor();
  RECT rect = item->rcItem;
  if (themed)
    DrawThemedPushFace(dc, rect, colors, ThemedState(pressed, disabled, isHover != 0));
  else
    dc->FillSolidRect(&rect, colors.face);
  if (pressed) {
    if (!themed) DrawFrame(dc, rect, colors, true);
    // Only the left and top edges move. The icon, placed from the left edge, goes 2 pixels right,
    // while the centred caption goes just 1.
    rect.left += 2;
    rect.top += 1;
  } else {
    if (!themed) {
      DrawFrame(dc, rect, colors, false);
      if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&rect);
    }
    if (disabled) dc->SetTextColor(themed ? GetSysColor(COLOR_GRAYTEXT) : colors.shadow);
  }
  if (iconId) DrawIcon(dc, rect, useAppFace ? colors.face : dc->GetBkColor());
  if (themed) {
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(caption, caption.GetLength(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
  } else {
    dc->SetBkColor(colors.face);
    dc->DrawText(caption, caption.GetLength(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The device context belongs to the caller, so the colours changed above are put back.
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  PopAppPalette(dc);
}

// The fill and the bevel need the full rectangle, so rect shrinks only after both are drawn.
void CFloaterButton::DrawFrame(CDC* dc, RECT& rect, const ButtonColors& colors, bool pressed) const {
  if (bevelledFrame) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    dc->FillSolidRect(rect.left + kBevelWidth, rect.top + kBevelWidth, width - 7, height - 7, colors.face);
    DrawBevelFrame(dc, rect, colors, pressed);
    ::InflateRect(&rect, -kBevelWidth, -kBevelWidth);
    return;
  }
  for (int level = 0; level < bevelDepth; ++level) {
    // Only the outermost ring uses the dark shadow and inner rings use the plain one. A depth of 0
    // draws nothing and leaves rect as it was.
    const COLORREF dark = level == 0 ? colors.darkShadow : colors.shadow;
    if (pressed)
      dc->Draw3dRect(&rect, dark, colors.highlight);
    else
      dc->Draw3dRect(&rect, colors.highlight, dark);
    ::InflateRect(&rect, -1, -1);
  }
}

void CFloaterButton::DrawIcon(CDC* dc, const RECT& rect, COLORREF behind) const {
  CResourceBitmapInternal icon(iconId, iconKeyColor);
  // The icon is centred in height: between 3 and 27, one 16 high starts at 3 + (27 - 16 - 3) / 2 =
  // 7.
  icon.DrawTransparentAtOwnSize(dc, rect.left + 2, rect.top + (rect.bottom - icon.height - rect.top) / 2, behind);
}
