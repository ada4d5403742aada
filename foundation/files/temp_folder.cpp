#include "foundation/files/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

// Only a folder of ours, not a link, that no one else can enter may hold
// the scratch folders; one of ours that others could enter is closed.
bool MakePrivate(const std::string& native) {
  struct stat status {};
  if (::lstat(native.c_str(), &status) != 0) return false;
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) return false;
  return (status.st_mode & 077) == 0 || ::chmod(native.c_str(), 0700) == 0;
}

// "Temp" in the user's data folder, made private; the user's own folder
// (XDG cache, else home) before the application names its data folder.
std::string PrivateBase() {
  CString base;
  std::string native;
  if (NeighbourGetUserDataFolder(base) && pl::ToNative(base.View(), pl::PathLookup::kExisting, native) == 0) {
    if (native.back() != '/') native += '/';
  } else if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
    native = std::string(cache) + "/";
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    native = std::string(home) + "/.cache/";
  } else {
    return {};
  }
  native += "Temp";
  if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return MakePrivate(native) ? native : std::string();
}

}  // namespace

TempFolder::TempFolder() {
  const std::string base = PrivateBase();
  // A folder that cannot be made shows when the copy into it fails.
  if (base.empty()) return;
  std::string pattern = base + "/XXXXXXXX";
  if (!::mkdtemp(pattern.data())) return;
  path_ = CString(pl::FromNative(pattern));
  pathWithSeparator_ = path_;
  pathWithSeparator_ += u"\\";
}

TempFolder::~TempFolder() {
  if (!path_.IsEmpty()) DeleteFileOrFolder(path_);
}
