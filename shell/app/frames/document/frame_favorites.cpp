/*
 * Maps a menu command to a favorite's file through the installed hooks, then to an address by the
 * file's extension, with an empty string meaning no favorite at either step.
 */
#include "shell/app/frames/document/frame_favorites.h"

#include "foundation/config/app_folders.h"

FrameFavoritesHooks& GetFrameFavoritesHooks() {
  static FrameFavoritesHooks hooks;
  return hooks;
}

namespace {

CString FavoriteFileOf(UINT commandId) {
  const FrameFavoritesHooks& hooks = GetFrameFavoritesHooks();
  // Both ends belong to the range: 40000 and 42999 reach the hook, 43000 does not.
  if (commandId < kFirstFavoriteCommand || commandId > kLastFavoriteCommand || !hooks.favoriteFile) return CString();
  return hooks.favoriteFile(commandId);
}

bool HasFavoriteExtension(const CString& path, const char16_t* extension) {
  const CString wanted(extension);
  // The path must be longer than the extension, so a bare ".url" fails while "a.URL" passes.
  return path.GetLength() > wanted.GetLength() && path.Right(wanted.GetLength()).CompareNoCase(wanted) == 0;
}

}  // namespace

bool IsFavoriteCommand(UINT commandId) { return !FavoriteFileOf(commandId).IsEmpty(); }

CString FavoriteAddress(UINT commandId) {
  const CString file = FavoriteFileOf(commandId);
  if (HasFavoriteExtension(file, u".url")) {
    const FrameFavoritesHooks& hooks = GetFrameFavoritesHooks();
    return hooks.internetShortcutAddress ? hooks.internetShortcutAddress(file) : CString();
  }
  if (HasFavoriteExtension(file, u".lnk")) return ResolveShortcutPath(file);
  return CString();
}
