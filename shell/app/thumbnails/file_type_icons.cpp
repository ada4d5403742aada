/*
 * Looks up a file type's icon in a cache keyed by the lower-cased extension, asking the shell only
 * on a miss, so ".PDF" and ".pdf" share one entry.
 */
#include "shell/app/thumbnails/file_type_icons.h"

#include <map>

#include "platform/shell/shell_file_info.h"

namespace {

// Never freed: its icons are handed out for the whole run.
std::map<CString, HICON>& FileTypeIconCache() {
  static auto* icons = new std::map<CString, HICON>;
  return *icons;
}

}  // namespace

HICON LookupFileTypeIcon(const CString& extension) {
  CString key = extension;
  key.MakeLower();
  auto& cache = FileTypeIconCache();
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  SHFILEINFOW info{};
  const bool found = SHGetFileInfoW(key.GetString(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                                    SHGFI_ICON | SHGFI_LARGEICON | SHGFI_USEFILEATTRIBUTES);
  HICON handle = found ? info.hIcon : nullptr;
  // A failed lookup is stored as null too, and is not tried again.
  cache.emplace(key, handle);
  return handle;
}
