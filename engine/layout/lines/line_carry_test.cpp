// What one item or line hands the next: the text style a text item ended in
// and the stop the stretch after an item found. Each must give the layout a
// fresh start would give.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/boxes/css_page_test_support.h"
#include "engine/layout/lines/line_layout_test_support.h"

namespace {

RECT AbsoluteRectOf(ViewItem* item) {
  RECT r{};
  if (item) item->GetAbsoluteRect(&r);
  return r;
}

int HeightOf(ViewItem* item) {
  const RECT r = AbsoluteRectOf(item);
  return r.bottom - r.top;
}

std::vector<ViewItem*> ItemsOf(const ViewBlockList& list) {
  std::vector<ViewItem*> items;
  for (ViewBlock* block : list.blocks) items.insert(items.end(), block->items.begin(), block->items.end());
  return items;
}

// The text items showing some of the text run, in order.
std::vector<ViewItem*> ItemsShowing(const ViewBlockList& list, ::Run* text) {
  std::vector<ViewItem*> showing;
  for (ViewItem* item : ItemsOf(list)) {
    if (item->type != kItemText) continue;
    const RunRange span(item->start, item->end, 2);
    if (item->start.run == text || item->end.run == text || span.ContainsRun(text)) showing.push_back(item);
  }
  return showing;
}

ViewItem* FirstShowing(const ViewBlockList& list, ::Run* text) {
  const std::vector<ViewItem*> showing = ItemsShowing(list, text);
  return showing.empty() ? nullptr : showing.front();
}

// The second paragraph is laid out as it is alone on a page, whatever style
// the text before it ended in.
TEST(LineCarry, ATextItemStartsInItsOwnStyleWhateverTheItemBeforeEndedIn) {
  struct Case {
    const char16_t* before;
    const char16_t* after;
  };
  const Case cases[] = {
      {u"font-size: 10px", u"font-size: 30px"},
      {u"font-size: 30px", u"font-size: 10px"},
      {u"font-weight: bold", u"font-family: monospace"},
      {u"line-height: 40px", u"line-height: 12px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    CssPage both;
    both.Styled(both.body, TAG_P, c.before, u"first");
    ::Run* second = both.Styled(both.body, TAG_P, c.after, u"second")->GetFirstChild();
    both.Layout(400);
    CssPage alone;
    ::Run* only = alone.Styled(alone.body, TAG_P, c.after, u"second")->GetFirstChild();
    alone.Layout(400);
    ViewItem* carried = FirstShowing(both.list, second);
    ViewItem* fresh = FirstShowing(alone.list, only);
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(fresh, nullptr);
    const RECT a = AbsoluteRectOf(carried);
    const RECT b = AbsoluteRectOf(fresh);
    EXPECT_EQ(a.right - a.left, b.right - b.left);
    EXPECT_EQ(a.bottom - a.top, b.bottom - b.top);
    EXPECT_EQ(carried->baseline, fresh->baseline);
  }
}

// A line that starts inside an inline element takes that element's style,
// and the line after the element its parent's again.
TEST(LineCarry, LinesStartingInsideAndAfterAnInlineElementTakeTheirOwnHeights) {
  CssPage page;
  ::Run* p = page.Styled(page.body, TAG_P, u"font-size: 10px", nullptr);
  page.doc.Text(p, u"aaaa ");
  ::Run* span = page.Styled(p, TAG_SPAN, u"font-size: 30px", u"bbbb cccc dddd");
  ::Run* tail = page.doc.Text(p, u" eeee ffff");
  page.Layout(60);
  CssPage large;
  ::Run* largeText = large.Styled(large.body, TAG_P, u"font-size: 30px", u"bbbb")->GetFirstChild();
  large.Layout(60);
  CssPage small;
  ::Run* smallText = small.Styled(small.body, TAG_P, u"font-size: 10px", u"eeee ffff")->GetFirstChild();
  small.Layout(60);
  ViewItem* inside = nullptr;
  for (ViewItem* item : ItemsShowing(page.list, span->GetFirstChild()))
    if (item->start.run == span->GetFirstChild() && item->start.offset > 0 && !inside) inside = item;
  ASSERT_NE(inside, nullptr) << "a line starts inside the span's text";
  EXPECT_EQ(HeightOf(inside), HeightOf(FirstShowing(large.list, largeText)));
  const std::vector<ViewItem*> after = ItemsShowing(page.list, tail);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(HeightOf(after.back()), HeightOf(FirstShowing(small.list, smallText)));
}

// The stretch after an item walks on without a line to test clears against;
// the next line's own walk sees that an inline element's clear moves it: the
// element starts a line of its own, still beside the float.
TEST(LineCarry, AClearedInlineElementStartsALineBesideTheFloat) {
  for (bool cleared : {false, true}) {
    CssPage page;
    page.Styled(page.body, TAG_DIV, u"float: left; width: 40px; height: 100px", nullptr);
    ::Run* p = page.doc.Element(page.body, TAG_P);
    page.doc.Text(p, u"aaaa bbbb ");
    ::Run* span = page.Styled(p, TAG_SPAN, cleared ? u"clear: left" : u"color: red", u"zzzz");
    ASSERT_NO_THROW(page.Layout(200));
    EXPECT_TRUE(page.list.complete);
    const RECT first = AbsoluteRectOf(FirstShowing(page.list, p->GetFirstChild()));
    const RECT z = AbsoluteRectOf(FirstShowing(page.list, span->GetFirstChild()));
    EXPECT_EQ(z.top, cleared ? first.bottom : first.top) << cleared;
    EXPECT_EQ(first.left, 40) << cleared;
  }
}

// Paragraphs of changing styles, one of them edited and its blocks laid
// out again: every item stands where a fresh layout of the edited page puts
// it, though the relaid blocks start with nothing carried.
TEST(LineCarry, AnEditedPageOfMixedStylesRelaysOutAsAFreshLayout) {
  const char16_t* const styles[] = {u"font-size: 10px", u"font-size: 24px; white-space: pre", u"font-weight: bold",
                                    u"font-size: 14px; line-height: 30px"};
  auto build = [&](CssPage& page, bool edited) {
    for (int i = 0; i < 24; ++i) {
      ::Run* p = page.Styled(page.body, TAG_P, styles[i % 4], nullptr);
      page.doc.Text(p, i == 9 && edited ? u"zero zero one " : u"one ");
      page.Styled(p, TAG_SPAN, styles[(i + 1) % 4], u"two three");
      page.doc.Text(p, u" four five six");
    }
  };
  CssPage page;
  build(page, false);
  page.Layout(90);
  ::Run* ninth = page.body->GetFirstChild();
  for (int i = 0; i < 9; ++i) ninth = ninth->GetNextSibling();
  ::Run* text = ninth->GetFirstChild();
  text->InsertText(0, u"zero zero ", 10);
  RunPos range[2] = {{text, 0}, {text, kOffsetAfter}};
  ViewItemRangeMatch match;
  page.list.MapRange(range, match);
  page.list.InvalidateRange(range, match, 1);
  RECT invalid{0, 0, 90, 0};
  while (!page.list.complete) page.list.LayoutNextBlock(&page.dc.dc, 0, &invalid, 0);

  CssPage fresh;
  build(fresh, true);
  fresh.Layout(90);
  const std::vector<ViewItem*> got = ItemsOf(page.list);
  const std::vector<ViewItem*> expected = ItemsOf(fresh.list);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const RECT a = AbsoluteRectOf(got[i]);
    const RECT b = AbsoluteRectOf(expected[i]);
    EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) << "item " << i;
    EXPECT_EQ(got[i]->baseline, expected[i]->baseline) << "item " << i;
  }
}

