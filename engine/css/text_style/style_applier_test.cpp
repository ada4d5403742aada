/*
 * GoogleTest cases that parse short pieces of inline CSS and check what StyleApplier and
 * ParseStyleColor make of them. Most start from the style that Base gives and apply one
 * declaration list to it. They pin down the size arithmetic, the rule that inherited values stay
 * out, the mapping of each text property, the choice of a font face and the accepted colour forms.
 */
#include "engine/css/text_style/style_applier.h"

#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/text_style/style_color.h"

namespace {

// Builds a set with the parsed text as its only entry. The parent supplies the inherited values,
// which the tests expect the applier to leave alone.
SmartPointer<StyleSet> Declared(std::u16string text, StyleSet* parent = nullptr) {
  std::shared_ptr<DeclarationList> list = ParseInlineStyle(std::move(text));
  std::vector<StyleSetEntry> entries;
  entries.emplace_back(list, nullptr, nullptr);
  return SmartPointer<StyleSet>(new StyleSet(std::move(entries), parent, true));
}

// The 12 points, Arial and black are what a test finds when nothing was applied. Black is set
// through PaletteRGB because its high byte makes it differ from the plain 0 of a new style.
AppliedTextStyle Base() {
  AppliedTextStyle style;
  style.size = 12;
  style.face = u"Arial";
  style.color = PaletteRGB(0, 0, 0);
  return style;
}

// Each test gets a fresh applier, so settings changed in one test don't reach the next.
class StyleApplierTest : public ::testing::Test {
 protected:
  StyleApplierTest() {
    // Mode 0 refuses font sizes without a unit. At 96 pixels per inch, one pixel is 0.75 points.
    applier_.SetDocumentSettings(1252, 0);
    applier_.SetDeviceSettings(96, 12);
  }
  // Ignores the result of ApplyFontSize, so a refused declaration shows up as the unchanged
  // inForce size.
  double SizeAfter(const std::u16string& css, double inForce = 12) {
    AppliedTextStyle style = Base();
    style.size = inForce;
    applier_.ApplyFontSize(*Declared(css), style);
    return style.size;
  }
  StyleApplier applier_;
};

TEST_F(StyleApplierTest, FontSizeResolvesAgainstTheSizeInForce) {
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 150%", 10), 15);
  // The parent size is still the 10 from before the 150% was applied, not the resulting 15.
  EXPECT_DOUBLE_EQ(applier_.GetParentFontSize(), 10);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 2em", 10), 20);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 2ex", 10), 10);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 16px"), 12);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 9pt"), 9);
  // One inch is 96 CSS pixels, which makes 72 points.
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 1in"), 72);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: larger", 10), 12);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: smaller", 12), 10);
  // The size in force, 30, plays no part here: medium is the proportional size of 12.
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: medium", 30), 12);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: xx-large"), 24);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: x-small"), 9);
  // The size comes out of the font shorthand, and 50% of 20 is 10.
  EXPECT_DOUBLE_EQ(SizeAfter(u"font: bold 50% serif", 20), 10);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: -3px"), 12);  // no negative sizes
  // A bare number is a length only in the compatible mode.
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 24"), 12);
  applier_.SetDocumentSettings(1252, 1);
  // With mode 1 the bare 24 counts as pixels: 24 * 72 / 96 = 18.
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 24"), 18);
  // A device of 120 pixels per inch makes 20 pixels 12 points.
  applier_.SetDeviceSettings(120, 12);
  EXPECT_DOUBLE_EQ(SizeAfter(u"font-size: 20px"), 12);
}

