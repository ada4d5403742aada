/*
 * Lays out small run trees with inline styles and checks the pixels GetBoxMetrics returns, then
 * what FindCachedBoxMetrics still finds afterwards. The plain 12 passed as font size converts to
 * BoxFontSize by its constructor, and makes 1em 16 pixels. A run keeps one cached box for each
 * defaults flag, and a request at the stored width is answered from it whatever style comes along.
 * Cases that share an element therefore depend on their order, or take a new width or call
 * Invalidate to have the box worked out again.
 */
#include "engine/layout/styles/box_metrics.h"

#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"
#include "engine/css/rules/style_set.h"
#include "engine/layout/boxes/css_box_geometry.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/base/strings/utf.h"

namespace {

TEST(BoxMetrics, WidthPaddingBordersAndBothBoxModels) {
  TestTree tree;
  ::Run* div = tree.Element(tree.Top(), TAG_DIV);
  // The two-value margin gives 5% to top and bottom and 1em to the sides. A vertical percentage
  // counts against the container's width too, so the top margin is 400 * 5 / 100 = 20.
  SmartPointer<StyleSet> style = InlineStyleSet(u"width: 200px; padding: 10px; border: 2px solid; margin: 5% 1em");
  BoxMetrics box = GetBoxMetrics(div, style.Get(), 400, 12, 0);
  EXPECT_EQ(box.width, 200);
  EXPECT_EQ(box.paddings.left, 10);
  EXPECT_EQ(box.paddings.bottom, 10);
  EXPECT_EQ(box.borders.top, 2);
  EXPECT_EQ(box.borders.right, 2);
  EXPECT_EQ(box.margins.top, 20) << "5 % of 400";
  EXPECT_EQ(box.margins.left, 16) << "1em at 12 pt";
  // With legacy 0 the CSS width is the content alone, and the extent adds both borders and
  // paddings: 200 + 2 + 2 + 10 + 10 = 224. With legacy 1 the width already includes them and stays
  // 200.
  auto extent = [&](int legacy) {
    return BorderBoxExtent(box.width, box.borders.left, box.borders.right, box.paddings.left, box.paddings.right,
                           legacy);
  };
  EXPECT_EQ(extent(0), 224);
  EXPECT_EQ(extent(1), 200);
}

TEST(BoxMetrics, BorderWidthRulesAndPaddings) {
  TestTree tree;
  // A border width counts only with a border style that draws: 3px without a style and 5px with
  // none both give 0. A style without a width takes the medium 4, while thin is 2 and thick 6. A
  // negative padding is no usable value and leaves 0.
  struct Case {
    const char16_t* css;
    int border;
    int padding;
  } cases[] = {
      {u"border-style: solid", 4, 0},
      {u"border-style: dotted; border-width: thin", 2, 0},
      {u"border-width: 3px", 0, 0},
      {u"border: 5px none", 0, 0},
      {u"border: 0 solid", 0, 0},
      {u"padding: -4px", 0, 0},
      {u"padding: 3px; border: thick double", 6, 3},
  };
  for (const Case& c : cases) {
    ::Run* div = tree.Element(tree.Top(), TAG_DIV);
    // The temporary style set lives until the end of this full expression, so the raw pointer is
    // valid for the whole call; the box is returned by value and outlasts it.
    BoxMetrics box = GetBoxMetrics(div, InlineStyleSet(c.css).Get(), 300, 12, 0);
    // The character is cast so that it prints as a number; it tells the border cases from the
    // padding ones only by their first letter.
    EXPECT_EQ(box.borders.left, c.border) << static_cast<int>(c.css[0]);
    EXPECT_EQ(box.borders.bottom, c.border);
    EXPECT_EQ(box.paddings.top, c.padding);
  }
  ::Run* link = tree.Element(tree.Top(), TAG_A);
  // HREF is what makes the A a link, and the image counts as linked only inside such an element.
  link->SetAttribute(ATTR_HREF, u"x.htm", nullptr);
  ::Run* image = tree.EmptyTag(link, TAG_IMG);
  // The same 3px without a border style gave 0 on the DIV above.
  EXPECT_EQ(GetBoxMetrics(image, InlineStyleSet(u"border-width: 3px").Get(), 300, 12, 0).borders.top, 3)
      << "a linked image keeps its border without a style";
}

TEST(BoxMetrics, CachedPerContainerWidthAndDefaultsFlag) {
  TestTree tree;
  ::Run* div = tree.Element(tree.Top(), TAG_DIV);
  SmartPointer<StyleSet> tenth = InlineStyleSet(u"margin-left: 10%");
  SmartPointer<StyleSet> fixed = InlineStyleSet(u"margin-left: 7px");
  EXPECT_EQ(GetBoxMetrics(div, tenth.Get(), 300, 12, 0).margins.left, 30);
  // Width and flag match the stored entry, so the 30 of the other style comes back and the 7px is
  // not looked at.
  EXPECT_EQ(GetBoxMetrics(div, fixed.Get(), 300, 12, 0).margins.left, 30) << "cached";
  // The width differs, so 10% is worked out again, and the new box takes the place of the one for
  // 300 under flag 0.
  EXPECT_EQ(GetBoxMetrics(div, tenth.Get(), 500, 12, 0).margins.left, 50) << "another container";
  EXPECT_EQ(GetBoxMetrics(div, fixed.Get(), 500, 12, 1).margins.left, 7) << "another defaults flag";
  // Without this the flag 0 entry for width 500 would answer 50 once more.
  GetOrCreateViewCache(div, false)->Invalidate();
  EXPECT_EQ(GetBoxMetrics(div, fixed.Get(), 500, 12, 0).margins.left, 7);
}

// A box that no style shapes and no default fills is worked out each time,
// not kept: an edit around the element shows at once.
TEST(BoxMetrics, UnstyledBoxFollowsTheLinkAroundAnImage) {
  TestTree tree;
  ::Run* link = tree.Element(tree.Top(), TAG_A);
  link->SetAttribute(ATTR_HREF, u"x.htm", nullptr);
  ::Run* image = tree.EmptyTag(link, TAG_IMG);
  // A colour is no box property, so with flag 0 the box is worked out on each call and nothing is
  // stored.
  SmartPointer<StyleSet> colour = InlineStyleSet(u"color: red");
  EXPECT_EQ(GetBoxMetrics(image, colour.Get(), 300, 12, 0).borders.left, 0) << "no style gives a border width";
  BoxMetrics kept;
  // This is the check that matters for the edit below: an entry found here could outlive the
  // removal of HREF.
  EXPECT_FALSE(FindCachedBoxMetrics(image, colour.Get(), 300, 0, &kept));
  link->RemoveAttribute(ATTR_HREF);
  EXPECT_EQ(GetBoxMetrics(image, colour.Get(), 300, 12, 0).borders.left, 0) << "no longer linked";
  // A null style is accepted and gives the same box as a style without box properties.
  EXPECT_EQ(GetBoxMetrics(image, nullptr, 300, 12, 0).borders.left, 0);
}

// A cell is measured at several widths: a box no percentage ties to its
// container is worked out once for its style, the others at each width;
// the entries with and without the tag's defaults are kept side by side.
TEST(BoxMetrics, KeptAcrossWidthsUnlessAPercentageCounts) {
  TestTree tree;
  ::Run* td = tree.Element(tree.Element(tree.Element(tree.Top(), TAG_TABLE), TAG_TR), TAG_TD);
  SmartPointer<StyleSet> fixed = InlineStyleSet(u"padding-left: 4px");
  SmartPointer<StyleSet> percent = InlineStyleSet(u"padding-left: 10%");
  SmartPointer<StyleSet> other = InlineStyleSet(u"padding-left: 6px");
  // The rows run in order and each builds on the entries left before it. Row 1 stores 4 under flag
  // 0, row 2 stores under flag 1 and leaves that entry alone, so row 3 finds it at 500. Row 4
  // replaces it with 6, which row 7 finds at 900. Row 6 misses although row 5 used the same style,
  // since 10% of 300 is 30 and of 500 is 50.
  struct Case {
    const StyleSet* style;
    int width;
    int useDefaults;
    int paddingLeft;
    bool kept;
    const char* why;
  } cases[] = {
      {fixed.Get(), 300, 0, 4, false, "worked out"},
      {fixed.Get(), 0, 1, 4, false, "with defaults: an entry of its own"},
      {fixed.Get(), 500, 0, 4, true, "another width, the same style"},
      {other.Get(), 700, 0, 6, false, "another style at another width"},
      {percent.Get(), 300, 1, 30, false, "a percentage"},
      {percent.Get(), 500, 1, 50, false, "a percentage at another width"},
      {other.Get(), 900, 0, 6, true, "the entry without defaults stayed"},
  };
  for (const Case& c : cases) {
    BoxMetrics kept;
    // The look-up has to come before GetBoxMetrics, which stores what it works out and would turn
    // each expected miss into a hit.
    EXPECT_EQ(FindCachedBoxMetrics(td, c.style, c.width, c.useDefaults, &kept), c.kept) << c.why;
    if (c.kept) {
      EXPECT_EQ(kept.paddings.left, c.paddingLeft) << c.why;
    }
    EXPECT_EQ(GetBoxMetrics(td, c.style, c.width, 12, c.useDefaults).paddings.left, c.paddingLeft) << c.why;
  }
  BoxMetrics kept;
  // Any width will do here, as the style is the one the entry was made from and has no percentage.
  EXPECT_TRUE(FindCachedBoxMetrics(td, other.Get(), 1, 0, &kept));
  EXPECT_FALSE(FindCachedBoxMetrics(td, 1, 0, &kept)) << "without the style only the width it was stored for";
  // One call drops the entries of both flags; the two look-ups below ask for one each.
  GetOrCreateViewCache(td, false)->Invalidate();
  EXPECT_FALSE(FindCachedBoxMetrics(td, other.Get(), 900, 0, &kept)) << "an edit empties both entries";
  EXPECT_FALSE(FindCachedBoxMetrics(td, percent.Get(), 500, 1, &kept));
}

}  // namespace

