/*
 * Lays out small styled pages and checks where floats, their content and the text around them end
 * up. Pages are built first and then laid out at a given line width, and the items are looked up
 * after that, since layout makes them. Expected text widths come to 8 pixels a character, so two
 * letters take 16. Besides positions, some cases check the reuse of a nested layout, drawn pixels
 * and invalidated rectangles.
 */
#include "engine/layout/boxes/view_item_float_box.h"

#include <gtest/gtest.h>

#include "engine/layout/boxes/css_page_test_support.h"
#include "engine/layout/styles/view_cache.h"

namespace {

TEST(FloatBox, DeclaredWidthCountsPaddingOnlyInStandardsMode) {
  for (int legacy : {0, 1}) {
    // Set before the layout, because the box model decides whether LayoutContent adds the paddings
    // to the declared width.
    LegacyBoxModel model(legacy);
    CssPage page;
    page.Styled(page.body, TAG_DIV, u"float: right; width: 100px; padding: 10px", u"x");
    page.doc.Text(page.body, u"beside");
    page.Layout(400);
    ViewItemFloatBox* f = page.Float();
    ASSERT_NE(f, nullptr) << legacy;
    // In standards mode 100 plus 10 of padding on either side makes 120; in the legacy model the
    // paddings lie within the 100. The float's left edge is thus at 280 or 300.
    const int expected = legacy ? 100 : 120;
    EXPECT_EQ(f->GetContentList()->width, expected) << legacy;
    RECT r;
    f->GetAbsoluteRect(&r);
    EXPECT_EQ(r.right - r.left, expected) << legacy;
    EXPECT_EQ(r.right, 400) << "a right float stands at the right edge";
    EXPECT_EQ(f->placement, kPlacementFloatRight);
    // The content sits inside the padding.
    ViewItem* x = f->GetContentList()->Block(0)->items[0];
    RECT xr;
    x->GetAbsoluteRect(&xr);
    EXPECT_EQ(xr.left, r.left + 10) << legacy;
    EXPECT_EQ(xr.top, r.top + 10) << legacy;
    // The page's text stays left of the float.
    ViewItem* beside = page.TextWith(u"beside");
    ASSERT_NE(beside, nullptr);
    RECT br;
    beside->GetAbsoluteRect(&br);
    EXPECT_LE(br.right, r.left);
  }
}

TEST(FloatBox, WidthWithoutDeclarationShrinksToContentOrTheLongestWord) {
  // At 8 pixels a character the five of the first text make 40 and the 26 letters of the second
  // 208. The third would need 232 on one line but its longest word only 32, so it takes the 100 of
  // the line.
  struct Case {
    const char16_t* text;
    int line;
    int width;
  } cases[] = {
      {u"ab cd", 400, 40},                           // the content's own width
      {u"abcdefghijklmnopqrstuvwxyz", 100, 208},     // one word wider than the line sticks out
      {u"aaaa bbbb cccc dddd eeee ffff", 100, 100},  // wrapped at the line's width
  };
  for (const Case& c : cases) {
    CssPage page;
    page.Styled(page.body, TAG_SPAN, u"float: left", c.text);
    page.Layout(c.line);
    ViewItemFloatBox* f = page.Float();
    ASSERT_NE(f, nullptr);
    RECT r;
    f->GetAbsoluteRect(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right - r.left, c.width) << c.line;
    // A float adds nothing to its line's height, so the list has to count the float's bottom
    // separately.
    EXPECT_GE(page.list.height, r.bottom) << "the list reaches below the float";
  }
}

TEST(FloatBox, ALeftFloatHoldingARightFloatTakesTheLine) {
  CssPage page;
  ::Run* outer = page.Styled(page.body, TAG_DIV, u"float: left", u"ab");
  // The sides must differ: LayoutContent looks for a float opposite to its own side, and without
  // one the outer float would shrink to its text.
  page.Styled(outer, TAG_SPAN, u"float: right", u"cd");
  page.Layout(300);
  ViewItemFloatBox* f = page.Float();
  ASSERT_NE(f, nullptr);
  RECT r;
  f->GetAbsoluteRect(&r);
  EXPECT_EQ(r.right - r.left, 300);
  ViewItemFloatBox* inner = page.Float(f->GetContentList());
  ASSERT_NE(inner, nullptr);
  RECT ir;
  inner->GetAbsoluteRect(&ir);
  EXPECT_EQ(ir.right, 300);
  EXPECT_EQ(ir.right - ir.left, 16);
  EXPECT_TRUE(HasFloatOnSide(f->GetContentList(), 2));
  // Only the content is searched, so the outer float's own left side does not count.
  EXPECT_FALSE(HasFloatOnSide(f->GetContentList(), 1));
  // The record now answers the whole line for later layouts too.
  auto* cache = GetOrCreateViewCache(outer, false);
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(cache->floatSizes);
  // This is the INT_MAX that LayoutContent records. It exceeds any available width, so later
  // layouts skip the shrinking to content.
  EXPECT_EQ(cache->floatSizes->maxWidth, 0x7FFFFFFF);
}

TEST(FloatBox, ALaidOutFloatIsTakenOverWhenItsLineIsLaidOutAgain) {
  CssPage page;
  ::Run* box = page.Styled(page.body, TAG_DIV, u"float: left; width: 50px", u"kept");
  page.doc.Text(page.body, u"after");
  page.Layout(300);
  ViewBlockList* first = page.Float()->GetContentList();
  ASSERT_NE(first, nullptr);
  // Resolver and view stay the same across this second layout, which LayoutContent demands before
  // it adopts a cached list.
  page.list.InvalidateAll();
  page.list.LayoutAll(&page.dc.dc);
  ViewItemFloatBox* again = page.Float();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetContentList(), first);
  RECT r, kept;
  again->GetAbsoluteRect(&r);
  // Absolute positions go through the list's parent, so this would differ if the adopted list
  // still hung on the earlier item.
  again->GetContentList()->Block(0)->items[0]->GetAbsoluteRect(&kept);
  EXPECT_EQ(kept.left, r.left) << "the adopted list stands at the new item";
  // A layout for another resolver lays the content out anew.
  page.Layout(300);
  EXPECT_NE(page.Float()->GetContentList(), first);
  EXPECT_EQ(page.Float()->GetContentList()->resolver, page.resolver.get());
  // An edit to the element empties its cache: the next layout is fresh.
  GetOrCreateViewCache(box, false)->Invalidate();
  page.list.InvalidateAll();
  page.list.LayoutAll(&page.dc.dc);
  EXPECT_NE(page.Float()->GetContentList(), nullptr);
}

