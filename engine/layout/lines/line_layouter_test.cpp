/*
 * Builds small run trees in a LinePage, lays them out at chosen widths and checks the resulting
 * items, blocks and boxes against positions worked out by hand. The numbers rest on the metrics of
 * the test support: plain text is 8 px a character and 16 px a line, and the float image is 40 px
 * wide. Most tests fill the tree first, call Layout, and then read the items in order. Others
 * drive the block list or the creator walk directly, where they need a view of their own, an edit
 * between two layouts, or a particular scan state.
 */
#include "engine/layout/lines/line_layouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/layout/items/view_item_list.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/view_item_markers.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Returns the first item that starts at the run. A run wrapped over several lines has more items
// than this one, and text whose item starts at an enclosing element is not found by its own run,
// so callers must be ready for null.
ViewItem* ItemOf(const LinePage& page, ::Run* run) {
  for (ViewItem* item : page.Items())
    if (item->run == run) return item;
  return nullptr;
}

TEST(CreatorWalk, BlankTextMakesNoItemUnlessSpaceCounts) {
  LinePage page;
  ::Run* blank = page.Text(page.body, u"   ");
  ::Run* word = page.Text(page.body, u"aaa");
  // The three walks share this state, so the scan position is put back to the start of the blank
  // before each one.
  CreatorScanState state;
  state.resolver = &page.resolver;
  state.listStart = page.body;
  RunPos end{page.body, kOffsetAfter};
  state.scanPos = {blank, 0};
  ASSERT_TRUE(RunCreatorWalk(state, end));
  EXPECT_EQ(state.stopRun, word) << "at a line start";
  state.scanPos = {blank, 0};
  state.preserveSpace = 1;
  ASSERT_TRUE(RunCreatorWalk(state, end));
  EXPECT_EQ(state.stopRun, blank) << "white space preserved";
  // Cleared again so that the third walk stops at the blank because of spaceState alone.
  state.preserveSpace = 0;
  state.scanPos = {blank, 0};
  state.spaceState = 1;
  ASSERT_TRUE(RunCreatorWalk(state, end));
  EXPECT_EQ(state.stopRun, blank) << "after content a space counts";
}

// A cell holding a blank only: its one line finds no run to stand on. A
// cell's list stops there quietly, in the state the error would leave.
TEST(LineLayouter, AListThatStopsAtALinelessLineEndsWhereTheErrorWould) {
  struct CellPage : LinePage {
    ::Run* cell = Element(Element(Element(Element(body, TAG_TABLE), TAG_TBODY), TAG_TR), TAG_TD);
    // The list covers just the inside of the cell, so the table elements around it lie outside its
    // range.
    void SetUp() { SetUpList(200, 3, RunPos{cell, kOffsetInsideStart}, RunPos{cell, kOffsetInsideEnd}); }
    // Gathers the state to compare as plain values. A list without blocks gets -1 for the block's
    // fields, so nothing is read through a null block.
    auto State() const {
      const ViewBlock* block = list.BlockCount() ? list.Block(0) : nullptr;
      return std::tuple(list.BlockCount(), list.height, list.complete, list.cursor, block ? block->laidOut : -1,
                        block ? block->dirty : -1, block ? block->ItemCount() : -1);
    }
  };
  CellPage thrown;
  thrown.Text(thrown.cell, u" ");
  thrown.SetUp();
  EXPECT_THROW(thrown.list.LayoutAll(&thrown.dc.dc), LayoutPaginationError);

  CellPage quiet;
  quiet.Text(quiet.cell, u" ");
  quiet.SetUp();
  // False reports the stop that LayoutAll, on the same content, reports by throwing.
  EXPECT_FALSE(quiet.list.LayoutAllUntilLineless(&quiet.dc.dc));
  EXPECT_EQ(quiet.State(), thrown.State());
  // Only that call stops quietly: laid out again the usual way, the list
  // raises the error.
  quiet.list.InvalidateAll();
  EXPECT_THROW(quiet.list.LayoutAll(&quiet.dc.dc), LayoutPaginationError);

  // The counterpart with real text: a line that finds its run lets the call finish and return
  // true. Both words need 7 * 8 = 56 px of the 200, so one item holds them.
  CellPage words;
  words.Text(words.cell, u"one two");
  words.SetUp();
  EXPECT_TRUE(words.list.LayoutAllUntilLineless(&words.dc.dc));
  EXPECT_EQ(words.list.complete, 1);
  EXPECT_EQ(words.list.Block(0)->ItemCount(), 1);
}

