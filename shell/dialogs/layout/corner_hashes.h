// The small size grip in the bottom-right corner of a resizable dialog.
#pragma once

#include "platform/afx/wnd.h"

class CCornerHashes : public CWnd {
 public:
  static constexpr int kSize = 10;

  BOOL CreateIn(CWnd* parent);
  // Puts the grip into the corner of a client area of that size.
  void PlaceInCorner(int clientWidth, int clientHeight, BOOL repaint);

 protected:
  void OnPaint() override;

  DECLARE_MESSAGE_MAP()
};
