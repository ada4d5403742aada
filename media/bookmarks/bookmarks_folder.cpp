/*
 * Works out where the bookmarks folder lies, makes it when needed, and supplies the name, path and
 * tree helpers the bookmark dialogs share. The path is built afresh from the Favorites folder on
 * each call and nothing is cached here, so a folder removed in between is noticed.
 */
#include "media/bookmarks/bookmarks_folder.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/config/app_folders.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/native_path.h"
#include "server/admin/users/user_tree_list.h"

namespace {

// create_directories reports false for a folder already there, so made only tells whether it was
// new. Success is judged by is_directory instead.
bool MakeFolders(const CString& path, bool& made) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kLexical, native) != 0) return false;
  std::error_code error;
  made = std::filesystem::create_directories(native, error);
  return std::filesystem::is_directory(native, error);
}

}  // namespace

CString BookmarksFolderPath(bool createDataFolder) {
  const CString favorites = GetFavoritesFolder(createDataFolder);
  if (favorites.IsEmpty()) return CString();
  return WithBackslash(favorites) + LookupLocalizedString(u"favorites/quilloryBookmarks") + u"\\";
}

int EnsureBookmarksFolder() {
  const CString folder = BookmarksFolderPath(true);
  bool made = false;
  if (folder.IsEmpty() || !MakeFolders(folder, made)) return 1;
  return made ? 0 : 1;
}

bool BookmarksFolderExists() {
  const CString folder = BookmarksFolderPath();
  std::string native;
  std::error_code error;
  // An empty path must be ruled out first, as it means there is no Favorites folder to look in.
  return !folder.IsEmpty() && pl::ToNative(folder.View(), pl::PathLookup::kExisting, native) == 0 &&
         std::filesystem::is_directory(native, error);
}

bool HasInvalidBookmarkCharacter(const CString& name) { return name.FindOneOf(u"/\\:*?\"<>|") >= 0; }

CString WithBackslash(const CString& path) {
  return !path.IsEmpty() && path[path.GetLength() - 1] == u'\\' ? path : path + u"\\";
}

void ToggleFolderRow(UserTreeList& tree) {
  const int row = tree.GetCaretIndex();
  // Bookmark rows have no open state; toggling one would give it a folder picture.
  if (row < 0 || row >= tree.GetCount() || tree.GetImage(row) == kBookmarkImage) return;
  const bool open = !tree.IsExpanded(row);
  tree.Expand(row, open);
  tree.SetImage(row, open ? kFolderOpenImage : kFolderClosedImage);
}
