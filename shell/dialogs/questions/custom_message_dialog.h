// A modal question whose message and both button captions are the caller's,
// on the caller's template; Help, when the caller offers it, shows the
// question's topic and leaves the question up.
#pragma once

#include <functional>
#include <utility>

#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kCustomMessageTemplate = 20542;
constexpr int kCustomMessageTextId = 10673;

class CustomMessageDialog : public CorvelDialog {
 public:
  // A null parent means the active window.
  CustomMessageDialog(LPCTSTR message, LPCTSTR okText, LPCTSTR cancelText, CWnd* parent, UINT templateId);

  // Without it the template's Help button is hidden and the others take
  // its place.
  void OfferHelp(std::function<void()> showHelp) { showHelp_ = std::move(showHelp); }

  BOOL OnInitDialog() override;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void OnHelp();
  LRESULT OnCommandHelp(WPARAM, LPARAM);
  // Moves OK and Cancel right into the hidden Help button's place.
  void CloseUpForHiddenHelp(CWnd& help);
  // Widens OK to the left when its caption would not fit.
  void FitOkButton(CWnd& ok);

  CString message_;
  CString okText_;
  CString cancelText_;
  std::function<void()> showHelp_;
};
