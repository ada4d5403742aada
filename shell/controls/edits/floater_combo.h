// A combo box of the floating panels: Enter commits what was typed by
// taking the focus away and back, so that the owner's focus-loss handling
// runs, and never reaches the dialog's default button.
#pragma once

#include "platform/dlg/afx_controls.h"

class CFloaterCombo : public CComboBox {
 public:
  BOOL PreTranslateMessage(MSG* msg) override;
};
