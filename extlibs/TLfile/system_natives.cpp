// The platform name and the system's temporary folder.
#include <string>

#include "extlibs/TLfile/file_natives.h"
#include "extlibs/TLfile/path_argument.h"
#include "extlibs/frame/extension_frame.h"
#include "platform/fs/file_ops.h"

namespace tlfile {
namespace {

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folders of the path that are missing, from the drive's root
// down; false when a level can be neither found nor made.
bool MakeFolderLevels(const std::u16string& folder) {
  std::size_t level = folder.find(u'\\');
  if (level == std::u16string::npos) return false;
  while ((level = folder.find(u'\\', level + 1)) != std::u16string::npos) {
    const std::u16string upTo = folder.substr(0, level);
    if (!IsFolder(upTo) && !CreateDirectoryW(upTo.c_str(), nullptr)) return false;
  }
  return true;
}

}  // namespace

int GetPlatform(JSContext* cx, QVObject, unsigned, QVValue*, QVValue* rval) {
  return extlib::WideResult(cx, u"win32", rval) ? 1 : 0;
}

int GetSystemTempFolder(JSContext* cx, QVObject, unsigned, QVValue*, QVValue* rval) {
  char16_t buffer[kMaxPath + 1] = {};
  const DWORD length = GetTempPathW(kMaxPath + 1, buffer);
  std::u16string folder = length > 0 && length <= kMaxPath ? std::u16string(buffer, length) : std::u16string();
  if (!folder.empty() && !IsFolder(folder) && !MakeFolderLevels(folder)) folder.clear();
  return extlib::WideResult(cx, folder, rval) ? 1 : 0;
}

}  // namespace tlfile
