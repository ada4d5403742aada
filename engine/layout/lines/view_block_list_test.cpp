/*
 * Tests how a block list lays out, finds, walks and invalidates its items. LaidOutPage builds a
 * page whose items are 16 pixels high and stand ten to a block, so block b starts at y = 160 * b
 * and line n is item n % 10 of block n / 10; the expected numbers follow from that. An edit test
 * changes a run's text, calls Edited to mark blocks dirty, then RelayOut, which steps the layout
 * to its end and counts the layouter's calls. Other tests set dirty flags by hand to reach states
 * directly.
 */
#include "engine/layout/lines/view_block_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/layout/lines/layout_test_support.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"

namespace {

// A page of `lines` text runs in one BODY, laid out ten lines per block on the
// test font at 400 pixels.
struct LaidOutPage {
  TestItemRegistration registration;
  TestTree tree;
  ::Run* body;
  std::vector<::Run*> texts;
  RecordingView view;
  OneRunPerLineLayouter layouter;
  TestFontDC dc;
  // Declared last and so destroyed first, while the view, layouter and tree it works with still
  // exist.
  ViewBlockList list{POINT{0, 0}};

  explicit LaidOutPage(int lines) {
    body = tree.Element(tree.Top(), TAG_BODY);
    for (int i = 0; i < lines; ++i) {
      std::u16string text = u"line ";
      for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
      texts.push_back(tree.Text(body, text));
    }
    LayoutParams p;
    p.width = 400;
    p.viewHeight = 300;
    // From before BODY to after it, so the layout takes in all the text runs, and a page of 0
    // lines still has a valid range.
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    p.view = &view;
    p.ownerFlag = 1;
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
    list.LayoutAll(&dc.dc);
  }
  // With its view taken away, the list has none to notify when it is destroyed.
  ~LaidOutPage() { list.view = nullptr; }