// A float that ends its column ends at its own element: stretched over the
// column's end (whose role does not stop the stretch) the text after the
// column would be laid out inside the column's box.
TEST(FloatBox, AFloatEndingItsColumnStopsAtItsOwnEnd) {
  CssPage page;
  ::Run* column = page.Styled(page.body, TAG_DIV, u"width: 200px; border: 1px solid black", u"main");
  ::Run* floated = page.Styled(column, TAG_DIV, u"float: left; width: 50px", u"side");
  // Only white space follows the float, so the float is still the last real content of its column,
  // where a stretched end could run past the column.
  page.doc.Text(column, u" ");
  ::Run* next = page.Styled(page.body, TAG_DIV, u"", u"after");
  page.Layout(400);
  ViewItemFloatBox* f = page.Float();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->end.run, floated);
  EXPECT_EQ(f->end.offset, kOffsetAfter);
  ViewItem* after = nullptr;
  for (ViewBlock* b : page.list.blocks)
    for (ViewItem* i : b->items)
      if (i->run == next) after = i;
  ASSERT_NE(after, nullptr);
  // Walks up from the text's innermost box, since the column could be an ancestor at any depth.
  for (ViewItemBox* b = after->box; b; b = b->box)
    EXPECT_NE(b->run, column) << "the text after the column is outside it";
}

