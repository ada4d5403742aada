#include "engine/layout/lines/line_boxes.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/css/matching/style_test_page.h"
#include "engine/layout/lines/line_layout_test_support.h"

namespace {

// A page whose boxes come from its style sheets.
struct CssLinePage {
  StyleTestPage doc;
  ::Run* body = doc.Element(nullptr, TAG_BODY);
  std::unique_ptr<PageStyleResolver> resolver;
  LineLayouter layouter;
  TestFontDC dc;
  RecordingView view;
  ViewBlockList list{POINT{0, 0}};

  void Layout(int width) {
    resolver = std::make_unique<PageStyleResolver>(&doc.Table(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = resolver.get();
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    p.view = &view;
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
    list.LayoutAll(&dc.dc);
  }
  RECT ItemRect(int block, int item) {
    RECT r;
    list.Block(block)->items[static_cast<size_t>(item)]->GetAbsoluteRect(&r);
    return r;
  }
};

TEST(LineBoxesCss, StyledMarginsCollapseAndFirstLinesIndent) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    int gap;
    int indent;
  } cases[] = {
      {u"margin-bottom: 20px", u"margin-top: 10px", 20, 0},
      {u"margin-bottom: -5px", u"margin-top: 10px", 5, 0},
      {u"margin: 0", u"margin: 0; text-indent: 24px", 0, 24},
      {u"margin: 0", u"margin: 0; text-indent: 10%", 0, 30},
  };
  for (const Case& c : cases) {
    CssLinePage page;
    page.doc.Text(page.doc.Element(page.body, TAG_P, {{ATTR_STYLE, c.first}}), u"one");
    page.doc.Text(page.doc.Element(page.body, TAG_P, {{ATTR_STYLE, c.second}}), u"two three four five six");
    page.Layout(300);
    ASSERT_GE(page.list.Block(0)->ItemCount(), 2);
    const RECT a = page.ItemRect(0, 0);
    const RECT b = page.ItemRect(0, 1);
    EXPECT_EQ(b.top - a.bottom, c.gap) << static_cast<const void*>(c.second);
    EXPECT_EQ(b.left, c.indent) << "the second paragraph's first line";
  }
}

// A middle block laid out again puts its items back in front of the later
// blocks' items in the box they share, so that the box's first and last children
// stay its first and last lines.
// After a list marker (no content yet) a paragraph's box opens and the line
// goes on inside it: its first line takes the paragraph's indent, its text
// the paragraph's left edge.
TEST(LineBoxesCss, ALineWithoutContentGoesOnInsideTheBlockThatFollows) {
  int lefts[2] = {0, 0};
  const char16_t* styles[] = {u"margin: 0 0 0 30px", u"margin: 0 0 0 30px; text-indent: 24px"};
  for (int i = 0; i < 2; ++i) {
    CssLinePage page;
    ::Run* li = page.doc.Element(page.doc.Element(page.body, TAG_UL), TAG_LI);
    ::Run* p = page.doc.Element(li, TAG_P, {{ATTR_STYLE, styles[i]}});
    page.doc.Text(p, u"word");
    page.Layout(300);
    ViewItem* text = nullptr;
    ViewItem* marker = nullptr;
    for (ViewBlock* b : page.list.blocks)
      for (ViewItem* item : b->items) {
        if (item->run == p) text = item;
        if (item->type == kItemList) marker = item;
      }
    ASSERT_NE(text, nullptr) << i;
    ASSERT_NE(marker, nullptr) << i;
    EXPECT_EQ(marker->line, text->line) << "the marker stands on the text's line";
    ASSERT_NE(text->box, nullptr);
    EXPECT_EQ(text->box->run, p) << i;
    RECT r;
    text->GetAbsoluteRect(&r);
    const RECT content = text->box->GetContentRect();
    lefts[i] = r.left - content.left;
  }
  EXPECT_EQ(lefts[0], 0);
  EXPECT_EQ(lefts[1], 24) << "the first line is indented";
}

TEST(LineBoxesCss, ABlockLaidOutAgainKeepsItsPlaceInTheBox) {
  CssLinePage page;
  ::Run* div = page.doc.Element(page.body, TAG_DIV, {{ATTR_STYLE, u"border: 1px solid"}});
  for (int i = 0; i < 25; ++i) {
    page.doc.Text(div, u"line");
    page.doc.Element(div, TAG_BR);
  }
  page.Layout(300);
  ASSERT_GE(page.list.BlockCount(), 3);
  // In every box the items stand in the order of the blocks and lines.
  auto inOrder = [&page] {
    std::map<const ViewItemBox*, int> last;
    for (ViewBlock* block : page.list.blocks)
      for (ViewItem* item : block->items) {
        if (!item->box) continue;
        const int at = item->box->IndexOf(item);
        auto seen = last.find(item->box);
        if (seen != last.end() && at <= seen->second) return false;
        last[item->box] = at;
      }
    return !last.empty();
  };
  ASSERT_TRUE(inOrder());
  page.list.Block(1)->MarkDirty();
  page.list.cursor = 0;
  page.list.resyncIndex = 2;
  page.list.complete = 0;
  page.list.LayoutAll(&page.dc.dc);
  EXPECT_TRUE(inOrder());
}

}  // namespace
