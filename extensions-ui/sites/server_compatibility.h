// The two FTP compatibility settings of a site (its FTP optimisation and
// its alternate rename), edited as two check boxes; OK writes both back,
// Cancel leaves them.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CServerCompatibility : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 975;
  static constexpr int kOptimizationBox = 17155;
  static constexpr int kAlternateRenameBox = 17156;

  // A null parent: the active window. The settings must outlive the dialog.
  CServerCompatibility(CWnd* parent, int* ftpOptimization, int* alternateRename);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  int* ftpOptimization_;
  int* alternateRename_;
};

// Shows the dialog over the two settings; true when it ended with OK.
bool EditServerCompatibility(CWnd* parent, bool& ftpOptimization, bool& alternateRename);
