/*
 * Checks the HTML size functions against known points, then runs ElementFormatter over small run
 * trees built for each test. The formatter tests ask for styles at text runs and at inside
 * positions of elements, and compare both the style and FormattedCount, which shows whether an
 * answer was reused or worked out again. A returned style is a reference that holds until the next
 * ComputeStyle call, so each is checked before another query. Attribute changes are seen only
 * after Clear or the end of the outermost pass.
 */
#include "engine/layout/styles/element_formatter.h"

#include <gtest/gtest.h>

#include "engine/layout/styles/html_font_size.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/base/strings/utf.h"

namespace {

ViewTextStyle BaseStyle() { return MakeBaseTextStyle(EncodingFonts{}, 0, 0xFFFFFF); }

// Signed values count from 3: "+1" gives 4, and "-5" gives -2, which clamps to 1. An unsigned "9"
// clamps to 7, while text without a number gives 0, a result no real size can have.
TEST(HtmlFontSize, SizeAttributesAndPointTables) {
  struct Case {
    const char16_t* text;
    int size;
  } cases[] = {{u"+1", 4}, {u"9", 7}, {u"-5", 1}, {u"3", 3}, {u" -1", 2}, {u"0", 1}, {u"x", 0}, {u"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseFontSizeAttribute(c.text), c.size);
  EXPECT_EQ(ParseFontSizeAttribute(nullptr), 0);

  EXPECT_EQ(HtmlSizeToPoints(0, 12), 7);
  EXPECT_EQ(HtmlSizeToPoints(5, 12), 24);
  // Sizes 12, 24 and 9 have rows of their own in the point table; 11 has none, so it goes through
  // the factors, 11 x 3.0 = 33 for the largest index.
  EXPECT_EQ(HtmlSizeToPoints(6, 24), 72);
  EXPECT_EQ(HtmlSizeToPoints(9, 9), 18) << "indexes clamp to 6";
  EXPECT_EQ(HtmlSizeToPoints(0, 11), 7) << "11 x 0.6666 truncated";
  EXPECT_EQ(HtmlSizeToPoints(6, 11), 33);
}

struct FormatterTree {
  // Members are initialised in declaration order, so the tree must stay ahead of body, which is
  // made from it.
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ElementFormatter formatter{BaseStyle(), EncodingFonts{}, 0xFF};
};

// With a base of 12 points, H1, H2, H5 and H6 land on indexes 5, 4, 1 and 0 of the size table: 24,
// 18, 10 and 7. KBD takes its 10 from the fixed font's size instead.
TEST(ElementFormatter, HeadingsFontSizesAndTagFormatting) {
  FormatterTree t;
  struct Case {
    int tag;
    double size;
    int bold;
    int italic;
  } cases[] = {
      {TAG_H1, 24, 1, 0}, {TAG_H2, 18, 1, 0},     {TAG_H5, 10, 1, 0},  {TAG_H6, 7, 1, 0},
      {TAG_EM, 12, 0, 1}, {TAG_STRONG, 12, 1, 0}, {TAG_KBD, 10, 1, 0}, {TAG_P, 12, 0, 0},
  };
  for (const Case& c : cases) {
    ::Run* element = t.tree.Element(t.body, c.tag);
    ::Run* text = t.tree.Text(element, u"x");
    const ViewTextStyle& style = t.formatter.ComputeStyle(text, 0);
    EXPECT_EQ(style.pointSize, c.size) << c.tag;
    EXPECT_EQ(style.bold, c.bold) << c.tag;
    EXPECT_EQ(style.italic, c.italic) << c.tag;
  }

  ::Run* font = t.tree.Element(t.body, TAG_FONT);
  font->SetAttribute(ATTR_SIZE, u"+1", nullptr);
  ::Run* tt = t.tree.Element(font, TAG_TT);
  EXPECT_EQ(t.formatter.ComputeStyle(font, kOffsetInsideStart).pointSize, 14) << "size index 3";
  // 10 x 14 / 12 is 11.67, which is expected as a whole 12.
  EXPECT_EQ(t.formatter.ComputeStyle(tt, kOffsetInsideStart).pointSize, 12) << "fixed size scaled 10 x 14 / 12";
  EXPECT_EQ(t.formatter.LastFontSize(), 12);

  ::Run* link = t.tree.Element(t.body, TAG_A);
  EXPECT_EQ(t.formatter.ComputeStyle(link, kOffsetInsideStart).underline, 0) << "no HREF, no link";
  link->SetAttribute(ATTR_HREF, u"a.htm", nullptr);
  // The query above left the link's plain style behind; without Clear the new HREF would not show
  // in the next answer.
  t.formatter.Clear();
  const ViewTextStyle& linked = t.formatter.ComputeStyle(link, kOffsetInsideStart);
  EXPECT_EQ(linked.underline, 1);
  EXPECT_EQ(linked.textColor, 0xFFu);
}

// A FONT's COLOR colours its text when it parses; its FACE list gives the
// first installed face, generic names standing for theirs, else the
// encoding's own face.
TEST(ElementFormatter, FontColourAndFaceList) {
  FormatterTree t;
  const EncodingFonts fonts;
  const struct Case {
    const char16_t* colour;
    const char16_t* faces;
    COLORREF expectedColour;
    const char16_t* expectedFace;
  } cases[] = {
      {u"#123456", u" NoSuchFace , monospace", 0x02563412, u"Courier New"},
      {u"nocolour", u"NoSuchFace,Verdana", 0, u"Verdana"},
      {nullptr, u"NoSuchFace", 0, fonts.proportionalFace},
  };
  for (const Case& c : cases) {
    ::Run* font = t.tree.Element(t.body, TAG_FONT);
    // A null colour leaves COLOR off the element altogether, unlike "nocolour", which is present
    // but does not parse; both keep the base colour 0.
    if (c.colour) font->SetAttribute(ATTR_COLOR, c.colour, nullptr);
    font->SetAttribute(ATTR_FACE, c.faces, nullptr);
    const ViewTextStyle& style = t.formatter.ComputeStyle(font, kOffsetInsideStart);
    EXPECT_EQ(style.textColor, c.expectedColour) << pl::ToUtf8(c.faces);
    // Stops the test here on null, since the next line converts the face name. The names are
    // compared as strings because EXPECT_EQ on two pointers would compare addresses.
    ASSERT_NE(style.faceName, nullptr);
    EXPECT_EQ(pl::ToUtf8(style.faceName), pl::ToUtf8(c.expectedFace)) << pl::ToUtf8(c.faces);
  }
}

TEST(ElementFormatter, QueriesUnderTheSameAncestorsFormatNothingTwice) {
  FormatterTree t;
  ::Run* h1 = t.tree.Element(t.body, TAG_H1);
  ::Run* bold = t.tree.Element(h1, TAG_B);
  ::Run* first = t.tree.Text(bold, u"a");
  ::Run* second = t.tree.Text(bold, u"b");
  ::Run* sibling = t.tree.Element(h1, TAG_I);

  t.formatter.ComputeStyle(first, 0);
  const int afterFirst = t.formatter.FormattedCount();
  EXPECT_EQ(afterFirst, 4) << "top, BODY, H1, B";
  t.formatter.ComputeStyle(second, 0);
  // Another offset in the same text run has the same holder, B, so this too is answered without
  // formatting.
  t.formatter.ComputeStyle(first, 1);
  EXPECT_EQ(t.formatter.FormattedCount(), afterFirst);
  EXPECT_EQ(t.formatter.ComputeStyle(sibling, kOffsetInsideStart).italic, 1);
  EXPECT_EQ(t.formatter.FormattedCount(), afterFirst + 1) << "only the differing tail";
  const ViewTextStyle& back = t.formatter.ComputeStyle(first, 0);
  EXPECT_EQ(back.italic, 0);
  EXPECT_EQ(back.bold, 1);
  EXPECT_EQ(back.pointSize, 24);
}

}  // namespace

namespace {

// During a layout pass each element is formatted once, whatever order the
// styles are asked in; once the outermost pass ends, a changed page is seen.
TEST(ElementFormatter, LayoutPassFormatsEachElementOnce) {
  FormatterTree t;
  ::Run* bold = t.tree.Element(t.body, TAG_B);
  ::Run* inBold = t.tree.Text(bold, u"x");
  ::Run* font = t.tree.Element(t.body, TAG_FONT);
  ::Run* inFont = t.tree.Text(font, u"y");
  font->SetAttribute(ATTR_SIZE, u"+1", nullptr);
  t.formatter.BeginPass();
  t.formatter.BeginPass();  // a nested list's pass
  EXPECT_EQ(t.formatter.ComputeStyle(inBold, 0).bold, 1);
  EXPECT_EQ(t.formatter.ComputeStyle(inFont, 0).pointSize, 14);
  // Both branches have been formatted by now, so the count must stay at this value until the outer
  // pass ends.
  const int formatted = t.formatter.FormattedCount();
  // Going back and forth between two branches formats nothing again.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.formatter.ComputeStyle(inBold, 0).bold, 1);
    EXPECT_EQ(t.formatter.ComputeStyle(inFont, 0).pointSize, 14);
  }
  // Takes the pass depth from 2 to 1, which must not drop the kept styles.
  t.formatter.EndPass();
  EXPECT_EQ(t.formatter.ComputeStyle(inFont, 0).pointSize, 14);
  EXPECT_EQ(t.formatter.FormattedCount(), formatted) << "kept until the outermost pass ends";
  t.formatter.EndPass();
  // The size is changed only once the depth is 0, as the page must stay unchanged during a pass.
  // "+2" is size 5, index 4, hence 18 points.
  font->SetAttribute(ATTR_SIZE, u"+2", nullptr);
  EXPECT_EQ(t.formatter.ComputeStyle(inFont, 0).pointSize, 18) << "the change after the pass counts";
}

}  // namespace
