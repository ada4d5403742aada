/*
 * Checks how sheet addresses become paths, how sheet bytes become text and back, and how stamps
 * reveal a changed file. The address and round-trip tests walk tables of cases, while the others
 * take a file or two through several steps. In the encoding tests the StyleSheetEncoding filled by
 * a read is handed on to the write, because it carries the code page, the mark and any bytes the
 * text cannot reproduce. Those tests share a fixture that starts the conversion services first;
 * the address and stamp tests run without it.
 */
#include "engine/css/sheets/style_sheet_file.h"

#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

// For "../css/./a.css" the page's name is dropped, ".." climbs from C:\site\pages to C:\site and
// "." adds nothing, giving C:\site\css\a.css. Climbing past the drive's root stays at the root,
// and "//server/a.css" is refused even with a site root given, so it is not mistaken for a
// root-relative address.
TEST(StyleSheetFile, AddressesResolveAgainstTheFileThatNamesThem) {
  const struct {
    const char16_t* base;
    const char16_t* address;
    const char16_t* siteRoot;
    // Empty when the address must resolve to no local file.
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

// The services are started anew for each test, and gtest still runs TearDown when a failed ASSERT
// leaves the test body early.
struct StyleSheetFileEncodingTest : testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
};

TEST_F(StyleSheetFileEncodingTest, ReadsInTheFilesEncodingAndWritesBackByteForByte) {
  pl::ScratchFolder folder;
  // The lengths are given because the text holds zero bytes, at which a plain literal would be
  // cut: the mark FF FE, then "p{}" as three little-endian units.
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("p\0{\0}\0", 6);
  const struct {
    const char* name;
    std::string bytes;
    const char16_t* text;
    // The code page the read must report, not the one passed in. In cyrillic.css the rule wins
    // over the page's 1252, so E9 reads as U+0449 rather than U+00E9. In charset-utf16.css the
    // bytes are plain ASCII and would not survive being read as UTF-16, so the rule is passed over
    // and UTF-8 is reported.
    int codePage;
    bool mark;
  } cases[] = {
      {"utf8.css", "p { content: \"\xC3\xA9\" }", u"p { content: \"\u00e9\" }", 65001, false},
      {"bom8.css", "\xEF\xBB\xBFp{}", u"p{}", 65001, true},
      {"utf16.css", utf16, u"p{}", 1200, true},
      {"latin1.css", "p { content: \"\xE9\" }", u"p { content: \"\u00e9\" }", 1252, false},
      {"empty.css", "", u"", 65001, false},
      // @charset comes after the mark and before the page's code page.
      {"cyrillic.css", "@charset \"ISO-8859-5\"; @\xE9", u"@charset \"ISO-8859-5\"; @\u0449", 28595, false},
      {"charset-ascii.css", "@charset \"iso-8859-5\";\np{}", u"@charset \"iso-8859-5\";\np{}", 28595, false},
      {"marked-charset.css", "\xEF\xBB\xBF@charset \"ISO-8859-5\"; @\xC3\xA9", u"@charset \"ISO-8859-5\"; @\u00e9",
       65001, true},
      {"charset-utf16.css", "@charset \"utf-16\"; p{}", u"@charset \"utf-16\"; p{}", 65001, false},
      // A rule naming UTF-8 over bytes that are not gives way to the page's.
      {"false-utf8.css", "@charset \"utf-8\"; @\xE9", u"@charset \"utf-8\"; @\u00e9", 1252, false},
      {"unknown-charset.css", "@charset \"no-such\"; @\xE9", u"@charset \"no-such\"; @\u00e9", 1252, false},
      // Bytes not valid in the encoding come back as they were.
      {"marked-invalid.css", "\xEF\xBB\xBF @charset \"ISO-8859-5\"; @\xE9", u" @charset \"ISO-8859-5\"; @\uFFFD", 65001,
       true},
      {"utf16-odd.css", utf16 + "!", u"p{}\uFFFD", 1200, true},
  };
  for (const auto& c : cases) {
    const std::string native = folder.Write(c.name, c.bytes);
    const CString path(pl::FromNative(native));
    CString text;
    StyleSheetEncoding encoding;
    // Each row passes 1252, so any other code page reported must come from the file's own bytes.
    ASSERT_TRUE(ReadStyleSheetFile(path, 1252, text, &encoding)) << c.name;
    EXPECT_EQ(U8(text.View()), U8(c.text)) << c.name;
    EXPECT_EQ(encoding.codePage, c.codePage) << c.name;
    EXPECT_EQ(encoding.byteOrderMark, c.mark) << c.name;
    // The file is overwritten with its own text. For marked-invalid.css the text holds U+FFFD
    // where the file had E9, so the original byte can come back only through the bytes kept in
    // encoding.
    ASSERT_TRUE(WriteStyleSheetFile(path, text, encoding)) << c.name;
    EXPECT_EQ(pl::ScratchFolder::Read(native), c.bytes) << c.name;
  }
  // Starts non-empty to show that a failed read clears the text instead of leaving the old one.
  CString text(u"old");
  EXPECT_FALSE(ReadStyleSheetFile(CString(pl::FromNative(folder / "missing.css")), 1252, text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(ReadStyleSheetFile(CString(pl::FromNative(folder.path())), 1252, text));
}

TEST_F(StyleSheetFileEncodingTest, TextTheEncodingCannotHoldIsNotWritten) {
  pl::ScratchFolder folder;
  const std::string native = folder.Write("s.css", "@charset \"ISO-8859-5\"; p{}");
  const CString path(pl::FromNative(native));
  StyleSheetEncoding cyrillic;
  // Set by hand rather than by a read, so there is no mark and there are no kept bytes to
  // influence the result.
  cyrillic.codePage = 28595;
  std::string bytes;
  EXPECT_TRUE(EncodeStyleSheetText(CString(u"\u0449"), cyrillic, bytes));
  EXPECT_EQ(bytes, "\xE9");
  EXPECT_FALSE(EncodeStyleSheetText(CString(u"\u4e2d"), cyrillic, bytes));
  // The refusal must come before the old file is replaced, which the next check confirms by
  // reading it again.
  EXPECT_FALSE(WriteStyleSheetFile(path, CString(u"p{content:\"\u4e2d\"}"), cyrillic));
  EXPECT_EQ(pl::ScratchFolder::Read(native), "@charset \"ISO-8859-5\"; p{}");
}

// A sheet whose bytes its text does not give back (bytes not valid in its
// encoding) is written unchanged or not at all, never with those bytes
// altered.
TEST_F(StyleSheetFileEncodingTest, BytesTheTextCannotGiveBackAreNeverAltered) {
  pl::ScratchFolder folder;
  // The mark settles the encoding as UTF-8, so the @charset rule is not followed and the lone E9
  // is invalid, reading as U+FFFD.
  const std::string bytes = "\xEF\xBB\xBF @charset \"ISO-8859-5\"; @\xE9";
  const std::string native = folder.Write("s.css", bytes);
  const CString path(pl::FromNative(native));
  CString text;
  StyleSheetEncoding encoding;
  ASSERT_TRUE(ReadStyleSheetFile(path, 1252, text, &encoding));
  // The added rule makes the text differ from the one kept with the bytes, so the write is
  // refused.
  EXPECT_FALSE(WriteStyleSheetFile(path, text + u"p{}", encoding));
  EXPECT_EQ(pl::ScratchFolder::Read(native), bytes);
  std::string encoded;
  // Encoding works from the text alone: U+FFFD becomes EF BF BD, not E9. Restoring the kept bytes
  // is left to WriteStyleSheetFile.
  ASSERT_TRUE(EncodeStyleSheetText(text, encoding, encoded));
  EXPECT_NE(encoded, bytes) << "the text alone writes other bytes";
  EXPECT_TRUE(WriteStyleSheetFile(path, text, encoding));
  EXPECT_EQ(pl::ScratchFolder::Read(native), bytes);
  // A sheet read back unchanged keeps nothing.
  StyleSheetEncoding clean;
  folder.Write("c.css", "p{}");
  ASSERT_TRUE(ReadStyleSheetFile(CString(pl::FromNative(folder / "c.css")), 1252, text, &clean));
  EXPECT_TRUE(clean.keptBytes.empty());
}

TEST(StyleSheetFile, StampsTellChangedFiles) {
  pl::ScratchFolder folder;
  const CString path(pl::FromNative(folder.Write("s.css", "p{}")));
  StyleSheetStamp first;
  ASSERT_TRUE(GetStyleSheetFileStamp(path, first));
  EXPECT_EQ(first.size, 3);
  StyleSheetStamp same;
  ASSERT_TRUE(GetStyleSheetFileStamp(path, same));
  EXPECT_FALSE(StyleSheetStamp::Differs(first, same));
  // One byte longer, so the stamps differ by size (3 against 4) even when both writes fall within
  // the same second.
  folder.Write("s.css", "p{ }");
  StyleSheetStamp changed;
  ASSERT_TRUE(GetStyleSheetFileStamp(path, changed));
  EXPECT_TRUE(StyleSheetStamp::Differs(first, changed));
  // A failed call leaves the stamp reset with size -1, which no existing file has, so a vanished
  // file counts as changed.
  StyleSheetStamp missing;
  EXPECT_FALSE(GetStyleSheetFileStamp(CString(pl::FromNative(folder / "none.css")), missing));
  EXPECT_TRUE(StyleSheetStamp::Differs(first, missing));
}

}  // namespace
