/*
 * Asks for one of two editing experiences and remembers the answer in the application's profile.
 * OnInitDialog preselects the remembered choice or, when there is none, disables OK until OnChoice
 * sees a button checked. OnOK turns the checked button back into a choice value, stores it and
 * leaves it in the public member for the caller to read after the dialog ends.
 */
#include "server/admin/dialog/first_time_admin_dialog.h"

#include "platform/dlg/control_styles.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr char16_t kPreferences[] = u"Site Preferences";
constexpr char16_t kRememberedChoice[] = u"CZ Editing Experience";

// Shifts a control sideways by dx and keeps its top edge.
void MoveRight(HWND dialog, int id, int dx) {
  const RECT r = dialog_geometry::ItemRect(dialog, id);
  dialog_geometry::PlaceItem(dialog, id, r.left + dx, r.top);
}

}  // namespace

BEGIN_MESSAGE_MAP(CZFirstTimeAdminDialog, CorvelDialog)
ON_CONTROL(BN_CLICKED, kFirstChoiceId, OnChoice)
ON_CONTROL(BN_CLICKED, kSecondChoiceId, OnChoice)
ON_COMMAND(kHelpId, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

CZFirstTimeAdminDialog::CZFirstTimeAdminDialog(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

BOOL CZFirstTimeAdminDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  for (int id : {kFirstChoiceId, kSecondChoiceId}) MoveRight(m_hWnd, id, 2);
  choice =
      static_cast<int>(pl::AppProfile().GetProfileInt(kPreferences, kRememberedChoice, kEditingExperienceUnchosen));
  // A stored value that is neither known choice gives 0 and is treated like no choice at all.
  const int chosen = choice == kEditingExperienceClassic  ? kFirstChoiceId
                     : choice == kEditingExperienceSimple ? kSecondChoiceId
                                                          : 0;
  if (chosen == 0) {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    // TRUE lets Windows put the focus on the first control.
    return TRUE;
  }
  CheckDlgButton(chosen, BST_CHECKED);
  ::SetFocus(::GetDlgItem(m_hWnd, chosen));
  // FALSE tells Windows that the focus was set here; TRUE would move it away from the remembered
  // choice.
  return FALSE;
}

void CZFirstTimeAdminDialog::OnChoice() {
  if (IsDlgButtonChecked(kFirstChoiceId) == BST_CHECKED || IsDlgButtonChecked(kSecondChoiceId) == BST_CHECKED)
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
}

void CZFirstTimeAdminDialog::OnOK() {
  // Read from the buttons again, because OnChoice enables OK without updating the member.
  choice = IsDlgButtonChecked(kFirstChoiceId) == BST_CHECKED    ? kEditingExperienceClassic
           : IsDlgButtonChecked(kSecondChoiceId) == BST_CHECKED ? kEditingExperienceSimple
                                                                : kEditingExperienceUnchosen;
  pl::AppProfile().WriteProfileInt(kPreferences, kRememberedChoice, choice);
  CorvelDialog::OnOK();
}

void CZFirstTimeAdminDialog::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }
