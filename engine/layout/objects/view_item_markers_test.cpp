/*
 * Checks rules, named anchors, toggle stretches and rejected markup by building a small run tree
 * in a LinePage, laying it out and looking up the item made for a run. The tests compare the
 * item's rectangle and end position, and for some also its drawing calls, hit zones and cursors.
 * Layout must come before the lookup, since the items are read from the laid-out page. Expected
 * widths rest on LineRoom, which measures the page's own line width instead of assuming it.
 */
#include "engine/layout/objects/view_item_markers.h"

#include <gtest/gtest.h>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/layout_image_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// The type code is compared before the cast, so T must be the class registered under that code.
// Returns null when the run got no such item, which callers must check first.
template <class T>
T* ItemFor(const LinePage& page, ::Run* run, int type) {
  for (ViewItem* i : page.Items())
    if (i->run == run && i->type == type) return static_cast<T*>(i);
  return nullptr;
}

// The room a line of the test page offers at a page width.
int LineRoom(int pageWidth) {
  // A rule one pixel wide and aligned right ends 2 pixels short of the line's end, so its left
  // edge gives the room back: at x = 200 the room is 200 + 1 + 2 = 203. The result is -1 when no
  // rule item was made.
  LinePage page;
  ::Run* hr = page.tree.EmptyTag(page.body, TAG_HR);
  hr->SetAttribute(ATTR_WIDTH, u"1", nullptr);
  hr->SetAttribute(ATTR_ALIGN, u"right", nullptr);
  page.Layout(pageWidth);
  ViewItemRule* rule = ItemFor<ViewItemRule>(page, hr, kItemRule);
  return rule ? rule->ruleRect.left + 1 + 2 : -1;  // x = W - 1 - 2
}

TEST(RuleItems, SizeWidthAndAlignment) {
  // Assumes that the page takes the same amount off at both widths. If a page of 203 had 183
  // pixels of room, 20 would be lost, so the width becomes 223; the assertion below confirms the
  // result.
  const int width = 203 + (203 - LineRoom(203));  // a page whose lines have 203 pixels of room
  ASSERT_EQ(LineRoom(width), 203);
  struct Case {
    const char16_t* size;
    const char16_t* ruleWidth;
    const char16_t* align;
    bool noShade;
    int x, w, t, itemWidth;
  };
  // Without an align value the rule is centred: (203 - 200) / 2 = 1 and (203 - 100) / 2 = 51. A
  // width of 500 overflows the line, so x stays 0 and the item widens to 500. Text that is no
  // number gives a width of 1, and a size of 900 is held to 750.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, 1, 200, 2, 203},   {nullptr, nullptr, nullptr, true, 1, 200, 1, 203},
      {nullptr, u"50%", nullptr, false, 51, 100, 2, 203},   {nullptr, u"500", nullptr, false, 0, 500, 2, 500},
      {nullptr, u"100", u"RIGHT", false, 101, 100, 2, 203}, {nullptr, u"100", u"left", false, 1, 100, 2, 203},
      {nullptr, u"abc", nullptr, false, 101, 1, 2, 203},    {u"1", nullptr, nullptr, false, 1, 200, 0, 203},
      {u"0", nullptr, nullptr, false, 1, 200, 1, 203},      {u"900", nullptr, nullptr, false, 1, 200, 750, 203},
  };
  for (const Case& c : cases) {
    LinePage page;
    ::Run* hr = page.tree.EmptyTag(page.body, TAG_HR);
    if (c.size) hr->SetAttribute(ATTR_SIZE, c.size, nullptr);
    if (c.ruleWidth) hr->SetAttribute(ATTR_WIDTH, c.ruleWidth, nullptr);
    if (c.align) hr->SetAttribute(ATTR_ALIGN, c.align, nullptr);
    if (c.noShade) hr->SetAttribute(ATTR_NOSHADE, u"", nullptr);
    page.Layout(width);
    ViewItemRule* rule = ItemFor<ViewItemRule>(page, hr, kItemRule);
    ASSERT_NE(rule, nullptr);
    // The index of the case, printed on failure to tell which row broke.
    const int at = static_cast<int>(&c - cases);
    // The rule starts at half the line height, 8, and its thickness adds to the item's height: the
    // size of 900 gives 16 + 750 = 766.
    const int lineHeight = 16;
    EXPECT_EQ(rule->ruleRect.left, c.x) << at;
    EXPECT_EQ(rule->ruleRect.right - rule->ruleRect.left, c.w) << at;
    EXPECT_EQ(rule->ruleRect.top, lineHeight / 2) << at;
    EXPECT_EQ(rule->ruleRect.bottom - rule->ruleRect.top, c.t) << at;
    EXPECT_EQ(rule->rect.right - rule->rect.left, c.itemWidth) << at;
    EXPECT_EQ(rule->rect.bottom - rule->rect.top, lineHeight + c.t) << at;
    EXPECT_EQ(rule->end, (RunPos{hr, kOffsetAfter})) << at;
  }
}

