// The colour popup a colour button opens, as the button drives it. The
// popup itself belongs to the style panels; until they install their maker
// the button falls back on the platform's colour dialog, placed where the
// popup would be.
#pragma once

#include <memory>

#include "platform/base/system/windef.h"

class CPalette;
class CWnd;

class ColorPickerPopup {
 public:
  virtual ~ColorPickerPopup() = default;
  virtual int GetPopupWidth() const = 0;
  virtual int GetPopupHeight() const = 0;
  // The popup's top-left on the screen when it shows.
  virtual void SetAnchor(int x, int y) = 0;
  // IDCANCEL, or the chosen colour as a palette-relative RGB.
  virtual INT_PTR DoModal() = 0;
  // Whether the run ended on the popup's no-colour choice.
  virtual bool NoColorChosen() const = 0;
};

struct ColorPickerHooks {
  // The popup over the palette, the initial colour and the 16 custom
  // colours (or null), owned by parent.
  std::unique_ptr<ColorPickerPopup> (*makePicker)(CPalette* palette, const COLORREF* initial, COLORREF* customColors,
                                                  CWnd* parent) = nullptr;
};

ColorPickerHooks& GetColorPickerHooks();

// The installed maker's popup, else the colour dialog.
std::unique_ptr<ColorPickerPopup> MakeColorPicker(CPalette* palette, const COLORREF* initial, COLORREF* customColors,
                                                  CWnd* parent);
