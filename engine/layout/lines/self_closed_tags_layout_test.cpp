// Pages holding self-closed or empty elements of the tags that open blocks,
// lists and list items lay out to their end: `<p/>` parses as an empty tag
// of a block element, which the line must step over instead of waiting for
// its content.
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/layout/lines/layout_stalled_error.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/markup/parser/html_parser_test_support.h"
#include "platform/base/strings/utf.h"

namespace {

// Lays the page's BODY out at the width; the list's items counted.
int LayOut(const std::u16string& markup, int width, int mode) {
  ParsedPage parsed;
  EXPECT_EQ(parsed.Parse(markup), 0);
  ::Run* body = FindBodyElement(parsed.Root());
  EXPECT_NE(body, nullptr);
  if (!body) return -1;
  PageStyleResolver resolver(nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000);
  LineLayouter layouter;
  TestFontDC dc;
  ViewBlockList list{POINT{0, 0}};
  LayoutParams p;
  p.width = width;
  p.viewHeight = 600;
  p.resolver = &resolver;
  p.mode = mode;
  p.start.Set(body, kOffsetBefore);
  p.end.Set(body, kOffsetAfter);
  list.SetBlockLayouter(&layouter);
  list.SetLayoutParams(p);
  list.LayoutAll(&dc.dc);
  EXPECT_TRUE(list.complete);
  int items = 0;
  for (ViewBlock* block : list.blocks) items += block->ItemCount();
  return items;
}

TEST(SelfClosedTagsLayout, EveryBlockListAndItemTagReachesTheEnd) {
  static const char* const kTags[] = {
      "p",  "div", "h1", "h2",      "h3",       "h4",      "h5",      "h6",    "ul",         "ol",      "li",
      "dl", "dt",  "dd", "menu",    "dir",      "center",  "address", "pre",   "blockquote", "form",    "table",
      "tr", "td",  "th", "caption", "fieldset", "listing", "xmp",     "layer", "ilayer",     "noscript"};
  for (const char* tag : kTags) {
    const std::u16string t = pl::FromUtf8(tag);
    const std::u16string pages[] = {
        u"<html><body><" + t + u"/></body></html>",
        u"<html><body>a<" + t + u"/>b</body></html>",
        u"<html><body><" + t + u"></" + t + u"></body></html>",
        u"<html><body><ul><" + t + u"/></ul><ol><li><" + t + u"/></li></ol></body></html>",
        u"<html><body><div><" + t + u"/><" + t + u"/>x</div><p>after</p></body></html>",
    };
    for (const std::u16string& page : pages)
      for (int mode : {0, 3}) {
        SCOPED_TRACE(std::string(tag) + " mode " + std::to_string(mode) + " " + pl::ToUtf8(page));
        int items = -1;
        EXPECT_NO_THROW(items = LayOut(page, 400, mode));
        EXPECT_GT(items, 0);
      }
  }
}

// The same pages opened as documents, as the editor opens them.
TEST(SelfClosedTagsLayout, OpenedDocumentsLayOutToTheirEnd) {
  DocumentTestServices services;
  ScratchFolder scratch("self_closed_layout");
  const char* const pages[] = {
      "<html><body><p/></body></html>",
      "<html><body><div/><h3/>text</body></html>",
      "<html><body><ul><li/></ul><ol><li/><li>x</li></ol></body></html>",
      "<html><body><table/><dl><dt/><dd/></dl></body></html>",
  };
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch.Write("page.html", page)));
    PageStyleResolver resolver(nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000);
    LineLayouter layouter;
    TestFontDC dc;
    ViewBlockList list{POINT{0, 0}};
    LayoutParams p;
    p.width = 400;
    p.viewHeight = 600;
    p.resolver = &resolver;
    p.start.Set(doc.GetBodyRun(), kOffsetBefore);
    p.end.Set(doc.GetBodyRun(), kOffsetAfter);
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
    EXPECT_NO_THROW(list.LayoutAll(&dc.dc));
    EXPECT_TRUE(list.complete);
  }
}

// An item class that never gets past its own start: a fault of this kind
// must end the layout with a report, not repeat the item without end.
class StuckImage : public ViewItem {
 public:
  StuckImage(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(kItemGraphic, parent, offset, box, index) {}
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<StuckImage>(parent, offset, box, index);
  }
  void Layout(BlockLayoutContext* ctx) override {
    SetRect({rect.left, rect.top, rect.left + 5, rect.top + 5});
    end = start;
    ctx->status = kLayoutFits;
  }
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
  int IsObject() override { return 1; }
};

// A block layouter that lays nothing out: every block ends where it began.
class IdleLayouter : public BlockLayouter {
 public:
  void LayoutBlock(BlockLayoutContext&) override {}
};

TEST(SelfClosedTagsLayout, ALayoutThatMakesNoProgressIsReported) {
  {
    Registered stuck(kItemGraphic, &StuckImage::Make);
    LinePage page;
    page.Text(page.body, u"a");
    ::Run* image = page.tree.EmptyTag(page.body, TAG_IMG);
    page.Text(page.body, u"b");
    try {
      page.Layout(400);
      ADD_FAILURE() << "the layout ended";
    } catch (const LayoutStalledError& error) {
      EXPECT_EQ(error.run, image);
    }
  }
  LinePage page;
  page.Text(page.body, u"a");
  IdleLayouter idle;
  LayoutParams p;
  p.width = 400;
  p.resolver = &page.resolver;
  p.start.Set(page.body, kOffsetBefore);
  p.end.Set(page.body, kOffsetAfter);
  page.list.SetBlockLayouter(&idle);
  page.list.SetLayoutParams(p);
  EXPECT_THROW(page.list.LayoutAll(&page.dc.dc), LayoutStalledError);
}

}  // namespace
