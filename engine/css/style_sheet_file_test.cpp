/*
 * Checks address resolution, the decoding of sheet bytes into text, and file stamps, using small
 * files written to a scratch folder. Reading is tested in one direction: the resulting text is
 * compared, with no encoding reported and nothing written back. Failed reads and failed stamps are
 * covered too, including what they leave in the caller's variable.
 */
#include "engine/css/style_sheet_file.h"

#include <gtest/gtest.h>

#include "engine/css/style_test_support.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

// An empty expected path means the address names no local file, as for "/css/a.css" without a site
// root or "a.css" without a base. In the " css/a%20b.css?v=1#top " row the outer spaces, query and
// fragment go and %20 becomes a space.
TEST(StyleSheetFile, AddressesResolveAgainstTheFileThatNamesThem) {
  const struct {
    const char16_t* base;
    const char16_t* address;
    const char16_t* siteRoot;
    const char* expected;
  } cases[] = {
      {u"C:\\site\\pages\\page.htm", u"a.css", u"", "C:\\site\\pages\\a.css"},
      {u"C:\\site\\pages\\page.htm", u"../css/./a.css", u"", "C:\\site\\css\\a.css"},
      {u"C:\\site\\pages\\page.htm", u" css/a%20b.css?v=1#top ", u"", "C:\\site\\pages\\css\\a b.css"},
      {u"C:\\site\\pages\\page.htm", u"../../../../a.css", u"", "C:\\a.css"},
      {u"C:\\site\\pages\\page.htm", u"/css/a.css", u"C:\\site", "C:\\site\\css\\a.css"},
      {u"C:\\site\\pages\\page.htm", u"/css/a.css", u"", ""},
      {u"C:\\site\\pages\\page.htm", u"//server/a.css", u"C:\\site", ""},
      {u"C:\\site\\pages\\page.htm", u"http://example.com/a.css", u"", ""},
      {u"C:\\site\\pages\\page.htm", u"qvres://user_interface.css", u"", ""},
      {u"C:\\site\\pages\\page.htm", u"file:///D|/shared/a.css", u"", "D:\\shared\\a.css"},
      {u"C:\\site\\pages\\page.htm", u"D:/other/a.css", u"", "D:/other/a.css"},
      {u"/home/me/site/page.htm", u"css/a.css", u"", "/home/me/site/css/a.css"},
      {u"", u"a.css", u"", ""},
      {u"C:\\site\\page.htm", u"", u"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(ResolveStyleSheetPath(c.base, c.address, c.siteRoot).View()), c.expected) << U8(c.address);
  }
}

TEST(StyleSheetFile, ReadsMarkedUtf8AndCodePageTexts) {
  pl::ScratchFolder folder;
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("p\0{\0}\0", 6);
  const struct {
    const char* name;
    // Held as std::string so that the zero bytes of the UTF-16 row are not taken for its end.
    std::string bytes;
    const char16_t* text;
  } cases[] = {
      {"utf8.css", "p { content: \"\xC3\xA9\" }", u"p { content: \"\u00e9\" }"},
      {"bom8.css", "\xEF\xBB\xBFp{}", u"p{}"},
      {"utf16.css", utf16, u"p{}"},
      {"latin1.css", "p { content: \"\xE9\" }", u"p { content: \"\u00e9\" }"},
      {"empty.css", "", u""},
  };
  for (const auto& c : cases) {
    folder.Write(c.name, c.bytes);
    CString text;
    // The same fallback of 1252 serves each row, but it decides just latin1.css, whose lone E9 is
    // not valid UTF-8 and so reads as U+00E9.
    ASSERT_TRUE(ReadStyleSheetFile(CString(pl::FromNative(folder / c.name)), 1252, text)) << c.name;
    EXPECT_EQ(U8(text.View()), U8(c.text)) << c.name;
  }
  CString text(u"old");
  EXPECT_FALSE(ReadStyleSheetFile(CString(pl::FromNative(folder / "missing.css")), 1252, text));
  EXPECT_TRUE(text.IsEmpty());
  // A folder's path exists but has no text to read, so it must fail like a missing file.
  EXPECT_FALSE(ReadStyleSheetFile(CString(pl::FromNative(folder.path())), 1252, text));
}

TEST(StyleSheetFile, StampsTellChangedFiles) {
  pl::ScratchFolder folder;
  const CString path(pl::FromNative(folder.Write("s.css", "p{}")));
  FileStamp first;
  ASSERT_TRUE(GetFileStamp(path, first));
  EXPECT_EQ(first.size, 3);
  FileStamp same;
  ASSERT_TRUE(GetFileStamp(path, same));
  EXPECT_FALSE(FileStamp::Differs(first, same));
  // Grows the file from 3 to 4 bytes, so the change does not rest on the write time alone.
  folder.Write("s.css", "p{ }");
  FileStamp changed;
  ASSERT_TRUE(GetFileStamp(path, changed));
  EXPECT_TRUE(FileStamp::Differs(first, changed));
  FileStamp missing;
  EXPECT_FALSE(GetFileStamp(CString(pl::FromNative(folder / "none.css")), missing));
  EXPECT_TRUE(FileStamp::Differs(first, missing));
}

}  // namespace
