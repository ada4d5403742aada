/*
 * Keeps derived texts in a hash table keyed by file path and kind, each stamped with the source
 * file's time. The first read or write fills the table from the cache file, and SaveFileCache
 * takes it away again, so a later use loads it anew. New texts stay uncompressed in memory; on
 * saving, the larger ones are packed with zlib and the whole table is rewritten. The dirty flag
 * decides between that rewrite and merely refreshing the file's time, which the purge of stale
 * caches goes by.
 */
#include "foundation/config/file_cache.h"

#include <zlib.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_folder_iterator.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "platform/base/collections/coll_support.h"
#include "platform/base/objects/archive.h"
#include "platform/base/strings/chartype.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/base/time/clock.h"
#include "platform/fs/file.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
namespace {

// Heads the cache file; a file that starts with another value yields no entries.
constexpr DWORD kMagic = 0x4321ABCF;
constexpr int kArchiveBufferSize = 65536;
// Data of fewer bytes is not worth compressing.
constexpr size_t kCompressFromBytes = 256;
constexpr int kCompressionLevel = 5;
// Windows file names cannot contain this character, so path and kind cannot run into each other
// within a key.
constexpr char16_t kKeySeparator = 0x0001;
// Has the separator's value but is recognized only as the first unit of a key in the file, where
// it replaces the configuration folder's path.
constexpr char16_t kFolderMark = 0x0001;
constexpr UINT kInterfaceLanguageText = 3063;
// 30 days of 86,400 seconds are 2,592,000 seconds, each holding 10,000,000 units of 100
// nanoseconds.
constexpr ULONGLONG kStaleAfter = 2'592'000ULL * 10'000'000ULL;  // 30 days in file-time units

// An entry is in one of three forms. Below 128 characters (256 bytes) the text is stored as it is
// for good; from 128 on it is plain after a write and compressed once packed or loaded from the
// file. Decode tells them apart by length and plain alone, so these must change together with
// stored.
struct Entry {
  ULONGLONG time = 0;
  std::u16string stored;  // compressed bytes two to a unit when length * 2 >= 256
  DWORD length = 0;       // characters before compression
  // Written this run and not yet compressed: stored holds the text itself.
  // A first start writes megabytes of derived text, which then costs its
  // compression at exit instead of before the first window.
  bool plain = false;
};

struct Cache {
  std::unordered_map<std::u16string, Entry> entries;
  bool dirty = false;
};

std::unique_ptr<Cache>& Table() {
  static std::unique_ptr<Cache> table;
  return table;
}

Cache& LoadedTable() {
  if (!Table()) LoadFileCache();
  return *Table();
}

// Paths are compared exactly, so the same file spelled in another case gets an entry of its own.
std::u16string KeyOf(const CString& path, const CString& kind) {
  std::u16string key(path.View());
  key += kKeySeparator;
  key += kind.View();
  return key;
}

// The interface language pair: a cache written under another language
// holds texts of that language.
void LanguageTag(char16_t tag[2]) {
  CString text;
  text.LoadString(kInterfaceLanguageText);
  tag[0] = text[4];
  tag[1] = text[5];
}

// The cache lives in the user's own folder only, never in a shared copy.
CString OwnCopy(const CString& path) {
  CString userCopy;
  return GetUserConfigurationPath(path, userCopy, false) ? userCopy : path;
}

// Compresses data of kCompressFromBytes and more into the entry.
bool Encode(std::u16string_view data, Entry& entry) {
  // The threshold is not tested here: callers must pass only data of kCompressFromBytes or more,
  // since Decode takes shorter entries as uncompressed text.
  entry.length = static_cast<DWORD>(data.size());
  const size_t bytes = data.size() * 2;
  std::vector<Bytef> raw(bytes);
  for (size_t i = 0; i < data.size(); ++i) {
    // Low byte first, set explicitly, so the packed bytes do not depend on the machine's byte
    // order. Decode joins them the same way.
    raw[2 * i] = static_cast<Bytef>(data[i]);
    raw[2 * i + 1] = static_cast<Bytef>(data[i] >> 8);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(bytes));
  // One byte more than zlib can need leaves room for the padding: 301 packed bytes become 151
  // units, the last one completed by a zero.
  std::vector<Bytef> packed(packedSize + 1);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(bytes), kCompressionLevel) != Z_OK) {
    return false;
  }
  packed[packedSize] = 0;  // pads an odd count to whole units
  entry.stored.resize((packedSize + 1) / 2);
  for (size_t i = 0; i < entry.stored.size(); ++i) {
    entry.stored[i] = static_cast<char16_t>(packed[2 * i] | (packed[2 * i + 1] << 8));
  }
  return true;
}

