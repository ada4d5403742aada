/*
 * Checks the map lookup, the shipped map and the line parser separately. The first test writes its
 * own map file and follows one TransferModeMap from a missing file through its first read to a
 * later change of the file. The other two call TransferModeOf and ParseTransferModeLines directly.
 */
#include "SiteFTP/transfer/glue/transfer_modes.h"

#include <gtest/gtest.h>

#include <vector>

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "foundation/config/config_test_fixture.h"

namespace {

using TransferModes = ConfigurationTest;

TEST_F(TransferModes, AMapFileDecidesPerExtension) {
  TransferModeMap map(Shared(u"FTPExtensionMap.txt"));
  CString creator(u"keep"), type(u"kept");
  bool binary = false;
  map.GetTransferMode(CString(u"page.htm"), creator, type, binary);
  EXPECT_TRUE(binary) << "no map yet";
  EXPECT_EQ(creator, CString(kDefaultFileCreator));
  EXPECT_EQ(type, CString(kDefaultFileType));

  // The map still holds no entries, so the next call reads this file. "asc" fails on case and
  // "txt" on its trailing blank, and the second "htm" line loses to the first.
  WriteShared("FTPExtensionMap.txt",
              "htm\tASCII\r\nHTML  ASCII\nasc ascii\ntxt ASCII \ncss\t \tASCII\nhtm binary\nnoseparator\nphp\tASCII");
  const struct {
    const char16_t* name;
    bool binary;
    bool defaults;
  } cases[] = {
      {u"page.HTM", false, false}, {u"index.html", false, false}, {u"notes.asc", true, false},
      {u"read.txt", true, false},  {u"site.css", false, false},   {u"a.b.php", false, false},
      {u"README", true, true},     {u"archive.zip", true, true},  {u"noseparator.x", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(CString(c.name)));
    // Reset for each case, so that an untouched code can be told from a default one.
    creator = u"keep";
    type = u"kept";
    map.GetTransferMode(CString(c.name), creator, type, binary);
    EXPECT_EQ(binary, c.binary);
    EXPECT_EQ(creator, CString(c.defaults ? kDefaultFileCreator : u"keep"));
    EXPECT_EQ(type, CString(c.defaults ? kDefaultFileType : u"kept"));
  }

  WriteShared("FTPExtensionMap.txt", "zip\tASCII\n");
  // The entries from the earlier read are kept, so "zip" remains unlisted.
  map.GetTransferMode(CString(u"a.zip"), creator, type, binary);
  EXPECT_TRUE(binary) << "read once";
}

TEST(ShippedTransferModes, PagesAreTextAndPicturesBinary) {
  EXPECT_EQ(TransferModeOf(CString(u"index.HTML")), kTransferASCII);
  EXPECT_EQ(TransferModeOf(CString(u"site.css")), kTransferASCII);
  EXPECT_EQ(TransferModeOf(CString(u"logo.png")), kTransferBinary);
  EXPECT_EQ(TransferModeOf(CString(u"README")), kTransferBinary);
}

TEST(TransferModeLines, BlanksSeparateAndOnlyLeadingOnesGo) {
  std::vector<CString> extensions, modes;
  ParseTransferModeLines(CString(u"a\tASCII\nb   x y \n\nc\n d\n"), extensions, modes);
  // "c" has no blank and drops out; the empty extension comes from " d".
  EXPECT_EQ(extensions, (std::vector<CString>{CString(u"a"), CString(u"b"), CString()}));
  EXPECT_EQ(modes, (std::vector<CString>{CString(u"ASCII"), CString(u"x y "), CString(u"d")}));
}

}  // namespace