  // Maps the text run's whole stretch and marks the blocks it touches dirty.
  void Edited(::Run* text) {
    RunPos range[2];
    range[0].Set(text, 0);
    range[1].Set(text, kOffsetAfter);
    ViewItemRangeMatch match;
    list.MapRange(range, match);
    list.InvalidateRange(range, match, 1);
  }
  // The layouter's counter runs on from the first layout, so the difference is returned. A list
  // that is already complete takes no step and gives 0.
  int RelayOut() {
    int before = layouter.calls;
    RECT invalid{0, 0, 400, 0};
    while (!list.complete) list.LayoutNextBlock(&dc.dc, 0, &invalid, 0);
    return layouter.calls - before;
  }
};

TEST(ViewBlockList, FirstLayoutFillsBlocksOfTenLines) {
  LaidOutPage page(50);
  EXPECT_EQ(page.list.BlockCount(), 5);
  // One layouter call fills one block, which lets the later tests read the number of calls as the
  // number of blocks laid out.
  EXPECT_EQ(page.layouter.calls, 5);
  EXPECT_EQ(page.list.complete, 1);
  EXPECT_EQ(page.list.height, 50 * 16);
  for (int b = 0; b < 5; ++b) {
    ViewBlock* block = page.list.Block(b);
    EXPECT_EQ(block->ItemCount(), 10);
    EXPECT_EQ(block->bounds.top, b * 160);
    EXPECT_EQ(block->y, b * 160);
    EXPECT_EQ(block->dirty, 0);
  }

  LaidOutPage small(3);
  EXPECT_EQ(small.list.BlockCount(), 1);
  EXPECT_EQ(small.layouter.calls, 1) << "a page that fits one block is done after one step";
  EXPECT_EQ(small.list.Block(0)->bounds.top, 0);
}

TEST(ViewBlockList, AnEditInTheMiddleRelaysOnlyTheTouchedBlockAndMovesTheRest) {
  LaidOutPage page(50);
  ViewItem* kept = page.list.Block(3)->items[4];
  RECT keptBefore;
  kept->GetAbsoluteRect(&keptBefore);

  // Line 25 (block 2, item 5) becomes two text lines.
  page.texts[25]->InsertText(3, u"\nmore", 5);
  // Comes after the text change and before the layout: marking the block dirty also clears the
  // list's complete flag, without which RelayOut would do nothing.
  page.Edited(page.texts[25]);
  EXPECT_EQ(page.list.Block(2)->dirty, 1);
  EXPECT_EQ(page.list.Block(1)->dirty, 0);
  EXPECT_EQ(page.list.Block(3)->dirty, 0);
  EXPECT_EQ(page.list.complete, 0);
  // The cursor rests on the last clean block ahead of the change, so the next step lays out block
  // 2.
  EXPECT_EQ(page.list.cursor, 1);
  ASSERT_FALSE(page.view.invalidated.empty());
  EXPECT_EQ(page.view.invalidated[0].top, 320) << "the area of change is the touched block";

  EXPECT_EQ(page.RelayOut(), 1);
  EXPECT_EQ(page.list.BlockCount(), 5);
  EXPECT_EQ(page.list.Block(3)->items[4], kept) << "clean blocks keep their items";
  RECT keptAfter;
  kept->GetAbsoluteRect(&keptAfter);
  EXPECT_EQ(keptAfter.top, keptBefore.top + 16) << "and only move by the height difference";
  // One more text line of 16 pixels in block 2 moves block 4 from 640 to 656 and raises the list's
  // height from 800 to 816.
  EXPECT_EQ(page.list.Block(4)->bounds.top, 4 * 160 + 16);
  EXPECT_EQ(page.list.height, 50 * 16 + 16);
}

TEST(ViewBlockList, ALastLineWithMoreRoomThanBeforeRelaysTheBlockOnceMore) {
  LaidOutPage page(50);
  // Line 29 ends block 2; making it shorter leaves more room on that line, so
  // content of the next block might now fit: the resync block is marked dirty
  // and block 2 is laid out once more with a later resync point.
  page.texts[29]->DeleteText(0, 5);
  page.Edited(page.texts[29]);
  EXPECT_EQ(page.list.Block(3)->dirty, 1) << "an edit of a block's last item reaches into the next block";

  LaidOutPage again(50);
  again.texts[25]->DeleteText(0, 3);  // not the last line: slack of block 2 unchanged
  again.Edited(again.texts[25]);
  EXPECT_EQ(again.RelayOut(), 1);

  // Edit the last line of block 2 but keep block 3 clean by marking block 2
  // alone, as an edit inside the block does.
  LaidOutPage grow(50);
  grow.texts[29]->DeleteText(0, 5);
  RunPos range[2];
  range[0].Set(grow.texts[25], 0);
  range[1].Set(grow.texts[25], kOffsetAfter);
  ViewItemRangeMatch match;
  grow.list.MapRange(range, match);
  grow.list.InvalidateRange(range, match, 0);
  ASSERT_EQ(grow.list.Block(3)->dirty, 0);
  int calls = grow.RelayOut();
  EXPECT_EQ(calls, 3) << "block 2 twice (the second time with a later resync point), then block 3";
  EXPECT_EQ(grow.list.BlockCount(), 5);
  EXPECT_EQ(grow.list.complete, 1);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(grow.list.Block(b)->dirty, 0);
}

TEST(ViewBlockList, FindBlockAtY) {
  LaidOutPage one(3);
  int below = -1;
  // The list is only 48 pixels high, yet a y far below it still answers the last block rather than
  // none.
  EXPECT_EQ(one.list.FindBlockAtY(1000, &below), 0);

  LaidOutPage page(50);
  // A block owns its top edge but not its bottom one: 159 is in block 0 and 160 in block 1. A y
  // above the list answers the first block. From 800, the list's full height, the last block is
  // answered with below set to 1.
  struct {
    int y;
    int block;
    int below;
  } cases[] = {{-5, 0, 0},  {0, 0, 0},   {159, 0, 0}, {160, 1, 0}, {335, 2, 0},
               {639, 3, 0}, {640, 4, 0}, {799, 4, 0}, {800, 4, 1}, {5000, 4, 1}};
  for (const auto& c : cases) {
    below = -1;
    EXPECT_EQ(page.list.FindBlockAtY(c.y, &below), c.block) << "y " << c.y;
    EXPECT_EQ(below, c.below) << "y " << c.y;
  }
  page.list.SetOffset(0, 100);  // view coordinates
  // With the list moved down by 100, y 260 is 160 within the list, the first row of block 1.
  EXPECT_EQ(page.list.FindBlockAtY(260, &below), 1);
}

TEST(ViewBlockList, FindItemForPosPrefersTheLaterBlockAndItem) {
  LaidOutPage page(50);
  int block = -1;
  int item = -1;
  RunPos pos;
  pos.Set(page.texts[10], 0);  // block 0 ends and block 1 starts here
  page.list.FindItemForPos(pos, &block, &item);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(item, 0);

  pos.Set(page.texts[5], 0);  // item 4 ends and item 5 starts here
  page.list.FindItemForPos(pos, &block, &item);
  EXPECT_EQ(block, 0);
  EXPECT_EQ(item, 5);

  // Offset 2 lies inside the item, so no neighbour shares the position and the choice between two
  // items does not arise.
  pos.Set(page.texts[12], 2);
  page.list.FindItemForPos(pos, &block, &item);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(item, 2);

  // The same position as in the first case. It is also the end of clean block 0, but the lookup
  // does not fall back to that block.
  page.list.Block(1)->dirty = 1;
  pos.Set(page.texts[10], 0);
  page.list.FindItemForPos(pos, &block, &item);
  EXPECT_EQ(block, -1) << "a boundary before a dirty block maps to nothing";
  EXPECT_EQ(item, -1);
  ViewItemCursor c{&page.list, 0, 0};
  page.list.Block(4)->dirty = 1;
  EXPECT_EQ(c.LastItemOfList(), nullptr) << "null while the last block is dirty";
}

TEST(ViewBlockList, FindItemForPosFindsEveryLineOfALongPageAndNoneInDirtyBlocks) {
  LaidOutPage page(1000);
  ASSERT_EQ(page.list.BlockCount(), 100);
  // Dirty blocks 3, 10, 17 and so on up to 94, and then 99, lie scattered among clean ones, so a
  // search has to cope with gaps on either side of its target.
  for (int b = 3; b < 100; b += 7) page.list.Block(b)->dirty = 1;
  page.list.Block(99)->dirty = 1;
  for (int line = 0; line < 1000; ++line) {
    const int expectedBlock = page.list.Block(line / 10)->dirty ? -1 : line / 10;
    // Starts at -2, a value the lookup does not answer, so a miss shows that -1 was really
    // written.
    int block = -2;
    int item = -2;
    page.list.FindItemForPos(RunPos{page.texts[static_cast<size_t>(line)], 2}, &block, &item);
    ASSERT_EQ(block, expectedBlock) << "line " << line;
    ASSERT_EQ(item, expectedBlock < 0 ? -1 : line % 10) << "line " << line;
  }
  int block = -2;
  int item = -2;
  page.list.FindItemForPos(RunPos{page.body, kOffsetAfter}, &block, &item);
  EXPECT_EQ(block, -1) << "past the last clean block";
}

// Each step of a layout again leaves laid-out blocks before dirty ones; at
// every step a line maps to the clean block that shows it, or to none.
TEST(ViewBlockList, FindBlockHoldingAnswersAtEveryStepOfALayoutAgain) {
  struct {
    const char* name;
    int editedLine;  // -1: the whole list laid out again
  } cases[] = {{"whole list", -1}, {"one line's blocks", 155}, {"the last line's", 299}};
  for (const auto& c : cases) {
    LaidOutPage page(300);
    if (c.editedLine < 0)
      page.list.InvalidateAll();
    else
      page.Edited(page.texts[static_cast<size_t>(c.editedLine)]);
    RECT invalid{0, 0, 400, 0};
    // The limit keeps a layout that makes no progress from looping forever; the check after the
    // loop then fails.
    for (int step = 0; step < 100; ++step) {
      for (int line = 0; line < 300; ++line) {
        ::Run* text = page.texts[static_cast<size_t>(line)];
        // The expected block comes from a plain scan of the clean blocks' items, independent of
        // the search being tested.
        int expected = -1;
        for (int b = 0; b < page.list.BlockCount() && expected < 0; ++b) {
          const ViewBlock* block = page.list.Block(b);
          if (block->dirty) continue;
          for (const ViewItem* item : block->items)
            if (item->run == text) expected = b;
        }
        ASSERT_EQ(page.list.FindBlockHolding(RunPos{text, 2}), expected)
            << c.name << ", step " << step << ", line " << line;
      }
      // Leaves only after the lines were checked, so the finished layout is tested as well as the
      // steps before it.
      if (page.list.complete) break;
      page.list.LayoutNextBlock(&page.dc.dc, 0, &invalid, 1);
    }
    EXPECT_TRUE(page.list.complete) << c.name;
  }
}

TEST(ViewItemCursor, OrderWithinOneListOnly) {
  ViewBlockList a(POINT{0, 0});
  ViewBlockList b(POINT{0, 0});
  ViewItemCursor x{&a, 1, 2};
  ViewItemCursor y{&b, 1, 2};
  // Order goes by block first and item second, so {3, 0} comes after {1, 2}.
  ViewItemCursor z{&b, 3, 0};
  EXPECT_FALSE(x.Equals(y));
  // Cursors of different lists answer false to every comparison. A false Less therefore does not
  // mean greater or equal, and code must not derive one from the other.
  EXPECT_FALSE(x.Less(z));
  EXPECT_FALSE(x.LessOrEqual(z));
  EXPECT_FALSE(x.Greater(z));
  EXPECT_FALSE(x.GreaterOrEqual(z));
  EXPECT_FALSE(z.Greater(x));
  EXPECT_TRUE(y.Less(z));
  EXPECT_TRUE(y.LessOrEqual(y));
  EXPECT_TRUE(z.GreaterOrEqual(y));
  ViewItemCursor cleared;
  cleared.Clear();
  EXPECT_FALSE(cleared.IsValid());
}

TEST(ViewItemCursor, WalksItemsAcrossBlocks) {
  LaidOutPage page(25);
  ViewItemCursor c{&page.list, 0, 9};
  EXPECT_EQ(c.Next(), page.list.Block(1)->items[0]);
  EXPECT_EQ(c.block, 1);
  EXPECT_EQ(c.Prev(), page.list.Block(0)->items[9]);
  // At the end of a block this answers null and leaves the cursor on item 9, where Next would have
  // gone on into block 1.
  EXPECT_EQ(c.NextInBlock(), nullptr);
  EXPECT_EQ(c.item, 9);
  // This moves the cursor too, which is why the Next after it finds nothing; FirstItemOfList does
  // the same at the other end.
  EXPECT_EQ(c.LastItemOfList(), page.list.Block(2)->items[4]);
  EXPECT_EQ(c.Next(), nullptr);
  EXPECT_EQ(c.FirstItemOfList(), page.list.Block(0)->items[0]);
  EXPECT_EQ(c.Prev(), nullptr);
  EXPECT_TRUE(c.IsLineStart());
  EXPECT_TRUE(c.IsLineEnd()) << "each item stands on a line of its own";

  int count = 0;
  ViewBlockIterator forward(&page.list, 0, 0);
  while (forward.Next()) ++count;
  EXPECT_EQ(count, 25);
  page.list.Block(1)->dirty = 1;
  count = 0;
  ViewBlockIterator skipping(&page.list, 0, 0);
  while (skipping.Next()) ++count;
  // The 25 lines make blocks of 10, 10 and 5 items; without the middle one 15 remain.
  EXPECT_EQ(count, 15) << "dirty blocks are skipped";
  count = 0;
  ViewBlockIterator stopping(&page.list, 1, 0);
  while (stopping.Next()) ++count;
  EXPECT_EQ(count, 10) << "or end the walk";
  count = 0;
  // The start index is one past the last block, and the walk begins with the item before it.
  ViewBlockReverseIterator backward(&page.list, 3);
  ViewItem* first = backward.Prev();
  EXPECT_EQ(first, page.list.Block(2)->items[4]);
  while (backward.Prev()) ++count;
  // Four more items of block 2 follow the first one. Dirty block 1 then ends the walk, and block 0
  // is not reached.
  EXPECT_EQ(count, 4);
}

TEST(ViewBlockList, MapRangeNeedsAViewAndFindsBothEnds) {
  LaidOutPage page(25);
  RunPos range[2];
  range[0].Set(page.texts[3], 1);
  range[1].Set(page.texts[17], 2);
  ViewItemRangeMatch match;
  page.list.MapRange(range, match);
  EXPECT_EQ(match.relation, 1);
  EXPECT_EQ(match.range.start.block, 0);
  EXPECT_EQ(match.range.start.item, 3);
  EXPECT_EQ(match.range.end.block, 1);
  EXPECT_EQ(match.range.end.item, 7);

  page.list.view = nullptr;
  // A fresh match, so that the cursors found above cannot pass for the result of this call.
  ViewItemRangeMatch noView;
  page.list.MapRange(range, noView);
  EXPECT_EQ(noView.relation, 7);
  EXPECT_FALSE(noView.range.start.IsValid());
}

TEST(ViewBlockList, DestructionTellsTheView) {
  // Outlives the inner scope so it can record the list's end. Setting the layout parameters is
  // enough to attach it; no layout is needed.
  RecordingView view;
  {
    ViewBlockList list(POINT{0, 0});
    LayoutParams p;
    p.view = &view;
    list.SetLayoutParams(p);
  }
  EXPECT_EQ(view.forgotten.size(), 1u);
}

}  // namespace

