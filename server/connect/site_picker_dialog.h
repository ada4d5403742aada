// The choice of a site for a page outside every site: the sites whose
// user may publish there (pick mode 0) or whose settings came from a
// settings file (pick mode 1). One enabled site is taken at once; none
// cancels.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;

class SitePickerDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 29089;
  static constexpr int kSiteListId = 1170;
  static constexpr int kHelpId = 9;
  static constexpr int kPublishMode = 0;
  static constexpr int kReviewMode = 1;

  // A null parent: the active window.
  SitePickerDialog(int pickMode, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CSiteInfo* chosenSite = nullptr;
  int pickMode;

 protected:
  void OnSelectionChange();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  bool Qualifies(CSiteInfo& site, int index) const;
  CSiteInfo* SelectedSite(bool& valid) const;
};
