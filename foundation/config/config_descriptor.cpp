/*
 * Picks which copy of a configuration file to open, prepares the user's copy when the open may
 * write, and hands the chosen path to _wopen. Paths outside the configuration folder go to _wopen
 * unchanged. The deleted list is consulted before any copy, so a deleted path cannot be read
 * through a copy that remains on disk.
 */
#include "foundation/config/config_descriptor.h"

#include "foundation/config/config_overlay.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/crt_io.h"
#include "platform/fs/file_ops.h"

int OpenConfigurationDescriptor(const CString& path, int openFlags, bool /*useSystemLibrary*/) {
  CString chosen = path;
  CString userCopy;
  CString relative;
  if (MapToUserConfigurationPath(path, userCopy, relative, false)) {
    if (IsDeletedConfigurationFile(relative)) {
      if (!(openFlags & _O_CREAT)) return -1;
      UndeleteConfigurationFile(relative);
    }
    CString allUsersFolder;
    const bool haveAllUsers = NeighbourGetAllUsersDataFolder(allUsersFolder);
    const CString current = haveAllUsers && FileExists(allUsersFolder + relative) ? allUsersFolder + relative : path;
    if (FileExists(userCopy)) {
      chosen = userCopy;
    } else if (openFlags & (_O_CREAT | _O_WRONLY | _O_RDWR)) {
      chosen = userCopy;
      // Appending to, or writing into, a file the user has no copy of yet
      // works on the copy read until now; only a truncating open starts empty.
      if (!(openFlags & _O_TRUNC) && FileExists(current)) {
        if (!CreateFolderPath(userCopy) || !CopyFileW(current, userCopy, FALSE)) return -1;
      } else {
        openFlags &= ~_O_APPEND;
      }
      // The user's copy may not exist yet, even when the caller did not ask for creation.
      openFlags |= _O_CREAT;
    } else {
      chosen = current;
    }
    CreateFolderPath(chosen);
  }
  return _wopen(chosen, openFlags, _S_IREAD | _S_IWRITE);
}
