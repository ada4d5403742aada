// A push button that shows a colour and lets the user choose another: a
// click or a key opens the colour popup below it, and a changed colour
// reaches the parent as a click. Without pictures it is a colour well with a
// drop-down mark; with pictures (toolbars) it draws the picture of its state
// and paints the colour into a swatch of it. The flat look shows a thin
// frame only while the mouse is over the button.
#pragma once

#include <memory>

#include "platform/dlg/afx_controls.h"
#include "shell/controls/bitmaps/resource_bitmap.h"
#include "shell/controls/buttons/color_holder.h"
#include "shell/controls/buttons/color_picker_popup.h"

// Red, green and blue in the low bytes, the high byte 0 for a colour and 1
// for no colour.
inline constexpr DWORD kNoColorFlag = 0x01000000;
inline constexpr DWORD kNoColor = kNoColorFlag;

class CColorButton : public CButton, public ColorHolder {
  DECLARE_DYNAMIC(CColorButton)

 public:
  explicit CColorButton(CPalette* palette = nullptr);
  ~CColorButton() override;

  // A null normal picture clears only that one and answers FALSE; else all
  // four are set and the window takes the picture's size plus the margins.
  BOOL SetImages(CorvelURLObject* normal, CorvelURLObject* pressed, CorvelURLObject* disabled, CorvelURLObject* hover,
                 const RECT* swatch);
  void SetPalette(CPalette* newPalette) { palette = newPalette; }
  void SetCustomColors(COLORREF* colours) { customColors = colours; }
  // The file the popup reads its colour swatches from.
  static void SetPaletteFilePath(const CString& path);
  // Installs the popup's maker (the style panels'); null: the colour dialog.
  static void SetPicker(decltype(ColorPickerHooks::makePicker) maker);

  COLORREF HeldColor() const override { return color & 0x00FFFFFF; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  // The 9x family redraws a pressed button by itself; this system never is one.
  int isWin9x = 0;
  DWORD color = kNoColor;
  DWORD savedColor = kNoColor;
  int isOpen = 0;
  CPalette* palette;
  COLORREF* customColors = nullptr;
  CResourceBitmap normalImage;
  CResourceBitmap disabledImage;
  CResourceBitmap pressedImage;
  CResourceBitmap hoverImage;
  std::unique_ptr<RECT> swatchRect;
  int marginX = 2;
  int marginY = 2;
  int isFlat = 0;
  int isHover = 0;
  COLORREF faceColor;
  // Set while the parent is told of a chosen colour.
  int notifying = 0;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  DECLARE_MESSAGE_MAP()

 private:
  void OpenPopup();
  void ApplyChosen(DWORD chosen);
  void SetHover(int on);
  void DrawFlatFrame(CDC* dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) const;
  void DrawPicture(CDC* dc, const RECT& rect, bool pressed, bool disabled);
  void DrawWell(CDC* dc, RECT rect, bool pressed, bool focus, const COLORREF* colours);
};
