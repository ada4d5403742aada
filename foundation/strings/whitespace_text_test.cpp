/*
 * These tests cover white-space collapsing, the two splitters and the character ranges, and also
 * the line-end conversions declared in another header. Arrays and strings are reused between calls
 * on purpose, so leftovers from an earlier call would show up as failures.
 */
#include "foundation/strings/whitespace_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/files/line_ends.h"
#include "platform/base/collections/testing/string_array_items.h"

namespace {

using collection_testing::Items;

TEST(WhitespaceText, CollapsesRunsWithoutTrimming) {
  CString out;
  CollapseWhitespace(u" a \t\r\n b  ", out);
  EXPECT_EQ(out, u" a b ");
  CString text = u"x\u3000\u3000y  z";
  CollapseBlankRuns(text, 0);
  EXPECT_EQ(text, u"x y z") << "ideographic spaces are blank to the classifier";
}

TEST(WhitespaceText, SplitsTokensAndQuotedCommaLists) {
  CStringArray tokens;
  // This entry must be gone after the split, since the array is emptied first.
  tokens.Add(u"stale");
  SplitWhitespaceTokens(u"  one\ttwo\r\nthree ", tokens);
  EXPECT_EQ(Items(tokens), (std::vector<CString>{u"one", u"two", u"three"}));
  SplitWhitespaceTokens(u"", tokens);
  EXPECT_EQ(tokens.GetSize(), 0);
  SplitWhitespaceTokens(u"single", tokens);
  EXPECT_EQ(Items(tokens), (std::vector<CString>{u"single"}));

  CStringArray items;
  // The comma in "b,c" is inside quotes and does not split. In d\" the quote follows a backslash,
  // so it opens nothing and the next comma splits. That item has no enclosing quotes, so its
  // backslash is kept.
  SplitQuotedCommaList(u"a,\"b,c\",\"say \\\"hi\\\"\",d\\\",e", items);
  EXPECT_EQ(Items(items), (std::vector<CString>{u"a", u"b,c", u"say \"hi\"", u"d\\\"", u"e"}));
  SplitQuotedCommaList(u"no comma", items);
  EXPECT_EQ(Items(items), (std::vector<CString>{u"no comma"}));
}

TEST(WhitespaceText, CharacterRanges) {
  EXPECT_FALSE(HasNonASCIIChars(u"plain~"));
  EXPECT_TRUE(HasNonASCIIChars(u"caf\u00E9"));
  EXPECT_TRUE(HasHighLatin1Chars(u"caf\u00E9"));
  // The euro sign is above 255, so it counts as wide and non-ASCII but not as high Latin-1.
  EXPECT_FALSE(HasHighLatin1Chars(u"\u20AC"));
  EXPECT_TRUE(HasWideChars(u"a\u20AC"));
  EXPECT_FALSE(HasWideChars(u"caf\u00E9"));
  EXPECT_TRUE(HasNonASCIIChars(u"\u20AC"));
}

TEST(LineEnds, ConvertsBetweenTheThreeForms) {
  CString out;
  NormalizeNewlinesToLF(u"a\r\nb\rc\nd", out);
  EXPECT_EQ(out, u"a\nb\nc\nd");
  ConvertNewlines(u"a\nb", out, kLineEndCRLF);
  EXPECT_EQ(out, u"a\r\nb");
  ConvertNewlines(u"a\nb\r", out, kLineEndCR);
  EXPECT_EQ(out, u"a\rb\r");
  ConvertNewlines(u"a\nb", out, kLineEndLF);
  EXPECT_EQ(out, u"a\nb");

  struct Case {
    const char16_t* text;
    int mode;
    const char16_t* result;
  };
  // The same mixed text is taken to each of the three forms. The last row uses a mode outside them
  // and expects the text unchanged.
  const Case cases[] = {
      {u"a\r\nb\rc\nd", kLineEndLF, u"a\nb\nc\nd"},
      {u"a\r\nb\rc\nd", kLineEndCR, u"a\rb\rc\rd"},
      {u"a\r\nb\rc\nd", kLineEndCRLF, u"a\r\nb\r\nc\r\nd"},
      {u"end\n", kLineEndCRLF, u"end\r\n"},
      {u"a\r\nb", 7, u"a\r\nb"},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    // The return value is expected to be the length after conversion, which differs from the input
    // when pairs are joined or split.
    EXPECT_EQ(ConvertLineEnds(text, c.mode), CString(c.result).GetLength());
    EXPECT_EQ(text, c.result);
  }
  // Only the pair is converted, and the lone carriage return stays.
  CString text = u"a\r\nb\rc";
  CRLFToLF(text);
  EXPECT_EQ(text, u"a\nb\rc");
}

}  // namespace
