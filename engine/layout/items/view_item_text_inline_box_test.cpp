// Inline CSS boxes around text: their edges take unbreakable room in the
// line, move hit and caret x, and draw with background and borders, the
// left edge only where the box begins and the right only where it ends.
#include <gtest/gtest.h>

#include "engine/css/matching/style_test_page.h"
#include "engine/layout/boxes/css_page_test_support.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

RunPos BoxPos(::Run* run, int offset) {
  RunPos p;
  p.Set(run, offset);
  return p;
}

// One text item laid out alone from the body's start, on a line that is
// not the block's first.
struct BoxedItem {
  StyleTestPage doc;
  ::Run* body = doc.Element(nullptr, TAG_BODY);
  std::unique_ptr<PageStyleResolver> resolver;
  TestFontDC dc;
  ViewBlockList list{POINT{0, 0}};
  std::unique_ptr<ViewBlock> block;
  std::unique_ptr<ViewItemText> item;
  int status = 0;

  void Layout(int width) {
    resolver = std::make_unique<PageStyleResolver>(&doc.Table(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
    block = std::make_unique<ViewBlock>(&list, POINT{0, 0});
    BlockLayoutContext ctx;
    ctx.list = &list;
    ctx.block = block.get();
    ctx.dc = &dc.dc;
    ctx.resolver = resolver.get();
    ctx.startRun = body;
    ctx.endPos.Set(body, kOffsetInsideEnd);
    ctx.lineRect = {0, 0, width, 0};
    ctx.lineIndex = 1;
    item = std::make_unique<ViewItemText>(block.get(), POINT{0, 0}, nullptr, -1);
    item->run = body;
    item->start = item->end = BoxPos(body, kOffsetInsideStart);
    item->SetRect(ctx.lineRect);
    item->Layout(&ctx);
    status = ctx.status;
  }
};

TEST(ViewItemTextInlineBox, EdgesTakeUnbreakableRoom) {
  enum Shape { kFits, kBeforeSpan, kWiderThanLine, kJoinsWord, kRightEdge, kNoBoxTag };
  struct Case {
    const char* name;
    Shape shape;
    int width;
    int status;
    int right;  // the item's right edge
  };
  const Case cases[] = {
      // "ab" with 8 + 8 padding, a space, "cd" and its counted trailing
      // space: 16 + 16 + 8 + 16 + 8.
      {"both edges fit beside the text", kFits, 200, kLayoutLineEnd, 200},
      {"an entering edge that does not fit ends the item before its element", kBeforeSpan, 50, kLayoutWrapped, 32},
      {"an edge wider than the line widens an empty item", kWiderThanLine, 50, kLayoutWrapped, 80},
      {"an edge inside a word goes to the next line with the word", kJoinsWord, 60, kLayoutWrapped, 24},
      {"a right edge that does not fit widens the item", kRightEdge, 40, kLayoutWrapped, 54},
      {"a FONT gets no inline box", kNoBoxTag, 40, kLayoutLineEnd, 40},
  };
  for (const Case& c : cases) {
    BoxedItem page;
    ::Run* span = nullptr;
    ::Run* text = nullptr;
    RunPos end;
    switch (c.shape) {
      case kFits:
        span = page.doc.Element(page.body, TAG_SPAN, {{ATTR_STYLE, u"padding-left: 8px; padding-right: 8px"}});
        page.doc.Text(span, u"ab");
        text = page.doc.Text(page.body, u" cd");
        end = BoxPos(page.body, kOffsetInsideEnd);
        break;
      case kBeforeSpan:
        text = page.doc.Text(page.body, u"aaa ");
        span = page.doc.Element(page.body, TAG_SPAN, {{ATTR_STYLE, u"margin-left: 30px"}});
        page.doc.Text(span, u"bb");
        end = BoxPos(span, kOffsetBefore);
        break;
      case kWiderThanLine:
        span = page.doc.Element(page.body, TAG_SPAN, {{ATTR_STYLE, u"margin-left: 80px"}});
        page.doc.Text(span, u"bb");
        end = BoxPos(span, kOffsetInsideStart);
        break;
      case kJoinsWord:
        // Without the edge "abcd" (32) would fit the 36 left after "xx ".
        text = page.doc.Text(page.body, u"xx ab");
        span = page.doc.Element(page.body, TAG_SPAN, {{ATTR_STYLE, u"padding-left: 8px"}});
        page.doc.Text(span, u"cd");
        end = BoxPos(text, 3);
        break;
      case kRightEdge:
        span = page.doc.Element(page.body, TAG_SPAN, {{ATTR_STYLE, u"padding-right: 30px"}});
        page.doc.Text(span, u"ab ");
        page.doc.Text(page.body, u"cd");
        end = BoxPos(span, kOffsetAfter);
        break;
      case kNoBoxTag:
        span = page.doc.Element(page.body, TAG_FONT, {{ATTR_STYLE, u"padding-left: 30px"}});
        page.doc.Text(span, u"ab");
        end = BoxPos(page.body, kOffsetInsideEnd);
        break;
    }
    page.Layout(c.width);
    EXPECT_EQ(page.status, c.status) << c.name;
    EXPECT_EQ(page.item->end, end) << c.name;
    EXPECT_EQ(page.item->rect.right, c.right) << c.name;
    if (c.shape == kFits) {
      EXPECT_EQ(page.item->rightSlack, 200 - 64) << c.name;
    }
  }
}

TEST(ViewItemTextInlineBox, HitAndCaretCountTheEdges) {
  BoxedItem page;
  page.doc.Text(page.body, u"ab");
  ::Run* span = page.doc.Element(page.body, TAG_SPAN, {{ATTR_STYLE, u"border-left: solid 4px; padding-left: 6px"}});
  ::Run* inside = page.doc.Text(span, u"cd");
  page.Layout(200);
  ViewItemText& item = *page.item;
  EXPECT_EQ(item.CaretXAt(&page.dc.dc, page.resolver.get(), BoxPos(inside, 0)), 16 + 10);
  EXPECT_EQ(item.CaretXAt(&page.dc.dc, page.resolver.get(), BoxPos(inside, 1)), 16 + 10 + 8);
  // The first half of "c" lies 26..30.
  EXPECT_EQ(item.PositionAtX(&page.dc.dc, page.resolver.get(), 29), BoxPos(inside, 0));
  EXPECT_EQ(item.PositionAtX(&page.dc.dc, page.resolver.get(), 31), BoxPos(inside, 1));
  // A list showing the span's content (a layer's) leaves its box to the span.
  page.list.start.Set(span, kOffsetInsideStart);
  EXPECT_EQ(item.CaretXAt(&page.dc.dc, page.resolver.get(), BoxPos(inside, 0)), 16);
}

// A boxed span over two lines: the first piece has the left border and no
// right one, the second the right border only; the background fills both.
TEST(ViewItemTextInlineBox, DrawsBackgroundAndBordersPerLine) {
  CssPage page;
  ::Run* span = page.Styled(page.body, TAG_SPAN,
                            u"background-color: #ffff00; border: solid 2px #ff0000; padding-left: 4px; "
                            u"padding-right: 4px",
                            u"aaaa bbbb");
  (void)span;
  page.Layout(70);
  std::vector<ViewItemText*> items;
  for (ViewBlock* b : page.list.blocks)
    for (ViewItem* i : b->items)
      if (i->type == kItemText && !static_cast<ViewItemText*>(i)->empty) items.push_back(static_cast<ViewItemText*>(i));
  ASSERT_EQ(items.size(), 2u);
  PatBlt(page.dc.dc.m_hDC, 0, 0, 400, 400, WHITENESS);
  for (ViewItemText* item : items) item->Draw(&page.dc.dc, &page.list, page.resolver.get());
  const COLORREF red = RGB(0xFF, 0, 0), yellow = RGB(0xFF, 0xFF, 0);
  RECT first, second;
  items[0]->GetAbsoluteRect(&first);
  items[1]->GetAbsoluteRect(&second);
  const int y1 = (first.top + first.bottom) / 2, y2 = (second.top + second.bottom) / 2;
  HDC dc = page.dc.dc.m_hDC;
  // First line: border, then the padding's background, left of "aaaa".
  EXPECT_EQ(GetPixel(dc, first.left + 1, y1), red);
  EXPECT_EQ(GetPixel(dc, first.left + 3, y1), yellow);
  const int firstEnd = first.right - items[0]->rightSlack;
  EXPECT_EQ(GetPixel(dc, firstEnd - 1, y1), yellow) << "open on the right: no border";
  EXPECT_EQ(GetPixel(dc, firstEnd + 2, y1), RGB(0xFF, 0xFF, 0xFF));
  // Second line: continued, so background from its very left; the right
  // padding and border after "bbbb".
  EXPECT_EQ(GetPixel(dc, second.left, y2), yellow) << "continued: no left border";
  const int textEnd = second.left + items[1]->leftSlack + 4 * 8;
  EXPECT_EQ(GetPixel(dc, textEnd + 2, y2), yellow);
  EXPECT_EQ(GetPixel(dc, textEnd + 5, y2), red);
}

}  // namespace
