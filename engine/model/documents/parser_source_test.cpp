/*
 * Checks both parser sources: wide text and bytes in memory, a decoded file, a memory file of wide
 * characters, and the statistics behind the code page guess. ReadAll pulls a source to its end,
 * both to compare the whole input at once and to feed the statistics before a guess. The file and
 * statistics tests share a fixture that sets up the encoding services and resets the interface
 * character set afterwards, so an override does not reach the next test.
 */
#include "engine/model/documents/parser_source.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/tl_file_wrapper.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/mem_file.h"
#include "platform/fs/scratch_folder.h"

namespace {

CString Path(const std::string& native) { return CString(pl::FromUtf8(native)); }

std::u16string ReadAll(ParserSource& source) {
  std::u16string text;
  for (char16_t c = 0; source.Next(c);) text += c;
  return text;
}

const BYTE* B(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

TEST(ParserSources, MemoryTextAndBytes) {
  const std::u16string text = u"<p>\u3042</p>";
  ParserSource source;
  source.GetChar();
  EXPECT_TRUE(source.AtEnd()) << "no data yet";
  ASSERT_EQ(source.SetText(text.data(), int(text.size())), 1);
  EXPECT_EQ(source.SetText(u"other", 5), 0) << "data is set only once";
  EXPECT_EQ(source.PeekChar(), u'<');
  EXPECT_EQ(source.GetChar(), u'<');
  EXPECT_FALSE(source.AtEnd());
  EXPECT_EQ(source.PushBack(u"<", 1), 1);
  EXPECT_EQ(ReadAll(source), text);
  // All 8 characters are read, so the offset is 16 bytes; 9 characters need 18 and would have to
  // be copied, which a source without its own buffer refuses.
  EXPECT_EQ(source.PushBack(u"xx<p>\u3042</p>", 9), 0) << "a caller's memory is never written";
  source.Rewind();
  EXPECT_EQ(ReadAll(source), text);

  const std::string bytes = "a\xE9";
  ParserSource byteSource;
  EXPECT_EQ(byteSource.SetBytes(B(bytes), 0), 0);
  ASSERT_EQ(byteSource.SetBytes(B(bytes), 2), 1);
  EXPECT_EQ(byteSource.GetChar(), u'a');
  EXPECT_EQ(byteSource.GetByte(), 0xE9);
  byteSource.GetByte();
  EXPECT_TRUE(byteSource.AtEnd());
}

// The end is a state, so U+FFFF in the text neither ends it nor changes.
TEST(ParserSources, ANoncharacterInTheTextReadsAsItself) {
  const std::u16string text = u"a\uFFFFb";
  ParserSource source;
  ASSERT_EQ(source.SetText(text.data(), int(text.size())), 1);
  EXPECT_EQ(source.PeekChar(), u'a');
  EXPECT_EQ(ReadAll(source), text);
  EXPECT_TRUE(source.AtEnd());
}

struct FileSourceTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
    OverrideUICharSet(ANSI_CHARSET);
  }
  pl::ScratchFolder scratch;
};

TEST_F(FileSourceTest, ReadsDecodedTextAndTakesPushedBackTextInFront) {
  const std::string path = scratch.Write("page.htm", "\xEF\xBB\xBF<p>caf\xC3\xA9</p>");
  TLFile file(Path(path), CFile::modeRead, 65001);
  TLFileWrapper wrapper(&file);
  ParserSource source(&wrapper);
  EXPECT_EQ(source.GetChar(), u'<');
  EXPECT_EQ(source.GetChar(), u'p');
  // More than was read: every unread character stays after the pushed text.
  EXPECT_EQ(source.PushBack(u"[x<p", 4), 1);
  // Two characters were read, 4 bytes, but 8 bytes were pushed, so the text went through the
  // copying branch.
  EXPECT_EQ(ReadAll(source), u"[x<p>caf\u00E9</p>");
  source.Rewind();
  EXPECT_EQ(ReadAll(source), u"<p>caf\u00E9</p>");
}