TEST_F(StyleApplierTest, InheritedValuesAreNotAppliedAgain) {
  SmartPointer<StyleSet> parent = Declared(u"font-size: 150%; color: red");
  SmartPointer<StyleSet> child = Declared(u"font-weight: bold", parent.Get());
  AppliedTextStyle style = Base();
  // If the parent's 150% were applied a second time, the size would become 18 instead of staying
  // at 12.
  EXPECT_FALSE(applier_.ApplyFontSize(*child, style));
  applier_.Apply(*child, style, true);
  EXPECT_DOUBLE_EQ(style.size, 12);
  EXPECT_EQ(style.color, PaletteRGB(0, 0, 0));
  EXPECT_EQ(style.bold, 1);
  // "inherit" names the parent's value, which the style already carries.
  SmartPointer<StyleSet> inheriting = Declared(u"font-size: inherit", parent.Get());
  EXPECT_FALSE(applier_.ApplyFontSize(*inheriting, style));
}

TEST_F(StyleApplierTest, TextPropertiesReachTheStyle) {
  applier_.SetDocumentSettings(1251, 0);
  AppliedTextStyle style = Base();
  applier_.Apply(*Declared(u"color: #0a0b0c; font-family: \"Trebuchet MS\", sans-serif; font-style: oblique;"
                           u" font-variant: small-caps; font-weight: 700; letter-spacing: 2px; line-height: 1.5;"
                           u" text-decoration: underline line-through; text-indent: 10%; text-transform: uppercase;"
                           u" background-color: rgb(255, 0, 50%)"),
                 style, false);
  EXPECT_EQ(style.color, PaletteRGB(10, 11, 12));
  EXPECT_EQ(U8(style.face.View()), "Trebuchet MS");
  // 204 is RUSSIAN_CHARSET, the Windows character set that goes with code page 1251.
  EXPECT_EQ(style.charset, 204);
  EXPECT_EQ(style.italic, 1);
  EXPECT_EQ(style.smallCaps, 1);
  EXPECT_EQ(style.bold, 1);
  EXPECT_EQ(style.letterSpacing, (ViewLength{2, 0, 4}));
  // The factor 1.5 is stored as 150 percent of the font height, not as pixels.
  EXPECT_EQ(style.lineHeight, (ViewLength{0, 150, 1}));
  EXPECT_EQ(style.underline, 1);
  EXPECT_EQ(style.strike, 1);
  // Kind 2: the 10 percent counts against the width of the line.
  EXPECT_EQ(style.textIndent, (ViewLength{0, 10, 2}));
  EXPECT_EQ(style.transform, 2);
  // 50% of 255 is 127.5, which is rounded to 128.
  EXPECT_EQ(style.background, PaletteRGB(255, 0, 128));
  EXPECT_EQ(style.opaque, 1);

  // Applied on top of the first result, so the zeros below show that normal and none really clear
  // what was set. This time the element is a block.
  applier_.Apply(*Declared(u"font-family: monospace; font-weight: normal; text-decoration: none;"
                           u" line-height: 2em; background: red"),
                 style, true);
  EXPECT_EQ(U8(style.face.View()), "Courier New");
  EXPECT_EQ(style.bold, 0);
  EXPECT_EQ(style.underline, 0);
  EXPECT_EQ(style.strike, 0);
  // 2em at 12 points is 2 * 16 = 32 pixels, stored as an absolute length.
  EXPECT_EQ(style.lineHeight, (ViewLength{32, 0, 4}));
  EXPECT_EQ(style.background, PaletteRGB(255, 0, 128));  // blocks paint their own background
}

