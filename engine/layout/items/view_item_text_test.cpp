/*
 * Checks where a text item ends its line, how it maps x positions to text positions and back, and
 * what it draws. Widths follow from a test font of 8 px a character, 16 for an ideograph, so the
 * expected edges can be worked out by hand. The line breaking tests lay one item out alone; the
 * others build a page and call page.Layout before they ask page.Items for the item. Drawing is
 * judged by the DC's log, cleared first, or by pixels on a whitened surface.
 */
#include "engine/layout/items/view_item_text.h"

#include <gtest/gtest.h>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// One text item laid out alone from `from` in a line of `width` pixels,
// not the block's first.
LoneTextItem LayOutOne(LinePage& page, const RunPos& from, int width) {
  return LayOutLoneTextItem(page, from, width, 1);
}

TEST(ViewItemText, LineBreakingCases) {
  struct Case {
    const char* name;
    std::u16string text;
    int width;
    int status;
    int endOffset;
    int right;  // the item's right edge after layout
  };
  // A blank that ends the line does not count: "aaa " ends at offset 4 while the edge stays at 24.
  // A word too long for the line is kept whole and its edge lies one character width further, so
  // ten letters give 80 + 8 = 88. Two ideographs fill 32 of the 40 px and a third would reach 48.
  const Case cases[] = {
      {"second word to the next line", u"aaa bbb", 24, kLayoutWrapped, 4, 24},
      {"both words fit", u"aaa bbb", 80, kLayoutLineEnd, -1, 80},
      {"over-long word alone beyond the line", u"abcdefghij", 40, kLayoutNoFit, 10, 88},
      {"break after the hyphen", u"ab-cd", 32, kLayoutWrapped, 3, 24},
      {"a leading hyphen is no break", u"-cd ab", 16, kLayoutNoFit, 3, 32},
      {"ideographs break after each character", u"\u4e00\u4e8c\u4e09\u56db", 40, kLayoutWrapped, 2, 32},
      {"no-break space never breaks", u"aaa\u00a0bbb", 40, kLayoutNoFit, 7, 64},
  };
  for (const Case& c : cases) {
    LinePage page;
    ::Run* text = page.Text(page.body, c.text);
    const LoneTextItem r = LayOutOne(page, RunPos{text, 0}, c.width);
    EXPECT_EQ(r.status, c.status) << c.name;
    // -1 leaves the end unchecked, for the row whose text runs out before the line does.
    if (c.endOffset >= 0) {
      EXPECT_EQ(r.end, (RunPos{text, c.endOffset})) << c.name;
    }
    EXPECT_EQ(r.rect.right, c.right) << c.name;
  }
}

TEST(ViewItemText, PreformattedTabsAndBreaks) {
  LinePage page;
  ::Run* pre = page.Element(page.body, TAG_PRE);
  ::Run* text = page.Text(pre, u"\tx\r\nnext");
  const LoneTextItem r = LayOutOne(page, RunPos{text, 0}, 400);
  EXPECT_EQ(r.status, kLayoutHardBreak);
  EXPECT_EQ(r.end, (RunPos{text, 4})) << "CR LF is one break";
  // rightSlack is the part of the line left over, so 400 less it is the width used: 64 px for the
  // TAB and 8 for "x".
  EXPECT_EQ(400 - r.rightSlack, 8 * 8 + 8) << "a TAB at the line start is 8 blanks";

  ::Run* lf = page.Text(page.Element(page.body, TAG_PRE), u"\nab\ncd\n");
  // The newlines stand at offsets 0, 3 and 6. The first is skipped, so this item ends at 4, past
  // the second. The next item starts there and passes over the third to the end of PRE.
  const LoneTextItem first = LayOutOne(page, RunPos{lf, 0}, 400);
  EXPECT_EQ(first.end, (RunPos{lf, 4})) << "a newline right after the start tag does not break";
  const LoneTextItem last = LayOutOne(page, RunPos{lf, 4}, 400);
  EXPECT_EQ(last.end, (RunPos{lf->GetParent(), kOffsetAfter})) << "nor one right before the end tag";
}

TEST(ViewItemText, HitInTheMiddleOfACharacterIsBeforeIt) {
  LinePage page;
  ::Run* text = page.Text(page.body, u"abcd efg");
  page.Layout(400);
  ASSERT_EQ(page.Items().size(), 1u);
  auto* item = static_cast<ViewItemText*>(page.Items()[0]);
  CDC32* dc = &page.dc.dc;
  // "b" spans x 8 to 16, and its middle, 12, still counts as before it. The gap spans 32 to 40, so
  // 35 and 37 fall on either side of 36.
  EXPECT_EQ(item->PositionAtX(dc, &page.resolver, 12), (RunPos{text, 1})) << "middle of b";
  EXPECT_EQ(item->PositionAtX(dc, &page.resolver, 13), (RunPos{text, 2})) << "past the middle";
  EXPECT_EQ(item->PositionAtX(dc, &page.resolver, 0), (RunPos{text, 0}));
  EXPECT_EQ(item->PositionAtX(dc, &page.resolver, 35), (RunPos{text, 4})) << "first half of the gap";
  EXPECT_EQ(item->PositionAtX(dc, &page.resolver, 37), (RunPos{text, 5})) << "second half of the gap";
  EXPECT_EQ(item->CaretXAt(dc, &page.resolver, RunPos{text, 2}), 16);
  EXPECT_EQ(item->CaretXAt(dc, &page.resolver, RunPos{text, 6}), 48);
}

