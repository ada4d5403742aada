// An edit box that tells its listeners when it loses the focus, so a field
// can be checked on leaving it, except while the focus goes to OK or
// Cancel: pressing those must not first trip the check of the field.
#pragma once

#include "foundation/support/listener.h"
#include "platform/dlg/afx_controls.h"

// Heard with the edit and the window taking the focus (possibly null).
using KillFocusBroadcaster = Broadcaster<CEdit*, CWnd*>;
using KillFocusListener = Listener<CEdit*, CWnd*>;

class SafeKillfocusEdit : public CEdit {
 public:
  KillFocusBroadcaster& KillFocusListeners() { return killFocusListeners_; }

 protected:
  void OnKillFocus(CWnd* newFocus) override;

  DECLARE_MESSAGE_MAP()

 private:
  KillFocusBroadcaster killFocusListeners_;
};
