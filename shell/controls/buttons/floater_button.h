// A push button in the colours of the floating panels: its own bevelled or
// plain 3D frame on the application face, an optional icon left of the
// caption, and hover tracking that pauses while any panel button is held
// down, so that dragging off one never lights up another.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/gdi/afxgdi.h"
#include "shell/controls/buttons/button_frames.h"

class CFloaterButton : public CButton {
  DECLARE_DYNAMIC(CFloaterButton)

 public:
  CFloaterButton() = default;

  void SetAppFaceColor(BOOL on) { useAppFace = on; }
  void SetBevelledFrame(BOOL on) { bevelledFrame = on; }
  void SetBevelDepth(int depth) { bevelDepth = depth; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Whether the left button is down on any panel button of the process.
  static bool AnyButtonDown();

  int isHover = 0;
  int iconId = 0;
  COLORREF iconKeyColor = 0;
  int useAppFace = 1;
  int bevelledFrame = 1;
  int bevelDepth = 1;

 protected:
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

  DECLARE_MESSAGE_MAP()

 private:
  void TrackHover(CPoint point);
  void LeaveHover();
  // Draws the frame and shrinks rect to what it encloses.
  void DrawFrame(CDC* dc, RECT& rect, const ButtonColors& colors, bool pressed) const;
  void DrawIcon(CDC* dc, const RECT& rect, COLORREF face) const;

  CBrush background_;
};
