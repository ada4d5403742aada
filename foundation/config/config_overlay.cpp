/*
 * Translates between paths in the program's configuration folder and their copies in the data
 * folders. A path is first brought to one comparable form, then cut to the part after the
 * configuration folder, and that part is appended to the user's or all users' folder.
 * GetConfigurationRelativePath is the gate for this mapping, as it fails when the overlay is off.
 * The folder test and the code page question do not depend on that switch.
 */
#include "foundation/config/config_overlay.h"

#include "foundation/config/app_folders.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/files/file_names.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/chartype.h"
#include "platform/fs/native_path.h"
#include "platform/fs/win_path.h"

namespace {

// The path as the overlay compares it: full, "." and ".." resolved, and in
// the one Windows form the program names each native folder by (a path of
// this system's own form, from "/", becomes it too), so that the overlay
// maps what the path names, and only that.
CString ResolvedPath(const CString& path) {
  pl::WinPath full;
  // An empty path, or one that cannot be made full, is compared as it was written.
  if (path.IsEmpty() || pl::GetFullPath(path.View(), full) != 0) return path;
  std::u16string windows = full.ToString();
  std::string native;
  // Going to the native name and back gives different spellings of one place the same form. If
  // either step yields nothing, the full Windows form is kept.
  if (pl::ToNative(full, pl::PathLookup::kLexical, native) == 0) {
    const std::u16string canonical = pl::FromNative(native);
    if (!canonical.empty()) windows = canonical;
  }
  // Puts back a trailing separator the steps above may have dropped, so a folder named with one
  // still matches a prefix ending in one. Either slash in the input counts, and a second backslash
  // is not added.
  const char16_t last = path[path.GetLength() - 1];
  if ((last == u'\\' || last == u'/') && !windows.empty() && windows.back() != u'\\') windows += u'\\';
  return CString(windows);
}

const CString& ConfigurationFolder() {
  // Worked out at the first call and kept for the rest of the run, so a later change of the folder
  // would not be noticed.
  static const CString folder = ResolvedPath(GetAppConfigurationFolder());
  return folder;
}

bool StartsWithFolder(const CString& path, const CString& folder) {
  // An empty folder must match nothing, as otherwise every path would begin with it.
  return !folder.IsEmpty() && path.GetLength() >= folder.GetLength() &&
         pl::CompareNoCase(path.View().substr(0, folder.GetLength()), folder.View()) == 0;
}

}  // namespace

bool IsConfigurationOverlayActive() { return NeighbourIsMultiUserConfiguration(); }

bool GetConfigurationRelativePath(const CString& path, CString& relative) {
  relative.Empty();
  if (!IsConfigurationOverlayActive()) return false;
  const CString resolved = ResolvedPath(path);
  if (!StartsWithFolder(resolved, ConfigurationFolder())) return false;
  relative = resolved.Mid(ConfigurationFolder().GetLength());
  // The result starts without a backslash whether or not the folder's name ends in one, so it can
  // be appended to a data folder. The configuration folder itself gives an empty part and true.
  relative.TrimLeft(u'\\');
  return true;
}

bool MapToUserConfigurationPath(const CString& path, CString& userPath, CString& relative, bool mustExist) {
  userPath.Empty();
  relative.Empty();
  CString inside;
  CString userFolder;
  if (!GetConfigurationRelativePath(path, inside)) return false;
  // Only lookups of existing copies stop at deleted names. A caller about to create the file again
  // still needs its path.
  if (mustExist && IsDeletedConfigurationFile(inside)) return false;
  if (!NeighbourGetUserDataFolder(userFolder)) return false;
  userPath = userFolder + inside;
  relative = inside;
  // Without mustExist the answer is the user's path, and the disk is not asked.
  if (!mustExist || FileExists(userPath)) return true;
  CString allUsersFolder;
  if (!NeighbourGetAllUsersDataFolder(allUsersFolder)) return false;
  userPath = allUsersFolder + inside;
  // On false userPath may still hold the last path tried, so callers have to go by the return
  // value.
  return FileExists(userPath);
}

bool GetUserConfigurationPath(const CString& path, CString& userPath, bool mustExist) {
  CString relative;
  return MapToUserConfigurationPath(path, userPath, relative, mustExist);
}

bool IsInAppConfigurationFolder(const CString& path) {
  // Compares directly instead of asking for the relative path, which would fail with the overlay
  // off.
  return StartsWithFolder(ResolvedPath(path), ConfigurationFolder());
}

BOOL GetConfigurationFileCodePage(const CString& path) {
  if (IsInAppConfigurationFolder(path)) return TRUE;
  CString userFolder;
  return NeighbourGetUserDataFolder(userFolder) && StartsWithFolder(path, userFolder) ? TRUE : FALSE;
}