bool Decode(const Entry& entry, CString& data) {
  const size_t bytes = static_cast<size_t>(entry.length) * 2;
  // 127 characters are 254 bytes and were stored as text; 128 are 256 bytes and are compressed
  // unless still plain.
  if (bytes < kCompressFromBytes || entry.plain) {
    if (entry.stored.size() != entry.length) return false;
    data = entry.stored;
    return true;
  }
  std::vector<Bytef> packed(entry.stored.size() * 2);
  for (size_t i = 0; i < entry.stored.size(); ++i) {
    packed[2 * i] = static_cast<Bytef>(entry.stored[i]);
    packed[2 * i + 1] = static_cast<Bytef>(entry.stored[i] >> 8);
  }
  std::vector<Bytef> raw(bytes);
  uLongf rawSize = static_cast<uLongf>(bytes);
  // The packed size may include the padding byte, which zlib ignores after the end of its stream.
  // A result of another size than recorded counts as damage.
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || rawSize != bytes) {
    return false;
  }
  std::u16string text(entry.length, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
  data = std::move(text);
  return true;
}

// Reads the fields in exactly the order WriteCacheFile stores them; a change to one needs the same
// change in the other.
void ReadCacheFile(CFile& file, Cache& cache) {
  const CString folder = GetAppConfigurationFolder();
  CArchive archive(&file, CArchive::load, kArchiveBufferSize);
  DWORD magic = 0;
  archive >> magic;
  char16_t tag[2];
  char16_t current[2];
  archive >> tag[0] >> tag[1];
  LanguageTag(current);
  // Leaves the table empty, so texts made under another language are derived again.
  if (magic != kMagic || tag[0] != current[0] || tag[1] != current[1]) return;
  DWORD count = 0;
  archive >> count;
  for (DWORD i = 0; i < count; ++i) {
    CString key;
    CString stored;
    DWORD low = 0;
    DWORD high = 0;
    Entry entry;
    archive >> key >> low >> high >> stored >> entry.length;
    std::u16string fullKey(key.View());
    // Puts the present configuration folder back in place of the mark, restoring the full path
    // that lookups use.
    if (!fullKey.empty() && fullKey[0] == kFolderMark) fullKey.replace(0, 1, folder.View());
    entry.time = (static_cast<ULONGLONG>(high) << 32) | low;
    entry.stored = stored.View();
    cache.entries[std::move(fullKey)] = std::move(entry);
  }
}

