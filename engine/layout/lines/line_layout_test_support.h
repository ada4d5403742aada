// A page laid out by the line layouter on the test font: 12 points (16 px),
// every character 8 px wide (16 px from U+1100), ascent 13, descent 3.
#pragma once

#include <string_view>

#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/layout_test_support.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/model/names/tag_ids.h"

inline EncodingFonts TestFonts() {
  EncodingFonts fonts;
  fonts.proportionalFace = gdi::kTestFontFace;
  fonts.fixedFace = gdi::kTestFontFace;
  fonts.proportionalSize = fonts.fixedSize = 12;
  return fonts;
}

// The first BODY element below the run, in document order; null when none.
inline ::Run* FindBodyElement(::Run* run) {
  for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->kind == RUN_ELEMENT && child->tag == TAG_BODY) return child;
    if (child->IsContainer())
      if (::Run* found = FindBodyElement(child)) return found;
  }
  return nullptr;
}

struct LinePage {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  PageStyleResolver resolver{nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000};
  LineLayouter layouter;
  TestFontDC dc;
  RecordingView view;  // outlives the list, which tells it when it goes
  ViewBlockList list{POINT{0, 0}};

  void Layout(int width, int mode = 3) {
    SetUpList(width, mode, RunPos{body, kOffsetBefore}, RunPos{body, kOffsetAfter});
    list.LayoutAll(&dc.dc);
  }
  // The list over start..end, not yet laid out.
  void SetUpList(int width, int mode, const RunPos& start, const RunPos& end) {
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = &resolver;
    p.start = start;
    p.end = end;
    p.mode = mode;
    p.view = &view;
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
  }
  std::vector<ViewItem*> Items() const {
    std::vector<ViewItem*> all;
    for (ViewBlock* b : list.blocks)
      for (ViewItem* i : b->items) all.push_back(i);
    return all;
  }
  ::Run* Text(::Run* parent, std::u16string_view s) { return tree.Text(parent, s); }
  ::Run* Element(::Run* parent, int tag) { return tree.Element(parent, tag); }
};

// What one text item laid out alone made of its run.
struct LoneTextItem {
  int status;
  RunPos end;
  RECT rect;
  int rightSlack;
  int collapsible;
};

// One text item laid out on its own from `from`, on line lineIndex of a
// block of the page laid out at width (which sets the list up).
inline LoneTextItem LayOutLoneTextItem(LinePage& page, const RunPos& from, int width, int lineIndex) {
  page.Layout(width);
  ViewBlock block(&page.list, POINT{0, 0});
  BlockLayoutContext ctx;
  ctx.list = &page.list;
  ctx.block = &block;
  ctx.dc = &page.dc.dc;
  ctx.resolver = &page.resolver;
  ctx.startRun = page.body;
  ctx.endPos.Set(page.body, kOffsetAfter);
  ctx.lineRect = {0, 0, width, 0};
  ctx.lineIndex = lineIndex;
  ViewItemText item(&block, POINT{0, 0}, nullptr, -1);
  item.run = from.run;
  item.start = item.end = from;
  item.SetRect(ctx.lineRect);
  item.Layout(&ctx);
  return {ctx.status, item.end, item.rect, item.rightSlack, static_cast<int>(item.collapsibleParagraph)};
}

// Item classes of fixed size that stand for the later image and table
// classes: they take their whole run and report a fixed status.
template <int Type, int Width, int Height, int Status>
class FixedItem : public ViewItem {
 public:
  FixedItem(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(Type, parent, offset, box, index) {}
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<FixedItem>(parent, offset, box, index);
  }
  void Layout(BlockLayoutContext* ctx) override {
    SetRect({rect.left, rect.top, rect.left + Width, rect.top + Height});
    end.Set(run, kOffsetAfter);
    ctx->status = Status;
  }
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
  int IsObject() override { return 1; }
};

using FloatImage = FixedItem<kItemFloatBox, 40, 30, kLayoutFloatLeft>;
using InlineImage = FixedItem<kItemGraphic, 50, 20, kLayoutFits>;
using Table = FixedItem<kItemTable, 100, 20, kLayoutLineEnd>;

// Puts the maker in place of the code's class for its life; the real class
// comes back with the next layouter made.
struct Registered {
  explicit Registered(int type, ViewItemMaker maker) : type_(type) {
    ViewItemRegistry::Instance().Unregister(type);
    ViewItemRegistry::Instance().Register(type, maker);
  }
  ~Registered() { ViewItemRegistry::Instance().Unregister(type_); }
  int type_;
};
