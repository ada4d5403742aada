// The small dialogs that ask for one web address or one index file name of
// the web server page.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class AdminAddURLDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 28011;
  static constexpr int kValueEdit = 11047;
  static constexpr int kHelpButton = 9;

  // A null parent: the active window.
  explicit AdminAddURLDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString value;

 protected:
  AdminAddURLDialog(CWnd* parent, UINT templateId, int editId);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  UINT templateId_;
  int editId_;
};

class AdminAddIndexDialog : public AdminAddURLDialog {
 public:
  static constexpr UINT kTemplate = 908;
  static constexpr int kValueEdit = 11046;

  explicit AdminAddIndexDialog(CWnd* parent);
};