namespace {

TEST(ViewBlockList, AnEditAtABlockStartTakesInThePreviousBlockWhenItHasRoom) {
  LaidOutPage page(30);
  // Room on block 0's last line means that the changed start of block 1 might now fit there, so
  // both blocks must be laid out again.
  ASSERT_GT(page.list.Block(0)->lastLineSlack, 0);
  page.Edited(page.texts[10]);  // first item of block 1
  EXPECT_EQ(page.list.Block(0)->dirty, 1);
  EXPECT_EQ(page.list.Block(1)->dirty, 1);
  EXPECT_EQ(page.list.Block(2)->dirty, 0);
  // No clean block is left ahead of the change, so layout begins again at block 0. Block 2, the
  // first clean one after it, is the resync point.
  EXPECT_EQ(page.list.cursor, -1);
  EXPECT_EQ(page.list.resyncIndex, 2);
  EXPECT_EQ(page.RelayOut(), 2);
}

TEST(ViewBlockList, DirtyBlocksCanBeFreedAheadOfLayout) {
  LaidOutPage page(30);
  EXPECT_EQ(page.list.ReleaseDirtyBlock(1), 0) << "clean blocks keep their items";
  // The page has only three blocks; an index out of range is answered with 0, as a clean block is.
  EXPECT_EQ(page.list.ReleaseDirtyBlock(7), 0);
  page.Edited(page.texts[15]);
  EXPECT_EQ(page.list.ReleaseDirtyBlock(1), 1);
  EXPECT_EQ(page.list.Block(1)->ItemCount(), 0);
  EXPECT_EQ(page.RelayOut(), 1);
  EXPECT_EQ(page.list.Block(1)->ItemCount(), 10);
  // Freed items must also leave the root box; otherwise the ten laid out again would add to the
  // old ones and make 40.
  EXPECT_EQ(page.list.RootBox()->Children().size(), 30u) << "every item sits in the root box once";
}

class MarginResolver : public ViewStyleResolver {
 public:
  // Left 3, top 5, right 7 and bottom 12 for every run. The four differ so that a mixed-up side
  // shows in the results.
  RECT GetMargins(Run*, int) override { return {3, 5, 7, 12}; }
  int GetDisplayClass(Run* run) override { return run->tag == TAG_BODY ? 3 : 2; }
};

TEST(ViewItemCaret, ZeroHeightItemsReachUpByTheDefaultBottomMargin) {
  LaidOutPage page(3);
  MarginResolver resolver;
  // Set after the layout, so the margins do not move the items: item 1 still spans 16 to 32.
  page.list.resolver = &resolver;
  ViewItem* item = page.list.Block(0)->items[1];
  ViewItemCursor at{&page.list, 0, 1};
  RECT caret;
  RunPos pos = item->start;
  item->GetCaretRect(&caret, &at, &pos);
  EXPECT_EQ(caret.left, item->rect.left);
  EXPECT_EQ(caret.left, caret.right);
  EXPECT_EQ(caret.top, 16);
  EXPECT_EQ(caret.bottom, 32);
  pos.Set(page.texts[2], kOffsetBefore);  // the item's end
  item->GetCaretRect(&caret, &at, &pos);
  EXPECT_EQ(caret.left, item->rect.right);

  // Flattens the item to zero height at y 16. The caret then takes the bottom margin of 12 as its
  // height and spans 4 to 16.
  item->SetRect({item->rect.left, item->rect.top, item->rect.right, item->rect.top});
  pos = item->start;
  item->GetCaretRect(&caret, &at, &pos);
  EXPECT_EQ(caret.top, 16 - 12);
  EXPECT_EQ(caret.bottom, 16);
  // The resolver is declared after the page and destroyed before it, so the list must not keep the
  // pointer.
  page.list.resolver = nullptr;
}

}  // namespace

