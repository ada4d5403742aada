/*
 * Parses a configuration file from cached text, reading the file itself on a cache miss.
 */
#include "script/menus/cached_corvel_doc.h"

#include "engine/markup/parser/parse_flags.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/config/file_cache.h"

int CachedCorvelDoc::ReadConfigurationFile(const CString& path) {
  ULONGLONG time = 0;
  if (!GetFileTimeValues(path, nullptr, nullptr, &time)) return -1;
  // The file time is part of the lookup, so a changed file misses and its new text is stored.
  if (!ReadFileCacheEntry(path, time, kCacheKind, text_)) {
    if (!ReadConfigurationFileText(path, text_)) return -1;
    WriteFileCacheEntry(path, time, kCacheKind, text_);
  }
  SetPathName(path, FALSE);
  return ParseHTMLText(text_.GetString(), text_.GetLength(), kParseMarkup | kParseXml | kParseConfiguration);
}
