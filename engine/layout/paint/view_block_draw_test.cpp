// Painting blocks: which items draw and highlight how, in which order, and
// how often within one paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/lines/layout_test_support.h"
#include "engine/layout/paint/selection_highlight.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"
#include "engine/model/names/tag_ids.h"

namespace {

// One log shared by the items of whichever test is running. It outlives a test, so ThreeBlocks
// empties it on construction; entries keep call order, which lets tests compare sequences.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Narrows each character to a byte, which is enough for the one-letter ASCII words the tests lay
// out.
std::string Name(ViewItem* item) {
  CString text;
  item->run->GetText(text);
  std::string s;
  for (int i = 0; i < text.GetLength(); ++i) s += static_cast<char>(text[i]);
  return s;
}

// A text-like item that notes every draw and highlight it is asked for.
class NotingItem : public TestTextItem {
 public:
  using TestTextItem::TestTextItem;
  // Has the signature the item registry expects, so layout can build these items in place of the
  // usual text items.
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<NotingItem>(parent, offset, box, index);
  }
  // The NeedsDraw test comes before the log entry, so a repeated request within one paint leaves
  // no trace. The tests that expect an item once depend on this.
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override {
    if (!NeedsDraw(dc)) return;
    Calls().push_back("draw " + Name(this));
    TestTextItem::Draw(dc, list, resolver);
  }
  // The colour is logged as a decimal number without its top byte: RGB(0, 0, 9) has blue in the
  // third byte and appears as 589824.
  void FillRect(CDC32*, COLORREF colour) override {
    Calls().push_back("fill " + Name(this) + " " + std::to_string(colour & 0xFFFFFF));
  }
  // The four highlight overrides log and paint nothing. The partial ones add the left edge of the
  // caret they were given, which shows whether the start or the end caret arrived.
  void HighlightAll(CDC32*, const RECT*, int) override { Calls().push_back("all " + Name(this)); }
  void HighlightFrom(CDC32*, const RECT* c, const RECT*, int) override {
    Calls().push_back("from " + Name(this) + " " + std::to_string(c->left));
  }
  void HighlightTo(CDC32*, const RECT* c, const RECT*, int) override {
    Calls().push_back("to " + Name(this) + " " + std::to_string(c->left));
  }
  void HighlightBetween(CDC32*, const RECT* a, const RECT* b, const RECT*, int) override {
    Calls().push_back("between " + Name(this) + " " + std::to_string(a->left) + " " + std::to_string(b->left));
  }
};

// Acts as view and paint host in one, so a block drawing into the list finds its host through the
// view. The flags start at 0, which turns off the fills behind items.
class PaintView : public RecordingView, public ViewPaintHost {
 public:
  ViewPaintHost* PaintHost() override { return this; }
  ViewSelection* GetSelection() override { return selection; }
  RECT GetVisibleArea() override { return {0, 0, 400, 1000}; }
  int GetRenderFlags() override { return renderFlags; }
  // Answers true every time, so whether an item is filled depends on the 0x800 flag and the item's
  // own mark alone.
  bool GetGeneratedContentColour(COLORREF* out) override {
    *out = RGB(0, 0, 9);
    return true;
  }
  COLORREF GetTagHighlightColour() override { return RGB(0, 0, 7); }
  ViewSelection* selection = nullptr;
  int renderFlags = 0;
};

// Swaps the text item class for as long as it lives and puts the usual one back afterwards, so
// later tests in the process get ordinary text items.
struct NotingRegistration {
  NotingRegistration() {
    ViewItemRegistry::Instance().Unregister(kItemText);
    ViewItemRegistry::Instance().Register(kItemText, &NotingItem::Make);
  }
  ~NotingRegistration() {
    ViewItemRegistry::Instance().Unregister(kItemText);
    RegisterTextItemClass();
  }
};

// Six text runs, two lines per block: three blocks of two items.
struct ThreeBlocks {
  // Declared first, so the noting class is in place before the other members exist and is
  // withdrawn after the list and its items are gone.
  NotingRegistration registration;
  TestTree tree;
  OneRunPerLineLayouter layouter;
  TestFontDC dc;
  PaintView view;
  ViewBlockList list{POINT{0, 0}};
  ViewSelection sel;

