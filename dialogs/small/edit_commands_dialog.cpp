/*
 * Shows the user's commands in a one-column list where names are edited in place and selected rows
 * are deleted. Names come from a source registered through SetUserCommandNamesSource, which has to
 * be set before the dialog opens. A finished edit passes through AcceptRename, which moves the
 * command's page at once, and deletion also acts on the files directly, so cancelling the dialog
 * takes nothing back.
 */
#include "dialogs/small/edit_commands_dialog.h"

#include <vector>

#include "dialogs/small/command_list_files.h"
#include "platform/afx/common_ctrls.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/form_keys.h"

namespace {

constexpr DWORD kEditCommandsHelpTopic = 139092;
constexpr UINT kForbiddenNameCharsText = 10403;
constexpr UINT kBadNameText = 15754;
constexpr UINT kReplaceCommandText = 3028;
constexpr UINT kRenameFailedText = 3030;
constexpr UINT kConfirmDeleteText = 3027;
constexpr UINT kDeleteFailedText = 3029;
constexpr WPARAM kEnterKey = 13;
constexpr WPARAM kEscapeKey = 27;

UserCommandNamesSource& CommandNamesSource() {
  static UserCommandNamesSource source = nullptr;
  return source;
}

}  // namespace

void SetUserCommandNamesSource(UserCommandNamesSource source) { CommandNamesSource() = source; }

BEGIN_MESSAGE_MAP(EditCommands, CorvelDialog)
ON_NOTIFY(LVN_ENDLABELEDITW, EditCommands::kList, OnEndLabelEdit)
ON_COMMAND(EditCommands::kDelete, OnDelete)
ON_COMMAND(EditCommands::kHelp, OnHelpButton)
END_MESSAGE_MAP()

EditCommands::EditCommands(CWnd* parent) : CorvelDialog(kTemplate, parent) {}

BOOL EditCommands::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // The rectangle is in dialog units, 150 wide and 146 high, and MapDialogRect turns it into
  // pixels for the dialog's font before the list is created.
  RECT area{7, 7, 157, 153};
  MapDialogRect(&area);
  list_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
               area, this, kList);
  list_.SetNotifyEndEdit(TRUE);
  list_.deleteRows = FALSE;
  RECT client{};
  list_.GetClientRect(&client);
  list_.InsertColumn(0, u"", LVCFMT_LEFT, client.right - client.left);
  CStringArray names;
  // Without a registered source the list simply stays empty.
  if (const UserCommandNamesSource source = CommandNamesSource()) source(names);
  for (int i = 0; i < names.GetSize(); ++i) list_.InsertRow(i, names[i]);
  FitColumn();
  if (list_.GetItemCount() > 0) list_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

// The client width shrinks when a vertical scroll bar appears and grows when it goes, so the
// column is fitted again after rows are added or deleted.
void EditCommands::FitColumn() {
  RECT client{};
  list_.GetClientRect(&client);
  list_.SetColumnWidth(0, client.right - client.left);
}

// Trims the name in place, then checks from cheapest to final: unchanged, badly formed, already
// taken, and last the move of the file itself. The row still shows the old name at this point,
// which is where oldName comes from.
bool EditCommands::AcceptRename(int row, CString& name) {
  const CString oldName = list_.GetItemText(row, 0);
  name.Trim();
  if (name == oldName) return true;
  CString forbidden;
  forbidden.LoadString(kForbiddenNameCharsText);
  if (name.IsEmpty() || (!forbidden.IsEmpty() && name.FindOneOf(forbidden) >= 0)) {
    AppMessageBoxId(this, kBadNameText, MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
  }
  // A change of case alone, such as "Alpha" to "alpha", is not treated as a clash, because the
  // page found under the new name may be the command's own.
  const bool replace = name.CompareNoCase(oldName) != 0 && UserCommandExists(name);
  if (replace && AppMessageBoxId(this, kReplaceCommandText, MB_YESNO | MB_ICONQUESTION, 0) != IDYES) return false;
  if (!RenameUserCommand(oldName, name, replace)) {
    AppMessageBoxId(this, kRenameFailedText, MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
  }
  return true;
}

void EditCommands::OnEndLabelEdit(NMHDR* head, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFOW*>(head);
  *result = 0;
  // The text is null when the edit was cancelled, and the zero result set above leaves the row as
  // it was.
  if (!info->item.pszText) return;
  CString name(info->item.pszText);
  if (!AcceptRename(info->item.iItem, name)) return;
  // The buffer size counts the terminating zero, so a buffer of 260 has room for 259 characters.
  const int room = info->item.cchTextMax - 1;
  if (name.GetLength() > room) return;
  // The trimmed name goes back into the control's buffer, so a typed "  Delta " is shown as
  // "Delta".
  std::copy_n(name.GetString(), name.GetLength(), info->item.pszText);
  info->item.pszText[name.GetLength()] = u'\0';
  *result = 1;
}

void EditCommands::OnDelete() {
  if (list_.GetSelectedCount() == 0) return;
  if (AppMessageBoxId(this, kConfirmDeleteText, MB_YESNO | MB_ICONQUESTION, 0) != IDYES) return;
  // An open edit is ended before its row can be deleted.
  list_.EndEdit(FALSE, TRUE);
  std::vector<int> removed;
  // Rows are only noted in this loop, since deleting one here would shift the indexes the search
  // continues from.
  for (int row = list_.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list_.GetNextItem(row, LVNI_SELECTED)) {
    const CString name = list_.GetItemText(row, 0);
    // A command that has no page skips the file step and just loses its row.
    if (UserCommandExists(name) && !DeleteUserCommand(name)) {
      AppMessageBoxId(this, kDeleteFailedText, MB_OK | MB_ICONEXCLAMATION, 0);
      continue;
    }
    removed.push_back(row);
  }
  // Deleting from the last row up keeps the remaining indexes valid: with rows 0 and 2, removing 0
  // first would turn row 2 into row 1.
  for (auto row = removed.rbegin(); row != removed.rend(); ++row) list_.DeleteItem(*row);
  FitColumn();
}

void EditCommands::OnHelpButton() { ShowDialogHelp(kEditCommandsHelpTopic, kHelpContextCommand); }

BOOL EditCommands::PreTranslateMessage(MSG* msg) {
  // Enter and Escape end an open name edit, never the dialog.
  if (msg->message == WM_KEYDOWN && (msg->wParam == kEnterKey || msg->wParam == kEscapeKey) && list_.IsEditing() &&
      !IsEditWindow(::GetFocus())) {
    SetFocus();
    return TRUE;
  }
  return CorvelDialog::PreTranslateMessage(msg);
}