TEST(ViewItemText, JustifiedGapsShareTheSlack) {
  LinePage page;
  ::Run* p = page.Element(page.body, TAG_P);
  p->SetAttribute(ATTR_ALIGN, u"justify", nullptr);
  // Ten two-letter words; 100 px hold four words and three gaps (88 px).
  ::Run* text = page.Text(p, u"aa bb cc dd ee ff gg hh ii jj");
  page.Layout(100);
  auto items = page.Items();
  ASSERT_GE(items.size(), 2u);
  auto* first = static_cast<ViewItemText*>(items[0]);
  ASSERT_EQ(first->line, 0);
  EXPECT_EQ(first->align, 4);
  // Eleven characters, 88 px, count on the line; offset 12 is past the blank after "dd", which
  // takes no share of the slack.
  ASSERT_EQ(first->end, (RunPos{text, 12}));
  EXPECT_EQ(first->justified, 1);
  std::vector<int> extra;
  CDC32* dc = &page.dc.dc;
  int total = 0;
  for (int w = 1; w < 4; ++w) {
    const int x = first->CaretXAt(dc, &page.resolver, RunPos{text, w * 3});
    const int natural = w * 24;
    // x holds the extra of the gaps to the left, so taking off the natural width and the running
    // total leaves what this gap alone got. The 12 px of slack over three gaps make 4 each; the
    // last check allows a difference of 1 px.
    extra.push_back(x - natural - total);
    total += extra.back();
  }
  EXPECT_EQ(total, 100 - 88) << "the extra widths add up to the slack";
  for (int e : extra) EXPECT_LE(std::abs(e - extra[0]), 1);
}

}  // namespace

namespace {

TEST(ViewItemText, DrawsCollapsedGapsInOneCall) {
  LinePage page;
  page.Text(page.body, u"ab   cd\n");
  page.Layout(400);
  ASSERT_EQ(page.Items().size(), 1u);
  page.dc.log.clear();
  page.Items()[0]->Draw(&page.dc.dc, &page.list, &page.resolver);
  std::vector<std::string> texts;
  for (const std::string& line : page.dc.log)
    if (line.rfind("ExtTextOut", 0) == 0) texts.push_back(line);
  ASSERT_EQ(texts.size(), 1u);
  // Only the position and the text are compared, not the rest of the log entry. Three blanks have
  // become one and the final newline is gone.
  EXPECT_EQ(texts[0].substr(0, std::string("ExtTextOut 0,0 \"ab cd\"").size()), "ExtTextOut 0,0 \"ab cd\"");
}

// A fill (a highlight of generated content) covers the text, not the blank
// strips that alignment added beside it.
TEST(ViewItemText, FillLeavesTheAlignmentStripsOut) {
  LinePage page;
  ::Run* p = page.Element(page.body, TAG_P);
  p->SetAttribute(ATTR_ALIGN, u"center", nullptr);
  page.Text(p, u"ab");
  page.Layout(200);
  ViewItemText* text = nullptr;
  for (ViewItem* item : page.Items())
    if (item->type == kItemText && !item->HoldsCaret()) text = static_cast<ViewItemText*>(item);
  ASSERT_NE(text, nullptr);
  RECT r;
  text->GetAbsoluteRect(&r);
  ASSERT_GT(text->leftSlack + text->rightSlack, 0);
  PatBlt(page.dc.dc.m_hDC, 0, 0, 400, 400, WHITENESS);
  text->FillRect(&page.dc.dc, RGB(0, 0, 0xFF));
  const int y = (r.top + r.bottom) / 2;
  EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.left + text->leftSlack + 1, y), RGB(0, 0, 0xFF));
  EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.right - text->rightSlack - 1, y), RGB(0, 0, 0xFF));
  // A strip is sampled only where alignment left one, since without slack the edge pixel belongs
  // to the filled part.
  if (text->leftSlack > 0) {
    EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.left, y), RGB(0xFF, 0xFF, 0xFF));
  }
  if (text->rightSlack > 0) {
    EXPECT_EQ(GetPixel(page.dc.dc.m_hDC, r.right - 1, y), RGB(0xFF, 0xFF, 0xFF));
  }
}

