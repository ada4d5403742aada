/*
 * Judges a file by its parent folder alone, from the folder's owner and its group and world write
 * bits.
 */
#include "script/extensions/trusted_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

bool IsInTrustedFolder(const std::string& nativeFile) {
  const std::filesystem::path folder = std::filesystem::path(nativeFile).parent_path();
  struct stat info {};
  // A bare file name has an empty parent path and is refused, as is a folder that cannot be
  // examined.
  if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != 0 && info.st_uid != ::geteuid()) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
