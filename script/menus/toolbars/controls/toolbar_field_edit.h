// A one-line edit field that tells its parent window about Enter and
// Escape (commands 7000 and 7001) instead of beeping, and can refuse the
// clipboard keys it does not handle itself.
#pragma once

#include "platform/dlg/afx_controls.h"

class CToolbarFieldEdit : public CEdit {
 public:
  // Set: the Ctrl+C and Ctrl+X messages that follow the key-down are
  // swallowed with a beep (the owner copies on the key-down).
  bool noCopyKeys = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