  ThreeBlocks() {
    Calls().clear();
    ::Run* body = tree.Element(tree.Top(), TAG_BODY);
    for (const char16_t* word : {u"a", u"b", u"c", u"d", u"e", u"f"}) tree.Text(body, word);
    LayoutParams p;
    p.width = 400;
    // With one run per line, six runs make six lines, and two lines to a block make the three
    // blocks the tests index as 0 to 2.
    p.linesPerBlock = 2;
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    p.view = &view;
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
    list.LayoutAll(&dc.dc);
    view.selection = &sel;
    // Both ends count as set from the start, so a test gets a visible selection just by calling
    // Select.
    sel.startSet = sel.endSet = 1;
  }
  // Runs before the members are destroyed, so the list is torn down with no view attached.
  ~ThreeBlocks() { list.view = nullptr; }
  // Takes block and item indexes counted from 0. The carets have no width and differ in their left
  // edge, 3 for the start and 5 for the end, so a logged number names its caret.
  void Select(int sb, int si, int eb, int ei) {
    sel.start.Set(&list, sb, si);
    sel.end.Set(&list, eb, ei);
    sel.startCaret = {3, 0, 3, 16};
    sel.endCaret = {5, 0, 5, 16};
  }
  // Keeps whatever is not a draw, so a fill would show up here as well as a highlight.
  std::vector<std::string> Highlights() const {
    std::vector<std::string> out;
    for (const std::string& c : Calls())
      if (c.rfind("draw", 0) != 0) out.push_back(c);
    return out;
  }
};

// The selection runs from b, the second item of block 0, to e, the first of block 2. The ends are
// highlighted from or up to a caret, c and d whole, while a and f stay out.
TEST(BlockDraw, SelectionOverThreeBlocksHighlightsTheMiddleWhole) {
  ThreeBlocks page;
  ASSERT_EQ(page.list.BlockCount(), 3);
  page.Select(0, 1, 2, 0);
  page.list.Draw(&page.dc.dc);
  const std::vector<std::string> expected{"from b 3", "all c", "all d", "to e 5"};
  EXPECT_EQ(page.Highlights(), expected);
  EXPECT_EQ(page.sel.drawn, 1);
  // Every item drew once, in order.
  const std::vector<std::string> draws{"draw a", "draw b", "draw c", "draw d", "draw e", "draw f"};
  std::vector<std::string> seen;
  for (const std::string& c : Calls())
    if (c.rfind("draw", 0) == 0) seen.push_back(c);
  EXPECT_EQ(seen, draws);
}

// Covers both ends in one item, in neighbouring items of one block, and in neighbouring blocks.
// When one item holds both ends it gets a single call with both carets instead of a "from" and a
// "to".
TEST(BlockDraw, SelectionCasesWithinBlocks) {
  struct Case {
    int sb, si, eb, ei;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 0, 1, 0, {"between c 3 5"}},
      {1, 0, 1, 1, {"from c 3", "to d 5"}},
      {0, 0, 1, 0, {"from a 3", "all b", "to c 5"}},
      {0, 1, 0, 1, {"between b 3 5"}},
  };
  // A fresh page per case empties the log and brings items that have not been drawn yet.
  for (const Case& c : cases) {
    ThreeBlocks page;
    page.Select(c.sb, c.si, c.eb, c.ei);
    page.list.Draw(&page.dc.dc);
    EXPECT_EQ(page.Highlights(), c.expected) << c.sb << "," << c.si << " to " << c.eb << "," << c.ei;
  }
}

TEST(BlockDraw, NothingIsHighlightedUnlessTheSelectionIsShown) {
  for (int variant = 0; variant < 4; ++variant) {
    ThreeBlocks page;
    page.Select(0, 0, 2, 1);
    if (variant == 0) page.sel.suppress = 1;
    if (variant == 1) page.sel.highlight = 0;
    if (variant == 2) page.sel.endSet = 0;
    // With no list, the start no longer matches the list being drawn, so ViewBlock::Draw passes
    // over the highlight step.
    if (variant == 3) page.sel.start.list = page.sel.end.list = nullptr;
    page.list.Draw(&page.dc.dc);
    EXPECT_TRUE(page.Highlights().empty()) << variant;
    EXPECT_EQ(page.sel.drawn, 0) << variant;
  }
}

TEST(BlockDraw, DeferredHighlightsComeAfterEveryBlockAndOncePerBlock) {
  ThreeBlocks page;
  page.Select(0, 1, 1, 0);
  ResetDeferredHighlights();
  page.list.Draw(&page.dc.dc);
  // A second paint of the same blocks within the collecting paint.
  TestFontDC other;
  // A different DC makes the items draw again, giving twelve draws in all, yet each block is still
  // recorded a single time.
  page.list.Draw(&other.dc);
  EXPECT_TRUE(page.Highlights().empty());
  EXPECT_TRUE(DeferringHighlights());
  // Only now do b and c get their highlights, which makes the log 12 draws followed by 2
  // highlights. Flushing also ends the collecting, so later tests highlight directly again.
  FlushDeferredHighlights(&page.dc.dc);
  EXPECT_FALSE(DeferringHighlights());
  const std::vector<std::string> expected{"from b 3", "to c 5"};
  EXPECT_EQ(page.Highlights(), expected);
  // All six items drew before the first highlight.
  EXPECT_EQ(Calls().size(), 12u + 2u);
}