TEST(LineLayouter, BlankTextBetweenBlocksAndInPre) {
  LinePage page;
  page.Text(page.Element(page.body, TAG_P), u"aaa");
  page.Text(page.body, u"  \n  ");
  ::Run* second = page.Element(page.body, TAG_P);
  page.Text(second, u"bbb");
  ::Run* pre = page.Element(page.body, TAG_PRE);
  ::Run* preText = page.Text(pre, u"ab\n   ");
  page.Layout(400);
  auto items = page.Items();
  // The paragraphs, the two lines of the PRE, and the end of BODY.
  ASSERT_EQ(items.size(), 5u);
  // Items name the run they start at, here the second P itself and not the text inside it.
  EXPECT_EQ(items[1]->run, second) << "no item for the blank text between the paragraphs";
  EXPECT_EQ(items[3]->start, (RunPos{preText, 3})) << "blanks after a preformatted break make an item";
  // Lines are counted on through the block: aaa is 0, bbb 1, ab 2 and the blanks 3.
  EXPECT_EQ(items[3]->line, 3);
  EXPECT_EQ(items[4]->run, page.body);
}

TEST(LineLayouter, FloatBeforeFlowContentIsPlacedAndTheLineRestartsBesideIt) {
  Registered floats(kItemFloatBox, &FloatImage::Make);
  LinePage page;
  ::Run* img = page.tree.EmptyTag(page.body, TAG_IMG);
  img->SetAttribute(ATTR_ALIGN, u"left", nullptr);
  ::Run* text = page.Text(page.body, u"aaa bbb");
  page.Layout(200);
  ViewItem* f = ItemOf(page, img);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->placement, kPlacementFloatLeft);
  EXPECT_EQ(f->rect.left, 0);
  EXPECT_EQ(f->rect.top, 0);
  ViewItem* last = page.Items().back();
  EXPECT_EQ(last->end, (RunPos{page.body, kOffsetAfter}));
  EXPECT_EQ(last->line, 0);
  EXPECT_EQ(last->rect.left, 40) << "the text starts beside the float";
  (void)text;
}

TEST(LineLayouter, AFloatOnTheLastLineOfABlockFarDownThePageReachesIntoTheNextBlock) {
  Registered floats(kItemFloatBox, &FloatImage::Make);
  LinePage page;
  std::vector<::Run*> lines;
  for (int line = 0; line < 80; ++line) {
    if (line == 59) page.tree.EmptyTag(page.body, TAG_IMG)->SetAttribute(ATTR_ALIGN, u"left", nullptr);
    lines.push_back(page.Text(page.body, u"x"));
    page.tree.EmptyTag(page.body, TAG_BR);
  }
  // The second pass lays the same page out again and must arrive at the same indents.
  for (int pass = 0; pass < 2; ++pass) {
    page.Layout(200);
    ASSERT_GE(page.list.BlockCount(), 8);
    for (int line : {58, 59, 60, 61}) {
      ViewItem* item = ItemOf(page, lines[static_cast<size_t>(line)]);
      ASSERT_NE(item, nullptr) << line;
      EXPECT_EQ(item->rect.left, line == 59 || line == 60 ? 40 : 0) << "pass " << pass << ", line " << line;
    }
    EXPECT_EQ(ItemOf(page, lines[60])->parent, page.list.Block(6)) << "the first line of the next block";
  }
}

