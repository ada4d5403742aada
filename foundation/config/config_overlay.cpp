#include "foundation/config/config_overlay.h"

#include "foundation/config/app_folders.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/files/file_names.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/chartype.h"

namespace {

const CString& ConfigurationFolder() {
  static const CString folder = GetAppConfigurationFolder();
  return folder;
}

bool StartsWithFolder(const CString& path, const CString& folder) {
  return !folder.IsEmpty() && path.GetLength() >= folder.GetLength() &&
         pl::CompareNoCase(path.View().substr(0, folder.GetLength()), folder.View()) == 0;
}

}  // namespace

bool IsConfigurationOverlayActive() { return NeighbourIsMultiUserConfiguration(); }

bool GetConfigurationRelativePath(const CString& path, CString& relative) {
  relative.Empty();
  if (!IsConfigurationOverlayActive() || !StartsWithFolder(path, ConfigurationFolder())) return false;
  relative = path.Mid(ConfigurationFolder().GetLength());
  relative.TrimLeft(u'\\');
  return true;
}

bool MapToUserConfigurationPath(const CString& path, CString& userPath, CString& relative, bool mustExist) {
  userPath.Empty();
  relative.Empty();
  CString inside;
  CString userFolder;
  if (!GetConfigurationRelativePath(path, inside)) return false;
  if (mustExist && IsDeletedConfigurationFile(inside)) return false;
  if (!NeighbourGetUserDataFolder(userFolder)) return false;
  userPath = userFolder + inside;
  relative = inside;
  if (!mustExist || FileExists(userPath)) return true;
  CString allUsersFolder;
  if (!NeighbourGetAllUsersDataFolder(allUsersFolder)) return false;
  userPath = allUsersFolder + inside;
  return FileExists(userPath);
}

bool GetUserConfigurationPath(const CString& path, CString& userPath, bool mustExist) {
  CString relative;
  return MapToUserConfigurationPath(path, userPath, relative, mustExist);
}

bool IsInAppConfigurationFolder(const CString& path) { return StartsWithFolder(path, ConfigurationFolder()); }

BOOL GetConfigurationFileCodePage(const CString& path) {
  if (IsInAppConfigurationFolder(path)) return TRUE;
  CString userFolder;
  return NeighbourGetUserDataFolder(userFolder) && StartsWithFolder(path, userFolder) ? TRUE : FALSE;
}
