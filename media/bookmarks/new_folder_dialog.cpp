/*
 * Runs the naming of a new bookmark folder: each change of the name edit turns OK on or off, and
 * OK reads the edit again and tests the name before the dialog closes. The tree is held by
 * reference and only read, so it must outlive the dialog, and nothing here adds the folder row.
 */
#include "media/bookmarks/new_folder_dialog.h"

#include "foundation/strings/string_tables.h"
#include "media/bookmarks/bookmarks_folder.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kNewFolderHelpTopic = 0x20000 + CZNewFolderDialog::kTemplate;

}  // namespace

CString ReadTrimmedName(CDialog& dialog, int editId) {
  CString text;
  dialog.GetDlgItemText(editId, text);
  text.Trim();
  if (CWnd* ok = dialog.GetDlgItem(IDOK)) ok->EnableWindow(!text.IsEmpty());
  return text;
}

CZNewFolderDialog::CZNewFolderDialog(CWnd* parent, UserTreeList& tree)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), tree_(tree) {}

// The tree is a flat list of rows, so the rows below the selected one belong to it while their
// level is deeper. With the selection at level 1, level 2 rows are compared, level 3 rows skipped,
// and the next level 1 row ends the search.
bool CZNewFolderDialog::SiblingHasName(const CString& candidate) const {
  const std::vector<int> selected = tree_.SelectedRows();
  if (selected.empty()) return false;
  const int row = selected.front();
  const int level = tree_.GetLevel(row);
  for (int next = row + 1; next < tree_.GetCount() && tree_.GetLevel(next) > level; ++next) {
    if (tree_.GetLevel(next) == level + 1 && tree_.CellText(next, 0) == candidate) return true;
  }
  return false;
}

void CZNewFolderDialog::OnOK() {
  // The member is overwritten before the tests, so after a refusal it holds the refused text.
  name = ReadTrimmedName(*this, kNameEdit);
  if (name.IsEmpty()) return;
  if (HasInvalidBookmarkCharacter(name)) {
    LocalizedMessageBox(u"favorites/folderInvalid", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (SiblingHasName(name)) {
    LocalizedMessageBox(u"favorites/folderExists", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CorvelDialog::OnOK();
}

BOOL CZNewFolderDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kNameEdit && HIWORD(wParam) == EN_CHANGE) {
    ReadTrimmedName(*this, kNameEdit);
    return TRUE;
  }
  if (LOWORD(wParam) == kHelpButton && HIWORD(wParam) == BN_CLICKED) {
    ShowDialogHelp(kNewFolderHelpTopic, kHelpContextCommand);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}
