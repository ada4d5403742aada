/*
 * Checks the text format in both directions. The first test builds a tree by hand, writes it,
 * looks for telling fragments, parses the text back, compares value by value, then writes again
 * and expects identical text. The second feeds ParseRegText literal files with CR LF line ends and
 * in UTF-16LE, then malformed ones, checking the line number reported for each. Utf16z supplies
 * the raw bytes that string values hold.
 */
#include "platform/reg/reg_text.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace pl {
namespace {

// Lays the text out as UTF-16LE, low byte first, and adds the two zero bytes of the terminating
// NUL: u"v" gives 76 00 00 00.
std::vector<BYTE> Utf16z(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

TEST(RegText, RoundTripsEveryValueForm) {
  RegKeyNode root(u"");
  RegKeyNode& key = root.FindOrAdd(u"Software").FindOrAdd(u"Orvanel").FindOrAdd(u"Quillory 3").FindOrAdd(u"Settings");
  key.SetValue(u"", REG_SZ, Utf16z(u"default"));
  key.SetValue(u"Path \"quoted\"", REG_SZ, Utf16z(u"C:\\a b\\\u00E9\U0001F600"));
  // Stored low byte first, so these four bytes must appear in the text as dword:8000000a.
  key.SetValue(u"Count", REG_DWORD, {0x0a, 0, 0, 0x80});
  key.SetValue(u"Blob", REG_BINARY, std::vector<BYTE>(40, 0xAB));
  key.SetValue(u"Empty", REG_BINARY, {});
  // The explicit length 4 keeps the embedded NULs, where a plain literal would stop at the first;
  // Utf16z then adds the NUL that ends the list.
  key.SetValue(u"Multi", REG_MULTI_SZ, Utf16z(std::u16string(u"a\0b\0", 4)));
  key.SetValue(u"Expand", REG_EXPAND_SZ, Utf16z(u"%HOME%"));
  key.SetValue(u"Lines", REG_SZ, Utf16z(u"one\ntwo"));
  // One character with no NUL: the quoted form would read back two bytes longer.
  key.SetValue(u"Unterminated", REG_SZ, {'a', 0});
  key.SetValue(u"ShortDword", REG_DWORD, {1, 2});
  root.FindOrAdd(u"Software").FindOrAdd(u"Empty Key");

  const std::string text = WriteRegText(root, u"HKEY_CURRENT_USER");
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Orvanel\\Quillory 3\\Settings]\n@=\"default\"\n"
                      "\"Path \\\"quoted\\\"\"=\"C:\\\\a b\\\\\xC3\xA9\xF0\x9F\x98\x80\"\n\"Count\"=dword:8000000a\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Empty Key]"), std::string::npos);
  EXPECT_NE(text.find("\"Lines\"=hex(1):"), std::string::npos);
  EXPECT_NE(text.find(",\\\n  ab,"), std::string::npos);  // long hex data wraps

  RegKeyNode back(u"");
  RegTextError error;
  ASSERT_TRUE(ParseRegText(text, u"HKEY_CURRENT_USER", back, error)) << error.line << ": " << error.message;
  // Spelled in another case than was written, so the lookup must ignore case.
  const RegKeyNode* settings = back.Walk({u"SOFTWARE", u"orvanel", u"Quillory 3", u"settings"});
  ASSERT_NE(settings, nullptr);
  // This must stop the test on a mismatch, because the loop below indexes both lists with the same
  // i.
  ASSERT_EQ(settings->Values().size(), key.Values().size());
  for (size_t i = 0; i < key.Values().size(); ++i) {
    EXPECT_EQ(settings->Values()[i].name, key.Values()[i].name);
    EXPECT_EQ(settings->Values()[i].type, key.Values()[i].type) << ToUtf8(key.Values()[i].name);
    EXPECT_EQ(settings->Values()[i].data, key.Values()[i].data) << ToUtf8(key.Values()[i].name);
  }
  EXPECT_EQ(WriteRegText(back, u"HKEY_CURRENT_USER"), text);
}

TEST(RegText, ReadsRegeditFilesAndRejectsAnythingElse) {
  const std::string crlf =
      "Windows Registry Editor Version 5.00\r\n\r\n; comment\r\n[HKEY_LOCAL_MACHINE\\Software\\X]\r\n"
      "\"b\"=hex:01,\\\r\n  02\r\n\"n\"=dword:7\r\n";
  RegKeyNode root(u"");
  RegTextError error;
  ASSERT_TRUE(ParseRegText(crlf, u"HKEY_LOCAL_MACHINE", root, error)) << error.message;
  EXPECT_EQ(root.Walk({u"software", u"x"})->FindValue(u"B")->data, (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(root.Walk({u"software", u"x"})->FindValue(u"n")->data, (std::vector<BYTE>{7, 0, 0, 0}));

  // The UTF-16LE mark, after which each ASCII character becomes itself followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n@=\"v\"\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  RegKeyNode wide(u"");
  ASSERT_TRUE(ParseRegText(utf16, u"HKEY_LOCAL_MACHINE", wide, error)) << error.message;
  EXPECT_EQ(wide.Find(u"a")->FindValue(u"")->data, Utf16z(u"v"));

  struct Bad {
    std::string text;
    int line;
  } cases[] = {
      {"", 1},
      {"REGEDIT4\n", 1},
      {"Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n", 2},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n", 2},
      {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:123456789\n", 3},
      {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:1,2\n", 3},
      {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"open\n", 3},
      {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\ngarbage\n", 3},
      {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:01,\\\n", 3},
      {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"\xC3\"=\"x\"\n", 1},
  };
  for (const Bad& bad : cases) {
    RegKeyNode ignored(u"");
    EXPECT_FALSE(ParseRegText(bad.text, u"HKEY_LOCAL_MACHINE", ignored, error)) << bad.text;
    EXPECT_EQ(error.line, bad.line) << bad.text;
  }
}

}  // namespace
}  // namespace pl
