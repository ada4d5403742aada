// Sizes of the files pages load, read from disk once and kept while the file
// stays as it was: an entry is measured again when the file's modification
// time or size changes. Missing files and folders are never kept.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/base/strings/cstring.h"

class FileSizeCache {
 public:
  // Bytes, or -1 for a missing file or a folder.
  int64_t Lookup(const CString& path);
  // How many lookups took a new size (hits do not).
  int64_t Measurements() const { return measurements_; }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    int64_t size = 0;
    int64_t modified = 0;
  };
  std::unordered_map<std::u16string, Entry> entries_;
  int64_t measurements_ = 0;
};

// The process's cache.
FileSizeCache& GetFileSizeCache();
