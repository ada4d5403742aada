// The colour picker popup: a grid of the shared palette's swatches, an
// eyedropper for any pixel of the screen, a no-colour button, a button to
// the system colour dialog and a menu button that switches palettes and
// web-safe snapping. It runs modally below the colour button that opened
// it, keeping the mouse, and ends with a colour marked 0x02 in its top
// byte, the current colour with the no-colour choice, or IDCANCEL.
#pragma once

#include "platform/dlg/afx_dialog.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/menu_button.h"
#include "shell/controls/buttons/screen_color_sampler.h"
#include "shell/controls/texts/floater_statics.h"
#include "styles-ui/picker/picker_grid.h"

class CPalette;

class CColorPicker : public CDialog {
 public:
  static constexpr UINT kTemplate = 15033;
  static constexpr int kHoverText = 10736;
  static constexpr int kPreview = 15036;
  static constexpr int kSystemDialogButton = 15035;
  static constexpr int kNoColorButton = 15037;
  static constexpr int kPaletteMenuButton = 10737;
  static constexpr UINT kPaletteMenu = 759;
  static constexpr DWORD kPickedFlag = 0x02000000;
  static constexpr DWORD kOpeningClickTime = 250;

  // palette: the caller's, which a true-colour display has no use for;
  // customColors: the system dialog's sixteen (null: the program's own).
  CColorPicker(CPalette* palette, COLORREF current, COLORREF* customColors, CWnd* parent);

  void SetAnchor(int x, int y);
  int GetPopupWidth() const;
  int GetPopupHeight() const;
  bool NoColorChosen() const { return noColorChosen_; }
  // Tried while no palette is loaded yet.
  static void SetPaletteFile(const CString& path);

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* message) override;

  DECLARE_MESSAGE_MAP()

 private:
  class Preview : public CStatic {
   public:
    COLORREF colour = 0;

   protected:
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()
  };

  void PlaceControls();
  // What a button-up at the client point does, the opening click aside.
  void ClickAt(POINT at);
  void ClickNoColorButton();
  // The first cell of the current colour, none for "no colour".
  void FindCurrentCell();
  void ShowHover(const CString& text, COLORREF colour);
  void ShowCurrent();
  void SelectCell(int cell);
  void DrawCellFrame(int cell, COLORREF colour);
  void DropPaletteMenu();
  void ApplyPaletteMenuCommand(int id);
  void RunSystemDialog();
  // The button under a client point, 0 for none.
  int ButtonAt(POINT point) const;
  bool InStrip(POINT point) const { return point.y <= kPickerStripHeight; }
  bool InPopup(POINT point) const;
  COLORREF Picked(COLORREF colour) const { return (colour & 0x00FFFFFF) | kPickedFlag; }
  // Web-safe snapping of a shown or picked colour, when it is on.
  COLORREF Shown(COLORREF colour) const;

  DWORD current_;
  COLORREF* customColors_;
  POINT anchor_{0, 0};
  DWORD openedAt_ = 0;
  int hoverCell_ = -1;
  int currentCell_ = -1;
  COLORREF sampled_ = 0;
  bool noColorChosen_ = false;
  ScreenColorSampler::EyedropperState eyedropper_;
  CFloaterStatic hoverText_;
  Preview preview_;
  CButtonBitmapMasked systemDialogButton_;
  CButtonBitmapMasked noColorButton_;
  CMenuButton paletteButton_;
};
