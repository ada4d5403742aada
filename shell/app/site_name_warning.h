// The transfers' warning about a file name beyond ASCII, as the running
// program shows it: the warning dialog with help on the transfers' own
// template, which the user can switch off for good (kept among the optional
// dialogs under the warning's title). Installs itself for as long as it
// lives.
#pragma once

#include "SiteFTP/transfer/glue/transfer_dialogs.h"

class ProgramNameWarning : public NameWarning {
 public:
  ProgramNameWarning() : former_(SetNameWarning(this)) {}
  ~ProgramNameWarning() override { SetNameWarning(former_); }
  ProgramNameWarning(const ProgramNameWarning&) = delete;
  ProgramNameWarning& operator=(const ProgramNameWarning&) = delete;

  void Show(int dialogId, const CString& title, const CString& text) override;

 private:
  NameWarning* former_;
};