TEST_F(StyleApplierTest, OnlyTheElementsOwnTextDeclarationsApply) {
  SmartPointer<StyleSet> parent = Declared(u"color: red; font-weight: bold; text-decoration: underline");
  // Shorthands alone give the text properties they hold.
  AppliedTextStyle style = Base();
  // Only shorthands are given, so this also checks that MayApply lets them through. The 10pt has
  // no effect on the style, because Apply leaves the size to ApplyFontSize.
  applier_.Apply(*Declared(u"margin: 0; font: italic 10pt serif; background: #00f", parent.Get()), style, false);
  EXPECT_EQ(style.italic, 1);
  EXPECT_EQ(style.bold, 0);  // the shorthand sets it back, the parent's bold stays out
  EXPECT_EQ(style.background, PaletteRGB(0, 0, 255));
  EXPECT_EQ(style.color, PaletteRGB(0, 0, 0));
  EXPECT_EQ(style.underline, 0);

  // Rules of no text property leave the style as it was.
  const AppliedTextStyle before = Base();
  // Starts afresh, so that the italic and the background from above can't hide a change.
  style = before;
  applier_.Apply(*Declared(u"margin: 0; width: 5px; border: solid", parent.Get()), style, false);
  EXPECT_EQ(style.italic, before.italic);
  EXPECT_EQ(style.bold, before.bold);
  EXPECT_EQ(style.color, before.color);
  EXPECT_EQ(style.underline, before.underline);
  EXPECT_EQ(U8(style.face.View()), U8(before.face.View()));
  EXPECT_EQ(style.lineHeight, before.lineHeight);
}

TEST(StyleColor, ParsesKeywordsHashesAndRgb) {
  // The cases cover doubled short digits, channels clamped from 300 and -5, names in mixed case,
  // and refused input such as four hash digits, a name outside the table or too few channels.
  const struct {
    const char16_t* text;
    bool ok;
    COLORREF color;
  } cases[] = {
      {u"red", true, PaletteRGB(255, 0, 0)},
      {u"Navy", true, PaletteRGB(0, 0, 128)},
      {u"#abc", true, PaletteRGB(0xaa, 0xbb, 0xcc)},
      {u"#A0B0C0", true, PaletteRGB(0xa0, 0xb0, 0xc0)},
      {u"rgb(300, -5, 10)", true, PaletteRGB(255, 0, 10)},
      {u"#abcd", false, 0},
      {u"transparent", false, 0},
      {u"orange", false, 0},
      {u"rgb(1, 2)", false, 0},
      {u"url(x)", false, 0},
  };
  for (const auto& c : cases) {
    std::shared_ptr<DeclarationList> list = ParseInlineStyle(u"color: " + std::u16string(c.text));
    ASSERT_TRUE(list) << U8(c.text);
    COLORREF color = 0;
    EXPECT_EQ(ParseStyleColor(list->GetDeclaration(0)->GetValue(0), color), c.ok) << U8(c.text);
    // The colour is compared only for accepted values.
    if (c.ok) {
      EXPECT_EQ(color, c.color) << U8(c.text);
    }
  }
}

}  // namespace

namespace {

// A font-family list falls back, family by family, to the first face the
// machine has; generic names stand for their faces.
TEST_F(StyleApplierTest, FontFamilyTakesTheFirstInstalledFace) {
  // The lambda captures nothing, so it converts to the plain function pointer. It stands for a
  // machine with just three faces.
  SetFaceInstalledTest([](const CString& face) {
    return face.View() == u"Courier New" || face.View() == u"Georgia" || face.View() == u"Times New Roman";
  });
  // The unquoted No Such Face checks that its words are joined into one name. In the last case no
  // face is installed, so the first family is kept.
  const struct Case {
    const char16_t* css;
    const char* face;
  } cases[] = {
      {u"font-family: NoSuchFace, monospace", "Courier New"},
      {u"font-family: \"No Such Face\", Georgia, serif", "Georgia"},
      {u"font-family: No Such Face, serif", "Times New Roman"},
      {u"font-family: Georgia", "Georgia"},
      {u"font-family: NoSuchFace, OtherFace", "NoSuchFace"},
  };
  for (const Case& c : cases) {
    AppliedTextStyle style = Base();
    applier_.Apply(*Declared(c.css), style, false);
    EXPECT_EQ(U8(style.face.View()), c.face) << U8(c.css);
  }
  // Without a test the first family stands.
  SetFaceInstalledTest(nullptr);
  AppliedTextStyle style = Base();
  applier_.Apply(*Declared(u"font-family: NoSuchFace, monospace"), style, false);
  EXPECT_EQ(U8(style.face.View()), "NoSuchFace");
}

}  // namespace
