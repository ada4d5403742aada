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

// Styles of one font taking turns with other line heights and letter
// spacings: each gets the lines and blanks of its own, not those the font
// was last asked for.
TEST(StyledText, StylesOfOneFontKeepTheirOwnLinesAndSpacing) {
  const LengthSpec heights[] = {{0, 0, 0}, {20, 0, 4}, {0, 100, 1}, {30, 0, 4}};
  const int spacings[] = {0, 2};
  const int order[] = {0, 1, 0, 2, 3, 3, 1, 2, 0, 4, 5, 4, 6, 7, 0, 7, 2, 6};
  TestFontDC laid;
  StyledMeasure measure;
  for (const int index : order) {
    SCOPED_TRACE(index);
    ViewTextStyle style;
    style.faceName = gdi::kTestFontFace;
    style.pointSize = 12;
    style.bold = style.italic = style.underline = style.strikeOut = style.scriptShift = 0;
    style.lineHeight = heights[index % 4];
    const int spacing = spacings[index / 4];
    style.letterSpacing = LengthSpec{spacing, 0, spacing ? 4 : 0};
    const StyledMetrics selected = SelectStyle(&laid.dc, style);
    const StyledMetrics measured = measure.Select(&laid.dc, style);

    TestFontDC made;
    ViewTextStyle reference = style;
    reference.MakeFont(made.dc);
    for (const StyledMetrics& m : {selected, measured}) {
      EXPECT_EQ(m.lineHeight, reference.lineHeight.value);
      EXPECT_EQ(m.descentPart, reference.baselineOffset);
      EXPECT_EQ(m.spaceWidth, reference.spaceWidth);
      EXPECT_EQ(m.blankWidth, reference.spaceWidth + reference.overhang);
    }
  }
}

}  // namespace

namespace {

ViewTextStyle TestFontStyle(double points) {
  ViewTextStyle style;
  style.faceName = gdi::kTestFontFace;
  style.pointSize = points;
  style.bold = style.italic = style.underline = style.strikeOut = style.scriptShift = 0;
  style.letterSpacing = LengthSpec{0, 0, 0};
  return style;
}

// The width and font a style gets on a DC of its own.
struct Reference {
  int width;
  LOGFONTW font;
};

Reference MeasuredAlone(const ViewTextStyle& style, const std::u16string& text) {
  TestFontDC made;
  ViewTextStyle reference = style;
  reference.MakeFont(made.dc);
  Reference r{reference.MeasureText(made.dc, text.data(), static_cast<int>(text.size()), 0).cx - reference.overhang,
              {}};
  ::GetObjectW(::GetCurrentObject(made.dc.m_hDC, OBJ_FONT), sizeof r.font, &r.font);
  return r;
}

LOGFONTW SelectedFont(TestFontDC& dc) {
  LOGFONTW font{};
  ::GetObjectW(::GetCurrentObject(dc.dc.m_hDC, OBJ_FONT), sizeof font, &font);
  return font;
}

void ExpectSameFont(const LOGFONTW& font, const LOGFONTW& expected) {
  EXPECT_EQ(font.lfHeight, expected.lfHeight);
  EXPECT_EQ(font.lfWeight, expected.lfWeight);
  EXPECT_EQ(font.lfItalic, expected.lfItalic);
  EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(expected.lfFaceName));
}

