/*
 * Walks a folder with the Win32 find calls, which already deliver the first entry while opening
 * the search. The scan therefore keeps that entry and a flag, and the first step returns it
 * without asking the system again. FolderScanOwner passes its single scan through the same open,
 * next and close functions.
 */
#include "printer/driver/base/folder_scan.h"

#include "platform/fs/file_find.h"

namespace GrendakBase {

struct FolderScan {
  bool first;
  HANDLE find;
  WIN32_FIND_DATAW found;
};

FolderScan* OpenFolderScan(const SharedString& folder) {
  SharedString pattern(folder);
  pattern.Append(u"/*");
  auto* scan = new FolderScan{true, nullptr, {}};
  scan->find = FindFirstFileW(pattern.Text(), &scan->found);
  if (scan->find == INVALID_HANDLE_VALUE) {
    delete scan;
    return nullptr;
  }
  return scan;
}

bool NextFolderEntry(FolderScan* scan, SharedString& name, bool* isFolder) {
  if (!scan) return false;
  if (scan->first) {
    scan->first = false;
  } else if (!FindNextFileW(scan->find, &scan->found)) {
    return false;
  }
  name.Assign(scan->found.cFileName);
  if (isFolder) *isFolder = (scan->found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

bool CloseFolderScan(FolderScan* scan) {
  if (!scan) return false;
  FindClose(scan->find);
  delete scan;
  return true;
}

FolderScanOwner::~FolderScanOwner() { CloseFolderScan(scan_); }

bool FolderScanOwner::Open(const SharedString& folder) {
  // Closing first means that a failed open leaves the owner without a scan, so Next then returns
  // false.
  CloseFolderScan(scan_);
  scan_ = OpenFolderScan(folder);
  return scan_ != nullptr;
}

bool FolderScanOwner::Next(SharedString& name, bool* isFolder) { return NextFolderEntry(scan_, name, isFolder); }

}  // namespace GrendakBase