TEST(LineLayouter, EmptyLineBeforeDivCollapses) {
  for (bool div : {true, false}) {
    LinePage page;
    page.Text(page.body, u"aaa");
    page.tree.EmptyTag(page.body, TAG_BR);
    ::Run* second = page.tree.EmptyTag(page.body, TAG_BR);
    if (div)
      page.Text(page.Element(page.body, TAG_DIV), u"x");
    else
      page.Text(page.body, u"x");
    page.Layout(400);
    ViewItem* empty = ItemOf(page, second);
    ASSERT_NE(empty, nullptr);
    // The collapsed line keeps its number; only its height goes.
    EXPECT_EQ(empty->line, 1);
    EXPECT_EQ(empty->rect.bottom - empty->rect.top, div ? 0 : 16) << (div ? "before a DIV" : "before text");
  }
}

// The view waiting for a run's item gets the first one made for it, once.
TEST(LineLayouter, TheViewWaitingForARunIsHandedItsItem) {
  LinePage page;
  page.Text(page.body, u"aaa");
  page.tree.EmptyTag(page.body, TAG_BR);
  ::Run* second = page.tree.EmptyTag(page.body, TAG_BR);
  page.Text(page.body, u"bbb");
  // Set before the layout, because the item is handed over while the lines are being made.
  page.view.pendingFocusRun = second;
  page.Layout(400);
  ASSERT_NE(page.view.focusItem, nullptr);
  EXPECT_EQ(page.view.focusItem, ItemOf(page, second));
  EXPECT_EQ(page.view.pendingFocusRun, nullptr);
}

// A view that paints, shows empty lines as asked and has its selection on
// a run.
class EmptyLinesView : public RecordingView, public ViewPaintHost {
 public:
  // One object is both the view and its paint host, so the settings below answer through either
  // interface.
  ViewPaintHost* PaintHost() override { return this; }
  ViewSelection* GetSelection() override { return &selection; }
  RECT GetVisibleArea() override { return RECT{0, 0, 400, 300}; }
  bool ShowsEmptyLines() override { return showEmptyLines; }
  ViewSelection selection;
  bool showEmptyLines = false;
};

// The empty line before a DIV takes no height, except the one the caret
// stands on while the view shows empty lines.
TEST(LineLayouter, TheEmptyLineHoldingTheCaretKeepsItsHeightWhileEmptyLinesShow) {
  struct Case {
    // The empty line keeps 16 px only when all four conditions hold: empty lines show, the caret's
    // anchor is on the line, no object is selected, and the selection does not have both ends set.
    // The second case meets them all; each of the others breaks exactly one.
    bool show, onTheLine, object, bothEnds;
    int height;
  } cases[] = {
      {false, true, false, false, 0}, {true, true, false, false, 16}, {true, false, false, false, 0},
      {true, true, true, false, 0},   {true, true, false, true, 0},
  };
  for (const Case& c : cases) {
    LinePage page;
    page.Text(page.body, u"aaa");
    page.tree.EmptyTag(page.body, TAG_BR);
    ::Run* second = page.tree.EmptyTag(page.body, TAG_BR);
    page.Text(page.Element(page.body, TAG_DIV), u"x");
    EmptyLinesView view;
    view.showEmptyLines = c.show;
    view.selection.anchorRun = c.onTheLine ? second : nullptr;
    view.selection.objectSelection = c.object;
    view.selection.startSet = view.selection.endSet = c.bothEnds;
    // The list is set up by hand here because its parameters must name this view. The layouter and
    // resolver are still the page's, and the range runs from before BODY to after it.
    ViewBlockList list{POINT{0, 0}};
    LayoutParams p;
    p.width = 400;
    p.viewHeight = 300;
    p.resolver = &page.resolver;
    p.start.Set(page.body, kOffsetBefore);
    p.end.Set(page.body, kOffsetAfter);
    p.view = &view;
    list.SetBlockLayouter(&page.layouter);
    list.SetLayoutParams(p);
    list.LayoutAll(&page.dc.dc);
    // Searches the blocks of the local list; ItemOf would look in the page's own list, which is
    // not laid out here.
    ViewItem* empty = nullptr;
    for (ViewBlock* b : list.blocks)
      for (ViewItem* i : b->items)
        if (i->run == second) empty = i;
    ASSERT_NE(empty, nullptr) << (&c - cases);
    EXPECT_EQ(empty->rect.bottom - empty->rect.top, c.height) << (&c - cases);
    // Detaches the view before the list is destroyed at the end of the pass, so its teardown finds
    // no view to call.
    list.view = nullptr;
  }
}