namespace {

TEST(BoxMetrics, TagDefaultsFillTheSidesTheStyleLeavesOpen) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  // SetAttribute takes an address for a flag; the test has no use for the answer.
  bool unused = false;
  body->SetAttribute(ATTR_LEFTMARGIN, u"", &unused);
  // MARGINWIDTH serves both sides: the first case expects 5 at left and right. TOPMARGIN moves
  // only the top, to 7, and the bottom keeps the default 15.
  body->SetAttribute(ATTR_MARGINWIDTH, u"5", &unused);
  body->SetAttribute(ATTR_TOPMARGIN, u"7px", &unused);
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* quote = tree.Element(body, TAG_BLOCKQUOTE);
  ::Run* ul = tree.Element(body, TAG_UL);
  ::Run* nested = tree.Element(tree.Element(ul, TAG_LI), TAG_OL);
  ::Run* h6 = tree.Element(body, TAG_H6);
  ::Run* div = tree.Element(body, TAG_DIV);
  // Margins are in RECT order: left, top, right, bottom. A zero in the style still counts as
  // given: margin-top: 0 on the P beats the default 19. The list nested in another keeps its
  // indent of 42 but has no gap above or below.
  struct Case {
    ::Run* run;
    const char16_t* css;
    RECT margins;
  } cases[] = {
      {body, u"", {5, 7, 5, 15}},
      {p, u"", {0, 19, 0, 19}},
      {p, u"margin-top: 0; margin-bottom: 3px", {0, 0, 0, 3}},
      {quote, u"", {42, 19, 42, 19}},
      {ul, u"", {42, 19, 0, 19}},
      {ul, u"margin-left: 4px", {4, 19, 0, 19}},
      {nested, u"", {42, 0, 0, 0}},
      {h6, u"", {0, 19, 0, 19}},
      {div, u"", {0, 0, 0, 0}},
  };
  int width = 400;  // a new width each time keeps the cached answer out
  for (const Case& c : cases) {
    // A case with empty CSS passes a null style, so only the tag's defaults and attributes speak.
    // The temporary set lives until the call has returned.
    const BoxMetrics box = GetBoxMetrics(c.run, *c.css ? InlineStyleSet(c.css).Get() : nullptr, ++width, 12, 1);
    EXPECT_EQ(box.margins.left, c.margins.left) << c.run->tag;
    EXPECT_EQ(box.margins.top, c.margins.top) << c.run->tag;
    EXPECT_EQ(box.margins.right, c.margins.right) << c.run->tag;
    EXPECT_EQ(box.margins.bottom, c.margins.bottom) << c.run->tag;
  }
  // The last width can be used again: flag 0 has an entry of its own, and none was stored for this
  // P.
  EXPECT_EQ(GetBoxMetrics(p, nullptr, width, 12, 0).margins.top, 0) << "without defaults only the style counts";
}

