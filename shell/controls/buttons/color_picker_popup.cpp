/*
 * Picks the window in which a colour is chosen: the installed maker's popup if it yields one,
 * otherwise the platform's colour dialog behind the same interface.
 */
#include "shell/controls/buttons/color_picker_popup.h"

#include "platform/dlg/color_font_dialogs.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/system/message_box.h"

namespace {

// The platform's colour dialog in the popup's place: it starts on the
// button's colour, shares the custom colours and answers as the popup does.
// It has no no-colour choice.
class ColorDialogPicker : public ColorPickerPopup {
 public:
  // Only the three channel bytes reach the dialog, since the button's value can carry flags in the
  // top byte. Without an initial colour it starts on black.
  ColorDialogPicker(const COLORREF* initial, COLORREF* customColors, CWnd* parent)
      : dialog_(initial ? (*initial & 0x00FFFFFF) : RGB(0, 0, 0), CC_FULLOPEN, parent),
        size_(CColorDialog::GetDialogSize()) {
    if (customColors) dialog_.m_cc.lpCustColors = customColors;
  }

  int GetPopupWidth() const override { return size_.cx; }
  int GetPopupHeight() const override { return size_.cy; }
  void SetAnchor(int x, int y) override { dialog_.SetTopLeft(POINT{x, y}); }
  INT_PTR DoModal() override {
    if (dialog_.DoModal() != IDOK) return IDCANCEL;
    const COLORREF chosen = dialog_.GetColor();
    // The palette flag also keeps colours apart from IDCANCEL, which is 2: plain RGB(2, 0, 0) is
    // that very number, but here it becomes 0x02000002.
    return static_cast<INT_PTR>(PALETTERGB(GetRValue(chosen), GetGValue(chosen), GetBValue(chosen)));
  }
  bool NoColorChosen() const override { return false; }

 private:
  CColorDialog dialog_;
  SIZE size_;
};

}  // namespace

ColorPickerHooks& GetColorPickerHooks() {
  static ColorPickerHooks hooks;
  return hooks;
}

std::unique_ptr<ColorPickerPopup> MakeColorPicker(CPalette* palette, const COLORREF* initial, COLORREF* customColors,
                                                  CWnd* parent) {
  if (const auto make = GetColorPickerHooks().makePicker) {
    // A maker may return null, and the dialog then takes over.
    if (std::unique_ptr<ColorPickerPopup> popup = make(palette, initial, customColors, parent)) return popup;
  }
  return std::make_unique<ColorDialogPicker>(initial, customColors, parent);
}
