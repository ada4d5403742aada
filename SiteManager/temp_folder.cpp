#include "SiteManager/temp_folder.h"

#include "SiteManager/locations/location_base.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/file_ops.h"

TempFolder::TempFolder() {
  CString base;
  if (!NeighbourGetUserDataFolder(base)) {
    // Before the application names its data folder: the system's.
    char16_t system[MAX_PATH] = {};
    GetTempPath(MAX_PATH, system);
    base = system;
  }
  base += u"Temp";
  // A folder that cannot be made shows when the copy into it fails.
  if (!FolderExists(base)) CreateDirectory(base, nullptr);
  CString candidate;
  do {
    candidate = base;
    candidate += u"\\";
    candidate += RandomHexName().View();
  } while (FolderExists(candidate));
  path_ = candidate;
  pathWithSeparator_ = candidate;
  pathWithSeparator_ += u"\\";
  CreateDirectory(path_, nullptr);
}

TempFolder::~TempFolder() { DeleteFileOrFolder(path_); }

CString TempFolder::RandomHexName() { return CZLocationBase::MakeRandomHexString(8); }
