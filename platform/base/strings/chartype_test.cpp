/*
 * Pins down character classes, case mapping, comparison and folding with literal inputs. The cases
 * concentrate on places where UTF-16 and ASCII habits part: surrogate pairs, letters without a
 * one-unit capital, folding that lengthens a text, and views with a null pointer.
 */
#include "platform/base/strings/chartype.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row gives one unit and its expected classes; the Win32 and C runtime names are checked
// against the same columns, so they cannot drift apart.
TEST(CharType, ClassifiesBeyondAscii) {
  struct Case {
    char16_t ch;
    bool alpha, alnum, upper, lower, space, digit;
  } cases[] = {
      {u'a', true, true, false, true, false, false},
      {u'\u00c9', true, true, true, false, false, false},
      {u'\u03c3', true, true, false, true, false, false},
      {u'\u4e2d', true, true, false, false, false, false},
      {u'7', false, true, false, false, false, true},
      {u'\u0663', false, true, false, false, false, false},  // Arabic-Indic three: not a 0-9 digit
      {u' ', false, false, false, false, true, false},
      {u'\u3000', false, false, false, false, true, false},
      {u'\u00a0', false, false, false, false, true, false},
      {u'\n', false, false, false, false, true, false},
      {u'-', false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // Names the unit by its number when a row fails.
    SCOPED_TRACE(static_cast<int>(c.ch));
    // Compared with zero first, because a class function may answer true with any nonzero value.
    EXPECT_EQ(IsCharAlphaW(c.ch) != 0, c.alpha);
    EXPECT_EQ(_istalpha(c.ch) != 0, c.alpha);
    EXPECT_EQ(IsCharAlphaNumericW(c.ch) != 0, c.alnum);
    EXPECT_EQ(IsCharUpperW(c.ch) != 0, c.upper);
    EXPECT_EQ(_istupper(c.ch) != 0, c.upper);
    EXPECT_EQ(IsCharLowerW(c.ch) != 0, c.lower);
    EXPECT_EQ(_istspace(c.ch) != 0, c.space);
    EXPECT_EQ(_istdigit(c.ch) != 0, c.digit);
  }
  EXPECT_TRUE(_istxdigit(u'F'));
  EXPECT_FALSE(_istxdigit(u'g'));
  EXPECT_TRUE(_istpunct(u'!'));
  EXPECT_TRUE(_istcntrl(u'\x01'));
  EXPECT_FALSE(_istprint(u'\x01'));
  EXPECT_TRUE(_istgraph(u'\u00e9'));
}

TEST(CharType, MapsCaseInBuffersAndSingleCharacters) {
  std::u16string text = u"Stra\u00dfe \u00e9\U00010428\U0001F600";
  EXPECT_EQ(CharUpperW(text.data()), text.data());
  // Sharp s stays because its capital form takes two letters; U+10428 becomes U+10400 as a pair,
  // and the emoji has no case.
  EXPECT_EQ(text, u"STRA\u00dfE \u00c9\U00010400\U0001F600");
  EXPECT_EQ(CharLowerBuffW(text.data(), 4), 4u);
  EXPECT_EQ(text, u"stra\u00dfE \u00c9\U00010400\U0001F600");
  // A split pair at the end of a counted buffer is left alone.
  std::u16string cut = u"\U00010400";
  CharLowerBuffW(cut.data(), 1);
  EXPECT_EQ(cut, u"\U00010400");

  // Packs a character into the pointer argument and unpacks the returned value.
  const auto single = [](LPWSTR (*map)(LPWSTR), char16_t ch) {
    return static_cast<char16_t>(
        reinterpret_cast<ULONG_PTR>(map(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(ch)))));
  };
  EXPECT_EQ(single(CharLowerW, u'\u00c9'), u'\u00e9');
  EXPECT_EQ(single(CharUpperW, u'q'), u'Q');
  EXPECT_EQ(single(CharUpperW, u'\u00df'), u'\u00df');
  // Final sigma shares its capital with the ordinary sigma, so lowering the result would not bring
  // it back.
  EXPECT_EQ(_totupper(u'\u03c2'), u'\u03a3');
  EXPECT_EQ(_totlower(u'A'), u'a');
}

TEST(CharType, ComparesIgnoringCaseByFolding) {
  EXPECT_EQ(pl::CompareNoCase(u"STRASSE", u"stra\u00dfe"), 0);
  EXPECT_EQ(pl::CompareNoCase(u"a", u"B"), -1);
  // The shared "a" is consumed as head, leaving "b" against nothing.
  EXPECT_EQ(pl::CompareNoCase(u"ab", u"A"), 1);
  EXPECT_EQ(pl::CompareNoCase(std::u16string_view(), u"a"), -1);
  EXPECT_EQ(pl::CompareNoCase(u"a", std::u16string_view()), 1);
  EXPECT_EQ(pl::CompareNoCase(std::u16string_view(), u""), 0);
  // A common plain head, then folding that changes the length or lies
  // beyond ASCII; and punctuation against letters ordered by folded units.
  EXPECT_EQ(pl::CompareNoCase(u"::FB::C:\\Stra\u00dfe", u"::fb::c:\\STRASSE"), 0);
  EXPECT_EQ(pl::CompareNoCase(u"Q:\\\u00c9t\u00e9", u"q:\\\u00e9T\u00c9"), 0);
  // After folding, 0xE9 stands against 0xEA, so the first text sorts lower.
  EXPECT_EQ(pl::CompareNoCase(u"Q:\\\u00c9", u"q:\\\u00ea"), -1);
  EXPECT_EQ(pl::CompareNoCase(u"a_", u"AB"), -1);
  // 'Z' folds to 0x7A, above '_' at 0x5F; unfolded it would be 0x5A and sort below.
  EXPECT_EQ(pl::CompareNoCase(u"Z", u"_"), 1);
  // The first text ends after seven equal units, so the remaining "0" makes the second one
  // greater.
  EXPECT_EQ(pl::CompareNoCase(u"folder1", u"FOLDER10"), -1);
}

TEST(CharType, FoldsTextsThatCompareEqualToOneText) {
  EXPECT_EQ(pl::FoldCase(u"Stra\u00dfe"), pl::FoldCase(u"STRASSE"));
  // Nine sharp s fold to eighteen letters, more than the first try's room.
  EXPECT_EQ(pl::FoldCase(std::u16string(9, u'\u00df')), std::u16string(18, u's'));
  // Punctuation passes through folding untouched, so separators keep their places in a folded key.
  EXPECT_EQ(pl::FoldCase(u"::FB::Q:\\Folder"), u"::fb::q:\\folder");
  EXPECT_EQ(pl::FoldCase(std::u16string_view()), u"");
}

}  // namespace
