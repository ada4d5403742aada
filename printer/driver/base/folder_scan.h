// Folder listings in the system's order, "." and ".." included when the
// system reports them.
#pragma once

#include "printer/driver/base/shared_string.h"

namespace GrendakBase {

struct FolderScan;

// Null when the folder cannot be searched (a missing folder).
FolderScan* OpenFolderScan(const SharedString& folder);
// False at the end and for a null scan.
bool NextFolderEntry(FolderScan* scan, SharedString& name, bool* isFolder = nullptr);
// Frees the scan; false for a null one.
bool CloseFolderScan(FolderScan* scan);

// Holds at most one open scan, closed when another opens or the owner goes.
class FolderScanOwner {
 public:
  FolderScanOwner() = default;
  FolderScanOwner(const FolderScanOwner&) = delete;
  FolderScanOwner& operator=(const FolderScanOwner&) = delete;
  ~FolderScanOwner();

  bool Open(const SharedString& folder);
  bool Next(SharedString& name, bool* isFolder = nullptr);

 private:
  FolderScan* scan_ = nullptr;
};

}  // namespace GrendakBase
