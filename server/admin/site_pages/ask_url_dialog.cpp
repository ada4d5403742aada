/*
 * Lets the user enter a server address and tick whether the key manager is wanted. OnInitDialog
 * fills the edit from the address last kept in the application profile. OnOK copies both controls
 * into the public members and stores the address, so a caller reads the members after DoModal has
 * returned IDOK.
 */
#include "server/admin/site_pages/ask_url_dialog.h"

#include "platform/reg/profile.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr char16_t kServerPreferences[] = u"QHS Settings";
constexpr char16_t kLastServerAddress[] = u"Last QHS URL";
constexpr DWORD kAskURLHelpTopic = 0x20000 + AskURLDialog::kTemplate;

}  // namespace

AskURLDialog::AskURLDialog(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

BOOL AskURLDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  const CString last = pl::AppProfile().GetProfileString(kServerPreferences, kLastServerAddress);
  if (!last.IsEmpty()) address = last;
  SetDlgItemText(kAddressEdit, address);
  CheckDlgButton(kKeyManagerCheck, BST_CHECKED);
  return TRUE;
}

void AskURLDialog::OnOK() {
  GetDlgItemText(kAddressEdit, address);
  keyManager = IsDlgButtonChecked(kKeyManagerCheck) == BST_CHECKED;
  // An empty address keeps the dialog open, since the base OnOK is not reached.
  if (address.IsEmpty()) return;
  pl::AppProfile().WriteProfileString(kServerPreferences, kLastServerAddress, address);
  CorvelDialog::OnOK();
}

BOOL AskURLDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kHelpButton && HIWORD(wParam) == BN_CLICKED) {
    ShowDialogHelp(kAskURLHelpTopic, kHelpContextCommand);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}
