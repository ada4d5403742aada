/*
 * Checks the page resolver's answers on small element trees whose tags, attributes and STYLE texts
 * are known. Each test builds a StyleTestPage and gives its style table, or null, to a resolver
 * before asking. Some tests ask outside a layout pass; others open a LayoutPassScope, within which
 * answers are kept, and change the elements during or between passes to see when a change counts.
 * Where no fixed number is expected, a second resolver without a pass supplies the answer to
 * compare with.
 */
#include "engine/layout/styles/page_style_resolver.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/css/matching/style_test_page.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_cache_notify.h"

namespace {

TEST(PageStyleResolver, AnswersFromTagsAndComputedStyles) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* div = page.Element(body, TAG_DIV, {{ATTR_STYLE, u"display: none; width: 50%; margin: 4px 10%"}});
  ::Run* heading = page.Element(body, TAG_H3, {{ATTR_STYLE, u"height: 30px"}});
  PageStyleResolver resolver(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);

  EXPECT_EQ(resolver.GetDisplayClass(div), kDisplayNone);
  EXPECT_EQ(resolver.GetDisplayClass(heading), kDisplayNormal);
  // The flag picks the dimension: false asks for the width, true for the height.
  CssSize width = resolver.GetCssSize(div, false);
  EXPECT_TRUE(width.given && width.percent);
  EXPECT_EQ(width.value, 50);
  CssSize height = resolver.GetCssSize(heading, true);
  EXPECT_TRUE(height.given);
  EXPECT_FALSE(height.percent);
  EXPECT_EQ(height.value, 30);
  // The heading's STYLE names a height only, so its width must come back as not given.
  EXPECT_FALSE(resolver.GetCssSize(heading, false).given);
  // Percentages are taken of the 200 passed in: the 10% sides give 20, while the 4px top stays 4.
  RECT margins = resolver.GetMargins(div, 200);
  EXPECT_EQ(margins.top, 4);
  EXPECT_EQ(margins.left, 20);
  // With two values in the margin shorthand the bottom repeats the top, hence 4.
  EXPECT_EQ(resolver.GetMarginBottom(div, 200), 4);

  ViewTextStyle style;
  ASSERT_TRUE(resolver.GetTextStyleAt(RunPos{heading, kOffsetInsideStart}, &style));
  // The heading's STYLE says nothing of the font, so size and weight are those of its H3 tag.
  EXPECT_EQ(style.pointSize, 14);
  EXPECT_EQ(style.bold, 1);
  // A position without a run has no text style, and the call says so by returning false.
  EXPECT_FALSE(resolver.GetTextStyleAt(RunPos{}, &style));
}

// The resolver must take a null style table: display, margins and sizes then fall back to what the
// tag gives.
TEST(PageStyleResolver, WithoutComputedStylesOnlyTagsSpeak) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* layer = page.Element(body, TAG_DIV);
  // The layer is marked by an internal attribute, which needs no computed style to be read.
  layer->internalAttrs.SetString(ATTR_RELATIVELY_POSITIONED, u"1");
  PageStyleResolver resolver(nullptr, EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  EXPECT_TRUE(resolver.IsPositionedLayer(layer));
  EXPECT_FALSE(resolver.IsPositionedLayer(body));
  EXPECT_EQ(resolver.GetDisplayClass(layer), kDisplayNormal);
  EXPECT_EQ(resolver.GetMargins(layer, 100).left, 0);
  EXPECT_FALSE(resolver.GetCssSize(layer, false).given);
}

}  // namespace

