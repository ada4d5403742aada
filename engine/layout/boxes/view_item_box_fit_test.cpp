// Boxes: the root's own spacing, automatic side margins, clearing floats,
// BGCOLOR, narrowing to content and hit testing their borders.
#include <gtest/gtest.h>

#include "engine/layout/boxes/css_page_test_support.h"

namespace {

// Lays out small pages and checks where their boxes end up, how they narrow and which one a point
// hits. Most tests build elements in a CssPage, call Layout with a width of 300 and read the boxes
// under the list's root; others set up a list or a style resolver by hand to reach one step alone.
// The helper here returns the first child that is a box, skipping plain items, or null, so callers
// assert on it before using it.
ViewItemBox* FirstChildBox(ViewItemBox* box) {
  for (ViewItemBase* child : box->Children())
    if (child->baseKind == 1) return static_cast<ViewItemBox*>(child);
  return nullptr;
}

// Each expected left edge is what remains of the 300 pixels. In the third case 300 - 100 leaves
// 200 spare, and the fixed right margin takes 30, giving 170. In the fourth the padding counts
// too: 300 - 80 - 20 leaves 200, and half of it goes on each side.
TEST(BoxFit, DeclaredWidthsTakeAutomaticMarginsInStandardsModeOnly) {
  struct Case {
    const char16_t* style;
    int legacy;
    int left;
  } cases[] = {
      {u"width: 100px; margin: 0 auto", 0, 100},
      {u"width: 100px; margin-left: auto", 0, 200},
      {u"width: 100px; margin-left: auto; margin-right: 30px", 0, 170},
      {u"width: 80px; padding: 10px; margin: 0 auto", 0, 100},
      {u"width: 100px; margin: 0 auto", 1, 0},
  };
  for (const Case& c : cases) {
    // Declared before the page, so it is destroyed after it and covers the layout and the checks.
    LegacyBoxModel model(c.legacy);
    CssPage page;
    page.Styled(page.body, TAG_DIV, c.style, u"x");
    page.Layout(300);
    ViewItemBox* box = FirstChildBox(page.list.RootBox());
    ASSERT_NE(box, nullptr);
    // Streamed as a pointer, so a failure prints the address of the style, not its text.
    EXPECT_EQ(box->GetBorderRect().left, c.left) << static_cast<const void*>(c.style);
    RECT x;
    page.list.Block(0)->items[0]->GetAbsoluteRect(&x);
    EXPECT_EQ(x.left, box->GetContentRect().left) << "the text follows its box";
  }
}

// The float stands on the left, so left and both must push the box under it, while right must
// leave the box where it was.
TEST(BoxFit, ABoxThatClearsAFloatStartsBelowIt) {
  for (const char16_t* clear : {u"clear: left", u"clear: both", u"clear: right"}) {
    CssPage page;
    page.Styled(page.body, TAG_DIV, u"float: left; width: 50px; height: 60px", u"f");
    ::Run* after = page.Styled(page.body, TAG_DIV, clear, u"below");
    page.Layout(300);
    ViewItemFloatBox* f = page.Float();
    ASSERT_NE(f, nullptr);
    RECT fr;
    f->GetAbsoluteRect(&fr);
    ViewItemBox* box = nullptr;
    for (ViewItemBase* child : page.list.RootBox()->Children())
      if (child->baseKind == 1 && static_cast<ViewItemBox*>(child)->run == after)
        box = static_cast<ViewItemBox*>(child);
    ASSERT_NE(box, nullptr);
    // Index 7 is the first letter after "clear: ", so only the value right gives false.
    const bool clears = clear[7] != u'r';
    EXPECT_EQ(box->GetBorderRect().top >= fr.bottom, clears) << static_cast<const void*>(clear);
    // Place sets this flag only when clearing really moved the box down, not merely because the
    // run has a clear style.
    EXPECT_EQ(box->floatMoved, clears ? 1 : 0);
    ViewItem* below = nullptr;
    // The text item may carry the DIV's own run or a child run of it, so both are accepted; the
    // last match is kept.
    for (ViewBlock* b : page.list.blocks)
      for (ViewItem* i : b->items)
        if (i->type == kItemText && i->run && (i->run == after || i->run->GetParent() == after)) below = i;
    ASSERT_NE(below, nullptr);
    RECT br;
    below->GetAbsoluteRect(&br);
    EXPECT_EQ(br.top >= fr.bottom, clears);
  }
}

// The list lays out the DIV itself, so the DIV's spacing belongs to the root box: margin 5, border
// 2 and padding 10 put the text at 17 from the left and top.
TEST(BoxFit, AListOfAnElementStandsInsideItsSpacing) {
  CssPage page;
  ::Run* div = page.Styled(page.body, TAG_DIV, u"margin: 5px; border: 2px solid #000; padding: 10px", u"x");
  ViewBlockList list{POINT{0, 0}};
  LayoutParams p;
  page.resolver = std::make_unique<PageStyleResolver>(&page.doc.Table(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
  p.width = 200;
  // The parameters hold a plain pointer; the page keeps the resolver, so the page must outlive the
  // layout.
  p.resolver = page.resolver.get();
  // The range runs from before the DIV to after it, so the element itself is covered and not just
  // its content.
  p.start.Set(div, kOffsetBefore);
  p.end.Set(div, kOffsetAfter);
  p.ownerFlag = 1;
  list.SetBlockLayouter(&page.layouter);
  list.SetLayoutParams(p);
  list.LayoutAll(&page.dc.dc);
  ASSERT_GE(list.BlockCount(), 1);
  RECT x;
  list.Block(0)->items[0]->GetAbsoluteRect(&x);
  EXPECT_EQ(x.left, 17);
  EXPECT_EQ(x.top, 17);
  EXPECT_EQ(list.height, x.bottom + 17) << "the bottom padding, border and margin count";
  const RECT border = list.RootBox()->GetBorderRect();
  EXPECT_EQ(border.left, 5);
  // The border box excludes the margin: 200 - 5 = 195.
  EXPECT_EQ(border.right, 195);
}

// COLORREF keeps red in its lowest byte, so #FF8000 reads 0080FF in the low three bytes. The third
// case sets both sources, and the CSS colour must win over the attribute.
TEST(BoxFit, BgcolorPaintsWhereCssIsSilent) {
  CssPage page;
  page.resolver = std::make_unique<PageStyleResolver>(&page.doc.Table(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
  struct Case {
    const char16_t* bgcolor;
    const char16_t* style;
    bool found;
    COLORREF colour;
  } cases[] = {
      {u"#FF8000", nullptr, true, 0x020080FF},
      {u"navy", nullptr, true, 0x02800000},
      {u"#FF8000", u"background-color: #00ff00", true, 0x0200FF00},
      {u"", nullptr, false, 0},
      {nullptr, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    ::Run* td = page.doc.Element(page.body, TAG_TD);
    if (c.bgcolor) td->SetAttribute(ATTR_BGCOLOR, c.bgcolor, nullptr);
    if (c.style) td->SetAttribute(ATTR_STYLE, c.style, nullptr);
    // One resolver serves every case, so styles are invalidated after the new cell's attributes
    // are set and before its colour is asked for.
    page.doc.Table().InvalidateStyles();
    COLORREF colour = 0;
    EXPECT_EQ(page.resolver->GetBackgroundColor(td, &colour), c.found);
    if (c.found) {
      EXPECT_EQ(colour, c.colour);
    }
  }
}

// The outer box has padding but no declared width, the inner a declared 50, so the two differ in
// what stops ShrinkTo.
TEST(BoxFit, BoxesNarrowToWhatTheyStillHold) {
  CssPage page;
  ::Run* outer = page.Styled(page.body, TAG_DIV, u"padding: 4px", nullptr);
  page.Styled(outer, TAG_DIV, u"width: 50px", u"a");
  page.Layout(300);
  ViewItemBox* outerBox = FirstChildBox(page.list.RootBox());
  ASSERT_NE(outerBox, nullptr);
  ViewItemBox* inner = FirstChildBox(outerBox);
  ASSERT_NE(inner, nullptr);
  // The inner box needs its declared width; the outer its padding round it.
  EXPECT_EQ(inner->ContentRight(), inner->rect.left + 50);
  EXPECT_EQ(outerBox->ContentRight(), std::max(static_cast<int>(inner->rect.right + 4),
                                               static_cast<int>(outerBox->rect.left + 4 + outerBox->contentWidth + 4)));
  const int innerRight = inner->rect.right;
  // Makes sure the next call has something to narrow; with an edge already at 100 or less ShrinkTo
  // would return without a change.
  ASSERT_GT(outerBox->rect.right, 100);
  // The inner box is asked for 100 - 4 = 96, which lies right of its edge, so it returns early.
  outerBox->ShrinkTo(100);
  EXPECT_EQ(outerBox->rect.right, 100);
  EXPECT_EQ(inner->rect.right, innerRight) << "already narrower";
  // The request for left + 10 is raised to left + 50, which equals the present edge, so nothing
  // moves.
  inner->ShrinkTo(inner->rect.left + 10);
  EXPECT_EQ(inner->rect.right, innerRight) << "never below the declared width";
  // Only a box's own declaration holds it; the child keeps its own.
  outerBox->ShrinkTo(30);
  EXPECT_EQ(outerBox->rect.right, 30);
  EXPECT_EQ(inner->rect.right, innerRight);
}

TEST(BoxFit, TheBorderOfAStyledBoxIsFoundUnderThePoint) {
  CssPage page;
  ::Run* styled = page.doc.Element(page.body, TAG_DIV,
                                   {{ATTR_ID, u"panel"}, {ATTR_STYLE, u"border: 3px solid #000; padding: 20px"}});
  page.doc.Text(styled, u"inside");
  ::Run* plain = page.doc.Element(page.body, TAG_DIV, {{ATTR_STYLE, u"border: 3px solid #000; padding: 20px"}});
  plain->SetAttribute(ATTR_STYLE, nullptr, nullptr);
  page.doc.Text(plain, u"plain");
  page.Layout(300);
  ViewItemBox* box = FirstChildBox(page.list.RootBox());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->run, styled);
  const RECT border = box->GetBorderRect();
  // One pixel inside the left border and halfway down, clear of the top and bottom borders.
  const POINT onEdge{border.left + 1, (border.top + border.bottom) / 2};
  const POINT middle{(border.left + border.right) / 2, (border.top + border.bottom) / 2};
  EXPECT_TRUE(box->HitTestEdge(onEdge));
  EXPECT_FALSE(box->HitTestEdge(middle));
  const std::vector<int> divs{TAG_DIV};
  // The search starts at the root, which does not match, and goes on to its children; the 4-pixel
  // square round the point meets the left band.
  EXPECT_EQ(page.list.RootBox()->FindBoxAt(onEdge, divs, 2, true, false), box);
  EXPECT_EQ(page.list.RootBox()->FindBoxAt(onEdge, divs, 2, true, true), box);
  // With 20 pixels of padding all round, a square reaching 2 pixels from the middle touches no
  // border band.
  EXPECT_EQ(page.list.RootBox()->FindBoxAt(middle, divs, 2, true, false), nullptr);
  EXPECT_EQ(page.list.RootBox()->FindBoxAt(onEdge, std::vector<int>{TAG_P}, 2, true, false), nullptr);
}

// With no border or padding between them, the margins of 10 and 19 merge into 19 and both boxes
// start there. In the last case they add up instead: the outer box starts at 10 and the inner at
// 10 + 19 = 29.
TEST(BoxFit, AFirstChildsTopMarginCollapsesThroughItsParent) {
  struct Case {
    const char16_t* outer;
    int outerTop;
    int innerTop;
  } cases[] = {
      {u"margin-top: 10px", 19, 19},                // the larger margin, once
      {u"margin-top: 30px", 30, 30},                // the parent's is larger
      {u"margin-top: 10px; height: 50px", 10, 29},  // a declared height keeps them apart
  };
  for (const Case& c : cases) {
    LegacyBoxModel model(0);
    CssPage page;
    ::Run* outer = page.Styled(page.body, TAG_DIV, c.outer, nullptr);
    page.Styled(outer, TAG_P, u"margin-top: 19px", u"text");
    page.Layout(300);
    ViewItemBox* outerBox = FirstChildBox(page.list.RootBox());
    ASSERT_NE(outerBox, nullptr);
    ViewItemBox* inner = FirstChildBox(outerBox);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outerBox->GetBorderRect().top, c.outerTop) << static_cast<const void*>(c.outer);
    EXPECT_EQ(inner->GetBorderRect().top, c.innerTop) << static_cast<const void*>(c.outer);
  }
}

TEST(BoxFit, ABoxWidenedByAnItemNarrowsWhenTheItemGoes) {
  TestItemRegistration registration;
  TestTree tree;
  ::Run* div = tree.Element(tree.Top(), TAG_DIV);
  ViewBlockList list{POINT{0, 0}};
  LayoutParams p;
  p.width = 300;
  list.SetLayoutParams(p);
  ViewBlock block(&list, POINT{0, 0});
  auto* box = new ViewItemBox(list.RootBox(), 0, div);
  box->rect = {0, 0, 100, 20};
  // This is the width ContentRight falls back to once the wide item has gone; the remaining item
  // reaches only 60.
  box->contentWidth = 100;
  std::unique_ptr<ViewItem> narrow = ViewItemRegistry::Instance().Make(kItemText, &block, POINT{0, 0}, box, 0);
  narrow->SetRect({0, 0, 60, 20});
  std::unique_ptr<ViewItem> wide = ViewItemRegistry::Instance().Make(kItemText, &block, POINT{0, 0}, box, 1);
  wide->SetRect({0, 0, 250, 20});
  // Widens the box explicitly to the wide item's right edge, so the removal that follows has
  // something to undo.
  box->GrowWidth(250);
  ASSERT_EQ(box->rect.right, 250);
  box->RemoveChild(wide.get(), list.RootBox(), 1);
  EXPECT_EQ(box->rect.right, 100) << "back to the width it was given";
  box->RemoveChild(narrow.get(), list.RootBox(), 1);  // the emptied box goes
  EXPECT_TRUE(list.RootBox()->Children().empty());
}

// The float is 200 high so that it still stands beside the DIV after the paragraph. With a
// declared height the box starts at the float's right edge, 50; without one it starts at 0.
TEST(BoxFit, ABoxOfDeclaredHeightStandsBesideEarlierFloats) {
  for (const char16_t* style : {u"height: 40px", u"margin: 0"}) {
    CssPage page;
    page.Styled(page.body, TAG_DIV, u"float: left; width: 50px; height: 200px", u"f");
    page.Styled(page.body, TAG_P, u"margin: 0", u"a");
    ::Run* div = page.Styled(page.body, TAG_DIV, style, u"b");
    page.Layout(300);
    ViewItemBox* box = nullptr;
    for (ViewItemBase* child : page.list.RootBox()->Children())
      if (child->baseKind == 1 && static_cast<ViewItemBox*>(child)->run == div) box = static_cast<ViewItemBox*>(child);
    ASSERT_NE(box, nullptr);
    const bool declared = style[0] == u'h';
    EXPECT_EQ(box->GetBorderRect().left, declared ? 50 : 0) << static_cast<const void*>(style);
    // The right edge is the same in both cases: the box beside the float is narrower, not shifted.
    EXPECT_EQ(box->GetBorderRect().right, 300);
  }
}

}  // namespace
