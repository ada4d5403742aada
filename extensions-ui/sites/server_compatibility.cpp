/*
 * Shows two site settings as check boxes and copies them back through the caller's pointers when
 * the dialog ends with OK. EditServerCompatibility wraps this for callers that hold bools.
 */
#include "extensions-ui/sites/server_compatibility.h"

CServerCompatibility::CServerCompatibility(CWnd* parent, int* ftpOptimization, int* alternateRename)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)),
      ftpOptimization_(ftpOptimization),
      alternateRename_(alternateRename) {}

BOOL CServerCompatibility::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  CheckDlgButton(kOptimizationBox, *ftpOptimization_ ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kAlternateRenameBox, *alternateRename_ ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CServerCompatibility::OnOK() {
  *ftpOptimization_ = IsDlgButtonChecked(kOptimizationBox) == BST_CHECKED ? 1 : 0;
  *alternateRename_ = IsDlgButtonChecked(kAlternateRenameBox) == BST_CHECKED ? 1 : 0;
  // The boxes are read before this call, since it ends the dialog.
  CorvelDialog::OnOK();
}

bool EditServerCompatibility(CWnd* parent, bool& ftpOptimization, bool& alternateRename) {
  // The dialog works on int copies, so after Cancel the caller's values are still untouched.
  int optimization = ftpOptimization ? 1 : 0;
  int rename = alternateRename ? 1 : 0;
  CServerCompatibility dialog(parent, &optimization, &rename);
  if (dialog.DoModal() != IDOK) return false;
  ftpOptimization = optimization != 0;
  alternateRename = rename != 0;
  return true;
}
