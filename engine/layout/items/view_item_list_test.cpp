/*
 * Checks list markers by building small pages, laying them out and reading back each marker's
 * kind, number, text, place and caret behaviour. ListPage supplies the builders and the lookup;
 * the lookup walks laid-out items, so a test builds its tree, calls Layout and only then asks for
 * markers. One test goes on to change a tree after layout, and there the range has to be
 * invalidated and laid out again before the new marker exists. The pixel widths rest on the test
 * font's 8-pixel characters.
 */
#include "engine/layout/items/view_item_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

struct ListPage : LinePage {
  ::Run* List(::Run* parent, int tag, std::initializer_list<std::pair<int, const char16_t*>> attrs = {}) {
    ::Run* list = Element(parent, tag);
    for (auto& a : attrs) list->SetAttribute(a.first, a.second, nullptr);
    return list;
  }
  ::Run* Item(::Run* list, const char16_t* value = nullptr) {
    ::Run* li = Element(list, TAG_LI);
    // Without a value the attribute stays off altogether, so the item counts on from the one
    // before it.
    if (value) li->SetAttribute(ATTR_VALUE, value, nullptr);
    Text(li, u"item");
    return li;
  }
  // Answers null when the run got no marker, so callers assert on it before reading fields. The
  // pointer belongs to the page's layout.
  ViewItemList* Marker(::Run* li) {
    for (ViewItem* i : Items())
      if (i->run == li && i->type == kItemList) return static_cast<ViewItemList*>(i);
    return nullptr;
  }
  std::vector<CString> Markers(std::initializer_list<::Run*> items) {
    std::vector<CString> texts;
    for (::Run* li : items) {
      ViewItemList* m = Marker(li);
      // A missing marker becomes a text no marker has, so the comparison fails and prints the
      // whole list instead of reading through null.
      texts.push_back(m ? m->markerText : CString(u"<none>"));
    }
    return texts;
  }
};

TEST(ListItems, OrderedNumbering) {
  struct Case {
    const char16_t* type;
    const char16_t* start;
    const char16_t* secondValue;
    std::vector<CString> expected;
  };
  // Letters carry over after 26: START 26 gives Z, then 27 is AA and 28 is AB. Roman numbering
  // turns to decimal digits at 4000. A negative START or VALUE counts as 1 for roman kinds, so
  // VALUE -7 on the second item gives i again and the third is ii, while the decimal kind keeps
  // -3, -2, -1.
  const Case cases[] = {
      {nullptr, u"5", nullptr, {u"5.  ", u"6.  ", u"7.  "}},
      {nullptr, nullptr, u"10", {u"1.  ", u"10.  ", u"11.  "}},
      {u"i", u"-3", nullptr, {u"i.  ", u"ii.  ", u"iii.  "}},
      {u"1", u"-3", nullptr, {u"-3.  ", u"-2.  ", u"-1.  "}},
      {u"A", u"26", nullptr, {u"Z.  ", u"AA.  ", u"AB.  "}},
      {u"I", u"4000", nullptr, {u"4000.  ", u"4001.  ", u"4002.  "}},
      {u"i", nullptr, u"-7", {u"i.  ", u"i.  ", u"ii.  "}},
  };
  for (const Case& c : cases) {
    // A fresh page for each case keeps numbering from carrying over between cases.
    ListPage page;
    ::Run* ol = page.List(page.body, TAG_OL);
    if (c.type) ol->SetAttribute(ATTR_TYPE, c.type, nullptr);
    if (c.start) ol->SetAttribute(ATTR_START, c.start, nullptr);
    ::Run* a = page.Item(ol);
    ::Run* b = page.Item(ol, c.secondValue);
    ::Run* d = page.Item(ol);
    page.Layout(400);
    EXPECT_EQ(page.Markers({a, b, d}), c.expected) << "case " << (&c - cases);
  }
}

