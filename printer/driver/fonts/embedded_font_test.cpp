/*
 * Exercises the job font against real installed faces and one stub that refuses selection. The
 * fixture selects Arial before each test, so glyph 0 is already the space and new characters
 * number from 1. The tests then follow numbering, outline shape, fallback, sharing between copies
 * and the state left by a failed selection. Exact metrics and advances hold only for the pinned
 * font, so another font file changes the expected numbers.
 */
#include "printer/driver/fonts/embedded_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "printer/driver/base/exceptions.h"
#include "printer/driver/fonts/font_charset.h"
#include "printer/driver/fonts/font_config.h"
#include "printer/driver/fonts/style_name.h"

#ifdef QUILLORY_ASAN
// Fontconfig keeps its configuration and caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

using GrendakBase::SharedString;

// The caller's reference on a system font, given up at the end of the
// statement; the font object keeps its own.
struct ReleaseFont {
  void operator()(SystemFont* font) const { font->Release(); }
};
using SystemFontRef = std::unique_ptr<SystemFont, ReleaseFont>;

SystemFontRef Installed() { return SystemFontRef(new InstalledSystemFont()); }

// "Arial" is bound to the pinned Liberation Sans by the project's fonts.conf.
class EmbeddedFontTest : public testing::Test {
 protected:
  void SetUp() override { font_.SelectSystemFont(Installed().get(), SharedString(u"Arial"), 0); }

  EmbeddedFont font_{SharedString(u"font1")};
};

TEST_F(EmbeddedFontTest, CollectsTheSpaceFirst) {
  EXPECT_EQ(font_.FaceName().View(), u"Arial");
  EXPECT_EQ(font_.Ascent(), 927);
  EXPECT_EQ(font_.Descent(), 217);
  // Leading is ascent plus descent less the 1024-unit em: 927 + 217 - 1024 = 120.
  EXPECT_EQ(font_.Leading(), 120);
  ASSERT_EQ(font_.Glyphs().size(), 1u);
  EXPECT_TRUE(font_.Glyphs()[0]->outline.Elements().empty());
  EXPECT_EQ(font_.Glyphs()[0]->advance, 285);
  // The stale entry shows that GlyphTable clears what the caller passes in.
  std::vector<std::pair<char16_t, std::int32_t>> table{{u'x', 5}};
  font_.GlyphTable(table);
  EXPECT_EQ(table, (std::vector<std::pair<char16_t, std::int32_t>>{{u' ', 0}}));
}

TEST_F(EmbeddedFontTest, CollectsEachCharacterOnce) {
  std::int32_t advance = 0;
  IntBox box{};
  EXPECT_TRUE(font_.EnsureGlyph(u'o', false, &advance, &box));
  // The "o" is known by now, so only "I" is added: space, "o" and "I" make three glyphs.
  EXPECT_TRUE(font_.EnsureGlyphs(u"oIo", false));
  ASSERT_EQ(font_.Glyphs().size(), 3u);
  const GlyphOutline& o = *font_.Glyphs()[1];
  EXPECT_EQ(o.advance, advance);
  EXPECT_EQ(box.maxY, o.box.maxY);
  EXPECT_LT(box.minY, -400);  // y runs downwards: the top of the "o" is negative
  EXPECT_EQ(box.maxY, PathBounds(o.outline).maxY);
  std::vector<std::int32_t> kinds;
  for (const PathElement& element : o.outline.Elements()) kinds.push_back(element.kind);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kMoveTo), 2);  // outer and inner contour
  EXPECT_GT(std::count(kinds.begin(), kinds.end(), kQuadTo), 4);
  // Even a contour made of curves ends in a lineto, because EmitNativeOutline closes each one that
  // way.
  EXPECT_EQ(kinds.back(), kLineTo);

  // The "I" is one contour of lines, closed at its start.
  const std::vector<PathElement>& bar = font_.Glyphs()[2]->outline.Elements();
  // A bar with four corners gives one moveto, three sides and the closing lineto, five elements at
  // least.
  ASSERT_GE(bar.size(), 5u);
  EXPECT_EQ(bar.front().values[0], bar.back().values[0]);
  EXPECT_EQ(bar.front().values[1], bar.back().values[1]);
  for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_EQ(bar[i].kind, kLineTo);
}

