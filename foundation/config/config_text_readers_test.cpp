/*
 * Exercises the readers and the line writer on real files in the fixture's temporary program and
 * user folders. Each test passes a path in the program's folder and checks which copy the overlay
 * picks, so the choice of copy and the decoding of its bytes are tested together. Contents are
 * written and read back as raw bytes, which makes byte order marks, encodings and line ends part
 * of what is checked.
 */
#include "foundation/config/config_text_readers.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "foundation/config/deleted_config_list.h"

namespace {

using ConfigTextReaders = ConfigurationTest;

std::vector<CString> Items(const CStringList& list) {
  std::vector<CString> items;
  for (POSITION at = list.GetHeadPosition(); at;) items.push_back(list.GetNext(at));
  return items;
}

TEST_F(ConfigTextReaders, ReadsWholeTextsThroughTheOverlay) {
  WriteShared("a.txt", "shared");
  WriteUser("a.txt",
            "\xEF\xBB\xBF"
            "user caf\xC3\xA9");
  CString text;
  EXPECT_TRUE(ReadConfigurationFileText(Shared(u"a.txt"), text));
  EXPECT_EQ(text, u"user caf\u00E9");
  text = u"stale";
  // A failed read empties the text, so the stale value must not survive.
  EXPECT_FALSE(ReadConfigurationFileText(Shared(u"none.txt"), text));
  EXPECT_EQ(text, u"");
}

TEST_F(ConfigTextReaders, ReadsLinesTrimmedKeepingBlankOnes) {
  WriteShared("list.txt", "  first  \r\n\r\n\tthird\nlast");
  CStringList lines;
  EXPECT_TRUE(ReadConfigurationTextLines(Shared(u"list.txt"), lines));
  EXPECT_EQ(Items(lines), (std::vector<CString>{u"first", u"", u"third", u"last"}));
  CString line = u"unchanged";
  EXPECT_TRUE(ReadConfigurationFirstLine(Shared(u"list.txt"), line));
  EXPECT_EQ(line, u"first");

  WriteShared("utf8.txt",
              "\xEF\xBB\xBF"
              "caf\xC3\xA9\n");
  EXPECT_TRUE(ReadConfigurationFirstLine(Shared(u"utf8.txt"), line));
  EXPECT_EQ(line, u"caf\u00E9");
  // E9 followed by a line feed is not valid UTF-8, so this file takes the other branch from the
  // one above. The expected letter relies on a user-interface code page that maps E9 to it.
  WriteShared("latin.txt", "caf\xE9\n");
  EXPECT_TRUE(ReadConfigurationFirstLine(Shared(u"latin.txt"), line));
  EXPECT_EQ(line, u"caf\u00E9") << "not UTF-8: the user-interface code page";

  WriteShared("empty.txt", "");
  line = u"unchanged";
  EXPECT_TRUE(ReadConfigurationFirstLine(Shared(u"empty.txt"), line));
  EXPECT_EQ(line, u"unchanged");
  EXPECT_FALSE(ReadConfigurationFirstLine(Shared(u"none.txt"), line));

  MarkConfigurationFileDeleted(u"list.txt");
  // The reader appends to the list it is given; without this the count below would be 8, not 4.
  lines.RemoveAll();
  EXPECT_TRUE(ReadConfigurationTextLines(Shared(u"list.txt"), lines)) << "this reader opens a deleted shared file";
  EXPECT_EQ(lines.GetCount(), 4);
}

TEST_F(ConfigTextReaders, WritesLinesToTheUserCopy) {
  WriteShared("list.txt", "shared\r\n");
  CStringList lines;
  lines.AddTail(u"caf\u00E9");
  lines.AddTail(u"");
  EXPECT_TRUE(WriteConfigurationTextLines(Shared(u"list.txt"), lines, false));
  EXPECT_EQ(Read(Native("user/list.txt")), "caf\xC3\xA9\r\n\r\n");
  // Appending the same two lines repeats their bytes exactly: no byte order mark or extra line end
  // comes between the two writes.
  EXPECT_TRUE(WriteConfigurationTextLines(Shared(u"list.txt"), lines, true));
  EXPECT_EQ(Read(Native("user/list.txt")), "caf\xC3\xA9\r\n\r\ncaf\xC3\xA9\r\n\r\n");
  EXPECT_EQ(Read(Native("program/list.txt")), "shared\r\n");
  EXPECT_FALSE(WriteConfigurationTextLines(Shared(u"No\\Folder\\x.txt"), lines, false)) << "folders are not made";
}

}  // namespace
