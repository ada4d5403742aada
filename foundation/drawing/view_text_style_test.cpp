/*
 * Tests style selection, font building, measuring and case transformation against a real memory
 * DC. Most tests start from one plain style, change a few fields, select the style or build its
 * font, and then ask GDI what the DC holds. Where a test must show that nothing was done, it first
 * puts a stock font or another colour on the DC and checks that it survives. Drawn text is checked
 * through a recording of the DC's output.
 */
#include "foundation/drawing/view_text_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/gdi_debug.h"

namespace {

// A memory DC at 96 dots per inch that logs the text drawn on it.
struct StyleDC {
  DDC dc;
  // Made from the screen DC, because a bitmap compatible with a new memory DC would be monochrome.
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 200, 40);
  HGDIOBJ oldBitmap;
  std::vector<std::string> log;
  StyleDC() {
    dc.Attach(CreateCompatibleDC(nullptr));
    // The previous bitmap is kept because it has to go back before this one can be deleted.
    oldBitmap = ::SelectObject(dc.m_hDC, bitmap);
    StartRecording(dc.m_hDC, &log);
  }
  ~StyleDC() {
    // Recording writes to log, so it ends while both the DC and log still exist.
    StopRecording(dc.m_hDC);
    ::SelectObject(dc.m_hDC, oldBitmap);
    dc.DeleteDC();
    DeleteObject(bitmap);
  }
  // Asks GDI and not the remembered style, so a test sees what is really selected.
  HGDIOBJ Font() const { return ::GetCurrentObject(dc.m_hDC, OBJ_FONT); }
  // Gives the values the font was requested with, not those of the face GDI mapped it to.
  LOGFONTW SelectedLogFont() const {
    LOGFONTW lf{};
    ::GetObjectW(Font(), sizeof(lf), &lf);
    return lf;
  }
  TEXTMETRICW Metrics() const {
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc.m_hDC, &tm);
    return tm;
  }
};

// Gives every field a definite value, so that a test differs from it only in what it sets itself.
ViewTextStyle PlainStyle() {
  ViewTextStyle s;
  s.baselineOffset = 0;
  // The order is value, number, kind.
  s.lineHeight = s.verticalShift = s.letterSpacing = LengthSpec{0, 0, 0};
  s.layoutValue = s.layoutValue2 = 0;
  s.verticalAlign = 0;
  s.faceName = u"Arial";
  s.charset = 0;
  s.pointSize = 10;
  // MakeFont replaces scriptShift, overhang and spaceWidth with pixel values, so a style that has
  // been through it is no longer plain.
  s.scriptShift = s.bold = s.italic = s.overhang = s.spaceWidth = s.underline = 0;
  s.textTransform = s.smallCaps = s.strikeOut = 0;
  s.textColor = RGB(200, 0, 0);
  s.backColor = RGB(255, 255, 255);
  s.opaqueBackground = s.highlightDepth = s.highlightable = s.highlightExempt = s.hasBackground = 0;
  return s;
}

std::u16string Transformed(int transform, int smallCaps, const std::u16string& text) {
  ViewTextStyle s = PlainStyle();
  s.textTransform = transform;
  s.smallCaps = smallCaps;
  // One place more than the text, filled with a visible character, so a terminator that was not
  // written shows up in the check below.
  std::u16string out(text.size() + 1, u'?');
  s.TransformText(text.data(), static_cast<int>(text.size()), out.data());
  EXPECT_EQ(out.back(), u'\0');
  out.pop_back();
  return out;
}

