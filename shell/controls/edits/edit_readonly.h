// A multi-line edit box the user can read and scroll but not click into:
// every mouse button is ignored, so it never takes the focus, shows a caret
// or selects text, and a read-only box repaints itself whole when scrolled.
#pragma once

#include "platform/dlg/afx_controls.h"

class CEditReadonly : public CEdit {
 protected:
  LRESULT OnMouseButton(WPARAM, LPARAM) { return 0; }
  void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;

  DECLARE_MESSAGE_MAP()
};