TEST(LineLayouter, TableWithoutAlignAfterContentStartsTheNextLine) {
  Registered tables(kItemTable, &Table::Make);
  LinePage page;
  page.Text(page.body, u"aaa");
  ::Run* table = page.Element(page.body, TAG_TABLE);
  page.Text(page.Element(table, TAG_TD), u"cell");
  page.Text(page.body, u"after");
  page.Layout(400);
  ViewItem* t = ItemOf(page, table);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->line, 1);
  EXPECT_EQ(t->rect.top, 16);
  EXPECT_EQ(t->rect.left, 0);
  // The block closes after two lines instead of ten, and the text after the table opens the second
  // block.
  EXPECT_EQ(page.list.Block(0)->items.back(), t) << "the block ends after the line that holds the table";
  EXPECT_EQ(page.list.BlockCount(), 2);
}

TEST(LineLayouter, ItemThatDoesNotFitAfterContentIsMadeAgainOnTheNextLine) {
  Registered images(kItemGraphic, &InlineImage::Make);
  LinePage page;
  page.Text(page.body, u"aaa ");
  ::Run* img = page.tree.EmptyTag(page.body, TAG_IMG);
  // Twenty characters take 160 px. With the 32 px of "aaa " alone they would fit into 200; the
  // image between them is what pushes the word to the next line.
  page.Text(page.body, u"abcdefghijklmnopqrst");
  page.Layout(200);
  auto items = page.Items();
  ASSERT_EQ(items.size(), 3u);
  auto* w = static_cast<ViewItemText*>(items.back());
  // The item made again starts right after the image, where the break fell, and not at offset 0 of
  // the text.
  EXPECT_EQ(w->start, (RunPos{img, kOffsetAfter}));
  EXPECT_EQ(w->line, 1);
  EXPECT_EQ(w->rect.left, 0);
  // rightSlack is the part of the rectangle beyond the text, so taking it off leaves the 160 px of
  // the glyphs.
  EXPECT_EQ(w->rect.right - w->rightSlack, 160);
  for (ViewItem* item : items) EXPECT_TRUE(item->line == 0 || item == w);
}

TEST(LineLayouter, LinesFollowOneAnotherAndBlocksHoldTenLines) {
  LinePage page;
  std::u16string text;
  for (int i = 0; i < 60; ++i) text += u"word ";
  page.Text(page.body, text);
  page.Layout(100);  // 100 px hold two words and their spaces: 30 lines
  ASSERT_TRUE(page.list.complete);
  // Thirty lines at ten a block.
  EXPECT_EQ(page.list.BlockCount(), 3);
  EXPECT_EQ(page.list.height, 30 * 16);
  int top = 0;
  for (ViewItem* item : page.Items()) {
    RECT r;
    // Absolute rectangles put items of different blocks on one scale. With one item a line the
    // tops must run 0, 16, 32 and so on to 464, without a gap or overlap at 160 and 320, where a
    // new block begins.
    item->GetAbsoluteRect(&r);
    EXPECT_EQ(r.top, top);
    top += 16;
  }
}

}  // namespace

namespace {

TEST(LineLayouter, WrappedWordStartsTheNextLine) {
  LinePage page;
  ::Run* text = page.Text(page.body, u"aaa bbb");
  // The width is exactly that of "aaa". The blank after it needs no room: it stays with the first
  // line, whose item ends at offset 4, and bbb starts the next line without it.
  page.Layout(24);
  auto items = page.Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->end, (RunPos{text, 4}));
  EXPECT_EQ(items[1]->start, (RunPos{text, 4}));
  EXPECT_EQ(items[1]->line, 1);
  EXPECT_EQ(items[1]->rect.top, 16);
  EXPECT_EQ(page.list.height, 32);
}