TEST(RuleItems, TextAfterARuleStartsTheNextLine) {
  LinePage page;
  ::Run* hr = page.tree.EmptyTag(page.body, TAG_HR);
  page.Text(page.body, u"after");
  page.Layout(300);
  ViewItemRule* rule = ItemFor<ViewItemRule>(page, hr, kItemRule);
  ASSERT_NE(rule, nullptr);
  ViewItem* last = page.Items().back();
  // A higher line number and a top at or below the rule's bottom together show that the text
  // neither shares the rule's line nor overlaps it.
  EXPECT_GT(last->line, rule->line);
  EXPECT_GE(last->rect.top, rule->rect.bottom);
}

TEST(RuleItems, DrawsShadedSolidOrHairline) {
  struct Case {
    const char16_t* size;
    bool noShade;
    const char* expected;
  };
  // Shaded: dark from bottom-left up and right, then light down and back.
  const Case cases[] = {
      {nullptr, false, "LineTo"},
      {u"1", false, "LineTo"},
      {nullptr, true, "Rectangle"},
  };
  for (const Case& c : cases) {
    LinePage page;
    ::Run* hr = page.tree.EmptyTag(page.body, TAG_HR);
    if (c.size) hr->SetAttribute(ATTR_SIZE, c.size, nullptr);
    if (c.noShade) hr->SetAttribute(ATTR_NOSHADE, u"", nullptr);
    page.Layout(300);
    ViewItemRule* rule = ItemFor<ViewItemRule>(page, hr, kItemRule);
    ASSERT_NE(rule, nullptr);
    // Cleared after layout, so that the counts below cover only what Draw itself calls.
    page.dc.log.clear();
    rule->Draw(&page.dc.dc, &page.list, &page.resolver);
    int lines = 0;
    bool rectangle = false;
    for (const std::string& call : page.dc.log) {
      // Finding the name at position 0 is a prefix test, which lets the entry carry arguments
      // after the name.
      if (call.rfind("LineTo", 0) == 0) ++lines;
      if (call.rfind("Rectangle", 0) == 0) rectangle = true;
    }
    const int at = static_cast<int>(&c - cases);
    if (c.noShade) {
      EXPECT_TRUE(rectangle) << at;
      EXPECT_EQ(lines, 3) << at;
    } else {
      EXPECT_FALSE(rectangle) << at;
      // A hairline takes one stroke, a shaded rule four: two dark and two light.
      EXPECT_EQ(lines, c.size ? 1 : 4) << at;
    }
  }
  // PALETTERGB sets a flag in the high byte, so a plain RGB value would not compare equal here.
  EXPECT_EQ(OutlineLightColor(RGB(255, 255, 255)), static_cast<COLORREF>(PALETTERGB(192, 192, 192)));
  EXPECT_EQ(OutlineLightColor(RGB(0, 0, 0)), static_cast<COLORREF>(PALETTERGB(255, 255, 255)));
  EXPECT_EQ(OutlineDarkColor(RGB(128, 128, 128)), static_cast<COLORREF>(PALETTERGB(0, 0, 0)));
  EXPECT_EQ(OutlineDarkColor(RGB(255, 255, 255)), static_cast<COLORREF>(PALETTERGB(128, 128, 128)));
}

TEST(RuleItems, ZonesOnTheRuleSpan) {
  LinePage page;
  ::Run* hr = page.tree.EmptyTag(page.body, TAG_HR);
  hr->SetAttribute(ATTR_WIDTH, u"100", nullptr);
  hr->SetAttribute(ATTR_ALIGN, u"left", nullptr);
  page.Layout(300);
  ViewItemRule* rule = ItemFor<ViewItemRule>(page, hr, kItemRule);
  ASSERT_NE(rule, nullptr);
  const RECT s = rule->SpanRect();
  ItemHit hit;
  // The span is 100 wide: 2 pixels inside either end falls in an edge zone and gives a caret,
  // while 50 is in the middle and selects the rule as an object.
  rule->HitTest(POINT{s.left + 2, s.top}, &hit);
  EXPECT_EQ(hit.start, (RunPos{hr, kOffsetBefore}));
  EXPECT_FALSE(hit.object);
  rule->HitTest(POINT{s.left + 50, s.top}, &hit);
  EXPECT_TRUE(hit.object);
  EXPECT_EQ(hit.end, (RunPos{hr, kOffsetAfter}));
  rule->HitTest(POINT{s.right - 2, s.top}, &hit);
  EXPECT_EQ(hit.start, (RunPos{hr, kOffsetAfter}));
  EXPECT_EQ(hit.startCaret.left, s.right);
  EXPECT_EQ(rule->GetCursor(POINT{s.left + 2, s.top}), kCursorIBeam);
  EXPECT_EQ(rule->GetCursor(POINT{s.left + 50, s.top}), kCursorArrow);
}

