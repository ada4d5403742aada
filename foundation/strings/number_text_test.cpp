/*
 * Checks the number formats with tables that sit on both sides of each change of form, and sends
 * bytes through hex and back, including input that has to be refused.
 */
#include "foundation/strings/number_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberText, RomanNumerals) {
  struct Case {
    int n;
    bool upper;
    const char16_t* text;
  };
  // 12999 still writes out twelve letters for its thousands, while 13004 switches to the count:
  // 13, m, then iv for the 4.
  const Case cases[] = {
      {1994, true, u"MCMXCIV"},
      {1994, false, u"mcmxciv"},
      {0, true, u"0"},
      {-5, true, u"0"},
      {15000, true, u"15M"},
      {12999, true, u"MMMMMMMMMMMMCMXCIX"},
      {13004, false, u"13miv"},
      {4, true, u"IV"},
      {8, true, u"VIII"},
      {49, true, u"XLIX"},
      {3888, true, u"MMMDCCCLXXXVIII"},
  };
  for (const Case& c : cases) {
    CString text;
    FormatRomanNumeral(c.n, text, c.upper);
    EXPECT_EQ(text, c.text) << c.n;
  }
}

TEST(NumberText, AlphaNumbers) {
  struct Case {
    int n;
    bool upper;
    const char16_t* text;
  };
  // 26 and 27 are the step from one letter to two, 702 and 703 the step from two to three.
  const Case cases[] = {{1, false, u"a"},    {26, false, u"z"}, {27, false, u"aa"}, {702, false, u"zz"},
                        {703, true, u"AAA"}, {0, true, u"0"},   {52, true, u"AZ"}};
  for (const Case& c : cases) {
    CString text;
    FormatAlphaNumber(c.n, text, c.upper);
    EXPECT_EQ(text, c.text) << c.n;
  }
}

TEST(NumberText, HexBytesRoundTripInUpperCase) {
  const BYTE bytes[] = {0x00, 0x9F, 0xAB, 0xFF};
  CString hex;
  BytesToHex(4, bytes, hex);
  EXPECT_EQ(hex, u"009FABFF");

  // Filled with ones so that the zero byte after the four decoded bytes shows.
  BYTE back[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(HexToBytes(hex.GetLength(), hex, back), 4);
  EXPECT_EQ(back[1], 0x9F);
  EXPECT_EQ(back[3], 0xFF);
  EXPECT_EQ(back[4], 0) << "ended by a zero byte";

  // The pair "12" is decoded before "ab" fails, so the first byte stays and the zero byte follows
  // it.
  EXPECT_EQ(HexToBytes(4, u"12ab", back), -1) << "lower-case digits are refused";
  EXPECT_EQ(back[0], 0x12);
  EXPECT_EQ(back[1], 0);
  EXPECT_EQ(HexToBytes(3, u"ABC", back), 1) << "a lone last digit is ignored";

  EXPECT_EQ(ClampNonNegative(-3), 0);
  EXPECT_EQ(ClampNonNegative(7), 7);
}

}  // namespace
