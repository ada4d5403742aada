// A reduced owner-drawn image button on three pictures of the program's own
// bitmap resources (normal, disabled, pressed): no caption, no hover, a
// border of three kinds, optional toggle behaviour. Its borders are those of
// the masked bitmap button's frame styles 1 and 2.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/bitmaps/resource_bitmap_internal.h"

class CButtonBitmapMaskedInternal : public CButton {
 public:
  CButtonBitmapMaskedInternal();

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  virtual void SetCheck(BOOL state);
  virtual BOOL GetCheck() { return checked; }
  virtual void AutoSize();

  // Loads the normal picture (FALSE and nothing else changed when it cannot
  // be made), then the others whose ids are not 0, all keyed on keyColor.
  BOOL SetImages(int normalId, int pressedId, int disabledId, COLORREF keyColor);
  // 0 none, 1 a three-dimensional rectangle, 2 (and others) the bevelled frame.
  void SetBorderType(int type);
  void SetToggle(BOOL on) { toggle = on; }
  // Paints the button as it looks in that state.
  void Paint(CDC* dc, RECT rect, bool down, bool disabled);

  BOOL checked = 0;
  BOOL toggle = 0;
  BOOL doubleClickPending = 0;
  CResourceBitmapInternal normalImage;
  CResourceBitmapInternal disabledImage;
  CResourceBitmapInternal pressedImage;
  int borderType = 1;
  int backgroundMode = 0;
  int borderWidth = 1;
  int borderHeight = 1;
  int pressedOffsetX = 1;
  int pressedOffsetY = 1;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  LRESULT OnDoubleClick(WPARAM wParam, LPARAM lParam);
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

  DECLARE_MESSAGE_MAP()
};