TEST(ListItems, ALongListCountsOnFromItemToItemAndAfreshAfterAChange) {
  ListPage page;
  ::Run* ol = page.List(page.body, TAG_OL, {{ATTR_START, u"3"}});
  std::vector<::Run*> items;
  std::vector<int> expected;
  for (int i = 0; i < 60; ++i) {
    items.push_back(page.Item(ol, i == 30 ? u"100" : nullptr));
    // Items 0 to 29 count from START, 3 to 32. Item 30 takes VALUE 100 and item 40 is 110. The
    // extra item in the DIV then takes 111, so item 41 is 100 + 11 + 1 = 112.
    expected.push_back(i < 30 ? 3 + i : 100 + i - 30 + (i > 40 ? 1 : 0));
    // The nested items belong to their own list and must not advance the outer one: item 10 is 13
    // and item 11 is still 14.
    if (i == 10) {
      ::Run* nested = page.List(items.back(), TAG_OL);
      for (int n = 0; n < 3; ++n) page.Item(nested);
    }
    if (i == 40) page.Item(page.Element(ol, TAG_DIV));  // an item of the same list, one level down
  }
  page.Layout(400);
  for (size_t i = 0; i < items.size(); ++i) {
    ASSERT_NE(page.Marker(items[i]), nullptr) << i;
    EXPECT_EQ(page.Marker(items[i])->number, expected[i]) << "item " << i;
  }

  // An item added after the list's start and an item's VALUE changed: the
  // list forgets where its counting stood and counts the new item afresh.
  ::Run* added = page.Item(ol);
  // With VALUE gone, all items count from START: 61 come before the added one, which makes it 1000
  // + 61 = 1061. A count continued from the old numbering would miss both changes.
  ol->SetAttribute(ATTR_START, u"1000", nullptr);
  items[30]->RemoveAttribute(ATTR_VALUE);
  // The range spans just the added item, yet invalidating it must also clear the list's numbering
  // memo, which the next check reads.
  RunPos range[2] = {RunPos{added, kOffsetBefore}, RunPos{added, kOffsetAfter}};
  ViewItemRangeMatch match;
  page.list.MapRange(range, match);
  page.list.InvalidateRange(range, match, 0);
  EXPECT_EQ(page.list.listNumbering.item.run, nullptr);
  while (!page.list.complete) page.list.LayoutNextBlock(&page.dc.dc, 0, nullptr, 0);
  ASSERT_NE(page.Marker(added), nullptr);
  EXPECT_EQ(page.Marker(added)->number, 1061) << "60 items and the one in the DIV before it";
}

TEST(ListItems, TwentySeventhLowerAlphaItemIsAa) {
  ListPage page;
  ::Run* ol = page.List(page.body, TAG_OL, {{ATTR_TYPE, u"a"}});
  ::Run* last = nullptr;
  for (int i = 0; i < 27; ++i) last = page.Item(ol);
  page.Layout(400);
  ASSERT_NE(page.Marker(last), nullptr);
  EXPECT_EQ(page.Marker(last)->number, 27);
  EXPECT_EQ(page.Marker(last)->markerText, CString(u"aa.  "));
}

TEST(ListItems, NestedUnorderedListsTakeDiscCircleSquareUnlessTyped) {
  // Typing the middle list changes that list's own marker only. The innermost stays square in both
  // rounds, because its kind comes from nesting depth and not from its parent's marker.
  for (bool typed : {false, true}) {
    ListPage page;
    ::Run* outer = page.List(page.body, TAG_UL);
    ::Run* li1 = page.Item(outer);
    ::Run* mid = page.List(li1, TAG_UL);
    if (typed) mid->SetAttribute(ATTR_TYPE, u"disc", nullptr);
    ::Run* li2 = page.Item(mid);
    ::Run* inner = page.List(li2, TAG_UL);
    ::Run* li3 = page.Item(inner);
    page.Layout(400);
    ASSERT_NE(page.Marker(li3), nullptr);
    EXPECT_EQ(page.Marker(li1)->markerKind, kListDisc);
    EXPECT_EQ(page.Marker(li2)->markerKind, typed ? kListDisc : kListCircle);
    EXPECT_EQ(page.Marker(li3)->markerKind, kListSquare);
    EXPECT_EQ(page.Marker(li2)->markerText, typed ? CString(u"\u2022  ") : CString(u"\u25E6  "));
  }
}

// The lists nested in an item before are passed over whole: the items after
// them count on in their own list, and the lists the walk stands in still
// count for the nesting.
TEST(ListItems, ItemsAfterNestedListsCountOnAndKeepTheirNesting) {
  ListPage page;
  ::Run* outer = page.List(page.body, TAG_OL);
  ::Run* first = page.Item(outer);
  ::Run* second = page.Item(outer);
  ::Run* nestedOl = page.List(second, TAG_OL);
  ::Run* nestedFirst = page.Item(nestedOl);
  page.Item(nestedOl);
  ::Run* nestedLast = page.Item(nestedOl);
  ::Run* deep = page.Item(page.List(page.Item(page.List(second, TAG_UL)), TAG_UL));
  ::Run* third = page.Item(outer);
  ::Run* besideBefore = page.Item(page.List(third, TAG_UL));
  ::Run* sideList = page.List(third, TAG_UL);
  ::Run* besideFirst = page.Item(sideList);
  ::Run* besideSecond = page.Item(sideList);
  ::Run* fourth = page.Item(outer);
  page.Layout(400);
  struct Case {
    ::Run* item;
    int number;
    int kind;
  };
  // An ordered list counts as a nesting level too: a UL directly inside the OL already shows
  // circles, and the UL inside that one shows squares. The two ULs in the third item are separate
  // lists, so besideFirst starts at 1 again.
  const Case cases[] = {
      {first, 1, kListDecimal},       {second, 2, kListDecimal},     {nestedFirst, 1, kListDecimal},
      {nestedLast, 3, kListDecimal},  {deep, 1, kListSquare},        {third, 3, kListDecimal},
      {besideBefore, 1, kListCircle}, {besideFirst, 1, kListCircle}, {besideSecond, 2, kListCircle},
      {fourth, 4, kListDecimal},
  };
  for (const Case& c : cases) {
    ViewItemList* marker = page.Marker(c.item);
    ASSERT_NE(marker, nullptr) << "case " << (&c - cases);
    EXPECT_EQ(marker->number, c.number) << "case " << (&c - cases);
    EXPECT_EQ(marker->markerKind, c.kind) << "case " << (&c - cases);
  }
}

