// The question when no network connection is found: work offline (the
// first choice, which is then remembered in the preferences) or try to
// connect. The choice switches the program's online state.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CZWorkOfflineDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14025;
  static constexpr int kChoiceId = 11183;
  static constexpr int kHelpId = 9;
  static constexpr DWORD kHelpTopic = 210633;

  // A null parent: the active window.
  explicit CZWorkOfflineDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnHelp();
  DECLARE_MESSAGE_MAP()
};