TEST_F(EmbeddedFontTest, FallsBackToTheSpaceForMissingCharacters) {
  EXPECT_FALSE(font_.EnsureGlyph(u'\u4E2D', false));
  // The result is false, yet "a" and "b" are still collected, which the table below shows as
  // glyphs 1 and 2.
  EXPECT_FALSE(font_.EnsureGlyphs(u"a\u4E2Db", false));
  std::int32_t advance = 0;
  EXPECT_TRUE(font_.EnsureGlyph(u'\u4E2D', true, &advance));
  EXPECT_EQ(advance, font_.Glyphs()[0]->advance);
  std::vector<std::pair<char16_t, std::int32_t>> table;
  font_.GlyphTable(table);
  // Glyph 0 now serves the space and 0x4E2D, and is listed with the higher unit.
  EXPECT_EQ(table, (std::vector<std::pair<char16_t, std::int32_t>>{{u'\u4E2D', 0}, {u'a', 1}, {u'b', 2}}));
}

TEST_F(EmbeddedFontTest, CopiesShareOutlinesAndTheSystemFont) {
  font_.EnsureGlyph(u'a', false);
  auto copy = std::make_unique<EmbeddedFont>(font_);
  // Compares pointers, not contents: both fonts hold the same outline object.
  EXPECT_EQ(copy->Glyphs()[1], font_.Glyphs()[1]);
  // Binds a fresh system font object, so the copy's Arial stays selected in the old one, kept
  // alive by the copy's own reference.
  font_.SelectSystemFont(Installed().get(), SharedString(u"Courier New"), kStyleBold);
  EXPECT_TRUE(copy->EnsureGlyph(u'b', false));
  EXPECT_EQ(copy->FaceName().View(), u"Arial");
}

// Reaches the failure after a non-null font has been bound, where the reference just taken must be
// given back.
class RefusingFont : public SystemFont {
 public:
  bool Select(const SharedString&, std::int32_t, FontMetrics&) override { return false; }
  bool GetGlyph(char16_t, PathSink&, std::int32_t&) override { return false; }
};

TEST_F(EmbeddedFontTest, ResetsWhenNoFontCanBeSelected) {
  EXPECT_THROW(font_.SelectSystemFont(nullptr, SharedString(u"Arial"), 0), SystemFontNotFoundException);
  EXPECT_TRUE(font_.Glyphs().empty());
  font_.SelectSystemFont(Installed().get(), SharedString(u"Arial"), kStyleItalic);
  EXPECT_EQ(font_.Style(), kStyleItalic);
  EXPECT_THROW(font_.SelectSystemFont(SystemFontRef(new RefusingFont()).get(), SharedString(u"Arial"), kStyleBold),
               SystemFontNotFoundException);
  // The italic selection had collected a space, so an empty list shows that the failed call
  // dropped the earlier state as well.
  EXPECT_TRUE(font_.Glyphs().empty());
  EXPECT_EQ(font_.Style(), 0);
  EXPECT_EQ(font_.FaceName().Length(), 0u);
}

TEST(SystemFont, SubstitutesFacesThatAreNotInstalled) {
  SharedString fullName;
  // A marker value: it must come back unchanged when no face is found.
  std::uint8_t charset = 99;
  EXPECT_FALSE(
      FindFontCharset(0, DriverFontConfig(), SharedString(u"No Such Face Anywhere"), charset, fullName, true, false));
  EXPECT_EQ(charset, 99);
  EXPECT_TRUE(FindFontCharset(kStyleBold, DriverFontConfig(), SharedString(u"Liberation Sans"), charset, fullName, true,
                              false));
  EXPECT_EQ(charset, kAnsiCharset);
  EXPECT_EQ(fullName.View(), u"Liberation Sans Bold");

  EmbeddedFont font(SharedString(u"font2"));
  // Selection succeeds although the lookup above finds nothing, since fontconfig's matching offers
  // the nearest font where its listing wants the family itself.
  font.SelectSystemFont(Installed().get(), SharedString(u"No Such Face Anywhere"), 0);
  EXPECT_GT(font.Ascent(), 0);
  EXPECT_TRUE(font.EnsureGlyph(u'A', false));
}

}  // namespace
