/*
 * Lists the bookmarks, subfolders and other files of the bookmarks folder and deletes the selected
 * one from disk. FillTree finds the folder in the Favorites listing and AddEntries walks it,
 * adding one entry to paths_ for each tree row. DeleteSelected uses that shared index to find the
 * path, deletes it and fills the tree again, so rows and paths_ must be changed together. Both the
 * Delete button and OK lead there.
 */
#include "media/bookmarks/delete_bookmarks_dialog.h"

#include <algorithm>

#include "foundation/config/app_folders.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "media/bookmarks/bookmarks_folder.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/fs/file_find.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kDeleteBookmarksHelpTopic = 0x20000 + CZFavoritesDeleteDialog::kTemplate;

// The folder's files other than Internet shortcuts, which the Favorites
// listing leaves out but a user may delete too.
std::vector<CString> OtherFiles(const CString& folder) {
  std::vector<CString> files;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(WithBackslash(folder) + u"*", &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    const CString name(found.cFileName);
    // Also skips "." and "..", which the search reports as directories. The continue goes on to
    // FindNextFileW in the loop condition.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // Only names with something before the extension count as shortcuts: "a.url" is left out here,
    // while a file called just ".url" is listed.
    if (name.GetLength() > 4 && name.Right(4).CompareNoCase(u".url") == 0) continue;
    files.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  // The search promises no order, so the names are sorted without regard to case.
  std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  return files;
}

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
  // Read before ClearRows, which would lose the selection.
  const std::vector<int> selected = tree_.SelectedRows();
  const int remembered = selected.empty() ? 0 : selected.front();
  tree_.ClearRows();
  paths_.clear();
  const CString title = LookupLocalizedString(u"favorites/quilloryBookmarks");
  std::vector<FavoritesEntry> entries;
  if (ListFavoritesFolder(GetFavoritesFolder(), entries)) {
    for (const FavoritesEntry& entry : entries) {
      if (!entry.folder || entry.displayName != title) continue;
      // The contents start at level 0 and the bookmarks folder gets no row, so it cannot be picked
      // for deletion.
      AddEntries(entry.path, 0);
      break;
    }
  }
  if (tree_.GetCount() == 0) return;
  // Moves to the row above the deleted one: after row 2 is deleted, row 1 is selected. Row 0 stays
  // row 0, which also covers the first fill, when nothing is selected yet.
  const int row = remembered > 0 ? remembered - 1 : 0;
  tree_.SelectItem(-1, FALSE);
  tree_.SelectItem(row, TRUE);
  tree_.SetCaretIndex(row);
}

// Adds shortcuts and subfolders first, each subfolder followed by its contents, then the remaining
// files of this folder. Every AddRow needs its push_back, and a folder's must come before the
// recursion, or DeleteSelected would delete a different item than the one selected.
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
    // A shortcut whose address cannot be read shows its path instead, so that the second column
    // still identifies it.
    if (entry.path.Find(u".url", 1) < 0 || FAILED(GetInternetShortcutURL(entry.path, address))) address = entry.path;
    tree_.SetCell(row, 1, address);
    paths_.push_back(entry.path);
  }
  for (const CString& name : OtherFiles(folder)) {
    const CString path = WithBackslash(folder) + name;
    const int row = tree_.AddRow(name, level, 0, kBookmarkImage);
    const CString target = ResolveShortcutPath(path);
    // A file that resolves to no target, such as a plain text file, shows its own path.
    tree_.SetCell(row, 1, target.IsEmpty() ? path : target);
    paths_.push_back(path);
  }
}

void CZFavoritesDeleteDialog::DeleteSelected() {
  const std::vector<int> selected = tree_.SelectedRows();
  if (selected.empty() || selected.front() >= static_cast<int>(paths_.size())) return;
  // A copy, because FillTree clears paths_ before it builds the new list.
  const CString path = paths_[static_cast<size_t>(selected.front())];
  if (path.IsEmpty()) return;
  DeleteFileOrFolder(path);
  // Runs whether or not the deletion worked, so an item that could not be deleted appears again.
  FillTree();
  if (tree_.GetCount() <= 1) {
    if (CWnd* button = GetDlgItem(kDeleteButton)) button->EnableWindow(FALSE);
  }
}

// Does not call the base class, so OK deletes one item and the dialog stays open; Cancel closes
// it.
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