TEST(BlockDraw, GeneratedContentIsFilledFirstWhenTheViewAsks) {
  for (int flags : {0, 0x800}) {
    ThreeBlocks page;
    page.view.renderFlags = flags;
    page.list.Block(0)->items[1]->insideObjectElement = 1;
    // Starting at 0 tells Draw that the box backgrounds are already down, so just the block's
    // items are at work here.
    int first = 0;
    page.list.Block(0)->Draw(&page.dc.dc, &page.list, -1, &first);
    std::vector<std::string> expected{"draw a"};
    // The fill has to come before the item's own draw, or it would cover the text. With flags 0
    // the same marked item gets no fill.
    if (flags) expected.push_back("fill b " + std::to_string(RGB(0, 0, 9)));
    expected.push_back("draw b");
    EXPECT_EQ(Calls(), expected) << flags;
  }
}

TEST(BlockDraw, DirtyBlocksDrawNothing) {
  ThreeBlocks page;
  page.list.Block(1)->dirty = 1;
  int first = 1;
  // Draw hands back the dirty value and leaves first at 1, so the next clean block still paints
  // the box backgrounds.
  EXPECT_EQ(page.list.Block(1)->Draw(&page.dc.dc, &page.list, 0, &first), 1);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(first, 1);
  page.list.Block(1)->dirty = 0;
}

TEST(BlockDraw, AnEarlierFloatReachingIntoABlockDrawsFirstAndOnce) {
  ThreeBlocks page;
  // Make "a" a left float tall enough to reach into the third block.
  ViewItem* a = page.list.Block(0)->items[0];
  a->placement = kPlacementFloatLeft;
  a->SetRect({a->rect.left, a->rect.top, a->rect.right, page.list.Block(2)->bounds.top + 5});
  // Set by hand because no layout runs after the change. Draw skips a block whose floatBottom does
  // not pass the top of the block being painted, so without this "a" would not be found.
  page.list.Block(0)->floatBottom = page.list.Block(2)->bounds.top + 5;
  // Paint only the third block's area.
  HRGN region = CreateRectRgn(0, page.list.Block(2)->bounds.top, 400, page.list.Block(2)->bounds.bottom);
  SelectClipRgn(page.dc.dc.m_hDC, region);
  int first = 0;
  // The previous index 1 makes this block 2. The search for floats walks back from there to block
  // 0, and "a" goes down before e and f.
  page.list.Block(2)->Draw(&page.dc.dc, &page.list, 1, &first);
  // Repeating the call adds nothing to the log, as the items were already drawn in this pass.
  page.list.Block(2)->Draw(&page.dc.dc, &page.list, 1, &first);
  SelectClipRgn(page.dc.dc.m_hDC, nullptr);
  DeleteObject(region);
  const std::vector<std::string> expected{"draw a", "draw e", "draw f"};
  EXPECT_EQ(Calls(), expected);
}

// Paints the list with the clip on the rows from top to bottom.
void DrawRows(ThreeBlocks& page, int top, int bottom) {
  // Selecting a clip region copies it, so the region still belongs to this function and is deleted
  // at the end.
  HRGN region = CreateRectRgn(0, top, 400, bottom);
  SelectClipRgn(page.dc.dc.m_hDC, region);
  page.list.Draw(&page.dc.dc);
  SelectClipRgn(page.dc.dc.m_hDC, nullptr);
  DeleteObject(region);
}

TEST(BlockDraw, APaintDrawsOnlyTheBlocksOfItsClipAndTheFloatsReachingIntoThem) {
  {
    ThreeBlocks page;
    DrawRows(page, page.list.Block(1)->bounds.top, page.list.Block(1)->bounds.bottom);
    const std::vector<std::string> expected{"draw c", "draw d"};
    EXPECT_EQ(Calls(), expected);
  }
  // The float crosses all of block 1 and the first 5 rows of block 2. Block 0 is visited because
  // its floatBottom passes the clip's top: it draws "a" but stops before its in-flow items, so b
  // is missing. The reached block asks for "a" again without effect.
  for (int reached : {1, 2}) {
    ThreeBlocks page;
    ViewItem* a = page.list.Block(0)->items[0];
    a->placement = kPlacementFloatLeft;
    a->SetRect({a->rect.left, a->rect.top, a->rect.right, page.list.Block(2)->bounds.top + 5});
    page.list.Block(0)->floatBottom = page.list.Block(2)->bounds.top + 5;
    DrawRows(page, page.list.Block(reached)->bounds.top, page.list.Block(reached)->bounds.bottom);
    const std::vector<std::string> expected = reached == 1 ? std::vector<std::string>{"draw a", "draw c", "draw d"}
                                                           : std::vector<std::string>{"draw a", "draw e", "draw f"};
    EXPECT_EQ(Calls(), expected) << reached;
  }
}