TEST(ViewTextStyle, AnEqualStyleChangesNothingUntilTheDCForgetsIt) {
  StyleDC d;
  ViewTextStyle style = PlainStyle();
  style.SelectIntoDC(d.dc, 0);
  // Kept to compare handles later: the cached font table is expected to give the same handle for
  // the same request.
  const HGDIOBJ styleFont = d.Font();
  EXPECT_EQ(::GetTextColor(d.dc.m_hDC), RGB(200, 0, 0));

  // What someone else did to the DC stays while the style is unchanged.
  ::SelectObject(d.dc.m_hDC, GetStockObject(SYSTEM_FONT));
  ::SetTextColor(d.dc.m_hDC, RGB(0, 0, 255));
  // The first selection resolved values inside style, and the DC remembered them resolved, so the
  // two are still equal here.
  style.SelectIntoDC(d.dc, 0);
  EXPECT_EQ(d.Font(), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(::GetTextColor(d.dc.m_hDC), RGB(0, 0, 255));

  // With nothing remembered, the unchanged style is applied in full again.
  d.dc.ResetStyle();
  style.SelectIntoDC(d.dc, 0);
  EXPECT_EQ(d.Font(), styleFont);
  EXPECT_EQ(::GetTextColor(d.dc.m_hDC), RGB(200, 0, 0));
}

TEST(ViewTextStyle, AColourChangeAloneBuildsNoFont) {
  StyleDC d;
  ViewTextStyle style = PlainStyle();
  style.SelectIntoDC(d.dc, 0);
  ::SelectObject(d.dc.m_hDC, GetStockObject(SYSTEM_FONT));
  style.textColor = RGB(0, 128, 0);
  style.SelectIntoDC(d.dc, 0);
  EXPECT_EQ(::GetTextColor(d.dc.m_hDC), RGB(0, 128, 0));
  EXPECT_EQ(d.Font(), GetStockObject(SYSTEM_FONT));
  // The DC must remember the new colour even though no font was built, or the next selection would
  // repeat the work.
  EXPECT_FALSE(d.dc.RememberedStyle().Differs(style));

  // Weight is not among the parts updated separately, so this change has to reach MakeFont.
  style.bold = 1;
  style.SelectIntoDC(d.dc, 0);
  EXPECT_NE(d.Font(), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(d.SelectedLogFont().lfWeight, FW_BOLD);
}

// Styles one field apart differ, whichever field it is, the first and the
// last too, and hash apart; the point size compares as a number, so 0 and -0
// are one size and hash alike.
TEST(ViewTextStyle, StylesOneFieldApartDiffer) {
  using Change = void (*)(ViewTextStyle&);
  // Each row changes one field, including those MakeFont computes, such as baselineOffset and
  // spaceWidth. A field added to the style needs a row here.
  const Change changes[] = {
      [](ViewTextStyle& s) { s.pointSize = 11; },
      [](ViewTextStyle& s) { s.faceName = u"Times New Roman"; },
      [](ViewTextStyle& s) { s.baselineOffset = 3; },
      [](ViewTextStyle& s) { s.lineHeight.value = 20; },
      [](ViewTextStyle& s) { s.lineHeight.number = 150; },
      [](ViewTextStyle& s) { s.verticalShift.kind = 4; },
      [](ViewTextStyle& s) { s.letterSpacing.value = 2; },
      [](ViewTextStyle& s) { s.letterSpacing.kind = 4; },
      [](ViewTextStyle& s) { s.layoutValue = 1; },
      [](ViewTextStyle& s) { s.verticalAlign = 3; },
      [](ViewTextStyle& s) { s.scriptShift = -1; },
      [](ViewTextStyle& s) { s.bold = 1; },
      [](ViewTextStyle& s) { s.italic = 1; },
      [](ViewTextStyle& s) { s.overhang = 1; },
      [](ViewTextStyle& s) { s.spaceWidth = 4; },
      [](ViewTextStyle& s) { s.underline = 1; },
      [](ViewTextStyle& s) { s.textTransform = 2; },
      [](ViewTextStyle& s) { s.smallCaps = 1; },
      [](ViewTextStyle& s) { s.strikeOut = 1; },
      [](ViewTextStyle& s) { s.textColor = RGB(200, 0, 1); },
      [](ViewTextStyle& s) { s.backColor = RGB(255, 255, 254); },
      [](ViewTextStyle& s) { s.opaqueBackground = 1; },
      [](ViewTextStyle& s) { s.layoutValue2 = 1; },
      [](ViewTextStyle& s) { s.highlightDepth = 1; },
      [](ViewTextStyle& s) { s.highlightable = 1; },
      [](ViewTextStyle& s) { s.highlightExempt = 1; },
      [](ViewTextStyle& s) { s.hasBackground = 1; },
      [](ViewTextStyle& s) { s.charset = SHIFTJIS_CHARSET; },
  };
  const ViewTextStyle style = PlainStyle();
  for (const Change& change : changes) {
    // The reference points into the array, so the difference is the row's index and names the
    // failing row.
    SCOPED_TRACE(&change - changes);
    ViewTextStyle changed = style;
    change(changed);
    // Asked both ways round, so a comparison that looks at one side only would fail.
    EXPECT_TRUE(changed.Differs(style));
    EXPECT_TRUE(style.Differs(changed));
    EXPECT_NE(changed.Hash(), style.Hash());
  }
  // The two zeros compare equal but have different bits, so a hash over the raw bytes would tell
  // them apart.
  ViewTextStyle zero = style, negativeZero = style;
  zero.pointSize = 0.0;
  negativeZero.pointSize = -0.0;
  EXPECT_TRUE(zero.Equals(negativeZero));
  EXPECT_EQ(zero.Hash(), negativeZero.Hash());
  // Holds only if a default style leaves no field uninitialised.
  EXPECT_TRUE(ViewTextStyle().Equals(ViewTextStyle()));
}

// The rows cover the limits: a face of 32 characters is dropped and one of 31 is kept, while the
// value 2 turns strikeout on but not underline.
TEST(ViewTextStyle, FontHeightFaceAndDecorations) {
  const std::u16string longFace(32, u'F');
  const std::u16string shortFace(31, u'F');
  struct Case {
    const char16_t* face;
    int scriptShift;
    int underline;
    int strikeOut;
    std::u16string expectedFace;
    // 13 pixels for 10 points; either script direction takes four fifths, and -52 / 5 is cut to
    // -10.
    LONG expectedHeight;
  } cases[] = {
      {u"Arial", 0, 1, 2, u"Arial", -13},
      {longFace.c_str(), 0, 2, 0, u"", -13},
      {shortFace.c_str(), -1, 0, 0, shortFace, -10},
      {nullptr, 1, 0, 0, u"", -10},
  };
  for (const Case& c : cases) {
    StyleDC d;
    ViewTextStyle style = PlainStyle();
    style.faceName = c.face;
    style.scriptShift = c.scriptShift;
    style.underline = c.underline;
    style.strikeOut = c.strikeOut;
    // Called directly, so what the DC remembers has no part in the result.
    style.MakeFont(d.dc);
    const LOGFONTW lf = d.SelectedLogFont();
    // Reads up to the terminator, so a dropped face compares as an empty string.
    EXPECT_EQ(std::u16string(lf.lfFaceName), c.expectedFace);
    EXPECT_EQ(lf.lfHeight, c.expectedHeight);
    EXPECT_EQ(lf.lfUnderline != 0, c.underline == 1);
    EXPECT_EQ(lf.lfStrikeOut != 0, c.strikeOut != 0);
  }
}

// Expected values are worked out from the metrics of the selected font, so the test does not
// depend on which face the system supplies.
TEST(ViewTextStyle, LineHeightsAndScriptShifts) {
  struct Case {
    int scriptShift;
    LengthSpec lineHeight;
    // The expected line height from the font's height and half of it.
    int heightPercent;
    // When not 0 it replaces the percentage as the expected height.
    int fixed;
    // Set where the script shift adds to the line; a fixed height of kind 4 does not grow.
    bool grows;
  } cases[] = {
      {0, {0, 150, 1}, 150, 0, false}, {0, {0, 80, 3}, 80, 0, false}, {0, {7, 0, 0}, 100, 0, false},
      {0, {20, 0, 4}, 0, 20, false},   {-1, {0, 0, 2}, 100, 0, true}, {1, {20, 0, 4}, 0, 20, false},
  };
  for (const Case& c : cases) {
    StyleDC d;
    ViewTextStyle style = PlainStyle();
    style.scriptShift = c.scriptShift;
    style.lineHeight = c.lineHeight;
    style.MakeFont(d.dc);
    // Read after MakeFont, so with a script shift these are the metrics of the reduced font.
    const TEXTMETRICW tm = d.Metrics();
    const int half = tm.tmHeight / 2;
    const int resolved = c.fixed ? c.fixed : tm.tmHeight * c.heightPercent / 100;
    // The direction -1 or 1 comes back as that many half heights in pixels.
    EXPECT_EQ(style.scriptShift, c.scriptShift == 0 ? 0 : c.scriptShift * half);
    EXPECT_EQ(style.lineHeight.value, resolved + (c.grows ? half : 0));
    // Uses the height before growth. With height 16 and descent 3, the 150 % row gives 24 and 3 +
    // 4 = 7, the 80 % row 12 and 3 - 2 = 1.
    EXPECT_EQ(style.baselineOffset, tm.tmDescent + (resolved - tm.tmHeight) / 2);
  }
}

TEST(ViewTextStyle, LetterSpacingOnlyInPixels) {
  StyleDC d;
  ViewTextStyle style = PlainStyle();
  style.letterSpacing = LengthSpec{3, 0, 4};
  style.MakeFont(d.dc);
  EXPECT_EQ(::GetTextCharacterExtra(d.dc.m_hDC), 3);
  // The stale value 3 must give way to 50 % of nothing, and the spacing already on the DC must be
  // cleared.
  style.letterSpacing = LengthSpec{3, 50, 1};
  style.MakeFont(d.dc);
  EXPECT_EQ(style.letterSpacing.value, 0);
  EXPECT_EQ(::GetTextCharacterExtra(d.dc.m_hDC), 0);
}

TEST(ViewTextStyle, VerticalAlignmentKeepsTheHorizontalPart) {
  StyleDC d;
  ::SetTextAlign(d.dc.m_hDC, TA_RIGHT | TA_UPDATECP);
  const struct {
    int verticalAlign;
    // TA_UPDATECP is absent from all rows because selection does not keep it; 5 stands for the
    // values that fall through to the top.
    UINT expected;
  } cases[] = {{0, TA_RIGHT | TA_BASELINE}, {4, TA_RIGHT | TA_BOTTOM}, {5, TA_RIGHT | TA_TOP}};
  // One DC serves all rows, so the right alignment has to survive each change in turn.
  for (const auto& c : cases) {
    ViewTextStyle style = PlainStyle();
    style.verticalAlign = c.verticalAlign;
    style.SelectIntoDC(d.dc, 0);
    EXPECT_EQ(::GetTextAlign(d.dc.m_hDC), c.expected) << c.verticalAlign;
  }
}

COLORREF lockColour = RGB(255, 255, 204);
// Follows the source's contract: fill in the colour and return true to have it used.
bool LockHighlightForTest(COLORREF* colour) {
  *colour = lockColour;
  return true;
}

TEST(ViewTextStyle, LibraryLockHighlightBackground) {
  SetLibraryLockHighlightSource(&LockHighlightForTest);
  // Only the first row meets every condition; each of the others fails exactly one.
  struct Case {
    int drawFlags;
    int depth;
    int exempt;
    int ownBackground;
    bool highlighted;
  } cases[] = {
      {kDrawLibraryLockHighlight, 1, 0, 0, true},  {0, 1, 0, 0, false},
      {kDrawLibraryLockHighlight, 0, 0, 0, false}, {kDrawLibraryLockHighlight, 2, 1, 0, false},
      {kDrawLibraryLockHighlight, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    // A new DC for each row, so no remembered background carries over from the row before.
    StyleDC d;
    ViewTextStyle style = PlainStyle();
    style.highlightable = 1;
    style.highlightDepth = c.depth;
    style.highlightExempt = c.exempt;
    style.hasBackground = c.ownBackground;
    style.SelectIntoDC(d.dc, c.drawFlags);
    EXPECT_EQ(::GetBkColor(d.dc.m_hDC), c.highlighted ? lockColour : RGB(255, 255, 255));
    // The plain style is not opaque, so an opaque mode can come only from the highlight.
    EXPECT_EQ(::GetBkMode(d.dc.m_hDC), c.highlighted ? OPAQUE : TRANSPARENT);
  }
  // The source outlives the test, so it is cleared to keep other tests free of highlights.
  SetLibraryLockHighlightSource(nullptr);
}

// Capitalising leaves the rest of a word and the blanks as they are, small capitals win over the
// other transformations, and a surrogate pair is mapped as one character.
TEST(ViewTextStyle, CaseTransformations) {
  struct Case {
    int transform;
    int smallCaps;
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {1, 0, u"ab  cd", u"Ab  Cd"}, {1, 0, u"éTé\tà", u"ÉTé\tÀ"},
      {2, 0, u"école", u"ÉCOLE"},   {3, 0, u"ÉCOLE Ωmega", u"école ωmega"},
      {3, 1, u"ab cd", u"AB CD"},   {1, 1, u"ab cd", u"AB CD"},
      {0, 0, u"Ab cD", u"Ab cD"},   {2, 0, u"\U00010428x", u"\U00010400X"},
  };
  for (const Case& c : cases) EXPECT_EQ(Transformed(c.transform, c.smallCaps, c.text), c.expected);
}

TEST(ViewTextStyle, LongRunsMeasureAndDrawLikeShortOnes) {
  // 63 is the longest run held on the stack and 64 the first on the heap.
  for (const int length : {10, 63, 64, 200}) {
    StyleDC d;
    ViewTextStyle style = PlainStyle();
    style.textTransform = 2;
    style.SelectIntoDC(d.dc, 0);
    const std::u16string lower(static_cast<size_t>(length), u'é');
    const std::u16string upper(static_cast<size_t>(length), u'É');
    const SIZE transformed = style.MeasureText(d.dc, lower.data(), length, 0);
    // Text already in capitals goes round the transformation and gives the width to match.
    const SIZE direct = d.dc.GetTextExtentLinked(upper.data(), length, 0, nullptr);
    EXPECT_EQ(transformed.cx, direct.cx) << length;
    // Removes anything logged so far, so the count below covers the draw alone.
    d.log.clear();
    EXPECT_TRUE(style.DrawText(d.dc, 0, 0, lower.data(), length, 0));
    ASSERT_EQ(d.log.size(), 1u);
    std::string upperUtf8;
    // The log is UTF-8, where É takes these two bytes.
    for (int i = 0; i < length; ++i) upperUtf8 += "\xC3\x89";
    // The quotes on both sides make a run that is cut short or too long fail.
    EXPECT_NE(d.log[0].find("\"" + upperUtf8 + "\""), std::string::npos) << length;
  }
}

}  // namespace
