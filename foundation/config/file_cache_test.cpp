/*
 * Checks a cache that keeps text per file path, kind and file time, using its free functions for
 * writing, reading, saving and naming. The tests put in entries, or a whole cache file built by
 * hand, then look at what reads return, at the raw bytes, or at which files remain in the user's
 * folder. The cached state lives behind those functions and not in the fixture, so the order of
 * writes, saves and reads within a test matters.
 */
#include "foundation/config/file_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/config/config_test_fixture.h"
#include "platform/base/objects/archive.h"
#include "platform/fs/file.h"

namespace fs = std::filesystem;

namespace {

class FileCache : public ConfigurationTest {
 protected:
  // The cache file's name, and its native path in the user's folder.
  std::string CacheFileName(bool withHash) {
    CString name;
    GetFileCacheName(name, withHash);
    // GetFileCacheName answers with a path under configFolder_. Cutting that prefix leaves the
    // bare name, which the tests can then place under user/ or program/.
    return pl::ToUtf8(name.Mid(configFolder_.GetLength()));
  }
  std::string UserCacheFile(bool withHash) { return Native("user/" + CacheFileName(withHash)); }
  static bool Contains(const std::string& bytes, std::u16string_view text) {
    // Compares raw UTF-16 units, two bytes per character, so a hit means the file holds the text
    // uncompressed.
    const std::string units(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes.find(units) != std::string::npos;
  }
};

TEST_F(FileCache, EntriesLiveWhileTheFileTimeStays) {
  const CString path = Shared(u"Strings\\a.xml");
  WriteFileCacheEntry(path, 100, u"strings", u"parsed");
  CString data;
  EXPECT_TRUE(ReadFileCacheEntry(path, 100, u"strings", data));
  EXPECT_EQ(data, u"parsed");
  EXPECT_FALSE(ReadFileCacheEntry(path, 100, u"other kind", data));
  EXPECT_FALSE(ReadFileCacheEntry(path, 101, u"strings", data)) << "a changed time drops the entry";
  // Time 100 matched at first, so this miss comes from the removal and not from the time.
  EXPECT_FALSE(ReadFileCacheEntry(path, 100, u"strings", data)) << "and it is gone";

  // The last argument caps the text that is kept: 3 of these 6 characters.
  WriteFileCacheEntry(path, 5, u"strings", u"abcdef", 3);
  EXPECT_TRUE(ReadFileCacheEntry(path, 5, u"strings", data));
  EXPECT_EQ(data, u"abc");

  const CString longText(std::u16string(300, u'l').c_str());
  WriteFileCacheEntry(path, 6, u"long", longText);
  EXPECT_TRUE(ReadFileCacheEntry(path, 6, u"long", data)) << "long data before the cache file is written";
  EXPECT_EQ(data, longText);
}

TEST_F(FileCache, LongDataIsCompressedAndEverythingSurvivesARestart) {
  const std::u16string shortText(127, u'r');
  const std::u16string longText(128, u'c');
  std::u16string big;
  // 5000 characters cycling through 300 values, U+4E00 to U+4F2B: 10,000 bytes as UTF-16, but
  // repetitive enough to compress well.
  for (int i = 0; i < 5000; ++i) big += static_cast<char16_t>(0x4E00 + i % 300);
  const CString path = Shared(u"Strings\\a.xml");
  WriteFileCacheEntry(path, 1, u"raw", CString(shortText));
  WriteFileCacheEntry(path, 1, u"packed", CString(longText));
  // This time needs more than 32 bits (high half 0x12, low half 0x34567890), so the read below
  // would miss if either half were lost.
  WriteFileCacheEntry(u"Z:\\elsewhere\\b.txt", 0x1234567890ULL, u"big", CString(big));
  SaveFileCache(true);

  const std::string bytes = Read(UserCacheFile(true));
  ASSERT_FALSE(bytes.empty()) << "written in the user's folder";
  EXPECT_FALSE(fs::exists(Native("program/" + CacheFileName(true))));
  EXPECT_TRUE(Contains(bytes, shortText)) << "127 characters are stored as they are";
  EXPECT_FALSE(Contains(bytes, longText)) << "128 characters are compressed";
  EXPECT_FALSE(Contains(bytes, configFolder_.View())) << "keys under the configuration folder are relative";
  // The first \x01 stands for the configuration folder and the second parts the path from the
  // kind. In such a literal a kind that starts with a hex digit, a to f included, would be
  // swallowed by the escape.
  EXPECT_TRUE(Contains(bytes, u"\x01Strings\\a.xml\x01raw"));
  // Fewer bytes than big has characters means that the whole file is under half of big's raw size.
  EXPECT_LT(bytes.size(), big.size());

  CString data;
  EXPECT_TRUE(ReadFileCacheEntry(path, 1, u"raw", data));
  EXPECT_EQ(data, CString(shortText));
  EXPECT_TRUE(ReadFileCacheEntry(path, 1, u"packed", data));
  EXPECT_EQ(data, CString(longText));
  EXPECT_TRUE(ReadFileCacheEntry(u"Z:\\elsewhere\\b.txt", 0x1234567890ULL, u"big", data));
  EXPECT_EQ(data, CString(big));
}

TEST_F(FileCache, ForeignOrDamagedFilesGiveMisses) {
  const std::string file = UserCacheFile(true);
  fs::create_directories(fs::path(file).parent_path());
  // Lays out a cache file with one entry by hand, in the order the reader expects: magic, two
  // characters of a string resource, the number 1, then key, time as two DWORDs with the low one
  // first, stored text and its length.
  auto writeCache = [&](DWORD magic, DWORD length, const CString& stored) {
    CFile out(CString(pl::FromNative(file)), CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&out, CArchive::store);
    CString tag;
    tag.LoadString(3063);
    archive << magic << tag[4] << tag[5] << static_cast<DWORD>(1);
    archive << CString(u"key\x01kind") << static_cast<DWORD>(7) << static_cast<DWORD>(0) << stored << length;
    archive.Close();
  };
  CString data;
  // A length of 200 is past the 127 characters that are stored raw, so the text is taken for
  // compressed data.
  writeCache(0x4321ABCF, 200, u"not zlib data at all");
  EXPECT_FALSE(ReadFileCacheEntry(u"key", 7, u"kind", data)) << "data that does not decode is a miss";
  // Needed between the cases: the next read has to see the newly written file and not what was
  // loaded before.
  SaveFileCache(false);

  writeCache(0x4321ABCF, 3, u"abc");
  EXPECT_TRUE(ReadFileCacheEntry(u"key", 7, u"kind", data));
  EXPECT_EQ(data, u"abc");
  SaveFileCache(false);

  // The same entry was a hit above, so only the magic can cause the miss.
  writeCache(0x12345678, 3, u"abc");
  EXPECT_FALSE(ReadFileCacheEntry(u"key", 7, u"kind", data)) << "another magic";
  SaveFileCache(false);

  fs::rename(file, UserCacheFile(false));
  writeCache(0x4321ABCF, 3, u"xyz");
  // writeCache writes under the new name only. Moving its file onto the older name replaces the
  // one there and leaves the new name missing.
  fs::rename(file, UserCacheFile(false));
  EXPECT_TRUE(ReadFileCacheEntry(u"key", 7, u"kind", data)) << "the older name is read when the new one is missing";
  EXPECT_EQ(data, u"xyz");
}

TEST_F(FileCache, StaleCachesArePurgedAndTheCurrentOneRefreshed) {
  WriteFileCacheEntry(u"k", 1, u"kind", u"v");
  SaveFileCache(true);
  const std::string current = UserCacheFile(true);
  const auto now = fs::file_time_type::clock::now();
  // At 40 days the current file is older than the stale one below, so it survives only if the save
  // refreshes it.
  fs::last_write_time(current, now - std::chrono::hours(24 * 40));
  const std::string stale = WriteUser("WinFileCache-DEADBEEF.dat", "old");
  // 31 days is purged and 29 is kept, which puts the limit between them. The 90-day notes file
  // stays because of its name.
  fs::last_write_time(stale, now - std::chrono::hours(24 * 31));
  const std::string recent = WriteUser("WINFILECACHE-00000001.DAT", "recent");
  fs::last_write_time(recent, now - std::chrono::hours(24 * 29));
  const std::string other = WriteUser("WinFileCache-notes.txt", "kept");
  fs::last_write_time(other, now - std::chrono::hours(24 * 90));

  CString data;
  EXPECT_TRUE(ReadFileCacheEntry(u"k", 1, u"kind", data));
  SaveFileCache(true);
  EXPECT_TRUE(fs::exists(current)) << "refreshed, so not stale";
  EXPECT_GT(fs::last_write_time(current), now - std::chrono::hours(1));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(recent));
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(FileCache, CacheNamesDependOnTheInstallation) {
  CString hashed;
  CString old;
  GetFileCacheName(hashed, true);
  GetFileCacheName(old, false);
  EXPECT_EQ(old, configFolder_ + u"WinFileCache.dat");
  // 25 is 13 for "WinFileCache-", 8 hex digits and 4 for ".dat". The slices below rely on this
  // length.
  ASSERT_EQ(hashed.GetLength(), configFolder_.GetLength() + 25);
  EXPECT_EQ(hashed.Left(configFolder_.GetLength() + 13), configFolder_ + u"WinFileCache-");
  EXPECT_EQ(hashed.Right(4), u".dat");
  const CString digits = hashed.Mid(configFolder_.GetLength() + 13, 8);
  // SpanIncluding returns the leading run of allowed characters, so equality means that all 8 are
  // upper-case hex digits.
  EXPECT_EQ(digits.SpanIncluding(u"0123456789ABCDEF"), digits);
}

}  // namespace