// A blank that ends one text run is drawn when text of the item follows in
// the next run (after an entity), so an underline goes on through it; one
// at the item's end is not drawn.
TEST(ViewItemText, DrawsTheBlankBeforeTheNextRunsText) {
  LinePage page;
  page.Text(page.body, u"ab ");
  page.Text(page.body, u"cd ");
  page.Layout(400);
  ASSERT_EQ(page.Items().size(), 1u);
  page.dc.log.clear();
  page.Items()[0]->Draw(&page.dc.dc, &page.list, &page.resolver);
  std::vector<std::string> texts;
  // Each entry is cut after its closing quote, so only position and text are compared.
  for (const std::string& line : page.dc.log)
    if (line.rfind("ExtTextOut", 0) == 0) texts.push_back(line.substr(0, line.find('"', line.find('"') + 1) + 1));
  const std::vector<std::string> expected = {"ExtTextOut 0,0 \"ab\"", "ExtTextOut 16,0 \" \"",
                                             "ExtTextOut 24,0 \"cd\""};
  EXPECT_EQ(texts, expected);
}

}  // namespace

namespace {

TEST(ViewItemText, ArrowKeysProbeUntilThePositionChanges) {
  LinePage page;
  ::Run* text = page.Text(page.body, u"abcd");
  page.Layout(400);
  ASSERT_EQ(page.Items().size(), 1u);
  ViewItem* item = page.Items()[0];
  ViewItemCursor at;
  at.Set(&page.list, 0, 0);
  RECT caret{};
  RunPos pos{text, 2};
  int goal = 16;
  ASSERT_EQ(item->MoveCaret(&at, kKeyRight, 0, 16, 0, &goal, &caret, &pos), 1);
  EXPECT_EQ(pos, (RunPos{text, 3}));
  EXPECT_EQ(caret.left, 24);
  // The call before moved pos to 3, so it is set back to 2 for the step the other way.
  pos = {text, 2};
  ASSERT_EQ(item->MoveCaret(&at, kKeyLeft, 0, 16, 0, &goal, &caret, &pos), 1);
  EXPECT_EQ(pos, (RunPos{text, 1}));
  EXPECT_EQ(caret.left, 8);
  EXPECT_EQ(caret.bottom - caret.top, 16);
  // Below the block the x counts as the line's end.
  auto* t = static_cast<ViewItemText*>(item);
  // A y of 40 is below the 16 px item, so the small x is ignored and the end, 4, is given. At y 5
  // the x counts: 5 is past the middle of "a", which is 4, and gives 1.
  EXPECT_EQ(t->PositionAtPoint(&page.dc.dc, &page.resolver, POINT{5, 40}), (RunPos{text, 4}));
  EXPECT_EQ(t->PositionAtPoint(&page.dc.dc, &page.resolver, POINT{5, 5}), (RunPos{text, 1}));
}

}  // namespace

namespace {

TEST(ViewItemText, ClicksSelectWordParagraphOrLink) {
  LinePage page;
  ::Run* p = page.Element(page.body, TAG_P);
  ::Run* before = page.Text(p, u"go ");
  ::Run* a = page.Element(p, TAG_A);
  a->SetAttribute(ATTR_HREF, u"x.html", nullptr);
  page.Text(a, u"home");
  ::Run* after = page.Text(p, u" today please");
  page.Layout(400);
  ASSERT_EQ(page.Items().size(), 2u);  // the paragraph and the end of BODY
  auto* item = static_cast<ViewItemText*>(page.Items()[0]);
  CDC32* dc = &page.dc.dc;
  // "go home today please": "today" spans x 64 to 104.
  TextHit word = item->HitTest(dc, &page.resolver, POINT{70, 4}, kHitDoubleClick, false);
  EXPECT_EQ(word.start, (RunPos{after, 1}));
  EXPECT_EQ(word.end, (RunPos{after, 6}));
  // x 30 falls on "home", which spans 24 to 56. The last argument decides: true takes the whole
  // anchor, false gives a caret, a range with equal ends.
  TextHit link = item->HitTest(dc, &page.resolver, POINT{30, 4}, kHitClick, true);
  EXPECT_EQ(link.start, (RunPos{a, kOffsetBefore}));
  EXPECT_EQ(link.end, (RunPos{a, kOffsetAfter}));
  EXPECT_EQ(link.object, 1);
  TextHit plain = item->HitTest(dc, &page.resolver, POINT{30, 4}, kHitClick, false);
  EXPECT_EQ(plain.start, plain.end);
  TextHit paragraph = item->HitTest(dc, &page.resolver, POINT{4, 4}, kHitTripleClick, false);
  EXPECT_EQ(paragraph.start, (RunPos{p, kOffsetBefore}));
  EXPECT_EQ(paragraph.end, (RunPos{p, kOffsetAfter}));
  (void)before;
}

}  // namespace