TEST(FloatBox, OnlyAFloatedImageCanBeDragged) {
  TestTree tree;
  ViewBlockList list{POINT{0, 0}};
  ViewBlock block(&list, POINT{0, 0});
  for (int tag : {TAG_IMG, TAG_DIV}) {
    ViewItemFloatBox item(&block, POINT{0, 0}, nullptr, -1);
    // The run is set by hand because no layout takes place; with a null run IsDraggable would
    // answer 0 for the image too.
    item.run = tree.Element(tree.Top(), tag);
    EXPECT_EQ(item.IsDraggable(), tag == TAG_IMG ? 1 : 0);
    EXPECT_TRUE(IsFloatBoxItem(&item));
  }
}

TEST(FloatBox, DrawsItsBackgroundAndContentClippedToItself) {
  CssPage page;
  page.Styled(page.body, TAG_DIV, u"float: left; width: 40px; height: 30px; background-color: #ff0000", u"abcdefghij");
  page.Layout(300);
  ViewItemFloatBox* f = page.Float();
  ASSERT_NE(f, nullptr);
  RECT r;
  f->GetAbsoluteRect(&r);
  // White goes on first, so a red pixel must come from the float and a white one shows that
  // nothing was drawn there. The float covers 0 to 40, and unclipped text would cross the column
  // tested at 44.
  page.dc.dc.FillSolidRectLogical({0, 0, 400, 400}, RGB(255, 255, 255));
  page.list.Draw(&page.dc.dc);
  EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.left + 1, r.bottom - 2), RGB(255, 0, 0));
  // The text (80 px) does not spill past the float's 40 px.
  for (int y = r.top; y < r.bottom; ++y) EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.right + 4, y), RGB(255, 255, 255));
}

// Content wider than a float's declared width overflows it: the float keeps
// its width, stands beside the float before it, and what clears both goes
// below both.
TEST(FloatBox, ContentWiderThanADeclaredWidthLeavesTheFloatItsWidth) {
  CssPage page;
  page.Styled(page.body, TAG_DIV, u"float: left; width: 200px; height: 40px", u"left");
  // Fourteen characters need 112 pixels. At its declared 60 the float fits beside the left one,
  // 200 + 60 being under 300; grown to its content it would need 312 and have to move down.
  page.Styled(page.body, TAG_DIV, u"float: right; width: 60px", u"abcdefghijklmn");
  ::Run* clearing = page.Styled(page.body, TAG_DIV, u"clear: both", u"after");
  page.Layout(300);
  ViewItem* right = nullptr;
  ViewItem* after = nullptr;
  for (ViewBlock* b : page.list.blocks)
    for (ViewItem* i : b->items) {
      if (i->type == kItemFloatBox && i->placement == kPlacementFloatRight) right = i;
      if (i->run == clearing) after = i;
    }
  ASSERT_NE(right, nullptr);
  ASSERT_NE(after, nullptr);
  RECT r;
  right->GetAbsoluteRect(&r);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.top, 0) << "beside the left float";
  RECT a;
  after->GetAbsoluteRect(&a);
  // The two checks are separate because either float may reach lower: 40 is the left one's
  // declared height, r.bottom the right one's end.
  EXPECT_GE(a.top, 40);
  EXPECT_GE(a.top, r.bottom);
}

TEST(FloatBox, RepaintedBlocksBesideAFloatLeaveItsPixels) {
  CssPage page;
  page.Styled(page.body, TAG_DIV, u"float: left; width: 50px; height: 300px", u"f");
  for (int i = 0; i < 3; ++i) page.Styled(page.body, TAG_P, u"margin: 0", u"beside the float");
  page.Layout(300);
  // Drops what the first layout reported, so only the rectangles of the second are checked.
  page.view.invalidated.clear();
  page.list.InvalidateAll();
  // Starts inside out, with left and top beyond right and bottom, so that merging by minimum and
  // maximum takes its edges from the first rectangle added.
  RECT invalid{0x7FFFFFF, 0x7FFFFFF, -0x7FFFFFF, -0x7FFFFFF};
  page.list.LayoutAllCollecting(&page.dc.dc, &invalid);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(page.view.invalidated.empty());
  // 50 is the float's right edge; a smaller left would repaint over the float's pixels.
  for (const RECT& r : page.view.invalidated) EXPECT_EQ(r.left, 50);
}

}  // namespace
