/*
 * These tests run the text helpers mostly through tables of input and expected output, and a
 * failing table row is identified by the length of its text. The font list test also switches the
 * UI character set, which is shared state, and sets it to ANSI before it ends. The last test
 * checks the four-at-a-time search by brute force over positions, lengths and awkward neighbours.
 */
#include "foundation/strings/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "foundation/encodings/code_pages.h"

namespace {

TEST(FontFamilyLists, NormalisedAsTyped) {
  struct Case {
    const char16_t* typed;
    bool singleQuotes;
    const char16_t* expected;
  };
  // Between them the rows cover trimming, both wrapping quotes, a comma inside quotes, a trailing
  // comma, an empty item and an empty list.
  const Case cases[] = {
      {u"  Arial ,Times New Roman,   serif ", false, u"Arial, \"Times New Roman\", serif"},
      {u"Arial,Times New Roman,serif", true, u"Arial, 'Times New Roman', serif"},
      {u"'My, Font' , x\"y z\"", false, u"'My, Font', x\"y z\""},
      {u"Arial,", false, u"Arial, "},
      {u"Arial,,serif", false, u"Arial, , serif"},
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    CString list(c.typed);
    NormalizeFontFamilyList(list, c.singleQuotes);
    EXPECT_EQ(list, c.expected) << std::u16string(c.typed).size();
  }
  // Under an East Asian interface names beyond ASCII are quoted too.
  OverrideUICharSet(SHIFTJIS_CHARSET);
  // The first item has a space and fullwidth letters, and the last is 0xE9, which is above 128, so
  // both are wrapped. Osaka has neither and stays bare.
  CString list(u"\uFF2D\uFF33 Gothic, Osaka,\u00E9");
  NormalizeFontFamilyList(list, false);
  EXPECT_EQ(list, u"\"\uFF2D\uFF33 Gothic\", Osaka, \"\u00E9\"");
  // Without this, later tests in the same process would run under the Japanese rule.
  OverrideUICharSet(ANSI_CHARSET);
}

TEST(ArgumentLists, EndAtTheFirstTopLevelComma) {
  struct Case {
    const char16_t* text;
    int end;
  };
  // The rows put commas inside calls, strings, braces and both kinds of comment. In the third, the
  // quote after the backslash at index 2 does not close the string, so the comma at 4 is skipped
  // and the one at 7 is found. Unclosed strings and comments run to the end of the text.
  const Case cases[] = {
      {u"a,b", 1},         {u"f(a,b),c", 6},       {u"\"a\\\",b\",c", 7},
      {u"'a,b'", 5},       {u"{x:1,y:2},z", 9},    {u"a /* , */, b", 9},
      {u"a // ,\n, b", 7}, {u"\"open, quote", 12}, {u"a /* open, comment", 18},
      {u"x), y", 5},  // a comma below depth 0 is passed over
      {u"no comma", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(FindArgumentEnd(c.text), c.end) << std::u16string(c.text).size();
}

TEST(CaseInsensitiveKeys, HashAndCompareAlike) {
  EXPECT_EQ(HashCaseInsensitive(u""), 0u);
  EXPECT_EQ(HashCaseInsensitive(u"TABLE"), HashCaseInsensitive(u"table"));
  // One step of the recurrence by hand: 97 * 33 + 98 = 3299.
  EXPECT_EQ(HashCaseInsensitive(u"ab"), 'a' * 33u + 'b');
  EXPECT_EQ(HashCaseInsensitive(u"\u00E9"), 0xFFE9u) << "bytes above 0x7F enter sign-extended";
  // Cyrillic letters lie above 255, so they take the Unicode lowering and do fold.
  EXPECT_EQ(HashCaseInsensitive(u"\u0416"), HashCaseInsensitive(u"\u0436"));
  // The set exercises std::hash and operator== together, as a real map would.
  std::unordered_set<CaseInsensitiveString> keys{u"Href", u"\u00C9"};
  EXPECT_EQ(keys.count(u"HREF"), 1u);
  EXPECT_EQ(keys.count(u"\u00E9"), 0u) << "the hash lowers only A to Z below 256";
  EXPECT_FALSE(CaseInsensitiveString(u"ab") == CaseInsensitiveString(u"abc"));
}

TEST(TextPrimitives, StepsTestsAndNumbers) {
  // Leading spaces are skipped and the exponent is read: -12.5 times 10 is -125, and "px" stops
  // the number.
  EXPECT_DOUBLE_EQ(WideToDouble(u"  -12.5e1px"), -125.0);
  EXPECT_DOUBLE_EQ(WideToDouble(u"px"), 0.0);
  std::u16string longNumber(300, u'1');
  EXPECT_DOUBLE_EQ(WideToDouble(longNumber.c_str()), 1.1111111111111111e254) << "read from 255 characters";
  EXPECT_FALSE(HasCharsAbove128(u"abc\u0080"));
  EXPECT_TRUE(HasCharsAbove128(u"abc\u0081"));
  EXPECT_FALSE(HasNonLatin1Chars(u"caf\u00E9 na\u00EFve"));
  EXPECT_TRUE(HasNonLatin1Chars(u"\u0100"));
  EXPECT_EQ(TextByteLength(u"abc", 1), 6);
  EXPECT_EQ(TextByteLength(u"abc", 0), 3);
  const char16_t* text = u"abc";
  EXPECT_EQ(FindCharInText(text, u'c'), text + 2);
  EXPECT_EQ(FindCharInText(text, u'x'), nullptr);
  EXPECT_EQ(CharIndexAt(text, 2), 2);
  EXPECT_EQ(PrevCharIndex(text, 0), 0);
  EXPECT_EQ(PrevCharIndex(text, 2), 1);
  EXPECT_EQ(NextCharIndex(text, 2), 3);
  EXPECT_EQ(PrevCharPointer(text, text), text);
  EXPECT_EQ(PrevCharPointer(text, text + 2), text + 1);
  EXPECT_EQ(NextCharPointer(text), text + 1);
  EXPECT_TRUE(IsWhiteSpaceChar(u'\t', false));
  EXPECT_FALSE(IsWhiteSpaceChar(u'\n', false));
  EXPECT_TRUE(IsWhiteSpaceChar(u'\r', true));
  EXPECT_FALSE(IsWhiteSpaceChar(u'\u00A0', true));
}

// Every position of texts of every length up to two steps and a tail, with
// neighbours that differ from the unit sought in one bit or only in the lane
// arithmetic's borrow.
TEST(TextPrimitives, ContainsUnitAtEveryPosition) {
  // The units include zero, values with the top bit set, and one with equal high and low bytes.
  for (char16_t unit : {u'\0', u'\r', u'a', u'\x8000', u'\xFFFF', u'\x0101'}) {
    for (char16_t other : {static_cast<char16_t>(unit ^ 1), static_cast<char16_t>(unit + 0x100), u'\0', u'\xFFFF'}) {
      // The fixed neighbours can equal the unit, as with zero, and then the text would contain it
      // after all.
      if (other == unit) continue;
      // Eleven characters make two full steps of four and the longest possible tail of three.
      for (size_t length = 0; length <= 11; ++length) {
        std::u16string text(length, other);
        EXPECT_FALSE(ContainsUnit(text, unit)) << int(unit) << " " << length;
        for (size_t at = 0; at < length; ++at) {
          std::u16string with = text;
          with[at] = unit;
          EXPECT_TRUE(ContainsUnit(with, unit)) << int(unit) << " " << length << " " << at;
        }
      }
    }
  }
}

}  // namespace
