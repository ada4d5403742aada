/*
 * Lets the user pick a folder from a tree and writes the browsed page there as a .url shortcut.
 * The constructor makes the bookmarks folder, OnInitDialog builds the tree control, and FillTree
 * adds the rows together with paths_. Row n of the tree and paths_[n] must describe the same
 * folder, since OnOK and OnNewFolder turn the selected row into a path by that index. OnOK leaves
 * the dialog open until a shortcut has been written.
 */
#include "media/bookmarks/add_bookmark_dialog.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "media/bookmarks/bookmarks_folder.h"
#include "media/bookmarks/new_folder_dialog.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/fs/native_path.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The topic follows the template number: 0x20000 + 14034 = 145106.
constexpr DWORD kAddBookmarkHelpTopic = 0x20000 + CZAddToBookmarksDialog::kTemplate;

// Makes one level only, so the parent has to exist. Failures are swallowed by the error code
// rather than thrown; the caller refills the tree, which then shows what is really on disk.
void MakeFolder(const CString& path) {
  std::string native;
  std::error_code error;
  if (pl::ToNative(path.View(), pl::PathLookup::kLexical, native) == 0)
    std::filesystem::create_directory(native, error);
}

}  // namespace

CZAddToBookmarksDialog::CZAddToBookmarksDialog(CWnd* parent, const CString& initialName, const CString& address)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), name(initialName), address_(address) {
  EnsureBookmarksFolder();
}

BOOL CZAddToBookmarksDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  RECT place{};
  if (CWnd* placeholder = GetDlgItem(kTreePlace)) placeholder->GetWindowRect(&place);
  if (tree_.CreateAt(this, kTreePlace, kTreeId)) tree_.SetColumns({place.right - place.left - 5}, {CString()});
  SetDlgItemText(kNameEdit, name);
  // Called for its effect on the dialog, not for its result: the dialog test finds OK disabled
  // while the name is blank.
  ReadTrimmedName(*this, kNameEdit);
  FillTree();
  return TRUE;
}

// Rebuilds rows and paths_ from disk, so it can run again after a folder was added. The selection
// goes back to row 0, the bookmarks folder.
void CZAddToBookmarksDialog::FillTree() {
  if (!tree_.m_hWnd) return;
  tree_.ClearRows();
  paths_.clear();
  const CString title = LookupLocalizedString(u"favorites/quilloryBookmarks");
  // The built path is the fallback; a folder of that title in the Favorites listing replaces it
  // with the path the listing reports.
  CString root = BookmarksFolderPath();
  std::vector<FavoritesEntry> entries;
  if (ListFavoritesFolder(GetFavoritesFolder(), entries)) {
    for (const FavoritesEntry& entry : entries) {
      if (entry.folder && entry.displayName == title) root = entry.path;
    }
  }
  tree_.AddRow(title, 0, 0, kFolderClosedImage);
  paths_.push_back(root);
  AddSubfolders(root, 1);
  // Clears the selection first, because SelectedRow takes the first selected row it is given.
  tree_.SelectItem(-1, FALSE);
  tree_.SelectItem(0, TRUE);
  tree_.SetCaretIndex(0);
}

// Walks depth first, so children follow their parent directly. With Docs holding Inner, the rows
// are the root at level 0, Docs at level 1 and Inner at level 2. AddRow and push_back must stay
// paired and come before the recursive call, or the indexes drift apart.
void CZAddToBookmarksDialog::AddSubfolders(const CString& folder, int level) {
  std::vector<FavoritesEntry> entries;
  if (!ListFavoritesFolder(folder, entries)) return;
  for (const FavoritesEntry& entry : entries) {
    if (!entry.folder) continue;
    tree_.AddRow(entry.displayName, level, 0, kFolderClosedImage);
    paths_.push_back(entry.path);
    AddSubfolders(entry.path, level + 1);
  }
}

int CZAddToBookmarksDialog::SelectedRow() const {
  const std::vector<int> rows = tree_.SelectedRows();
  // Without a selection the bookmark or new folder goes to row 0, the bookmarks folder itself.
  return rows.empty() ? 0 : rows.front();
}

void CZAddToBookmarksDialog::OnOK() {
  name = ReadTrimmedName(*this, kNameEdit);
  if (name.IsEmpty()) return;
  if (HasInvalidBookmarkCharacter(name)) {
    LocalizedMessageBox(u"favorites/bookmarkInvalid", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The folder may have vanished while the dialog was open, so it is made again before the file is
  // written.
  EnsureBookmarksFolder();
  // The cut comes before the file name is built, so the exists check and the save see the same
  // name: 130 characters become 100, then ".url" is added.
  if (name.GetLength() > kMaxNameLength) name = name.Left(kMaxNameLength);
  const int row = SelectedRow();
  const CString folder = row < static_cast<int>(paths_.size()) ? paths_[static_cast<size_t>(row)] : CString();
  const CString file = WithBackslash(folder) + name + u".url";
  // Anything but Yes returns to the open dialog, where the user can change the name.
  if (FileExists(file) && LocalizedMessageBox(u"bookmarks/bookmarkExistsWarning", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Nothing written (no address, a folder that cannot be written) keeps the
  // dialog so that the user can choose another folder.
  if (FAILED(SaveInternetShortcut(file, address_))) {
    LocalizedMessageBox(u"bookmarks/cannotCreateBookmark", MB_OK | MB_ICONSTOP);
    return;
  }
  // Set only once the shortcut is written, so a cancelled dialog leaves it empty.
  savedFile_ = file;
  CorvelDialog::OnOK();
}

void CZAddToBookmarksDialog::OnNewFolder() {
  CZNewFolderDialog dialog(this, tree_);
  if (dialog.DoModal() != IDOK) return;
  EnsureBookmarksFolder();
  // EnsureBookmarksFolder returns 1 both for a folder already there and for one it could not make,
  // so only this check tells the two apart.
  if (!BookmarksFolderExists()) {
    LocalizedMessageBox(u"bookmarks/cannotCreateFolder", MB_OK | MB_ICONSTOP);
    return;
  }
  const int row = SelectedRow();
  if (row < static_cast<int>(paths_.size())) MakeFolder(WithBackslash(paths_[static_cast<size_t>(row)]) + dialog.name);
  FillTree();
}

BOOL CZAddToBookmarksDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kNameEdit && code == EN_CHANGE) {
    ReadTrimmedName(*this, kNameEdit);
    return TRUE;
  }
  if (id == kTreeId && (code == kTreeKitToggle || code == kTreeKitDoubleClick)) {
    ToggleFolderRow(tree_);
    return TRUE;
  }
  if (id == kNewFolderButton && code == BN_CLICKED) {
    OnNewFolder();
    return TRUE;
  }
  if (id == kHelpButton && code == BN_CLICKED) {
    ShowDialogHelp(kAddBookmarkHelpTopic, kHelpContextCommand);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}
