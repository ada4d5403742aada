// A modal question whose message and both button captions are the caller's,
// on the caller's template.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kCustomMessageTemplate = 20542;
constexpr int kCustomMessageTextId = 10673;

class CustomMessageDialog : public CorvelDialog {
 public:
  // A null parent means the active window.
  CustomMessageDialog(LPCTSTR message, LPCTSTR okText, LPCTSTR cancelText, CWnd* parent, UINT templateId);

  BOOL OnInitDialog() override;

 private:
  // Widens OK to the left when its caption would not fit.
  void FitOkButton(CWnd& ok);

  CString message_;
  CString okText_;
  CString cancelText_;
};