TEST(MarkItems, NamedAnchorCoversTheElementUnlessItHoldsContent) {
  TestPictureSource pictures;
  // The id must match the one that the anchor's Layout asks for; the size of 18 x 20 is what the
  // item and the drawn picture are measured against below.
  TestPicture* anchor = pictures.AddResource(7040, SIZE{18, 20});
  struct Case {
    bool word;
    bool comment;
    int hasContent;
  };
  for (const Case& c : {Case{false, true, 0}, Case{true, false, 1}}) {
    LinePage page;
    ::Run* a = page.Element(page.body, TAG_A);
    a->SetAttribute(ATTR_NAME, u"top", nullptr);
    page.Text(a, u"  ");
    if (c.comment) page.tree.Directive(a, u"<!-- note -->");
    if (c.word) page.Text(a, u"word");
    // Set on both the layouter and the resolver, and before Layout, or no anchor item would be
    // there to find.
    page.layouter.renderFlags = page.resolver.displayFlags = 0x1;  // named anchors shown
    page.Layout(300);
    auto* item = ItemFor<ViewItemNamedAnchor>(page, a, kItemNamedAnchor);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->hasContent, c.hasContent);
    EXPECT_EQ(item->end, (RunPos{a, c.hasContent ? kOffsetInsideStart : kOffsetAfter}));
    EXPECT_EQ(item->rect.right - item->rect.left, 18);
    EXPECT_EQ(item->rect.bottom - item->rect.top, 20 + item->baseline);
    RECT abs;
    item->GetAbsoluteRect(&abs);
    ItemHit hit;
    // One pixel inside the right edge is past the after bound, which lies 2 pixels in, so the
    // caret goes to CaretOffsetAfter: inside the element when it holds content, else behind it.
    item->HitTest(POINT{abs.right - 1, abs.top}, &hit);
    EXPECT_EQ(hit.start, (RunPos{a, c.hasContent ? kOffsetInsideStart : kOffsetAfter})) << "right of the picture";
    item->Draw(&page.dc.dc, &page.list, &page.resolver);
    ASSERT_FALSE(anchor->draws.empty());
    const RECT& to = anchor->draws.back().second;
    EXPECT_EQ(to.right - to.left, 18);
    EXPECT_EQ(to.bottom - to.top, 20);
  }
  // Each page lives inside the loop, so its items are destroyed by now and have released the
  // layout's reference; Draw must have released its own too.
  EXPECT_EQ(anchor->refs, 0) << "every reference is given back";
}

TEST(MarkItems, InvisibleStretchEndsAtItsPartner) {
  // Without a partner tag the stretch runs to the end of the scanned range, here the end of the
  // body.
  for (bool partner : {true, false}) {
    LinePage page;
    page.Text(page.body, u"a");
    ::Run* first = page.tree.EmptyTag(page.body, TAG_QV_TOGGLEVISIBILITY);
    page.Text(page.body, u"hidden");
    ::Run* second = partner ? page.tree.EmptyTag(page.body, TAG_QV_TOGGLEVISIBILITY) : nullptr;
    page.Text(page.body, u"b");
    page.Layout(300);
    auto* item = ItemFor<ViewItemInvisible>(page, first, kItemInvisible);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->rect.right, item->rect.left);
    EXPECT_EQ(item->ShowsNothing(), 1);
    if (partner)
      EXPECT_EQ(item->end, (RunPos{second, kOffsetBefore}));
    else
      EXPECT_EQ(item->end, (RunPos{page.body, kOffsetAfter}));
  }
}

TEST(MarkItems, RejectedMarkupTakesNoWidth) {
  LinePage page;
  page.Text(page.body, u"ab");
  ::Run* bad = page.tree.Verbatim(page.body, u"<p<");
  page.Text(page.body, u"cd");
  page.Layout(300);
  auto* item = ItemFor<ViewItemInvalidMarkup>(page, bad, kItemInvalidMarkup);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->rect.right, item->rect.left);
  // Sharing a line with the last text shows that the rejected markup causes no line break either.
  EXPECT_EQ(item->line, page.Items().back()->line);
}

}  // namespace
