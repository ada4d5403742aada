/*
 * Builds archives in memory, writes them to a scratch folder and reads them back through
 * ReadZipArchive. One test checks what is told about good entries, the other how much survives
 * different kinds of damage. Both collect the visited entries together with the overall answer,
 * since entries can arrive even when that answer is false.
 */
#include "foundation/files/zip_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/zip_test_support.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

using zip_test::ZipArchive;
using zip_test::ZipFileEntry;

struct Read {
  bool whole = false;
  std::vector<ZipEntry> entries;
};

Read ReadArchive(const pl::ScratchFolder& scratch, const std::string& bytes) {
  const std::string path = scratch.Write("archive.zip", bytes);
  Read read;
  // Each entry is copied, because the reference passed to the callback is to a local of the
  // reader's loop.
  read.whole = ReadZipArchive(CString(pl::FromNative(path).c_str()),
                              [&](const ZipEntry& entry) { read.entries.push_back(entry); });
  return read;
}

TEST(ZipArchive, EntriesComeStoredOrDeflatedWithFoldersAndLinksTold) {
  pl::ScratchFolder scratch;
  const std::string big(5000, 'x');
  const Read read = ReadArchive(scratch, ZipArchive({{"page.htm", "<p>stored</p>", false},
                                                     {"images/", "", false},
                                                     {"images/big.txt", big, true},
                                                     {"caf\xc3\xa9.txt", "named", true},
                                                     {"link", "../target", false, true}}));
  EXPECT_TRUE(read.whole);
  ASSERT_EQ(read.entries.size(), 5u);
  EXPECT_EQ(read.entries[0].name, u"page.htm");
  EXPECT_EQ(read.entries[0].data, "<p>stored</p>");
  EXPECT_TRUE(read.entries[1].isFolder);
  EXPECT_EQ(read.entries[2].data, big);
  // The two bytes C3 A9 become one character, since the test archives set the UTF-8 name flag.
  EXPECT_EQ(read.entries[3].name, u"caf\u00e9.txt");
  EXPECT_TRUE(read.entries[4].isLink);
  EXPECT_EQ(read.entries[4].data, "../target");
  EXPECT_FALSE(read.entries[0].isLink || read.entries[0].isFolder);
}

TEST(ZipArchive, DamagedArchivesAndEntries) {
  pl::ScratchFolder scratch;
  const std::string good = ZipArchive({{"a.txt", "first entry", false}, {"b.txt", "second entry", true}});
  struct Case {
    const char* what;
    std::string bytes;
    size_t entries;
  };
  std::string badCrc = good;
  // The first local header takes 30 bytes and the name a.txt 5, so offset 35 is the first data
  // byte. The flip turns f into F: the sizes still match but the CRC does not, and the second
  // entry is still delivered.
  badCrc[30 + 5] ^= 0x20;  // a byte of the first entry's data
  // The end record is at the tail, so half an archive has no directory to start from, even though
  // local data remains.
  std::string cut = good.substr(0, good.size() / 2);
  const Case cases[] = {
      {"a changed byte", badCrc, 1},
      {"cut in half", cut, 0},
      {"not an archive", "plain text, no directory at all", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = ReadArchive(scratch, c.bytes);
    EXPECT_FALSE(read.whole);
    EXPECT_EQ(read.entries.size(), c.entries);
  }
  // A path that cannot be opened gives false as well.
  EXPECT_FALSE(ReadZipArchive(u"/no/such/archive.zip", [](const ZipEntry&) {}));
}

}  // namespace
