/*
 * Runs the file helpers, the folder scan and the output stream against real files in a scratch
 * folder. Expected contents are read back as raw bytes where line ends matter, and input files are
 * written the same way. Paths start as UTF-8 and are converted by Path before they reach the
 * driver.
 */
#include "printer/driver/base/files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "printer/driver/base/exceptions.h"
#include "printer/driver/base/folder_scan.h"
#include "printer/driver/base/output_file_stream.h"

namespace GrendakBase {
namespace {

SharedString Path(const std::string& native) { return SharedString(pl::FromUtf8(native).c_str()); }

// Each row gives one path with its expected file name and folder form. A path ending in a slash
// has an empty name, and a bare name is its own.
TEST(Files, NamesPartsAndFolders) {
  const struct {
    const char16_t* path;
    const char16_t* name;
    const char16_t* folder;
  } cases[] = {{u"C:/a\\b.txt", u"b.txt", u"C:/a/b.txt/"},
               {u"name", u"name", u"name/"},
               {u"C:\\a\\b", u"b", u"C:/a/b/"},
               {u"C:/a/", u"", u"C:/a/"},
               {u"", u"", u"/"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FileNamePart(SharedString(c.path)).View(), c.name) << pl::ToUtf8(c.path);
    EXPECT_EQ(NormalizeFolderPath(SharedString(c.path)).View(), c.folder) << pl::ToUtf8(c.path);
  }
}

TEST(Files, WritesAndReadsTextFiles) {
  const pl::ScratchFolder scratch("printer-files");
  const SharedString status = Path(scratch / "_status");
  WriteTextFileUtf8(status, u"a\n");
  // The single line feed is stored as two bytes.
  EXPECT_EQ(pl::ScratchFolder::Read(scratch / "_status"), "a\r\n");

  SharedString lines[4];
  // There is room for four lines, but the result counts the two present.
  EXPECT_EQ(ReadLines(Path(scratch.Write("two", "12\r\n34\r\n")), 4, lines), 2);
  EXPECT_EQ(lines[0].View(), u"12");
  EXPECT_EQ(lines[1].View(), u"34");
  // The 3000 characters arrive as 2047 and 953, the second piece losing its line feed. The last
  // line has no line end and is still counted, which makes three.
  EXPECT_EQ(ReadLines(Path(scratch.Write("long", std::string(3000, 'x') + "\n\xC3\xA9")), 4, lines), 3);
  EXPECT_EQ(lines[0].Length(), 2047u);
  EXPECT_EQ(lines[1].Length(), 953u);
  EXPECT_EQ(lines[2].View(), u"\u00E9");
  EXPECT_EQ(ReadLines(Path(scratch / "missing"), 4, lines), 0);

  // The parent folder is missing, so opening for writing fails.
  EXPECT_THROW(WriteTextFileUtf8(Path(scratch / "no/such/folder"), u"x"), FileNotFoundException);
}

TEST(Files, MakesFindsAndRemoves) {
  const pl::ScratchFolder scratch("printer-files");
  const SharedString folder = Path(scratch / "s1");
  EXPECT_TRUE(MakeFolder(folder));
  EXPECT_FALSE(MakeFolder(folder));
  EXPECT_TRUE(IsFolder(folder));
  const SharedString file = Path(scratch.Write("s1/media.oskl", "x"));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(DeleteIfExists(file));
  EXPECT_FALSE(FileExists(file));
  // The file is gone by now: DeleteIfExists calls that success, while RemoveFile reports failure.
  EXPECT_TRUE(DeleteIfExists(file));
  EXPECT_FALSE(RemoveFile(file));
  EXPECT_FALSE(IsFolder(Path(scratch / "missing")));
}

TEST(Files, ScansFolders) {
  const pl::ScratchFolder scratch("printer-files");
  scratch.Write("s2/x", "");
  scratch.Write("file", "");
  FolderScanOwner owner;
  ASSERT_TRUE(owner.Open(Path(scratch.path())));
  // A set, so the test does not depend on the order of the scan; further entries would not fail it
  // either.
  std::set<std::pair<std::u16string, bool>> entries;
  SharedString name;
  bool isFolder = false;
  while (owner.Next(name, &isFolder)) entries.insert({std::u16string(name.View()), isFolder});
  EXPECT_TRUE(entries.count({u"s2", true}));
  EXPECT_TRUE(entries.count({u"file", false}));
  EXPECT_FALSE(owner.Open(Path(scratch / "missing")));
  // After the failed Open there is nothing to step through, even though the owner had scanned a
  // folder before.
  EXPECT_FALSE(owner.Next(name));
  EXPECT_FALSE(CloseFolderScan(nullptr));
}

// Writes straight to the stream, so the file shows which bytes arrived through which owner.
class ByteWriter : public OutputFileStream {
 public:
  void Put(const char* text) { std::fputs(text, Stream()); }
};

TEST(Files, StreamsOwnTheirFile) {
  const pl::ScratchFolder scratch("printer-files");
  ByteWriter first;
  ASSERT_TRUE(first.Open(Path(scratch / "media.oskl")));
  first.Put("a");
  ByteWriter second;
  // The open file passes to second, whose "b" lands after the "a" written by first.
  second.TakeFileFrom(first);
  second.Put("b\n");
  // Closing flushes the buffered bytes, which the read below depends on.
  second.Close();
  // The line feed is unchanged here, unlike in WriteTextFileUtf8.
  EXPECT_EQ(pl::ScratchFolder::Read(scratch / "media.oskl"), "ab\n");
  EXPECT_THROW(first.Open(Path(scratch / "no/folder")), FileNotFoundException);
}

}  // namespace
}  // namespace GrendakBase
