// Glyph runs through the text hook, and the parts it is made of.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gdi/test_font.h"
#include "printer/driver/hooks/drawing_hooks.h"
#include "printer/driver/hooks/hooks_test_support.h"
#include "printer/driver/hooks/text_output.h"

namespace {

using hooks_test::Count;

// A negative height asks for the em size rather than the cell height, so TestLogFont(20) gives the
// size 20 that the tests expect. Zeroing the structure first keeps the copied face name
// terminated.
LOGFONTW TestLogFont(LONG height) {
  LOGFONTW lf{};
  lf.lfHeight = -height;
  std::char_traits<char16_t>::copy(lf.lfFaceName, gdi::kTestFontFace,
                                   std::char_traits<char16_t>::length(gdi::kTestFontFace));
  return lf;
}

// Handles, when given, must be at least as many as the positions; without them every glyph gets
// handle 0.
std::vector<GLYPHPOS> Glyphs(const std::vector<POINTL>& positions, const std::vector<HGLYPH>& handles = {}) {
  std::vector<GLYPHPOS> glyphs;
  for (std::size_t i = 0; i < positions.size(); ++i)
    glyphs.push_back({handles.empty() ? HGLYPH{0} : handles[i], nullptr, positions[i]});
  return glyphs;
}

// Nine units stand at x = 0 to 80, ten apart. Dropping two spaces at each end leaves "Hello"
// starting at x = 20, which becomes the matrix origin, with offsets 0 to 40 counted from there.
TEST(TextOutput, SurroundingSpacesAreTrimmedAndOffsetsCountFromTheFirstGlyphLeft) {
  hooks_test::HookDevice page;
  ddi::EngFont font(TestLogFont(20), 7);
  std::vector<POINTL> positions;
  for (LONG x = 0; x <= 80; x += 10) positions.push_back({x, 100});
  ddi::EngString text(u"  Hello  ", positions);
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  BRUSHOBJ blue{0x0000C0, nullptr, 0};
  ASSERT_TRUE(DrvTextOut(page.Surface(), &text, &font, &all, nullptr, nullptr, &blue, nullptr, nullptr,
                         R2_COPYPEN | R2_COPYPEN << 8));
  const std::string xml = page.Xml();
  EXPECT_EQ(Count(xml, "<text "), 1) << xml;
  EXPECT_NE(xml.find("size=\"20\"  color=\"FF0000C0\" >\n<matrix> 1 0 0 1 20 100 </matrix>\n"
                     "<textchars>Hello</textchars>\n<charoffsets> 0  10  20  30  40 </charoffsets>"),
            std::string::npos)
      << xml;
}

// A run of spaces succeeds because there is nothing to draw, while a brush or mix the hook cannot
// express is refused with FALSE. None of the three calls may leave a text element.
TEST(TextOutput, RunsOfSpacesAndRunsWithoutTextWriteNothing) {
  hooks_test::HookDevice page;
  ddi::EngFont font(TestLogFont(20), 7);
  ddi::EngString spaces(u"   ", {{0, 50}, {5, 50}, {10, 50}});
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  ASSERT_TRUE(
      DrvTextOut(page.Surface(), &spaces, &font, &all, nullptr, nullptr, nullptr, nullptr, nullptr, R2_COPYPEN));
  ddi::EngString word(u"Hi", {{0, 50}, {8, 50}});
  // This colour value marks a brush that has no single solid colour.
  BRUSHOBJ pattern{0xFFFFFFFF, nullptr, 0};
  EXPECT_FALSE(
      DrvTextOut(page.Surface(), &word, &font, &all, nullptr, nullptr, &pattern, nullptr, nullptr, R2_COPYPEN));
  // A null foreground brush is accepted elsewhere in these tests, so the refusal here comes from
  // the mix.
  EXPECT_FALSE(DrvTextOut(page.Surface(), &word, &font, &all, nullptr, nullptr, nullptr, nullptr, nullptr, R2_XORPEN));
  EXPECT_EQ(Count(page.Xml(), "<text "), 0);
}

TEST(TextOutput, ARotatedFontGivesItsRotationAndItsScaledEm) {
  ddi::EngFont font(TestLogFont(20), 3);
  const double angle = std::numbers::pi / 6, scale = 2;
  font.xform.kind = GX_GENERAL;
  // Both rows have length 2, the scale, so the em of 20 must come back as 40 and the placement
  // must hold the bare sine and cosine. The values pass through single precision, hence the
  // tolerances.
  font.xform.m = {static_cast<FLOATL>(scale * std::cos(angle)),
                  static_cast<FLOATL>(scale * std::sin(angle)),
                  static_cast<FLOATL>(-scale * std::sin(angle)),
                  static_cast<FLOATL>(scale * std::cos(angle)),
                  0,
                  0};
  ElementMatrix placement{};
  InverseMatrix inverse{};
  EXPECT_NEAR(ComputeTextTransform(&font, 20, placement, inverse), 40, 1e-5);
  EXPECT_NEAR(placement[0], std::cos(angle), 1e-6);
  EXPECT_NEAR(placement[1], std::sin(angle), 1e-6);
  EXPECT_NEAR(placement[2], -std::sin(angle), 1e-6);
  EXPECT_NEAR(placement[3], std::cos(angle), 1e-6);

  // Glyphs along the rotated baseline lie along the text's own x axis.
  std::vector<POINTL> along;
  // Rounding to whole pixels puts the third glyph at (169, 140), an offset of (69, 40). Turned
  // back by 30 degrees that is about (79.76, 0.14): x lies within half a pixel of 80, and y falls
  // under the baseline tolerance and becomes exactly 0.
  for (int i = 0; i < 3; ++i)
    along.push_back({static_cast<LONG>(std::lround(100 + 40 * i * std::cos(angle))),
                     static_cast<LONG>(std::lround(100 + 40 * i * std::sin(angle)))});
  std::vector<CharOffset> offsets;
  double x = 0, y = 0;
  ASSERT_TRUE(CollectGlyphOffsets(offsets, Glyphs(along), 0, inverse, x, y));
  EXPECT_NEAR(offsets[2].x, 80, 0.5);
  EXPECT_EQ(offsets[2].y, 0);

  // placement still holds the rotation from the first call, so the zero in placement[1] shows that
  // a pure scale resets the matrix to identity. The size is 20 * 3 = 60.
  font.xform.kind = GX_SCALE;
  font.xform.m = {3, 0, 0, 3, 0, 0};
  EXPECT_EQ(ComputeTextTransform(&font, 20, placement, inverse), 60);
  EXPECT_EQ(placement[1], 0);
  EXPECT_EQ(ComputeTextTransform(nullptr, 20, placement, inverse), kNoFontTransformSize);
}

TEST(TextOutput, InARotatedRunGlyphsWithinAPixelOfTheBaselineSitOnIt) {
  // A quarter turn: the text's x axis runs down the page.
  const InverseMatrix quarter{0, -1, 1, 0};
  const InverseMatrix identity{1, 0, 0, 1};
  // From the first glyph, (99, 110) is (-1, 10) on the page and (10, 1) along the text, so its y
  // snaps to 0. The third, (98, 120), becomes (20, 2), which is beyond the tolerance and is kept.
  const auto glyphs = Glyphs({{100, 100}, {99, 110}, {98, 120}, {100, 130}});
  std::vector<CharOffset> offsets;
  double x = 0, y = 0;
  ASSERT_TRUE(CollectGlyphOffsets(offsets, glyphs, 0, quarter, x, y));
  ASSERT_EQ(offsets.size(), 4u);
  EXPECT_EQ(offsets[1].x, 10);
  EXPECT_EQ(offsets[1].y, 0);
  EXPECT_EQ(offsets[2].x, 20);
  EXPECT_EQ(offsets[2].y, 2);
  // With the identity inverse no snapping takes place, so a one-pixel rise survives.
  ASSERT_TRUE(CollectGlyphOffsets(offsets, Glyphs({{0, 0}, {10, 1}}), 0, identity, x, y));
  EXPECT_EQ(offsets[1].y, 1);
  // A first index equal to the number of glyphs leaves no glyph to serve as origin.
  EXPECT_FALSE(CollectGlyphOffsets(offsets, glyphs, 4, identity, x, y));
}

TEST(TextOutput, StyleBitsComeFromTheNameUnlessTheEngineSimulates) {
  // Bold is bit 1 and italic bit 2. The two "Bold Italic" rows differ because the name is read in
  // full only when nothing is simulated.
  const struct {
    const char16_t* name;
    FLONG type;
    std::int32_t bits;
  } cases[] = {
      {u"Bold Italic", 0, 3},      {u"Bold Italic", FO_SIM_BOLD, 1}, {u"Regular", FO_SIM_BOLD, 1},
      {u"Italic", FO_SIM_BOLD, 3}, {u"bold", FO_SIM_ITALIC, 3},      {u"Regular", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextStyleBits(c.type, c.name), c.bits);
}

TEST(TextOutput, ARepeatedGlyphIsLookedUpOnce) {
  int lookups = 0;
  const GlyphLookup lookup = [&](HGLYPH glyph) -> char16_t {
    ++lookups;
    return glyph == 5 ? u'A' : glyph == 7 ? u'B' : 0;
  };
  std::u16string text;
  // Handles 5, 7 and 9 are each looked up once and the repeats of 5 reuse its A. Handle 9 has no
  // character, so it ends as a space.
  CharactersFromGlyphIndices(Glyphs({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {5, 5, 7, 5, 9}), lookup, text);
  EXPECT_EQ(text, u"AABA ");
  EXPECT_EQ(lookups, 3);

  // A double-byte font's characters the font already holds stay.
  lookups = 0;
  text = u"x\u4E00\u4E00";
  // The known x is kept without a lookup, although its handle 9 would have found nothing. The
  // first handle 7 is looked up and the second copies its B, hence one lookup.
  CharactersForDoubleByteFont(
      Glyphs({{0, 0}, {1, 0}, {2, 0}}, {9, 7, 7}), [](char16_t unit) { return unit == u'x'; }, lookup, text);
  EXPECT_EQ(text, u"xBB");
  EXPECT_EQ(lookups, 1);
}

TEST(TextOutput, GlyphIndexRunsAreReadBackThroughTheFontsGlyphSet) {
  hooks_test::HookDevice page;
  ddi::EngFont font(TestLogFont(16), 9);
  // Built from "Hi" so that the glyph handles belong to those letters before the units are
  // replaced.
  ddi::EngString text(u"Hi", {{10, 40}, {20, 40}});
  text.flAccel = SO_GLYPHINDEX_TEXTOUT;
  // Whatever units the run carries, the characters come from the handles.
  text.text = u"??";
  // Assigning the string may move its buffer, so the pointer is set again. The replacement also
  // has two units, which matches the glyph count the hook reads by.
  text.pwszOrg = text.text.data();
  ddi::EngClip all(nullptr, QRect(0, 0, 400, 300));
  ASSERT_TRUE(DrvTextOut(page.Surface(), &text, &font, &all, nullptr, nullptr, nullptr, nullptr, nullptr, R2_COPYPEN));
  const std::string xml = page.Xml();
  EXPECT_NE(xml.find("<textchars>Hi</textchars>"), std::string::npos) << xml;
}

}  // namespace