// Compresses the entries written this run; one that does not compress is
// dropped, as a failed write drops it.
void PackWrittenEntries(Cache& cache) {
  for (auto it = cache.entries.begin(); it != cache.entries.end();) {
    Entry& entry = it->second;
    if (entry.plain) {
      // The text is moved out first because Encode overwrites stored with the packed form.
      const std::u16string text = std::move(entry.stored);
      entry.plain = false;
      if (!Encode(text, entry)) {
        // erase returns the next entry, so the step at the end of the loop must be skipped.
        it = cache.entries.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void WriteCacheFile(Cache& cache) {
  // Must come before the entry count is written, since packing can drop entries and the reader
  // relies on that count.
  PackWrittenEntries(cache);
  CString name;
  GetFileCacheName(name, true);
  const CString target = OwnCopy(name);
  if (!CreateFolderPath(target)) return;
  // Written beside the cache and renamed over it, so that a failed write
  // never leaves a damaged cache behind.
  char16_t temporary[MAX_PATH] = {};
  // The temporary file goes into the target's own folder, so the final rename stays on one volume.
  // This call already creates the file, so each later failure has to delete it.
  if (!GetTempFileNameW(target.Left(target.ReverseFind(u'\\') + 1), u"wfc", 0, temporary)) return;
  const CString folder = GetAppConfigurationFolder();
  try {
    CFile file(temporary, CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store, kArchiveBufferSize);
    char16_t tag[2];
    LanguageTag(tag);
    archive << kMagic << tag[0] << tag[1] << static_cast<DWORD>(cache.entries.size());
    for (const auto& [key, entry] : cache.entries) {
      std::u16string_view view(key);
      // With the folder "C:\App\", a key starting "C:\App\a.xml" is stored as the mark followed by
      // "a.xml"; paths elsewhere are kept whole.
      CString compact = view.substr(0, folder.GetLength()) == folder.View()
                            ? CString(kFolderMark) + CString(view.substr(folder.GetLength()))
                            : CString(view);
      archive << compact << static_cast<DWORD>(entry.time) << static_cast<DWORD>(entry.time >> 32)
              << CString(entry.stored) << entry.length;
    }
    // Closing flushes the archive's buffer into the file, so it must precede the file's own close,
    // and inside the try so that a failed flush discards the temporary file.
    archive.Close();
    file.Close();
  } catch (CException* e) {
    e->Delete();
    DeleteFileW(temporary);
    return;
  }
  if (!MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING)) DeleteFileW(temporary);
}

// Rewrites the first byte, so that the unchanged cache counts as used.
void RefreshCacheFile() {
  CString name;
  GetFileCacheName(name, true);
  const CString target = OwnCopy(name);
  if (!FileExists(target)) return;
  try {
    // Without modeNoTruncate in mind this looks harmless to change, but opening with truncation
    // would destroy the cache that is only meant to be touched.
    CFile file(target, CFile::modeReadWrite | CFile::modeNoTruncate);
    BYTE first = 0;
    if (file.Read(&first, 1) == 1) {
      file.SeekToBegin();
      file.Write(&first, 1);
    }
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
  }
}

using pl::StartsWithNoCase;

bool EndsWithViewNoCase(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && pl::CompareNoCase(text.substr(text.size() - suffix.size()), suffix) == 0;
}

}  // namespace

bool ReadFileCacheEntry(const CString& path, ULONGLONG fileTime, const CString& kind, CString& data) {
  Cache& cache = LoadedTable();
  const auto found = cache.entries.find(KeyOf(path, kind));
  if (found == cache.entries.end()) return false;
  // The times must be equal: a source file with an older time misses as well. On a miss the
  // caller's data is left unchanged.
  if (found->second.time == fileTime && Decode(found->second, data)) return true;
  cache.entries.erase(found);
  // Dropping an entry counts as a change, so the next save rewrites the file without it.
  cache.dirty = true;
  return false;
}

void WriteFileCacheEntry(const CString& path, ULONGLONG fileTime, const CString& kind, const CString& data,
                         int length) {
  Cache& cache = LoadedTable();
  std::u16string_view text = data.View();
  // A negative length, or one beyond the text, keeps everything; 0 stores an empty text.
  if (length >= 0 && static_cast<size_t>(length) < text.size()) text = text.substr(0, static_cast<size_t>(length));
  Entry entry;
  entry.time = fileTime;
  entry.length = static_cast<DWORD>(text.size());
  entry.stored = text;
  // Uses the same limit as Decode: 200 characters (400 bytes) wait for compression, while 100
  // characters (200 bytes) are already in their final form.
  entry.plain = text.size() * 2 >= kCompressFromBytes;
  cache.entries[KeyOf(path, kind)] = std::move(entry);
  cache.dirty = true;
}

void GetFileCacheName(CString& path, bool withHash) {
  const CString folder = GetAppConfigurationFolder();
  if (!withHash) {
    path = folder + u"WinFileCache.dat";
    return;
  }
  // The hash keeps installations in different folders apart when their caches land in the same
  // user folder.
  path.Format(u"%sWinFileCache-%08X.dat", folder.GetString(), HashKey(folder + u"WinFileCache"));
}

void LoadFileCache() {
  auto cache = std::make_unique<Cache>();
  CString name;
  CFile file;
  GetFileCacheName(name, true);
  bool opened = file.Open(OwnCopy(name), CFile::modeRead | CFile::shareDenyWrite);
  // The older name is only read: saving uses the hashed name.
  if (!opened) {
    GetFileCacheName(name, false);
    opened = file.Open(OwnCopy(name), CFile::modeRead | CFile::shareDenyWrite);
  }
  if (opened) {
    try {
      ReadCacheFile(file, *cache);
    } catch (CException* e) {
      e->Delete();  // what was read before the damage stays
    }
  }
  // Installed even when no file could be opened, so LoadedTable gets an empty table and does not
  // try the disk on every call.
  Table() = std::move(cache);
}

void SaveFileCache(bool save) {
  // Taking the table out first frees the entries on every path, including save false, where
  // unsaved changes are discarded.
  std::unique_ptr<Cache> cache = std::move(Table());
  if (!cache || !save) return;
  if (cache->dirty) {
    WriteCacheFile(*cache);
  } else {
    RefreshCacheFile();
  }
  cache.reset();
  PurgeStaleFileCaches();
}

void PurgeStaleFileCaches() {
  const CString folder = GetAppConfigurationFolder();
  const ULONGLONG now = pl::Clock::SystemTime();
  std::vector<CString> stale;
  ConfigFolderIterator iterator;
  iterator.SetPattern(folder + u"*", 0, 0, 0);
  for (bool more = iterator.First(); more; more = iterator.Next()) {
    const std::u16string_view name(iterator.m_findData.cFileName);
    // The hyphen in the prefix leaves the older "WinFileCache.dat" out of the purge.
    if (!StartsWithNoCase(name, u"WinFileCache-") || !EndsWithViewNoCase(name, u".dat")) continue;
    const ULONGLONG written = pl::FileTimeValue(iterator.m_findData.ftLastWriteTime);
    // The first test protects the unsigned subtraction: a file dated in the future would otherwise
    // wrap round to an enormous age and be deleted.
    if (now > written && now - written > kStaleAfter) stale.push_back(CString(name));
  }
  iterator.Close();
  // Deleting waits until the iterator is closed, so the folder does not change while it is being
  // listed.
  for (const CString& name : stale) {
    // Caught for each file, so that one that cannot be deleted does not keep the others.
    try {
      DeleteConfigurationFile(folder + name);
    } catch (CFileException* e) {
      e->Delete();
    }
  }
}
