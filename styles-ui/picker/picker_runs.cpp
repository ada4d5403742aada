/*
 * Offers the picker in two ways: as a popup object that colour buttons place and run themselves,
 * and as one call that centres, runs and unpacks the answer. Both first name the buttons' swatch
 * file, which must happen before the picker opens and prepares its palette.
 */
#include "styles-ui/picker/picker_runs.h"

#include "engine/view/commands/editing_command_services.h"
#include "shell/controls/shared/color_swatch_file.h"
#include "styles-ui/picker/color_picker.h"

namespace {

// The colour buttons' swatch file, tried while no palette is loaded.
void UseSwatchFile() {
  // An empty path is not passed on, so a file named earlier stays in place.
  if (!GetColorSwatchFile().IsEmpty()) CColorPicker::SetPaletteFile(GetColorSwatchFile());
}

// Adapts CColorPicker to the interface the buttons know, and owns the picker, so its answers last
// as long as this object.
class PalettePopup : public ColorPickerPopup {
 public:
  PalettePopup(CPalette* palette, COLORREF initial, COLORREF* customColors, CWnd* parent)
      : picker_(palette, initial, customColors, parent) {}

  int GetPopupWidth() const override { return picker_.GetPopupWidth(); }
  int GetPopupHeight() const override { return picker_.GetPopupHeight(); }
  void SetAnchor(int x, int y) override { picker_.SetAnchor(x, y); }
  INT_PTR DoModal() override { return picker_.DoModal(); }
  bool NoColorChosen() const override { return picker_.NoColorChosen(); }

 private:
  CColorPicker picker_;
};

}  // namespace

std::unique_ptr<ColorPickerPopup> MakeColorPickerPopup(CPalette* palette, const COLORREF* initial,
                                                       COLORREF* customColors, CWnd* parent) {
  UseSwatchFile();
  // Without an initial colour the picker starts from black.
  return std::make_unique<PalettePopup>(palette, initial ? *initial : RGB(0, 0, 0), customColors, parent);
}

int RunColorPickerAt(CWnd* owner, POINT anchor, COLORREF initial, COLORREF* chosen) {
  UseSwatchFile();
  CColorPicker picker(nullptr, initial, nullptr, owner);
  // SetAnchor takes the top left corner, so half the popup's size is taken off the point.
  picker.SetAnchor(anchor.x - picker.GetPopupWidth() / 2, anchor.y - picker.GetPopupHeight() / 2);
  const INT_PTR result = picker.DoModal();
  // A DoModal of -1 means that the dialog could not run. On these ways out the caller's colour is
  // left untouched.
  if (result == IDCANCEL || result == -1 || picker.NoColorChosen()) return kColorPickerCancelled;
  *chosen = static_cast<COLORREF>(result) & 0x00FFFFFF;
  return IDOK;
}