TEST(LineLayouter, WidestMeasureDoesNotWrap) {
  LinePage page;
  page.Text(page.body, u"aaa bbb ccc");
  // The second argument selects the layout that measures the widest line. At 24 px the usual one
  // would wrap after each word; here all eleven characters stay on one line, 11 * 8 = 88 px.
  page.Layout(24, 1);
  auto items = page.Items();
  ASSERT_EQ(items.size(), 1u);
  auto* t = static_cast<ViewItemText*>(items[0]);
  EXPECT_EQ(t->rect.right - t->rightSlack, 88) << "the item grew to hold every word";
  EXPECT_GT(t->rect.right, 24);
  EXPECT_EQ(page.list.height, 16);
}

}  // namespace

namespace {

// Item rectangles and ends of a laid-out list, for comparing two layouts.
std::vector<std::pair<RECT, RunPos>> Shape(const LinePage& page) {
  std::vector<std::pair<RECT, RunPos>> shape;
  for (ViewItem* item : page.Items()) {
    RECT r;
    // Absolute positions keep the comparison free of how the lines are divided among blocks.
    item->GetAbsoluteRect(&r);
    shape.emplace_back(r, item->end);
  }
  return shape;
}

TEST(LineLayouter, EditRelaysOutToTheSameShapeAsAFreshLayout) {
  LinePage page;
  std::vector<::Run*> texts;
  for (int i = 0; i < 40; ++i) texts.push_back(page.Text(page.Element(page.body, TAG_P), u"one two three four"));
  page.Layout(80);  // two lines a paragraph
  // Each paragraph breaks into "one two" and "three four", the latter filling the 80 px exactly.
  // In all 1280 px of lines and 741 px of gaps make 2021.
  ASSERT_EQ(page.list.height, 40 * 2 * 16 + 39 * 19)
      << "paragraphs 19 px apart, none above the first or after the last";
  // The 15th paragraph gets longer by a line.
  texts[14]->InsertText(0, u"zero zero ", 10);
  RunPos range[2] = {{texts[14], 0}, {texts[14], kOffsetAfter}};
  ViewItemRangeMatch match;
  // MapRange fills match, which InvalidateRange then needs, so the two calls must stay in this
  // order and come after the edit.
  page.list.MapRange(range, match);
  page.list.InvalidateRange(range, match, 1);
  // Starts with no height; each LayoutNextBlock call gets the same rectangle while the loop runs
  // until the list is complete again.
  RECT invalid{0, 0, 80, 0};
  while (!page.list.complete) page.list.LayoutNextBlock(&page.dc.dc, 0, &invalid, 0);
  // Shape and height are taken as copies before the second page is built. With its third line the
  // edited paragraph brings the height to 2037.
  const auto edited = Shape(page);
  const int height = page.list.height;

  LinePage fresh;
  for (int i = 0; i < 40; ++i)
    fresh.Text(fresh.Element(fresh.body, TAG_P), i == 14 ? u"zero zero one two three four" : u"one two three four");
  fresh.Layout(80);
  EXPECT_EQ(height, fresh.list.height);
  const auto expected = Shape(fresh);
  // Must stop the test on a mismatch, since the loop below indexes both vectors with one counter.
  ASSERT_EQ(edited.size(), expected.size());
  for (size_t i = 0; i < edited.size(); ++i) {
    EXPECT_EQ(edited[i].first.top, expected[i].first.top) << i;
    EXPECT_EQ(edited[i].first.left, expected[i].first.left) << i;
    EXPECT_EQ(edited[i].first.right, expected[i].first.right) << i;
  }
}

}  // namespace

