#include "script/menus/insert_bar/object_packages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_info.h"

namespace {

PackageReader& Reader() {
  static PackageReader reader = ReadZipArchive;
  return reader;
}

// The entry's path below the folder, or nothing for an entry that would
// leave it.
bool SafeRelativePath(const std::u16string& name, std::u16string& relative) {
  if (name.empty() || name[0] == u'/' || name[0] == u'\\' || name.find(u':') != std::u16string::npos) return false;
  relative.clear();
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of(u"/\\", start);
    if (end == std::u16string::npos) end = name.size();
    const std::u16string part = name.substr(start, end - start);
    if (part == u"..") return false;
    if (!part.empty() && part != u".") {
      if (!relative.empty()) relative += u'\\';
      relative += part;
    }
    start = end + 1;
  }
  return !relative.empty();
}

}  // namespace

void SetPackageReader(PackageReader reader) { Reader() = reader; }

CString GetPackageExtractFolder(const CString& packagePath) { return WithoutExtension(packagePath); }

bool ExtractZipArchive(const CString& archive, const CString& folder) {
  std::string nativeRoot;
  if (!Reader() || pl::ToNative(folder.View(), pl::PathLookup::kExisting, nativeRoot) != ERROR_SUCCESS) return false;
  const std::filesystem::path root(nativeRoot);
  bool wroteAll = true;
  const bool read = Reader()(archive, [&](const PackageEntry& entry) {
    std::u16string relative;
    if (entry.isLink || !SafeRelativePath(entry.name, relative)) {
      wroteAll = false;
      return;
    }
    std::u16string posix = relative;
    std::replace(posix.begin(), posix.end(), u'\\', u'/');
    const std::filesystem::path target = root / pl::ToUtf8(posix);
    std::error_code error;
    if (entry.isFolder) {
      std::filesystem::create_directories(target, error);
      return;
    }
    std::filesystem::create_directories(target.parent_path(), error);
    // A link already standing in the folder is not followed.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target.parent_path(), error))) {
      wroteAll = false;
      return;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(entry.data.data(), static_cast<std::streamsize>(entry.data.size()));
    if (!out) wroteAll = false;
  });
  return read && wroteAll;
}

CString ExtractObjectPackage(PodInfo& info, const CString& packagePath, const CString& objectsFolder) {
  info.isPackage = true;
  info.packagePath = packagePath;
  CString source = packagePath;
  CString userCopy;
  if (GetUserConfigurationPath(packagePath, userCopy, true)) source = userCopy;
  const CString folder = GetPackageExtractFolder(packagePath);
  if (!ConfigurationFileExists(folder)) PrepareUserConfigurationFile(folder, nullptr);
  CString target = folder;
  CString userFolder;
  if (GetUserConfigurationPath(folder, userFolder, true)) target = userFolder;
  ExtractZipArchive(source, target);
  const CString objectName = LastComponent(WithoutExtension(packagePath)) + u".htm";
  const CString object = folder + u"\\" + objectName;
  if (!ConfigurationFileExists(object)) {
    info.file.Empty();
    return CString();
  }
  info.file = object.Left(objectsFolder.GetLength() + 1).CompareNoCase(objectsFolder + u"\\") == 0
                  ? object.Mid(objectsFolder.GetLength() + 1)
                  : objectName;
  // The document opens the copy that was written.
  return target + u"\\" + objectName;
}

void RemoveObjectPackageFolder(const CString& packagePath) {
  const CString folder = GetPackageExtractFolder(packagePath);
  if (!ConfigurationFileExists(folder)) return;
  RemoveUserConfigurationCopy(folder, true);
  RemoveUserConfigurationCopy(folder, false);
}