// A style changed in place after measuring, in one field that chooses the
// font, spaces its letters or sets its line, measures in its new font and
// takes its new line, not what the DC was left holding for it.
TEST(StyledText, AStyleChangedInPlaceMeasuresInItsNewFont) {
  const struct {
    const char* what;
    void (*change)(ViewTextStyle&);
  } changes[] = {
      {"size", [](ViewTextStyle& s) { s.pointSize = 18; }},
      {"bold", [](ViewTextStyle& s) { s.bold = 1; }},
      {"italic", [](ViewTextStyle& s) { s.italic = 1; }},
      {"subscript", [](ViewTextStyle& s) { s.scriptShift = 1; }},
      {"face", [](ViewTextStyle& s) { s.faceName = u"Quillory Missing Face"; }},
      {"letter spacing",
       [](ViewTextStyle& s) {
         s.letterSpacing = LengthSpec{3, 0, 4};
       }},
      {"line height",
       [](ViewTextStyle& s) {
         s.lineHeight = LengthSpec{0, 150, 1};
       }},
  };
  const std::u16string word = u"Words";
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    TestFontDC laid;
    ViewTextStyle style = TestFontStyle(12);
    SelectStyle(&laid.dc, style);
    MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size()));
    c.change(style);
    const int width = MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size()));
    const StyledMetrics m = SelectStyle(&laid.dc, style);
    const Reference alone = MeasuredAlone(style, word);
    EXPECT_EQ(width, alone.width);
    ExpectSameFont(SelectedFont(laid), alone.font);
    TestFontDC fresh;
    const StyledMetrics expected = SelectStyle(&fresh.dc, style);
    EXPECT_EQ(m.lineHeight, expected.lineHeight);
    EXPECT_EQ(m.descentPart, expected.descentPart);
    EXPECT_EQ(m.spaceWidth, expected.spaceWidth);
    // Measuring word after word in one style takes the change once told.
    TestFontDC held;
    ViewTextStyle heldStyle = TestFontStyle(12);
    StyledMeasure measure;
    measure.Measure(&held.dc, heldStyle, word.data(), static_cast<int>(word.size()));
    c.change(heldStyle);
    measure.Forget();
    EXPECT_EQ(measure.Measure(&held.dc, heldStyle, word.data(), static_cast<int>(word.size())), alone.width);
  }
}

// What others may do to a DC between two words measured in one style.
struct DCMeddler {
  const char* what;
  void (*meddle)(CDC32&);
};
const DCMeddler kMeddlers[] = {
    {"another font selected", [](CDC32& dc) { ::SelectObject(dc.m_hDC, GetStockObject(SYSTEM_FONT)); }},
    {"another style remembered", [](CDC32& dc) { TestFontStyle(20).SelectIntoDC(dc, 0); }},
    {"another style selected", [](CDC32& dc) { SelectStyle(&dc, TestFontStyle(20)); }},
    {"the style forgotten", [](CDC32& dc) { dc.ResetStyle(); }},
    {"letters spaced directly", [](CDC32& dc) { ::SetTextCharacterExtra(dc.m_hDC, 3); }},
    {"letters spaced directly, then measured in the style",
     [](CDC32& dc) {
       ::SetTextCharacterExtra(dc.m_hDC, 3);
       MeasureStyled(&dc, TestFontStyle(12), u"x", 1);
     }},
};

// Whatever else changed the DC between two words of one style (another
// font selected, the remembered style replaced or forgotten, the letter
// spacing set directly), the second word, measured word after word in the
// style, measures as the DC then measures it in the style's font.
TEST(StyledText, AWordMeasuresAsTheDCMeasuresItAfterOthersChangedTheDC) {
  const std::u16string word = u"Word";
  for (const DCMeddler& m : kMeddlers) {
    SCOPED_TRACE(m.what);
    TestFontDC laid;
    const ViewTextStyle style = TestFontStyle(12);
    StyledMeasure measure;
    const int first = measure.Measure(&laid.dc, style, word.data(), static_cast<int>(word.size()));
    EXPECT_EQ(first, MeasuredAlone(style, word).width);
    m.meddle(laid.dc);
    const int second = measure.Measure(&laid.dc, style, word.data(), static_cast<int>(word.size()));
    EXPECT_EQ(second, MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size())));
    ExpectSameFont(SelectedFont(laid), MeasuredAlone(style, word).font);
    SIZE extent{};
    ::GetTextExtentPoint32W(laid.dc.m_hDC, word.data(), static_cast<int>(word.size()), &extent);
    EXPECT_EQ(second, extent.cx - SelectStyle(&laid.dc, style).overhang);
  }
}