namespace {

TEST(LineLayouter, ContentAfterAMissingMarkerClassStillLaysOut) {
  LinePage page;
  // Takes the list marker class out of the shared registry for this test only. The destructor
  // registers it again even when an assertion leaves the test early; otherwise later tests would
  // run without markers.
  struct Missing {
    Missing() { ViewItemRegistry::Instance().Unregister(kItemList); }
    ~Missing() { RegisterListItemClass(); }
  } missing;
  ::Run* ul = page.Element(page.body, TAG_UL);
  ::Run* first = page.Text(page.Element(ul, TAG_LI), u"aaa");
  ::Run* second = page.Text(page.Element(ul, TAG_LI), u"bbb");
  page.Layout(400);
  int texts = 0;
  for (ViewItem* item : page.Items()) {
    // The cast has no type check: it relies on this page yielding text items only, which holds
    // while the marker class is unregistered.
    auto* t = static_cast<ViewItemText*>(item);
    if (!t->empty) {
      ++texts;
      // Each text's item must end after its own LI, so neither runs on into the other.
      EXPECT_TRUE(t->end == (RunPos{first->GetParent(), kOffsetAfter}) ||
                  t->end == (RunPos{second->GetParent(), kOffsetAfter}));
    }
  }
  EXPECT_EQ(texts, 2) << "each list item's text is laid out on its own line";
  // A lower bound of two 16 px lines, as the empty items skipped above may add to the height.
  EXPECT_GE(page.list.height, 32);
}

}  // namespace

namespace {

TEST(LineLayouter, BlockBoxesSpaceAndIndentTheirLines) {
  LinePage page;
  page.Text(page.Element(page.body, TAG_P), u"one");
  page.Text(page.Element(page.body, TAG_H1), u"two");
  page.Text(page.Element(page.body, TAG_BLOCKQUOTE), u"three");
  page.Text(page.body, u"four");
  page.Layout(300);
  const std::vector<ViewItem*> items = page.Items();
  ASSERT_EQ(items.size(), 4u) << "one line each";
  // The heading's line height differs from that of plain text, so it is read from the layout and
  // the expected tops are built on it.
  const int h1Height = items[1]->rect.bottom - items[1]->rect.top;
  struct Case {
    int top;
    int left;
    int right;
  } cases[] = {
      {0, 0, 300},                                  // no margin above the page's first block
      {16 + 19, 0, 300},                            // 19 below and 19 above collapse to one gap
      {16 + 19 + h1Height + 19, 42, 258},           // the quote is indented on both sides
      {16 + 19 + h1Height + 19 + 16 + 19, 0, 300},  // its bottom margin stays before text
  };
  for (size_t i = 0; i < items.size(); ++i) {
    RECT r;
    items[i]->GetAbsoluteRect(&r);
    EXPECT_EQ(r.top, cases[i].top) << i;
    EXPECT_EQ(r.left, cases[i].left) << i;
    // The quote's margins of 42 px on each side leave it 42 to 300 - 42 = 258; the others span the
    // full width.
    EXPECT_EQ(r.right, cases[i].right) << i;
  }
  const ViewItemBox* root = page.list.RootBox();
  ASSERT_EQ(root->Children().size(), 4u) << "three boxes and the text after them";
  // baseKind 1 marks a box, as opposed to an item standing directly in the root.
  EXPECT_EQ(root->Children()[0]->baseKind, 1) << "the first line's item moved into its paragraph's box";
  EXPECT_EQ(items[0]->box, root->Children()[0]);
  EXPECT_EQ(items[2]->box, root->Children()[2]);
  // The last text adds its 16 px and nothing more: 16 + 19 + h1Height + 19 + 16 + 19 + 16.
  EXPECT_EQ(page.list.height, cases[3].top + 16) << "no margin below the page's last content";
}

TEST(LineLayouter, BoxesWidenToContentThatDoesNotWrap) {
  LinePage page;
  page.Text(page.body, u"x");
  ::Run* quote = page.Element(page.body, TAG_BLOCKQUOTE);
  page.Text(quote, u"aaa bbb ccc");
  page.Layout(100, 1);  // 16 px for the words between margins of 42
  const ViewItemBox* box = nullptr;
  // The text x is also a child of the root but no box, so baseKind has to be checked before the
  // cast.
  for (const ViewItemBase* child : page.list.RootBox()->Children())
    if (child->baseKind == 1) box = static_cast<const ViewItemBox*>(child);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->run, quote);
  EXPECT_EQ(box->rect.left, 42);
  EXPECT_GE(box->rect.right, 42 + 88) << "the box holds its widest line, not the 16 px it was given";
  EXPECT_LE(box->rect.right, 42 + 88 + 8) << "at most a trailing blank more";
}

}  // namespace