namespace {

TEST(ViewBlockList, EmptyCaretRectangle) {
  MarginResolver resolver;
  {
    // An empty BODY shows nothing: the caret stands inside its top margin.
    LaidOutPage page(0);
    page.list.resolver = &resolver;
    page.list.SetOffset(10, 20);
    RECT r;
    page.list.GetEmptyCaretRect(&r);
    EXPECT_EQ(r.left, 10 + 3);
    // The list is 400 wide and moved right by 10, so the caret rectangle runs from 13 to 403
    // between the side margins.
    EXPECT_EQ(r.right, 10 + 400 - 7);
    EXPECT_EQ(r.top, 20 + 5);
    EXPECT_EQ(r.bottom, r.top);
    EXPECT_FALSE(page.list.HasVisibleContent());
    page.list.resolver = nullptr;
  }
  LaidOutPage page(12);
  page.list.resolver = &resolver;
  EXPECT_TRUE(page.list.HasVisibleContent());
  RECT r;
  page.list.GetEmptyCaretRect(&r);
  // Twelve lines end at 192; the top margin of 5 and the bottom margin of 12 bring the caret to
  // 209.
  EXPECT_EQ(r.top, 12 * 16 + 5 + 12) << "below the block at the cursor, past the BODY's margins";
  page.list.resolver = nullptr;
}

}  // namespace