namespace {

// Floats are coded 0 none, 1 left, 2 right; clear uses 1 left, 2 right, 3 both; a centred text
// alignment is 3. GetFloat's second argument receives 1 when CSS decided and 0 when it did not.
TEST(PageStyleResolver, FloatClearAndTextAlignFromCssOverAttributes) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* cssLeft = page.Element(body, TAG_IMG, {{ATTR_ALIGN, u"right"}, {ATTR_STYLE, u"float: left"}});
  ::Run* cssNone = page.Element(body, TAG_IMG, {{ATTR_ALIGN, u"right"}, {ATTR_STYLE, u"float: none"}});
  ::Run* attr = page.Element(body, TAG_TABLE, {{ATTR_ALIGN, u"RIGHT"}});
  ::Run* br = page.Element(body, TAG_BR, {{ATTR_CLEAR, u"all"}});
  ::Run* cleared = page.Element(body, TAG_P, {{ATTR_STYLE, u"clear: right; text-align: center"}});
  PageStyleResolver resolver(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  // Starts at a value that is neither answer, so a call that left it unwritten would show.
  int css = -1;
  EXPECT_EQ(resolver.GetFloat(cssLeft, &css), 1);
  EXPECT_EQ(css, 1);
  // A CSS float of none is an answer too: it keeps ALIGN=right from floating the image, and css
  // still says 1.
  EXPECT_EQ(resolver.GetFloat(cssNone, &css), 0);
  EXPECT_EQ(css, 1);
  // Without CSS the ALIGN attribute decides, and its upper case makes no difference.
  EXPECT_EQ(resolver.GetFloat(attr, &css), 2);
  EXPECT_EQ(css, 0);
  EXPECT_EQ(resolver.GetClear(br), 3);
  EXPECT_EQ(resolver.GetClear(cleared), 2);
  EXPECT_EQ(resolver.GetTextAlign(cleared), 3);
  // ALIGN on the table floats the table itself and must not be taken for the alignment of its
  // text.
  EXPECT_EQ(resolver.GetTextAlign(attr), 0);
}

}  // namespace

