/*
 * Checks the keyword table and its lookup, then parsing, formatting and the hash-form check.
 * Parsing and the hash-form check run over tables of cases that pair a text with its expected
 * result, refused texts included. The cases fix the lenient rules as well, such as short digit
 * runs and surplus digits.
 */
#include "foundation/desktop/html_color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

struct Rgb {
  int red, green, blue;
};

TEST(HTMLColor, NamedColorTableHoldsTheExtendedKeywordsWithOneGreySpelling) {
  const NamedColor* table = NamedColorTable();
  // LookupColorName searches by halves, so the order compared here must be the one its search
  // uses.
  EXPECT_TRUE(std::is_sorted(table, table + kNamedColorCount, [](const NamedColor& a, const NamedColor& b) {
    return std::u16string_view(a.name) < std::u16string_view(b.name);
  }));
  int greys = 0;
  for (int i = 0; i < kNamedColorCount; ++i) {
    if (std::u16string_view(table[i].name).find(u"grey") != std::u16string_view::npos) ++greys;
    EXPECT_EQ(table[i].color.unset, 0) << i;
  }
  EXPECT_EQ(greys, 1) << "only lightgrey";

  HTMLColor color;
  EXPECT_TRUE(LookupColorName(u"LightGrey", color));
  EXPECT_EQ(color.red, 0xD3);
  // The colour still holds the light grey found above; the failed lookup has to clear it back to
  // unset.
  EXPECT_FALSE(LookupColorName(u"lightgray", color));
  EXPECT_EQ(color.unset, 1);
  EXPECT_FALSE(LookupColorName(u"grey", color));
  // The last and the first entry of the table, where a search with wrong bounds would miss.
  EXPECT_TRUE(LookupColorName(u"yellowgreen", color));
  EXPECT_EQ(color.green, 0xCD);
  EXPECT_TRUE(LookupColorName(u"aliceblue", color));
  EXPECT_FALSE(LookupColorName(u"#navy", color));
  EXPECT_FALSE(LookupColorName(u"", color));
}

TEST(HTMLColor, ParsesHashTextsAndNames) {
  struct Case {
    const char16_t* text;
    bool valid;
    Rgb rgb;
  };
  const Case cases[] = {
      {u"#FF8000", true, {255, 128, 0}},
      {u"##abc", true, {0xAB, 0x0C, 0}},
      {u"navy", true, {0, 0, 128}},
      {u"NAVY", true, {0, 0, 128}},
      {u"#12g4", false, {0, 0, 0}},
      {u"", false, {0, 0, 0}},
      {u"#1234567", true, {0x12, 0x34, 0x56}},
      {u"f", true, {0x0F, 0, 0}},
      {u" #fff", false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    HTMLColor color;
    // The text's length stands in for the text in the failure message.
    EXPECT_EQ(ParseHTMLColor(text, color), c.valid) << text.GetLength();
    EXPECT_EQ(color.unset, c.valid ? 0 : 1);
    EXPECT_EQ(color.red, c.rgb.red);
    EXPECT_EQ(color.green, c.rgb.green);
    EXPECT_EQ(color.blue, c.rgb.blue);
  }

  // Parsed outside the table because the text itself is checked afterwards, not only the colour.
  CString text = u"#0o0";
  HTMLColor color;
  EXPECT_TRUE(ParseHTMLColor(text, color));
  EXPECT_EQ(text, u"#000") << "the letter o is read as 0 and rewritten";
  EXPECT_EQ(color.red, 0);
}

TEST(HTMLColor, FormatsUpperCaseHexAndNothingForUnset) {
  // Starts with old content to show that an unset colour empties the text and does not just leave
  // it.
  CString text = u"old";
  FormatHTMLColor(HTMLColor{}, text);
  EXPECT_EQ(text, u"");
  FormatHTMLColorAlways(HTMLColor{}, text);
  EXPECT_EQ(text, u"#000000");
  FormatHTMLColor(HTMLColor{0xAB, 0x0C, 0xFF, 0}, text);
  EXPECT_EQ(text, u"#AB0CFF");
}

TEST(HTMLColor, RecognisesHexColorTexts) {
  struct Case {
    const char16_t* text;
    bool hex;
    int hashes;
  };
  const Case cases[] = {
      {u"#fff", true, 1},      {u"  ##123456 \t", true, 2}, {u"###fff", false, 0}, {u"#", false, 0},
      {u"#1234567", false, 0}, {u"fff", false, 0},          {u"#ffg", false, 0},   {u"#ff f", false, 0},
  };
  for (const Case& c : cases) {
    int hashes = 0;
    EXPECT_EQ(IsHexColorText(c.text, hashes), c.hex) << std::u16string_view(c.text).size();
    // The count is compared only for accepted texts, as a refused one leaves hashes as it was.
    if (c.hex) {
      EXPECT_EQ(hashes, c.hashes);
    }
  }
  EXPECT_TRUE(IsHexDigitChar(u'a'));
  EXPECT_TRUE(IsHexDigitChar(u'F'));
  EXPECT_FALSE(IsHexDigitChar(u'g'));
}

}  // namespace
