#include "media/bookmarks/delete_bookmarks_dialog.h"

#include "foundation/config/app_folders.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "media/bookmarks/bookmarks_folder.h"
#include "platform/commctrl/tree_kit.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kDeleteBookmarksHelpTopic = 0x20000 + CZFavoritesDeleteDialog::kTemplate;

}  // namespace

CZFavoritesDeleteDialog::CZFavoritesDeleteDialog(CWnd* parent) : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

BOOL CZFavoritesDeleteDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  RECT place{};
  if (CWnd* placeholder = GetDlgItem(kTreePlace)) placeholder->GetWindowRect(&place);
  const int width = place.right - place.left;
  if (tree_.CreateAt(this, kTreePlace, kTreeId)) {
    tree_.SetColumns({kNameColumnWidth, (width - kNameColumnWidth) / 2 + 80},
                     {CString(LookupLocalizedString(u"favorites/quilloryBookmarks")),
                      CString(LookupLocalizedString(u"favorites/bookmarksURL"))});
  }
  FillTree();
  return TRUE;
}

void CZFavoritesDeleteDialog::FillTree() {
  if (!tree_.m_hWnd) return;
  const std::vector<int> selected = tree_.SelectedRows();
  const int remembered = selected.empty() ? 0 : selected.front();
  tree_.ClearRows();
  paths_.clear();
  const CString title = LookupLocalizedString(u"favorites/quilloryBookmarks");
  std::vector<FavoritesEntry> entries;
  if (ListFavoritesFolder(GetFavoritesFolder(), entries)) {
    for (const FavoritesEntry& entry : entries) {
      if (!entry.folder || entry.displayName != title) continue;
      AddEntries(entry.path, 0);
      break;
    }
  }
  if (tree_.GetCount() == 0) return;
  const int row = remembered > 0 ? remembered - 1 : 0;
  tree_.SelectItem(-1, FALSE);
  tree_.SelectItem(row, TRUE);
  tree_.SetCaretIndex(row);
}

void CZFavoritesDeleteDialog::AddEntries(const CString& folder, int level) {
  std::vector<FavoritesEntry> entries;
  if (!ListFavoritesFolder(folder, entries)) return;
  for (const FavoritesEntry& entry : entries) {
    if (entry.folder) {
      tree_.AddRow(entry.displayName, level, 0, kFolderClosedImage);
      paths_.push_back(entry.path);
      AddEntries(entry.path, level + 1);
      continue;
    }
    const int row = tree_.AddRow(entry.displayName, level, 0, kBookmarkImage);
    CString address;
    if (entry.path.Find(u".url", 1) < 0 || FAILED(GetInternetShortcutURL(entry.path, address))) address = entry.path;
    tree_.SetCell(row, 1, address);
    paths_.push_back(entry.path);
  }
}

void CZFavoritesDeleteDialog::DeleteSelected() {
  const std::vector<int> selected = tree_.SelectedRows();
  if (selected.empty() || selected.front() >= static_cast<int>(paths_.size())) return;
  const CString path = paths_[static_cast<size_t>(selected.front())];
  if (path.IsEmpty()) return;
  DeleteFileOrFolder(path);
  FillTree();
  if (tree_.GetCount() <= 1) {
    if (CWnd* button = GetDlgItem(kDeleteButton)) button->EnableWindow(FALSE);
  }
}

void CZFavoritesDeleteDialog::OnOK() { DeleteSelected(); }

BOOL CZFavoritesDeleteDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kTreeId && (code == kTreeKitToggle || code == kTreeKitDoubleClick)) {
    ToggleFolderRow(tree_);
    return TRUE;
  }
  if (id == kDeleteButton && code == BN_CLICKED) {
    DeleteSelected();
    return TRUE;
  }
  if (id == kHelpButton && code == BN_CLICKED) {
    ShowDialogHelp(kDeleteBookmarksHelpTopic, kHelpContextCommand);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}
