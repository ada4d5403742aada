/*
 * Unpacks an object package into the user's configuration and works out two paths to the object
 * inside it: one relative to the objects folder, kept in the description, and the full path of the
 * written copy, returned for opening. The archive reader is one setting shared by the whole
 * process. Extraction and removal derive the folder from the package path in the same way, so
 * removal needs no record of what was unpacked.
 */
#include "script/menus/insert_bar/object_packages.h"

#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod_info.h"
#include "shell/controls/shared/zip_extractor.h"

namespace {

PackageReader& Reader() {
  static PackageReader reader = ReadZipArchive;
  return reader;
}

}  // namespace

void SetPackageReader(PackageReader reader) { Reader() = reader; }

CString GetPackageExtractFolder(const CString& packagePath) { return WithoutExtension(packagePath); }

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
  // The outcome is judged below by whether the object file exists, not by this call's result.
  ZipExtractor(Reader()).ExtractZipArchive(source, target);
  const CString objectName = LastComponent(WithoutExtension(packagePath)) + u".htm";
  const CString object = folder + u"\\" + objectName;
  if (!ConfigurationFileExists(object)) {
    info.file.Empty();
    return CString();
  }
  // For a package at Media\Movie.vyc the part after the objects folder is Media\Movie\Movie.htm.
  // The backslash in the comparison keeps a folder whose name merely starts the same from
  // matching.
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
