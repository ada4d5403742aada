/*
 * Runs ParseCSSColor over a table of texts, one parameterised test for each row. A row gives the
 * text, whether it must be accepted and the expected channels. The return value and the unset flag
 * are checked for accepted and refused rows alike, the channels only for accepted ones.
 */
#include "foundation/desktop/css_color.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
  const char16_t* text;
  bool set;
  int red, green, blue;
};

// GoogleTest finds this by argument-dependent lookup and shows the colour text in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << pl::ToUtf8(std::u16string_view(c.text)); }

class CSSColorCase : public testing::TestWithParam<Case> {};

TEST_P(CSSColorCase, ReadsTheColourTheBrowserDraws) {
  const Case& c = GetParam();
  HTMLColor color;
  EXPECT_EQ(ParseCSSColor(c.text, color), c.set);
  EXPECT_EQ(color.unset, c.set ? 0 : 1);
  if (!c.set) return;
  EXPECT_EQ(color.red, c.red);
  EXPECT_EQ(color.green, c.green);
  EXPECT_EQ(color.blue, c.blue);
}

// Among the percentages 50% is 127.5 and rounds up to 128; among the numbers 300 and -5 are
// clamped to 255 and 0, and 12.4 rounds to 12. A refused row carries zeros that are not compared.
INSTANTIATE_TEST_SUITE_P(Values, CSSColorCase,
                         testing::Values(
                             // Three digits each stand for two of the same.
                             Case{u"#333", true, 0x33, 0x33, 0x33}, Case{u"#f80", true, 0xFF, 0x88, 0x00},
                             Case{u"#AbC", true, 0xAA, 0xBB, 0xCC}, Case{u"#336699", true, 0x33, 0x66, 0x99},
                             Case{u"  #336699\t", true, 0x33, 0x66, 0x99},
                             // Other lengths and the legacy "o" are not CSS.
                             Case{u"#3333", false, 0, 0, 0}, Case{u"#33", false, 0, 0, 0},
                             Case{u"#ooo", false, 0, 0, 0}, Case{u"333", false, 0, 0, 0}, Case{u"#", false, 0, 0, 0},
                             // Names in any case.
                             Case{u"navy", true, 0, 0, 0x80}, Case{u"DarkOrange", true, 0xFF, 0x8C, 0x00},
                             Case{u"transparent", false, 0, 0, 0}, Case{u"notacolour", false, 0, 0, 0},
                             // rgb() of numbers or percentages, clamped.
                             Case{u"rgb(51, 51, 51)", true, 51, 51, 51}, Case{u"RGB( 10 ,20,30 )", true, 10, 20, 30},
                             Case{u"rgb(100%, 50%, 0%)", true, 255, 128, 0},
                             Case{u"rgb(300,-5,12.4)", true, 255, 0, 12}, Case{u"rgb(1,2)", false, 0, 0, 0},
                             Case{u"rgb(1,2,3,4)", false, 0, 0, 0}, Case{u"rgb(a,2,3)", false, 0, 0, 0},
                             Case{u"rgb(1,2,3", false, 0, 0, 0}, Case{u"", false, 0, 0, 0}));

}  // namespace