TEST(BlockDraw, FloatEdgesNarrowAnAreaBySide) {
  ThreeBlocks page;
  ViewItem* a = page.list.Block(0)->items[0];
  ViewItem* b = page.list.Block(0)->items[1];
  a->placement = kPlacementFloatLeft;
  a->SetRect({0, 0, 40, 100});
  b->placement = kPlacementFloatRight;
  b->SetRect({300, 0, 400, 30});
  page.list.Block(0)->floatBottom = 100;
  RECT area{0, 10, 400, 20};
  // Rows 10 to 20 meet both floats, so the left edge moves to 40 and the right edge to 300. The
  // search starts at block 2 and works back to block 0.
  ViewBlock::FloatEdges(&page.list, 2, &area);
  EXPECT_EQ(area.left, 40);
  EXPECT_EQ(area.right, 300);
  RECT below{0, 50, 400, 60};
  // The right float ends at row 30, above this area, so only the left edge moves.
  ViewBlock::FloatEdges(&page.list, 2, &below);
  EXPECT_EQ(below.left, 40);
  EXPECT_EQ(below.right, 400);
  RECT narrow{0, 10, 30, 20};  // the edges never cross
  // The left float would push the edge to 40, but it is held at the area's right edge, 30. The
  // right edge is then the larger of 30 and 300.
  ViewBlock::FloatEdges(&page.list, 2, &narrow);
  EXPECT_EQ(narrow.left, 30);
  EXPECT_EQ(narrow.right, 300);
}

TEST(BlockDraw, MovingACleanBlockMovesItsItemsAndBoxEnds) {
  ThreeBlocks page;
  ViewBlock* block = page.list.Block(1);
  RECT before;
  block->items[0]->GetAbsoluteRect(&before);
  const RECT bounds = block->bounds;
  // The items and the block's bounds must shift by the same 7 rows, or later clip tests would look
  // in the wrong place.
  block->MoveByWithBoxes(&page.dc.dc, &page.list, POINT{0, 7});
  RECT after;
  block->items[0]->GetAbsoluteRect(&after);
  EXPECT_EQ(after.top, before.top + 7);
  EXPECT_EQ(block->bounds.top, bounds.top + 7);
  block->dirty = 1;  // a dirty block stays where it is
  block->MoveBy(&page.dc.dc, &page.list, POINT{0, 7});
  // Still one shift of 7, not 14: MoveBy returns before touching the bounds of a dirty block.
  EXPECT_EQ(block->bounds.top, bounds.top + 7);
  block->dirty = 0;
}

TEST(BlockDraw, TextHighlightsInvertTheirStretch) {
  TestFontDC dc;
  ViewBlockList list{POINT{0, 0}};
  ViewBlock block(&list, POINT{0, 0});
  ViewItemText item(&block, POINT{0, 0}, nullptr, -1);
  item.SetRect({10, 0, 110, 16});
  item.leftSlack = 4;
  item.rightSlack = 6;
  const RECT clip{0, 0, 400, 400};
  // The item spans 10 to 110; slack of 4 and 6 leaves 14 to 104 to highlight. A caret at 50 or 30
  // replaces the end it stands for.
  struct Case {
    int kind;
    int from, to;
  } cases[] = {{0, 14, 104}, {1, 50, 104}, {2, 14, 50}, {3, 30, 50}};
  for (const Case& c : cases) {
    // Back to white before each case, since inverting pixels left over from the previous one would
    // turn them white again.
    dc.dc.FillSolidRectLogical({0, 0, 200, 20}, RGB(255, 255, 255));
    const RECT caretA{c.kind == 3 ? 30 : 50, 0, c.kind == 3 ? 30 : 50, 16};
    const RECT caretB{50, 0, 50, 16};
    if (c.kind == 0) item.HighlightAll(&dc.dc, &clip, 0);
    if (c.kind == 1) item.HighlightFrom(&dc.dc, &caretA, &clip, 0);
    if (c.kind == 2) item.HighlightTo(&dc.dc, &caretB, &clip, 0);
    if (c.kind == 3) item.HighlightBetween(&dc.dc, &caretA, &caretB, &clip, 0);
    // Tests the pixels on both sides of each end. For 14 to 104, pixels 14 and 103 are black while
    // 13 and 104 stay white, so the right end is exclusive.
    for (int x : {c.from - 1, c.from, c.to - 1, c.to}) {
      const bool inside = x >= c.from && x < c.to;
      EXPECT_EQ(GetPixel(dc.dc.m_hDC, x, 8), inside ? RGB(0, 0, 0) : RGB(255, 255, 255))
          << "case " << c.kind << " x " << x;
    }
  }
}

}  // namespace
