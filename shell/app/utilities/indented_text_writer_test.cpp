/*
 * Checks the writer by comparing the whole output string after short runs of calls. The cases
 * cover the indent at both extremes, a missing output, the escape forms, and long texts that cross
 * the piece boundaries or are cut by a limit.
 */
#include "shell/app/utilities/indented_text_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built from the stored length, so an unexpected null inside the output would show up in the
// comparison.
std::u16string Text(const CString& s) { return std::u16string(s.GetString(), s.GetLength()); }

TEST(IndentedTextWriterTest, IndentationIsCappedAndNeverNegative) {
  CString out;
  IndentedTextWriter writer(0, &out);
  for (int i = 0; i < 50; ++i) writer.Indent();  // 150 blanks asked
  writer.WriteIndented(u"x");
  EXPECT_EQ(Text(out), std::u16string(100, u' ') + u"x");

  out.Empty();
  // The indent was kept at 150 although only 100 blanks were written, so 52 steps of 3 bring it to
  // -6. The two Indent calls that follow give -3 and 0, and the third gives the three blanks
  // before "w".
  for (int i = 0; i < 52; ++i) writer.Outdent();  // two more outdents than indents
  writer.WriteIndentedLine(u"y");
  writer.Indent();
  writer.WriteIndented(nullptr);  // still below zero: nothing
  writer.Indent();
  writer.WriteIndentedLine(u"z");  // back at zero
  writer.Indent();
  writer.WriteIndentedLine(u"w");
  writer.WriteLine(nullptr);
  writer.WriteCounted(u"abcdef", 3);
  EXPECT_EQ(Text(out), u"y\nz\n   w\n\nabc");
}

TEST(IndentedTextWriterTest, WritesAreDroppedWithoutAnOutput) {
  IndentedTextWriter writer(7, nullptr);
  writer.WriteLine(u"lost");
  // The text would need escaping, so the escape path also runs with nowhere to write.
  writer.WriteEscaped(u"\"", 1, -1);
  writer.SetCodePage(932);
  EXPECT_EQ(writer.GetCodePage(), 932);
}

TEST(IndentedTextWriterTest, EscapesControlCharactersQuotesAndBackslashes) {
  const struct {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"\"\t", u"\\\"\\t"},
      {std::u16string(1, char16_t(31)), u"\\0x1F"},
      {std::u16string(1, char16_t(1)), u"\\0x01"},
      {u"a\\b\nc\rd", u"a\\\\b\\nc\\rd"},
      {u"caf\u00e9 \u4e2d", u"caf\u00e9 \u4e2d"},
      {std::u16string(u"x\0y", 3), u"x\\0x00y"},
  };
  for (const auto& c : cases) {
    CString out;
    IndentedTextWriter writer(0, &out);
    writer.WriteEscaped(c.in.c_str(), static_cast<int>(c.in.size()), -1);
    EXPECT_EQ(Text(out), c.out);
  }
}

// A long text goes out in pieces; characters that need escaping right at
// the piece boundaries must come out the same as anywhere else.
TEST(IndentedTextWriterTest, LongTextsGoOutWholeOrCutWithAnEllipsis) {
  std::u16string text;
  std::u16string expected;
  for (int i = 0; i < 2500; ++i) {
    // Tabs sit on the last and first characters of neighbouring pieces, 999 and 1000, then 1999
    // and 2000, and on the very last character.
    const bool special = i == 999 || i == 1000 || i == 1999 || i == 2000 || i == 2499;
    text += special ? u'\t' : char16_t(u'a' + i % 26);
    expected += special ? std::u16string(u"\\t") : std::u16string(1, char16_t(u'a' + i % 26));
  }
  // Ensures the text needs at least three pieces, should kPieceLength ever be raised.
  ASSERT_GT(text.size(), 2u * IndentedTextWriter::kPieceLength);
  CString out;
  IndentedTextWriter writer(0, &out);
  writer.WriteEscaped(text.c_str(), 2500, -1);
  EXPECT_EQ(Text(out), expected);

  out.Empty();
  // The cut falls inside the first piece, before any tab, so ten letters and the dots are
  // expected.
  writer.WriteEscaped(text.c_str(), 2500, 10);
  EXPECT_EQ(Text(out), u"abcdefghij...");

  out.Empty();
  writer.WriteEscaped(text.c_str(), 5, 10);  // a limit beyond the length
  EXPECT_EQ(Text(out), u"abcde");
}

}  // namespace