// A stretch of words measured after the DC was changed by others, in a
// style measured or selected before it (the next text item of a line
// carries the measuring of the last), measures as the DC then measures it.
TEST(StyledText, WordsMeasuredAfterOthersChangedTheDCMeasureAsTheDCDoes) {
  const std::u16string word = u"Words";
  for (const DCMeddler& m : kMeddlers) {
    for (const bool selected : {false, true}) {
      SCOPED_TRACE(testing::Message() << m.what << (selected ? " after selecting" : " after measuring"));
      TestFontDC laid;
      const ViewTextStyle style = TestFontStyle(12);
      StyledMeasure measure;
      if (selected)
        EXPECT_EQ(measure.Select(&laid.dc, style).lineHeight, SelectStyle(&laid.dc, style).lineHeight);
      else
        StyledWords(measure, &laid.dc, style).Measure(word.data(), static_cast<int>(word.size()));
      m.meddle(laid.dc);
      StyledWords after(measure, &laid.dc, style);
      const int width = after.Measure(word.data(), static_cast<int>(word.size()));
      EXPECT_EQ(width, MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size())));
      SIZE extent{};
      ::GetTextExtentPoint32W(laid.dc.m_hDC, word.data(), static_cast<int>(word.size()), &extent);
      EXPECT_EQ(width, extent.cx - SelectStyle(&laid.dc, style).overhang);
      EXPECT_EQ(after.Measure(word.data(), static_cast<int>(word.size())), width);
    }
  }
}

// Word after word in one stretch, words of characters met before and not,
// kept by the font and beyond, measure as each does alone, in spaced
// letters and in a style that changes case too: measured whole, and summed
// as a scan passes them (begun before the font kept anything, and across
// another word's measuring, which asks the font for characters of its own).
TEST(StyledText, WordsOfAStretchMeasureAsEachAlone) {
  const std::u16string words[] = {u"plain", u"Zebra", u"caf\u00e9", u"\u03a9mega", u"plain", u"\u4e2d\u6587",
                                  u"zebra", u"i",     u"",          u"caf\u00e9",  u"quirky"};
  const std::u16string other = u"xylophone";
  for (const bool summing : {false, true}) {
    for (const int spacing : {0, 2}) {
      for (const int transform : {0, 2}) {
        ViewTextStyle style = TestFontStyle(13);
        style.letterSpacing = LengthSpec{spacing, 0, spacing ? 4 : 0};
        style.textTransform = transform;
        TestFontDC laid;
        StyledMeasure measure;
        StyledWords stretch(measure, &laid.dc, style);
        for (const std::u16string& word : words) {
          SCOPED_TRACE(testing::Message() << "summing " << summing << " spacing " << spacing << " transform "
                                          << transform << " word " << (&word - words));
          const int alone = word.empty() ? 0 : MeasuredAlone(style, word).width;
          if (!summing) {
            EXPECT_EQ(stretch.Measure(word.data(), static_cast<int>(word.size())), alone);
            continue;
          }
          AdvanceSum summed = stretch.BeginSum();
          for (const char16_t c : word) summed.Add(c);
          stretch.Measure(other.data(), static_cast<int>(other.size()));
          EXPECT_EQ(stretch.Measure(word.data(), static_cast<int>(word.size()), summed), alone);
        }
      }
    }
  }
}

// In the fonts the program shows, words of every script, the kept first
// characters and those beyond them, measure as the font measures them, in
// each weight and spacing; a style font met again answers from what it
// kept.
TEST(StyledText, WordsOfEveryScriptMeasureAsTheirFontDoes) {
  const std::u16string words[] = {u"plain",
                                  u"caf\u00e9 \u00c5ngstr\u00f6m",
                                  u"\u0141\u00f3d\u017a",
                                  u"\u03a9mega",
                                  u"\u4e2d\u6587 text",
                                  u"\U0001F600 smile",
                                  u"mixed\u2014dash"};
  for (const char16_t* face : {u"Arial", u"Times New Roman"}) {
    for (const int bold : {0, 1}) {
      for (const int spacing : {0, 2}) {
        ViewTextStyle style = TestFontStyle(11);
        style.faceName = face;
        style.bold = bold;
        style.letterSpacing = LengthSpec{spacing, 0, spacing ? 4 : 0};
        TestFontDC laid;
        for (int round = 0; round < 2; ++round) {
          for (const std::u16string& word : words) {
            SCOPED_TRACE(testing::Message()
                         << "bold " << bold << " spacing " << spacing << " word " << (&word - words));
            EXPECT_EQ(MeasureStyled(&laid.dc, style, word.data(), static_cast<int>(word.size())),
                      MeasuredAlone(style, word).width);
          }
        }
      }
    }
  }
}

}  // namespace
