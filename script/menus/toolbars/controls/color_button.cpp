/*
 * Draws a swatch of the held colour over a picture button and turns a left press into a colour
 * choice. The press hands a copy of color to the installed picker, or to the framework's dialog
 * when there is none, and takes the copy over when the picker answers true. The picker is a single
 * pointer shared by every button. Palette and custom colours are kept as bare pointers, so the
 * caller's arrays must outlive their use here.
 */
#include "script/menus/toolbars/controls/color_button.h"

#include "platform/dlg/color_font_dialogs.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/rect.h"

namespace {

CColorButton::Picker& InstalledPicker() {
  static CColorButton::Picker picker = nullptr;
  return picker;
}

bool PickWithDialog(CColorButton* button, HTMLColor& colour) {
  CColorDialog dialog(colour.unset ? RGB(0, 0, 0) : RGB(colour.red, colour.green, colour.blue), 0, button);
  // The dialog works in the caller's array, so custom colours the user defines there are kept for
  // the next time.
  if (button->customColors) dialog.m_cc.lpCustColors = button->customColors;
  if (dialog.DoModal() != IDOK) return false;
  const COLORREF chosen = dialog.GetColor();
  colour = HTMLColor{GetRValue(chosen), GetGValue(chosen), GetBValue(chosen), 0};
  return true;
}

}  // namespace

// The button keeps the size it is made at.
CColorButton::CColorButton() { noAutoSize = TRUE; }

void CColorButton::SetPicker(Picker picker) { InstalledPicker() = picker; }

void CColorButton::SetHover(int on) {
  hover = on;
  // The flat toolbar face is the image button's style that follows the mouse.
  SetButtonStyle(on ? 6 : 1);
}

void CColorButton::SetPalette(const COLORREF* colours, int count) {
  palette = colours;
  paletteCount = count;
}

void CColorButton::SetImagesWithColorRect(CorvelURLObject* normal, CorvelURLObject* disabled, CorvelURLObject* hot,
                                          const RECT* rect) {
  SetImages(normal, nullptr, disabled, hot);
  // Without a rectangle the old colorRect stays, but Paint no longer looks at it.
  hasColorRect = rect != nullptr;
  if (rect) colorRect = *rect;
}

void CColorButton::Paint(CDC* dc, RECT rect, BOOL pressed, BOOL disabled) {
  CButtonBitmapMasked::Paint(dc, rect, pressed, disabled);
  if (color.unset) return;
  RECT swatch = rect;
  if (hasColorRect) {
    // colorRect counts from the button's corner: with rect.left 10, a rectangle from 2 to 14 is
    // filled from 12 to 24.
    swatch = RECT{rect.left + colorRect.left, rect.top + colorRect.top, rect.left + colorRect.right,
                  rect.top + colorRect.bottom};
  } else {
    InflateRect(&swatch, -4, -4);
  }
  CBrush brush(RGB(color.red, color.green, color.blue));
  dc->FillRect(&swatch, &brush);
}

void CColorButton::OnLButtonDown(UINT, CPoint) {
  if (!IsWindowEnabled()) return;
  Picker picker = InstalledPicker() ? InstalledPicker() : PickWithDialog;
  HTMLColor chosen = color;
  if (!picker(this, chosen)) return;
  color = chosen;
  Invalidate();
  // The new colour is stored before this, so the parent's handler can already read it from the
  // button.
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
  }
}