// What a block's last line leaves free for the alignment of what follows,
// and how far the block reaches: text leaves its gap and reaches its last
// glyph; a rule reaches two pixels past its span, its shade.
TEST(LineLayouter, LastLineSlackAndOverflowByTheLineEnd) {
  {
    LinePage page;
    page.Text(page.body, u"abc");
    page.Layout(400);
    ASSERT_FALSE(page.list.blocks.empty());
    // Three characters take 24 px and leave 376 of the 400.
    EXPECT_EQ(page.list.blocks[0]->lastLineSlack, 400 - 24);
    EXPECT_EQ(page.list.blocks[0]->overflowRight, 24);
  }
  {
    LinePage page;
    ::Run* hr = page.tree.EmptyTag(page.body, TAG_HR);
    hr->SetAttribute(ATTR_WIDTH, u"100", nullptr);
    page.Layout(400);
    // Casting a null item gives null, so the check below still works; the type is asserted before
    // any field of the rule is read.
    auto* rule = static_cast<ViewItemRule*>(ItemOf(page, hr));
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->type, kItemRule);
    ASSERT_FALSE(page.list.blocks.empty());
    // ruleRect is measured from the item's own left edge, so that edge is added to get a position
    // in the block. Reading both from the item keeps the check independent of where the 100 px
    // rule is placed.
    EXPECT_EQ(page.list.blocks[0]->overflowRight, rule->rect.left + rule->ruleRect.right + 2);
    EXPECT_LT(page.list.blocks[0]->overflowRight, 400);
  }
}

namespace {

// Lines under the same ancestors take each their own alignment: what the
// walk up found for one line's ancestors serves the next only as far as
// they share it.
TEST(LineLayouter, LinesUnderTheSameAncestorsTakeTheirOwnAlignment) {
  LinePage page;
  ::Run* div = page.Element(page.body, TAG_DIV);
  div->SetAttribute(ATTR_ALIGN, u"right", nullptr);
  struct Case {
    const char16_t* align;  // the paragraph's; null for none
    int want;
  };
  // The values wanted are 1 for left, 2 for right and 3 for center. Paragraphs without ALIGN stand
  // between those that have one and must fall back to the DIV's 2 each time, so an alignment
  // carried over from the previous line would show.
  const Case cases[] = {{nullptr, 2}, {u"center", 3}, {nullptr, 2}, {u"left", 1}, {nullptr, 2}};
  std::vector<::Run*> texts;
  for (const Case& c : cases) {
    ::Run* p = page.Element(div, TAG_P);
    if (c.align) p->SetAttribute(ATTR_ALIGN, c.align, nullptr);
    texts.push_back(page.Text(p, u"words"));
  }
  ::Run* center = page.Element(page.body, TAG_CENTER);
  ::Run* th = page.Element(center, TAG_TH);
  ::Run* inCell = page.Text(page.Element(th, TAG_P), u"cell");
  page.Layout(400);
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto items = page.Items();
    // Offset 2 lies inside the word, away from its ends, where two neighbouring items could both
    // claim the position.
    const RunPos inText{texts[i], 2};
    const auto item = std::find_if(items.begin(), items.end(), [&](ViewItem* it) {
      return it->type == kItemText && it->ContainsPosition(&inText, 0);
    });
    ASSERT_NE(item, items.end()) << i;
    EXPECT_EQ((*item)->align, cases[i].want) << i;
    // Asks the list directly after the layout, when nothing found for a neighbouring line is at
    // hand to help.
    EXPECT_EQ(page.list.GetAlignment(texts[i]), cases[i].want) << "the same outside a layout";
  }
  // The paragraph in the cell has no ALIGN of its own, so its 3 comes from the elements above it.
  EXPECT_EQ(page.list.GetAlignment(inCell), 3);
}

}  // namespace
