// A button that shows a colour, inside a rectangle of its picture or over
// its whole face, and lets the user pick another: a press opens the colour
// picker, and once a colour is chosen the button tells its parent with a
// click.
#pragma once

#include "foundation/desktop/html_color.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/color_holder.h"

class CColorButton : public CButtonBitmapMasked, public ColorHolder {
 public:
  CColorButton();

  COLORREF HeldColor() const override { return RGB(color.red, color.green, color.blue); }

  // 1: flat, drawn highlighted with a frame while the mouse is over it.
  void SetHover(int on);
  // The program's shared palette and the application's custom colours.
  void SetPalette(const COLORREF* colours, int count);
  void SetCustomColors(COLORREF* colours) { customColors = colours; }
  void SetImagesWithColorRect(CorvelURLObject* normal, CorvelURLObject* disabled, CorvelURLObject* hover,
                              const RECT* colorRect);

  void Paint(CDC* dc, RECT rect, BOOL pressed, BOOL disabled) override;

  // Picks a colour for the button (the framework's colour dialog unless a
  // picker is installed); false when the user cancels.
  using Picker = bool (*)(CColorButton* button, HTMLColor& colour);
  static void SetPicker(Picker picker);

  HTMLColor color;
  int hover = 0;
  const COLORREF* palette = nullptr;
  int paletteCount = 0;
  COLORREF* customColors = nullptr;
  bool hasColorRect = false;
  RECT colorRect{0, 0, 0, 0};

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
};
