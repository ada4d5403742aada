// A grey outline with rounded corners drawn just inside a static text of a
// template (SubclassDlgItem), round the controls that lie over it; it only
// paints.
#pragma once

#include "platform/dlg/afx_controls.h"

class CRoundedFrame : public CStatic {
 public:
  static constexpr COLORREF kOutline = RGB(170, 170, 170);
  static constexpr int kCornerRadius = 8;

 protected:
  void OnPaint() override;
  DECLARE_MESSAGE_MAP()
};
