/*
 * Runs one text-entry dialog in two layouts: the index dialog only passes its own template and
 * edit ids to the address dialog's protected constructor. A caller may set value beforehand;
 * OnInitDialog shows it and OnOK stores the edited text back in it.
 */
#include "server/admin/site_pages/list_entry_dialogs.h"

#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kEntryDialogHelpBase = 0x20000;

}  // namespace

AdminAddURLDialog::AdminAddURLDialog(CWnd* parent) : AdminAddURLDialog(parent, kTemplate, kValueEdit) {}

AdminAddURLDialog::AdminAddURLDialog(CWnd* parent, UINT templateId, int editId)
    : CorvelDialog(templateId, ActiveWindowOr(parent)), templateId_(templateId), editId_(editId) {}

BOOL AdminAddURLDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetDlgItemText(editId_, value);
  HWND edit = ::GetDlgItem(m_hWnd, editId_);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  ::SetFocus(edit);
  // FALSE keeps the focus set above; TRUE would let the system move it to the default control.
  return FALSE;
}

void AdminAddURLDialog::OnOK() {
  GetDlgItemText(editId_, value);
  CorvelDialog::OnOK();
}

BOOL AdminAddURLDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kHelpButton && HIWORD(wParam) == BN_CLICKED) {
    ShowDialogHelp(kEntryDialogHelpBase + templateId_, kHelpContextCommand);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

AdminAddIndexDialog::AdminAddIndexDialog(CWnd* parent) : AdminAddURLDialog(parent, kTemplate, kValueEdit) {}