TEST(ListItems, MarkerMeasuresItsTextAndHangsOutsideTheContent) {
  ListPage page;
  ::Run* ol = page.List(page.body, TAG_OL);
  ::Run* li = page.Item(ol);
  page.Layout(400);
  ViewItemList* m = page.Marker(li);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->end, (RunPos{li, kOffsetInsideStart}));
  // The text is "1.  ": digit, period and two spaces, 4 * 8 = 32.
  EXPECT_EQ(m->rect.right - m->rect.left, 32) << "four characters of 8 pixels";
  EXPECT_EQ(m->inlineMarker, 0);
  auto items = page.Items();
  auto at = std::find(items.begin(), items.end(), m);
  // The content item is read from the slot after the marker, so both must exist before the next
  // line dereferences it.
  ASSERT_TRUE(at != items.end() && at + 1 != items.end());
  ViewItem* text = *(at + 1);
  ASSERT_EQ(text->type, kItemText);
  EXPECT_EQ(m->rect.right, text->rect.left) << "the marker ends where the content starts";
  EXPECT_EQ(m->line, text->line);
  ItemHit hit;
  ASSERT_TRUE(m->HitTest(POINT{m->rect.left, m->rect.top}, &hit));
  // A hit on the marker answers the start of the item's content, with the caret at the marker's
  // right edge.
  EXPECT_EQ(hit.start, (RunPos{li, kOffsetInsideStart}));
  EXPECT_FALSE(hit.object);
  RECT abs;
  m->GetAbsoluteRect(&abs);
  EXPECT_EQ(hit.startCaret.left, abs.right);
}

TEST(ListItems, ArrowKeysPutTheCaretAfterTheMarker) {
  ListPage page;
  ::Run* ol = page.List(page.body, TAG_OL);
  ::Run* li = page.Item(ol);
  page.Item(ol);
  page.Layout(400);
  ViewItemList* m = page.Marker(li);
  ASSERT_NE(m, nullptr);
  RECT abs;
  m->GetAbsoluteRect(&abs);
  // The caret starts away from the marker's edge so the first key press counts as a move. That
  // call leaves the caret at the edge, which is why the same key then answers 0.
  RECT caret{0, 0, 0, 0};
  RunPos pos;
  ASSERT_EQ(m->MoveCaret(nullptr, kKeyRight, 0, abs.left, abs.top, nullptr, &caret, &pos), 1);
  EXPECT_EQ(caret.left, abs.right);
  EXPECT_EQ(caret.right, abs.right);
  RunPos expected{li, kOffsetInsideStart};
  // The marker answers a normalized position, so the expected one is normalized the same way
  // before comparing.
  expected.NormalizeForward();
  EXPECT_EQ(pos, expected);
  EXPECT_EQ(m->MoveCaret(nullptr, kKeyRight, 0, abs.left, abs.top, nullptr, &caret, &pos), 0) << "already there";
  EXPECT_EQ(m->MoveCaret(nullptr, 0x41, 0, abs.left, abs.top, nullptr, &caret, &pos), 0) << "other keys";
  RECT at;
  // A position before the LI puts the caret at the marker's left edge, one inside it at the right
  // edge.
  RunPos before{li, kOffsetBefore};
  m->GetCaretRect(&at, nullptr, &before);
  EXPECT_EQ(at.left, abs.left);
  RunPos inside{li, kOffsetInsideStart};
  inside.NormalizeForward();
  m->GetCaretRect(&at, nullptr, &inside);
  EXPECT_EQ(at.left, abs.right);
}

TEST(ListItems, ItemOutsideAListOrInLineShowsNoNumber) {
  ListPage page;
  ::Run* loose = page.Item(page.body);
  page.Layout(400);
  ViewItemList* m = page.Marker(loose);
  ASSERT_NE(m, nullptr);
  // With no list around it the item falls back to a disc, and its marker stays in the line instead
  // of hanging outside.
  EXPECT_EQ(m->markerKind, kListDisc);
  EXPECT_EQ(m->inlineMarker, 1);
}

}  // namespace
