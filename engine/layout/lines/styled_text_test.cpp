#include "engine/layout/lines/styled_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/layout/lines/layout_test_support.h"
#include "platform/base/strings/utf.h"

namespace {

// Laid-out text takes the style's case transformation with the letters of
// every script, not only ASCII ones.
TEST(StyledText, DrawnTextIsTransformedBeyondAscii) {
  const struct {
    int transform;
    int smallCaps;
    const char16_t* text;
    const char* shown;
  } cases[] = {
      {2, 0, u"café", "CAFÉ"}, {3, 0, u"ÉCOLE Ω", "école ω"}, {1, 0, u"ab  élan", "Ab  Élan"},
      {3, 1, u"très", "TRÈS"}, {0, 0, u"été", "été"},
  };
  for (const auto& c : cases) {
    TestFontDC dc;
    ViewTextStyle style;
    style.faceName = gdi::kTestFontFace;
    style.pointSize = 12;
    style.textTransform = c.transform;
    style.smallCaps = c.smallCaps;
    const std::u16string text(c.text);
    DrawStyled(&dc.dc, style, 0, 20, text.data(), static_cast<int>(text.size()));
    bool drawn = false;
    for (const std::string& line : dc.log)
      drawn = drawn || line.find(std::string("\"") + c.shown + "\"") != std::string::npos;
    EXPECT_TRUE(drawn) << c.shown;
  }
}

// The layout's fonts and metrics are the text style's own: the same
// truncated font height (11 pt is 14 px at 96 dpi), faces of 32 characters
// and more dropped, script shifts of half the font's height (growing a
// normal line), pixel letter spacing. A style sheet's relative line height
// alone counts against the font size, rounded, as browsers show it.
TEST(StyledText, FontsAndMetricsFollowTheTextStylesRule) {
  const std::u16string longFace(32, u'F');
  const struct {
    const char* what;
    double points;
    const char16_t* face;
    int scriptShift;
    LengthSpec lineHeight;
    LengthSpec letterSpacing;
    LONG fontHeight;
    int cssLineHeight;  // 0: the text style's own
  } cases[] = {
      {"11 pt", 11, gdi::kTestFontFace, 0, {0, 0, 0}, {0, 0, 0}, -14, 0},
      {"14 pt at line-height 1.5", 14, gdi::kTestFontFace, 0, {0, 150, 1}, {0, 0, 0}, -18, 27},
      {"10 pt subscript", 10, gdi::kTestFontFace, 1, {0, 0, 0}, {0, 0, 0}, -10, 0},
      {"superscript on fixed lines", 10, gdi::kTestFontFace, -1, {20, 0, 4}, {0, 0, 0}, -10, 0},
      {"a face too long", 12, longFace.c_str(), 0, {0, 100, 1}, {0, 0, 0}, -16, 0},
      {"spaced letters at 80 %", 12, gdi::kTestFontFace, 0, {0, 80, 3}, {3, 0, 4}, -16, 13},
  };
  const std::u16string word = u"abcd";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewTextStyle style;
    style.faceName = c.face;
    style.pointSize = c.points;
    style.bold = style.italic = style.underline = style.strikeOut = 0;
    style.scriptShift = c.scriptShift;
    style.lineHeight = c.lineHeight;
    style.letterSpacing = c.letterSpacing;
    TestFontDC laid;
    const StyledMetrics m = SelectStyle(&laid.dc, style);
    LOGFONTW font{};
    ::GetObjectW(::GetCurrentObject(laid.dc.m_hDC, OBJ_FONT), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, c.fontHeight);
    EXPECT_EQ(std::u16string(font.lfFaceName), c.face == longFace.c_str() ? u"" : c.face);
    const int width = MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size()));

    TestFontDC made;
    ViewTextStyle reference = style;
    reference.MakeFont(made.dc);
    if (c.cssLineHeight) {
      EXPECT_EQ(m.lineHeight, c.cssLineHeight);
      EXPECT_EQ(m.descentPart, m.descent + (c.cssLineHeight - m.fontHeight) / 2);
    } else {
      EXPECT_EQ(m.lineHeight, reference.lineHeight.value);
      EXPECT_EQ(m.descentPart, reference.baselineOffset);
    }
    EXPECT_EQ(m.shift, reference.scriptShift);
    EXPECT_EQ(m.spaceWidth, reference.spaceWidth);
    EXPECT_EQ(m.overhang, reference.overhang);
    EXPECT_EQ(width,
              reference.MeasureText(made.dc, word.data(), static_cast<int>(word.size()), 0).cx - reference.overhang);
    if (c.scriptShift != 0) {
      EXPECT_EQ(m.shift, c.scriptShift * (m.fontHeight / 2));
    }
    if (c.letterSpacing.kind == 4) {
      style.letterSpacing = LengthSpec{0, 0, 0};
      EXPECT_EQ(width - MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size())),
                c.letterSpacing.value * static_cast<int>(word.size()));
    }
  }
}

}  // namespace

namespace {

// Styles that take turns, more of them than the styles kept at hand, and
// some asked again after others, with and without letter spacing: each
// measures every word, met before or not, and selects by its own font.
TEST(StyledText, StylesTakingTurnsKeepTheirOwnFontsAndWidths) {
  const struct {
    double points;
    int bold;
    int spacing;  // pixels
  } styles[] = {{8, 0, 0}, {10, 1, 0}, {12, 0, 0}, {14, 1, 0}, {16, 0, 0}, {18, 1, 0}, {12, 1, 0}, {12, 0, 2}};
  const int order[] = {0, 1, 0, 2, 7, 1, 3, 4, 5, 6, 2, 0, 6, 7, 2, 5, 5, 1, 4, 3, 0};
  const std::u16string words[] = {u"Wide words", u"iii", u"W", u"Wide words"};
  TestFontDC laid;
  for (const int index : order) {
    for (const std::u16string& word : words) {
      SCOPED_TRACE(index);
      ViewTextStyle style;
      style.faceName = gdi::kTestFontFace;
      style.pointSize = styles[index].points;
      style.bold = styles[index].bold;
      style.letterSpacing = LengthSpec{styles[index].spacing, 0, styles[index].spacing ? 4 : 0};
      const int width = MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size()));
      const StyledMetrics m = SelectStyle(&laid.dc, style);

      TestFontDC made;
      ViewTextStyle reference = style;
      reference.MakeFont(made.dc);
      TEXTMETRICW tm{};
      ::GetTextMetricsW(made.dc.m_hDC, &tm);
      EXPECT_EQ(m.fontHeight, tm.tmHeight);
      EXPECT_EQ(width,
                reference.MeasureText(made.dc, word.data(), static_cast<int>(word.size()), 0).cx - reference.overhang);
    }
  }
}

}  // namespace
