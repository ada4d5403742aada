// The question whether server pages are saved with their code-behind
// files: a text and a box bound to the caller's flag.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CSaveCodeBehindFilesDlg : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 960;
  static constexpr int kText = 11125;
  static constexpr int kSaveBox = 11128;

  // Each click of the box turns the flag over at once, so Cancel leaves it
  // as the clicks made it.
  CSaveCodeBehindFilesDlg(const CString& text, int& flag, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString text_;
  int& flag_;
};
