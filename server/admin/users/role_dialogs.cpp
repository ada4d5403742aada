/*
 * Lets the user pick one role from a list, and in the derived dialog also type the name of a new
 * role. List rows carry the role's index as item data, through which OnSelChange finds the
 * description. OnOK copies the results into members, and the two Run functions hand them out after
 * the modal loop has ended with OK.
 */
#include "server/admin/users/role_dialogs.h"

#include "foundation/strings/string_tables.h"
#include "server/admin/records/group_settings.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kRoleDialogHelpBase = 0x20000;

}  // namespace

ChangeUsersRoleDialog::ChangeUsersRoleDialog(UINT templateId, const OwnedItems<CZGroupSettings>& roles,
                                             const CString& currentName, bool includeCurrent)
    : CorvelDialog(templateId, ActiveWindowOr(nullptr)),
      templateId_(templateId),
      roles_(roles),
      currentName_(currentName),
      includeCurrent_(includeCurrent) {}

BOOL ChangeUsersRoleDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  list_.SubclassWindow(::GetDlgItem(m_hWnd, kRoleList));
  int remembered = -1;
  for (size_t i = 0; i < roles_.size(); ++i) {
    const CString& name = roles_[i]->GetName();
    const bool current = name == currentName_;
    // Leaving a role out makes row and index differ: of Admins, Writers and Readers without
    // Writers, Readers is at index 2 but is the second row.
    if (current && !includeCurrent_) continue;
    const int item = list_.AddString(name);
    list_.SetItemData(item, i);
    if (current) remembered = static_cast<int>(i);
  }
  // The row is looked up after the list is filled, when its position is final. With no role to
  // preselect, OK stays disabled until one is picked.
  if (remembered >= 0) {
    for (int item = 0; item < list_.GetCount(); ++item)
      if (static_cast<int>(list_.GetItemData(item)) == remembered) list_.SetCurSel(item);
  } else {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
  }
  OnSelChange();
  return TRUE;
}

void ChangeUsersRoleDialog::OnSelChange() {
  const int item = list_.GetCurSel();
  if (item < 0) {
    SetDlgItemText(kDescription, u"");
    return;
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
  const auto index = static_cast<size_t>(list_.GetItemData(item));
  SetDlgItemText(kDescription, index < roles_.size() ? roles_[index]->group_description : CString());
}

void ChangeUsersRoleDialog::OnOK() {
  const int item = list_.GetCurSel();
  if (item < 0) return;
  // The text is read before the base class closes the dialog, since the list goes with the window.
  list_.GetText(item, chosenName_);
  CorvelDialog::OnOK();
}

BOOL ChangeUsersRoleDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kRoleList && HIWORD(wParam) == LBN_SELCHANGE) {
    OnSelChange();
    return TRUE;
  }
  if (LOWORD(wParam) == kHelpButton && HIWORD(wParam) == BN_CLICKED) {
    // The help number follows from the template: 108 gives 131180, and the new role dialog gets
    // its own.
    ShowDialogHelp(templateId_ + kRoleDialogHelpBase, kHelpContextCommand);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

NewRoleDialog::NewRoleDialog(const OwnedItems<CZGroupSettings>& roles, const CString& selectedName)
    : ChangeUsersRoleDialog(kNewRoleTemplate, roles, selectedName, true) {}

BOOL NewRoleDialog::OnInitDialog() {
  ChangeUsersRoleDialog::OnInitDialog();
  CString text;
  SetDlgItemText(kNameBox, GetLocalizedString(text, u"AdminDialog/new group name"));
  // The first role stays what it is: no role starts from its rights.
  for (int item = 0; item < list_.GetCount(); ++item) {
    // The first role is found by its index, not by its row. Deleting shifts the later rows, so the
    // loop stops there.
    if (list_.GetItemData(item) == 0) {
      list_.DeleteString(static_cast<UINT>(item));
      break;
    }
  }
  // Nothing is selected if the first role was the selected one or the name matched no role. The
  // base class may have disabled OK, so it is enabled along with the new selection.
  if (list_.GetCurSel() < 0) {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
    list_.SetCurSel(0);
  }
  OnSelChange();
  // The proposed name is there to be typed over.
  if (CWnd* name = GetDlgItem(kNameBox)) {
    name->SetFocus();
    name->SendMessage(EM_SETSEL, 0, -1);
    // FALSE tells the dialog manager to leave the focus where it was just set.
    return FALSE;
  }
  return TRUE;
}

void NewRoleDialog::OnOK() {
  // The name is checked before the base class runs, so an empty one leaves the dialog open.
  GetDlgItemText(kNameBox, typedName_);
  if (typedName_.IsEmpty()) {
    LocalizedMessageBox(u"AdminDialog/must enter group name", 0);
    return;
  }
  ChangeUsersRoleDialog::OnOK();
}

bool RunChangeUsersRoleDialog(const OwnedItems<CZGroupSettings>& roles, const CString& currentName, bool includeCurrent,
                              CString& chosen) {
  ChangeUsersRoleDialog dialog(ChangeUsersRoleDialog::kTemplate, roles, currentName, includeCurrent);
  // On any other ending the caller's string is left untouched.
  if (dialog.DoModal() != IDOK) return false;
  chosen = dialog.ChosenName();
  return true;
}

bool RunNewRoleDialog(const OwnedItems<CZGroupSettings>& roles, const CString& selectedName, CString& newName,
                      CString& baseName) {
  NewRoleDialog dialog(roles, selectedName);
  if (dialog.DoModal() != IDOK) return false;
  newName = dialog.TypedName();
  baseName = dialog.ChosenName();
  return true;
}