// A field set takes a browser's groove of 2 pixels on each side without a
// border style of its own, paddings of 0.35, 0.75 and 0.625 em (12 pt is 16
// px: 6, 12, 10) and 2-pixel side margins; its legend 2 pixels of padding
// at each side.
TEST(BoxMetrics, AFieldSetAndItsLegendTakeABrowsersInsets) {
  TestTree tree;
  ::Run* fieldSet = tree.Element(tree.Top(), TAG_FIELDSET);
  ::Run* legend = tree.Element(fieldSet, TAG_LEGEND);
  // Borders and paddings are in RECT order, so "padding: 8px 12px" reads as 12, 8, 12, 8. "border:
  // none" names a style and takes the groove away, while a bare width of 5px keeps the groove's
  // style and so counts. A border-top changes that side alone, to the thick 6.
  struct Case {
    ::Run* run;
    const char16_t* css;
    RECT borders;
    RECT paddings;
  } cases[] = {
      {fieldSet, u"", {2, 2, 2, 2}, {12, 6, 12, 10}},
      {fieldSet, u"border: 1px solid; padding: 8px 12px", {1, 1, 1, 1}, {12, 8, 12, 8}},
      {fieldSet, u"border: none", {0, 0, 0, 0}, {12, 6, 12, 10}},
      {fieldSet, u"border-width: 5px; padding-top: 0", {5, 5, 5, 5}, {12, 0, 12, 10}},
      {fieldSet, u"border-top: thick dashed", {2, 6, 2, 2}, {12, 6, 12, 10}},
      {legend, u"", {0, 0, 0, 0}, {2, 0, 2, 0}},
  };
  int width = 400;  // a new width each time keeps the cached answer out
  for (const Case& c : cases) {
    const BoxMetrics box = GetBoxMetrics(c.run, *c.css ? InlineStyleSet(c.css).Get() : nullptr, ++width, 12, 1);
    // Most cases share one field set, so the CSS text names the failing case where the tag could
    // not.
    const std::string what = pl::ToUtf8(c.css);
    EXPECT_EQ(box.borders.left, c.borders.left) << what;
    EXPECT_EQ(box.borders.top, c.borders.top) << what;
    EXPECT_EQ(box.borders.right, c.borders.right) << what;
    EXPECT_EQ(box.borders.bottom, c.borders.bottom) << what;
    EXPECT_EQ(box.paddings.left, c.paddings.left) << what;
    EXPECT_EQ(box.paddings.top, c.paddings.top) << what;
    EXPECT_EQ(box.paddings.right, c.paddings.right) << what;
    EXPECT_EQ(box.paddings.bottom, c.paddings.bottom) << what;
  }
  // The margins are checked apart from the table, again at a width not used before.
  const BoxMetrics plain = GetBoxMetrics(fieldSet, nullptr, ++width, 12, 1);
  EXPECT_EQ(plain.margins.left, 2);
  EXPECT_EQ(plain.margins.right, 2);
  EXPECT_EQ(plain.margins.top, 0);
}

}  // namespace
