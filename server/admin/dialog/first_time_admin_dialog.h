// The first administration of a site without a settings file asks how the
// site's pages are to be edited: the first choice keeps paragraphs and
// spaces as typed, the second writes simpler pages. The choice is
// remembered for the next first time; OK waits for one.
#pragma once

#include "server/admin/records/initial_settings.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CZFirstTimeAdminDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 119;
  static constexpr int kFirstChoiceId = 1162;
  static constexpr int kSecondChoiceId = 10605;
  static constexpr int kHelpId = 9;
  static constexpr DWORD kHelpTopic = 131191;

  // A null parent: the active window.
  explicit CZFirstTimeAdminDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int choice = kEditingExperienceUnchosen;

 protected:
  void OnChoice();
  void OnHelp();
  DECLARE_MESSAGE_MAP()
};