namespace {

TEST(PageStyleResolver, CssReachesTheTextStyle) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* p = page.Element(body, TAG_P, {{ATTR_STYLE, u"font-size: 200%; color: #ff0000; font-style: italic"}});
  ::Run* heading = page.Element(body, TAG_H1, {{ATTR_STYLE, u"font-size: 10pt; font-weight: normal"}});
  ::Run* plain = page.Element(body, TAG_H6);
  PageStyleResolver resolver(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  // One struct is filled for three elements in turn, so a field left over from the element before
  // would fail the checks.
  ViewTextStyle style;
  ASSERT_TRUE(resolver.GetTextStyleAt(RunPos{p, kOffsetInsideStart}, &style));
  EXPECT_EQ(style.pointSize, 24) << "twice the 12-point default";
  // The mask leaves the top byte out, so the colour alone is compared.
  EXPECT_EQ(style.textColor & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(style.italic, 1);
  ASSERT_TRUE(resolver.GetTextStyleAt(RunPos{heading, kOffsetInsideStart}, &style));
  EXPECT_EQ(style.pointSize, 10) << "CSS wins over the heading's size";
  EXPECT_EQ(style.bold, 0);
  ASSERT_TRUE(resolver.GetTextStyleAt(RunPos{plain, kOffsetInsideStart}, &style));
  EXPECT_EQ(style.pointSize, 7) << "a heading without CSS keeps its tag's size";
  EXPECT_EQ(style.bold, 1);
  // The first paragraph set italic to 1 in the same struct; H6 must set it back.
  EXPECT_EQ(style.italic, 0);
}

}  // namespace

namespace {

// A layout pass works each element's float, clear and alignment out once,
// by CSS or by its attributes, and keeps them until the outermost pass ends.
TEST(PageStyleResolver, ALayoutPassKeepsWhatItFoundOfEachElementUntilItEnds) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* byAttribute = page.Element(body, TAG_IMG, {{ATTR_ALIGN, u"left"}});
  ::Run* byCss = page.Element(body, TAG_IMG, {{ATTR_ALIGN, u"left"}, {ATTR_STYLE, u"float: right"}});
  ::Run* br = page.Element(body, TAG_BR, {{ATTR_CLEAR, u"left"}});
  ::Run* centred = page.Element(body, TAG_P, {{ATTR_STYLE, u"clear: both; text-align: center"}});
  PageStyleResolver resolver(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  {
    LayoutPassScope pass(&resolver);
    // A second scope on the same resolver nests within the first; both end at the closing brace,
    // and only after that may the changed attributes count.
    LayoutPassScope nested(&resolver);
    // The first round works the answers out, the second reads what the pass kept; both must agree,
    // css flag included.
    for (int round = 0; round < 2; ++round) {
      int css = -1;
      EXPECT_EQ(resolver.GetFloat(byAttribute, &css), 1) << round;
      EXPECT_EQ(css, 0) << round;
      EXPECT_EQ(resolver.GetFloat(byCss, &css), 2) << round;
      EXPECT_EQ(css, 1) << round;
      EXPECT_EQ(resolver.GetDisplayClass(byCss), kDisplayNormal) << round;
      EXPECT_EQ(resolver.GetClear(br), 1) << round;
      EXPECT_EQ(resolver.GetClear(centred), 3) << round;
      EXPECT_EQ(resolver.GetTextAlign(centred), 3) << round;
      EXPECT_EQ(resolver.GetTextAlign(br), 0) << round;
    }
    // Both attributes go from left to right while the pass is open, so the right answer now
    // differs from the kept one.
    byAttribute->SetAttribute(ATTR_ALIGN, u"right", nullptr);
    br->SetAttribute(ATTR_CLEAR, u"right", nullptr);
    // A caller that does not care whether CSS decided may pass null.
    EXPECT_EQ(resolver.GetFloat(byAttribute, nullptr), 1) << "the pass keeps what it found";
    EXPECT_EQ(resolver.GetClear(br), 1);
  }
  EXPECT_EQ(resolver.GetFloat(byAttribute, nullptr), 2) << "once the pass ends the change counts";
  EXPECT_EQ(resolver.GetClear(br), 2);
}

// Elements whose styles give nothing answer with the tags' defaults; a STYLE
// given to one of them, or to an ancestor, counts from the next pass on.
TEST(PageStyleResolver, AStyleGivenBetweenPassesReachesAnElementThatHadNone) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* div = page.Element(body, TAG_DIV);
  ::Run* img = page.Element(div, TAG_IMG, {{ATTR_ALIGN, u"right"}});
  ::Run* p = page.Element(div, TAG_P);
  PageStyleResolver resolver(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  {
    LayoutPassScope pass(&resolver);
    // Asked once before any STYLE exists, so the pass has met these elements as ones without
    // styles of their own.
    EXPECT_FALSE(resolver.GetCssSize(img, false).given);
    EXPECT_EQ(resolver.GetFloat(img, nullptr), 2);
    EXPECT_EQ(resolver.GetClear(p), 0);
    EXPECT_EQ(resolver.GetTextAlign(p), 0);
    EXPECT_EQ(resolver.GetTextIndent(p, 400), 0);
    // The paragraph's top gap of 19 is its tag's default margin.
    EXPECT_EQ(resolver.GetBoxMetrics(p, 400, 1).margins.top, 19);
    EXPECT_EQ(resolver.GetMargins(img, 400).left, 0);
  }
  img->SetAttribute(ATTR_STYLE, u"width: 40px; float: left; margin-left: 7px", nullptr);
  p->SetAttribute(ATTR_STYLE, u"clear: both; margin-top: 3px", nullptr);
  // Both properties are inherited, so the paragraph is to show them though only its parent names
  // them.
  div->SetAttribute(ATTR_STYLE, u"text-align: center; text-indent: 5px", nullptr);
  // The styles are applied again and the range invalidated before the next pass opens, since a
  // pass holds on to the first answer it finds.
  ReapplyStylesToRange(page.Table(), StyleTestPage::Over(div));
  InvalidateRange(StyleTestPage::Over(div));
  LayoutPassScope pass(&resolver);
  const CssSize width = resolver.GetCssSize(img, false);
  EXPECT_TRUE(width.given);
  EXPECT_EQ(width.value, 40);
  // The image still has ALIGN=right, which gave 2 before; the new CSS float now wins with 1.
  EXPECT_EQ(resolver.GetFloat(img, nullptr), 1);
  EXPECT_EQ(resolver.GetClear(p), 3);
  EXPECT_EQ(resolver.GetTextAlign(p), 3);
  EXPECT_EQ(resolver.GetTextIndent(p, 400), 5);
  // The margin-top of 3px takes the place of the tag's 19.
  EXPECT_EQ(resolver.GetBoxMetrics(p, 400, 1).margins.top, 3);
  EXPECT_EQ(resolver.GetMargins(img, 400).left, 7);
}

}  // namespace

namespace {

// Each way of asking for an element's layout role (entered or left, as the
// list's start or not, at an item's start or not) is kept apart in a pass,
// and under other display flags the pass works the roles out again.
TEST(PageStyleResolver, ALayoutPassKeepsEachWayOfAskingForARoleApart) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* anchor = page.Element(body, TAG_A, {{ATTR_NAME, u"top"}});
  ::Run* outlined = page.Element(body, TAG_FONT, {{ATTR_OUTLINE, u"1"}});
  ::Run* layer = page.Element(body, TAG_DIV);
  layer->internalAttrs.SetString(ATTR_RELATIVELY_POSITIONED, u"1");
  ::Run* floated = page.Element(body, TAG_IMG, {{ATTR_ALIGN, u"left"}});
  ::Run* paragraph = page.Element(body, TAG_P, {{ATTR_STYLE, u"display: inline"}});
  ::Run* const elements[] = {anchor, outlined, layer, floated, paragraph};
  // Only this resolver gets a pass. The other works each role out anew and so serves as the
  // measure for the kept ones.
  PageStyleResolver kept(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  PageStyleResolver fresh(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  LayoutPassScope pass(&kept);
  // Going back to 0 after the anchors were shown checks that roles kept under other flags do not
  // come back.
  for (const int flags : {0, kShowNamedAnchors, 0}) {
    // The flags change while the pass stays open, and on both resolvers, so that their answers can
    // be compared.
    kept.displayFlags = fresh.displayFlags = flags;
    for (int round = 0; round < 2; ++round) {
      for (::Run* element : elements) {
        // The three bits of way run through all eight combinations: 4 is entering, 2 takes the
        // element itself as the list's start instead of the body, 1 is at an item's start. Way 5,
        // for example, enters at an item's start with the body as list start.
        for (int way = 0; way < 8; ++way) {
          const int entering = way & 4 ? 1 : 0;
          ::Run* listStart = way & 2 ? element : body;
          const int atItemStart = way & 1;
          EXPECT_EQ(kept.GetLayoutRole(element, entering, listStart, atItemStart),
                    fresh.GetLayoutRole(element, entering, listStart, atItemStart))
              << "flags " << flags << ", tag " << element->tag << ", way " << way << ", round " << round;
        }
      }
    }
  }
}

}  // namespace

namespace {

// Em lengths of a box are read against the element's own font size; a style
// that names no box property leaves the box empty whatever its font size.
TEST(PageStyleResolver, BoxLengthsInEmFollowTheElementsFontSize) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  // The sides stand in RECT order: left, top, right, bottom. At 96 pixels to the inch 24pt are 32
  // pixels, so 2em make 64; 12pt are 16, so a padding of 1em 2em gives 16 above and below and 32
  // at the sides. The 10px margin does not scale.
  struct Case {
    const char16_t* css;
    RECT margins;
    RECT paddings;
  } cases[] = {
      {u"font-size: 24pt; margin-left: 2em", {64, 0, 0, 0}, {0, 0, 0, 0}},
      {u"font-size: 12pt; padding: 1em 2em", {0, 0, 0, 0}, {32, 16, 32, 16}},
      {u"font-size: 24pt; margin: 10px", {10, 10, 10, 10}, {0, 0, 0, 0}},
      {u"font-size: 24pt; color: red", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  PageStyleResolver resolver(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  LayoutPassScope pass(&resolver);
  // Each case gets a span of its own: the pass is open throughout and would answer for a reused
  // one with the box it kept. The loop takes the cases by reference, as the messages work out the
  // index from the address.
  for (const Case& c : cases) {
    ::Run* span = page.Element(body, TAG_SPAN, {{ATTR_STYLE, c.css}});
    const BoxMetrics box = resolver.GetBoxMetrics(span, 400, 0);
    // RECT has no comparison of its own, so the sides are copied into arrays, which compare and
    // print as a whole.
    auto sides = [](const RECT& r) { return std::array<LONG, 4>{r.left, r.top, r.right, r.bottom}; };
    EXPECT_EQ(sides(box.margins), sides(c.margins)) << "case " << &c - cases;
    EXPECT_EQ(sides(box.paddings), sides(c.paddings)) << "case " << &c - cases;
  }
}

// The indent, too, reads em against the element's font size; an element
// that gives none is not indented.
TEST(PageStyleResolver, TextIndentInEmFollowsTheElementsFontSize) {
  StyleTestPage page;
  ::Run* body = page.Element(nullptr, TAG_BODY);
  ::Run* indented = page.Element(body, TAG_DIV, {{ATTR_STYLE, u"font-size: 24pt; text-indent: 2em"}});
  ::Run* byPercent = page.Element(body, TAG_DIV, {{ATTR_STYLE, u"text-indent: 10%"}});
  ::Run* plain = page.Element(body, TAG_DIV, {{ATTR_STYLE, u"font-size: 24pt"}});
  PageStyleResolver resolver(&page.Table(), EncodingFonts{}, 0, 0xFFFFFF, 0xCC0000);
  LayoutPassScope pass(&resolver);
  // The em is the element's own 24pt, 32 pixels, so 2em give 64.
  EXPECT_EQ(resolver.GetTextIndent(indented, 400), 64);
  // A percentage is read against the width passed in: 10% of 400.
  EXPECT_EQ(resolver.GetTextIndent(byPercent, 400), 40);
  EXPECT_EQ(resolver.GetTextIndent(plain, 400), 0);
}

}  // namespace
