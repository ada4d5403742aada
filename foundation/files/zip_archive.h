// Reading ZIP archives entry by entry: names as stored, folders and links
// told apart, stored and deflated data unpacked and checked.
#pragma once

#include <functional>
#include <string>

#include "platform/base/strings/cstring.h"

struct ZipEntry {
  std::u16string name;  // '/'-separated, as stored
  bool isLink = false;  // a symbolic link; data is its target
  bool isFolder = false;
  std::string data;
};

// The largest entry unpacked; larger ones count as damaged.
inline constexpr size_t kMaxZipEntrySize = 64u << 20;

// Calls visit with every entry in the order of the central directory. An
// entry that is damaged, too large or packed another way is skipped and
// makes the answer false; false too when the archive cannot be read.
bool ReadZipArchive(const CString& path, const std::function<void(const ZipEntry&)>& visit);
