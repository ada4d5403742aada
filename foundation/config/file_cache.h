// The local file cache: texts derived from a file (a parsed string file, a
// detected code page, compiled scripts...), kept per file path and kind while
// the file's modification time stays the same, and carried across runs in
// one private file per installation and user. Loaded on first use, written
// back at exit by SaveFileCache.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Kinds of this folder's callers.
constexpr const char16_t* kFileCacheStrings = u"strings";
constexpr const char16_t* kFileCacheEncoding = u"Encoding";

// True with the data when an entry for exactly this time exists; an entry of
// another time (or one that does not decode) is dropped.
bool ReadFileCacheEntry(const CString& path, ULONGLONG fileTime, const CString& kind, CString& data);
// Creates or replaces the entry with the first length characters of data
// (-1: all).
void WriteFileCacheEntry(const CString& path, ULONGLONG fileTime, const CString& kind, const CString& data,
                         int length = -1);

// At exit: with save set writes the cache file when anything changed (else
// refreshes its time), frees the entries and deletes cache files unused for
// 30 days. Nothing when the cache was never loaded.
void SaveFileCache(bool save);
// "WinFileCache-XXXXXXXX.dat" in the program's configuration folder, the
// digits a hash of that folder's path; withHash false gives the older name
// "WinFileCache.dat".
void GetFileCacheName(CString& path, bool withHash);
// Reads the cache file into a new table (done by the first read or write).
void LoadFileCache();
void PurgeStaleFileCaches();
