// The check box of themed property pages and wizards: it paints the page's
// own themed background behind itself, draws its box and label with the
// button theme and keeps a hot look while the mouse is over it. Without
// visual styles it is an ordinary check box that still tracks the mouse.
#pragma once

#include "platform/dlg/afx_controls.h"

class CTransparentCheckbox : public CButton {
 public:
  // The theme state of the box: hot, checked and disabled decide it.
  int ThemeState();
  // Whether a left button is down on any transparent check box.
  static bool AnyPressed();

  BOOL isHot = 0;
  // Set by the owning page after it made its controls, when themed: its
  // "TAB" theme and the part that forms its background.
  HANDLE parentTheme = nullptr;
  int parentThemePart = 0;

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnCustomDraw(NMHDR*, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  void TrackHot(CPoint point);
};