TEST_F(FileSourceTest, AMemoryFileReadsItsWideCharactersOnce) {
  std::u16string text = u"<p>caf\u00E9</p>";
  // Eleven characters are 22 bytes, and that is what the read answers; doubling it as for a text
  // file would read past the text.
  CMemFile memory(reinterpret_cast<BYTE*>(text.data()), static_cast<UINT>(text.size() * sizeof(char16_t)));
  TLFileWrapper wrapper(&memory);
  ParserSource source(&wrapper);
  EXPECT_EQ(ReadAll(source), text);
}

TEST_F(FileSourceTest, StatisticsGuessTheCodePage) {
  struct Case {
    std::string bytes;
    int codePage;
  };
  // Plain ASCII gives the default page; the form feed counts as a control code, one byte alone is
  // too little, and E9 before a space completes no UTF-8 sequence.
  const Case cases[] = {
      {"word", 1252}, {"word\f", -1}, {"x", -1}, {"caf\xC3\xA9 au lait", 65001}, {"caf\xE9 au lait", -1},
  };
  for (const Case& c : cases) {
    EcodingDetectParserSource source;
    ASSERT_EQ(source.SetBytes(B(c.bytes), int(c.bytes.size())), 1);
    ReadAll(source);
    EXPECT_EQ(source.GuessCodePage(), c.codePage) << c.bytes;
  }
  // Bytes read again after a push-back are not counted twice.
  const std::string accented = "caf\xC3\xA9";
  EcodingDetectParserSource again;
  ASSERT_EQ(again.SetBytes(B(accented), int(accented.size())), 1);
  ReadAll(again);
  const char16_t last = 0xA9;
  ASSERT_EQ(again.PushBack(&last, 1), 1);
  EXPECT_EQ(again.GetChar(), 0xA9);
  // Had A9 been counted twice, only 2 of 3 non-ASCII bytes would be UTF-8, 66 percent, and the
  // answer would be -1.
  EXPECT_EQ(again.GuessCodePage(), 65001);

  // This must precede the construction of the source, which looks at the character set in
  // ResetStatistics.
  OverrideUICharSet(SHIFTJIS_CHARSET);
  const std::string shiftJis = "<p>\x82\xA0\x82\xA2</p>";
  EcodingDetectParserSource japanese;
  ASSERT_EQ(japanese.SetBytes(B(shiftJis), int(shiftJis.size())), 1);
  ReadAll(japanese);
  EXPECT_EQ(japanese.GuessCodePage(), 932);
}

TEST_F(FileSourceTest, ReadsFilesInBlocksOfBytes) {
  // The loop stops at 5004 bytes, more than two blocks of 2048. The second block ends between C3
  // and A9, so the sequence state has to carry over a refill.
  std::string page = "<html><body>";
  while (page.size() < 5000) page += "caf\xC3\xA9 ";
  const std::string path = scratch.Write("long.htm", page);
  TLFile file(Path(path), CFile::modeRead, 65001);
  TLFileWrapper wrapper(&file);
  EcodingDetectParserSource source(&wrapper);
  std::u16string head;
  for (int i = 0; i < 6; ++i) head += source.GetChar();
  EXPECT_EQ(head, u"<html>");
  ASSERT_EQ(source.PushBack(u"html>", 5), 1);
  std::string read;
  for (char16_t c = 0; source.Next(c);) read += char(c);
  EXPECT_EQ("<" + read, page) << "bytes come back as they are, block after block";
  EXPECT_EQ(source.GuessCodePage(), 65001);
  source.Rewind();
  EXPECT_EQ(source.GetChar(), u'<');
  // One byte has been counted since the rewind, too few for a guess.
  EXPECT_EQ(source.GuessCodePage(), -1) << "statistics start again";
}

}  // namespace