// Items inside an element with generated children are marked, one line's
// items after it are not, however the lines share their parents.
TEST(LineCarry, ItemsAreMarkedInsideObjectElementsOnlyWhereTheyAre) {
  LinePage page;
  ::Run* p = page.Element(page.body, TAG_P);
  ::Run* before = page.Text(p, u"aaa ");
  ::Run* object = page.tree.ObjectElement(p, TAG_SPAN);
  ::Run* inner = page.Text(page.Element(object, TAG_B), u"bbb ");
  ::Run* after = page.Text(p, u"ccc");
  ::Run* next = page.Text(page.Element(page.body, TAG_P), u"ddd");
  page.Layout(40);  // a line a word
  struct Case {
    ::Run* run;
    int inside;
  };
  const Case cases[] = {{before, 0}, {inner, 1}, {after, 0}, {next, 0}};
  for (const Case& c : cases) {
    ViewItem* shown = FirstShowing(page.list, c.run);
    ASSERT_NE(shown, nullptr) << "case " << (&c - cases);
    EXPECT_EQ(shown->insideObjectElement, c.inside) << "case " << (&c - cases);
  }
}

// The test steps up from a grandparent it has seen: an object element that
// was the parent before, or stands above both parents, counts; one beside
// the parent does not.
TEST(LineCarry, ObjectMarksFollowParentsThatShareTheirGrandparent) {
  LinePage page;
  ::Run* p = page.Element(page.body, TAG_P);
  ::Run* object = page.tree.ObjectElement(p, TAG_SPAN);
  ::Run* direct = page.Text(object, u"aaa ");
  ::Run* belowObject = page.Text(page.Element(object, TAG_B), u"bbb ");
  ::Run* besideBelow = page.Text(page.Element(object, TAG_I), u"ccc ");
  ::Run* besideObject = page.Text(page.Element(p, TAG_B), u"ddd ");
  ::Run* nextObject = page.tree.ObjectElement(p, TAG_SPAN);
  page.Text(nextObject, u"eee ");
  ::Run* afterObject = page.Text(page.Element(p, TAG_I), u"fff");
  page.Layout(40);  // a line a word
  struct Case {
    ::Run* run;
    int inside;
  };
  const Case cases[] = {{direct, 1}, {belowObject, 1}, {besideBelow, 1}, {besideObject, 0}, {afterObject, 0}};
  for (const Case& c : cases) {
    ViewItem* shown = FirstShowing(page.list, c.run);
    ASSERT_NE(shown, nullptr) << "case " << (&c - cases);
    EXPECT_EQ(shown->insideObjectElement, c.inside) << "case " << (&c - cases);
  }
}

}  // namespace
