// The regular files under a folder, walked while a program may be renaming
// and removing files in it.
#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

// An entry gone before the walk reaches it is left out rather than ending
// the walk with an error; a folder gone mid-walk ends it early, so a caller
// polling for a state looks again.
inline std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator entry(root, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code kind;
    if (entry->is_regular_file(kind)) files.push_back(entry->path());
  }
  return files;
}