namespace {

TEST(ViewBlockList, UnmappedRangeEndsAreFoundFromTheDirtyBlocks) {
  struct {
    int startBlock;  // -1: unset
    int endBlock;
    std::vector<int> dirtyBefore;
    std::vector<int> dirtyAfter;
  } cases[] = {
      // Start set, end unset: up to the clean block before the last dirty run.
      {1, -1, {3}, {1, 2, 3}},
      // End set, start unset: from the clean block after the first dirty run.
      {-1, 3, {1}, {1, 2, 3}},
      // Neither set, one run of dirty blocks: nothing changes.
      {-1, -1, {2}, {2}},
      // Neither set, two runs: the clean blocks between them.
      {-1, -1, {0, 3}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    LaidOutPage page(50);
    for (int b : c.dirtyBefore) page.list.Block(b)->dirty = 1;
    // The flags were set by hand, without the list's own bookkeeping, so the list is marked
    // unfinished by hand too.
    page.list.complete = 0;
    ViewItemRangeMatch match;
    match.range.start.Set(&page.list, c.startBlock, c.startBlock < 0 ? -1 : 3);
    match.range.end.Set(&page.list, c.endBlock, c.endBlock < 0 ? -1 : 3);
    RunPos range[2];
    // These positions lie in block 0, yet the first three cases leave that block clean: the
    // match's cursors and the dirty flags decide which blocks are marked, not the positions.
    range[0].Set(page.texts[0], 1);
    range[1].Set(page.texts[0], 2);
    page.list.InvalidateRange(range, match, 0);
    std::vector<int> dirty;
    for (int b = 0; b < page.list.BlockCount(); ++b)
      if (page.list.Block(b)->dirty) dirty.push_back(b);
    EXPECT_EQ(dirty, c.dirtyAfter) << "case " << (&c - cases);
  }
}

// Answers a different text style at a resync point once `changed` is set.
class StyleResolver : public ViewStyleResolver {
 public:
  const ViewTextStyle* FindTextStyleAt(const RunPos& pos) override {
    // Rebuilt at every call, and the same object's address is returned each time. A caller that
    // compares styles over time has to keep a copy, since the next call overwrites what the
    // pointer shows.
    style_ = ViewTextStyle();
    if (changed && pos.run == watched) style_.CopyFrom(other);
    return &style_;
  }
  bool changed = false;
  Run* watched = nullptr;
  ViewTextStyle other;

 private:
  ViewTextStyle style_;
};

TEST(ViewBlockList, AChangedTextStyleAtTheResyncPointRelaysOnceMore) {
  LaidOutPage page(50);
  StyleResolver resolver;
  resolver.watched = page.texts[30];  // block 3 starts here
  resolver.other.bold = 1;
  page.list.resolver = &resolver;
  // The first layout ran without this resolver, so everything is laid out again to have its styles
  // on record for the later comparison.
  page.list.InvalidateAll();
  page.list.LayoutAll(&page.dc.dc);  // records the styles at the block starts
  page.Edited(page.texts[25]);
  resolver.changed = true;  // the edit changed the format that flows on
  EXPECT_EQ(page.RelayOut(), 3) << "block 2, block 2 again, block 3";
  page.list.resolver = nullptr;
}

}  // namespace
