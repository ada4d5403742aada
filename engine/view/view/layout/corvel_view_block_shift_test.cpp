// A block that changed height on a real page: the blocks below it move and
// are painted again, a table's record of its cells follows, and a table that
// cannot follow in place has its blocks laid out again rather than the page.
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/drawing/dc32.h"

namespace {

// A table that lays its dirty cell out again where it stands and comes out
// a fixed amount taller.
class InPlaceTable : public ViewItemTable {
 public:
  using ViewItemTable::ViewItemTable;
  // Has the form the item registry calls, so the view's layout creates this class wherever the
  // page holds a table.
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int indexInBox) {
    return std::make_unique<InPlaceTable>(parent, offset, box, indexInBox);
  }
  // Grows by a fixed amount whatever the cell's text needs, so a test knows in advance how far the
  // blocks below have to move. Returning true reports that the table has followed in place.
  bool RelayoutInPlace(CDC32* dc, ViewBlockList* list) override {
    ++relayouts;
    list->LayoutAll(dc);
    rect.bottom += kGrowth;
    return true;
  }
  static constexpr int kGrowth = 12;
  // Static because the layout creates the item; a test sets it to zero before the edit it wants to
  // count.
  static inline int relayouts = 0;
};

// A table that cannot follow a grown cell in place, as the base item.
class FixedTable : public ViewItemTable {
 public:
  using ViewItemTable::ViewItemTable;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int indexInBox) {
    return std::make_unique<FixedTable>(parent, offset, box, indexInBox);
  }
  // The refusal makes ShiftBlocksBelow give up moving blocks and mark the page's blocks round the
  // cell for layout instead.
  bool ReflowInPlace(CDC32*, ViewBlockList*, int) override { return false; }
};

// Puts a table class in the program's place; the program's comes back
// however the test ends.
class TableClassSwap {
 public:
  // Affects only items made from now on. A page that is already open keeps its old tables until
  // the view is rebuilt.
  explicit TableClassSwap(ViewItemMaker make) {
    ViewItemRegistry::Instance().Unregister(kItemTable);
    registered = ViewItemRegistry::Instance().Register(kItemTable, make);
  }
  // Runs also when a failed ASSERT leaves the test early, so the tests that follow get the
  // program's table again.
  ~TableClassSwap() {
    ViewItemRegistry::Instance().Unregister(kItemTable);
    RegisterTableItemClass();
  }
  // A copy would put the program's class back a second time, while the original swap might still
  // be in use.
  TableClassSwap(const TableClassSwap&) = delete;
  TableClassSwap& operator=(const TableClassSwap&) = delete;
  // A constructor cannot use ASSERT macros, so the result is kept here for the test to check.
  bool registered = false;
};

class ViewBlockShiftTest : public ViewWindowTest {
 protected:
  // Looks at the list's own blocks and not into nested lists; -1 when the item is not there.
  static int BlockOf(ViewBlockList* list, const ViewItem* wanted) {
    for (int b = 0; b < list->BlockCount(); ++b)
      for (ViewItem* item : list->Block(b)->items)
        if (item == wanted) return b;
    return -1;
  }
  // Finds tables that stand directly in the list's blocks; one nested in a cell or float is passed
  // over. Null when there is none.
  static ViewItemTable* FirstTable(ViewBlockList* list) {
    for (ViewBlock* block : list->blocks)
      for (ViewItem* item : block->items)
        if (item->type == kItemTable) return static_cast<ViewItemTable*>(item);
    return nullptr;
  }
};

TEST_F(ViewBlockShiftTest, TheBlocksBelowAGrownBlockMoveDownAndArePaintedAgain) {
  WriteLongPage("long.html", 60);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  // The layout is finished in idle time, and the test needs all blocks in place before it records
  // their bounds.
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->complete);
  ASSERT_GE(list->BlockCount(), 3);
  std::vector<RECT> bounds;
  for (ViewBlock* block : list->blocks) bounds.push_back(block->bounds);
  RECT firstItem;
  list->Block(1)->items.front()->GetAbsoluteRect(&firstItem);
  const int height = list->height;
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  // The second step undoes the first, so after -25 everything is expected back at the recorded
  // positions; moved is therefore 25 and then 0.
  for (const int delta : {25, -25}) {
    SCOPED_TRACE(delta);
    // Names block 0 of the page's own list as the one that changed. There is no box round that
    // list, so the change goes no further out.
    view->ShiftBlocksBelow(&dc, ViewItemCursor{list, 0, 0}, delta, nullptr, nullptr, 0, 0);
    const int moved = delta > 0 ? delta : 0;
    EXPECT_EQ(list->height, height + moved);
    // The changed block keeps its top and only its bottom moves; the loop below expects later
    // blocks to move whole.
    EXPECT_EQ(list->Block(0)->bounds.top, bounds[0].top);
    EXPECT_EQ(list->Block(0)->bounds.bottom, bounds[0].bottom + moved);
    for (size_t b = 1; b < bounds.size(); ++b) {
      EXPECT_EQ(list->Block(static_cast<int>(b))->bounds.top, bounds[b].top + moved) << b;
      EXPECT_EQ(list->Block(static_cast<int>(b))->bounds.bottom, bounds[b].bottom + moved) << b;
    }
    RECT item;
    // The items have to travel with their block, not just the block's bounds.
    list->Block(1)->items.front()->GetAbsoluteRect(&item);
    EXPECT_EQ(item.top, firstItem.top + moved);
    if (delta > 0) {
      RECT update;
      ASSERT_TRUE(::GetUpdateRect(view->m_hWnd, &update, FALSE));
      // The repainted area must reach up at least to the first moved block, whose top is now 25
      // lower.
      EXPECT_LE(update.top, bounds[1].top + delta);
      PumpUntilIdle();
    }
  }
  // The one rebuild comes from opening the page; neither shift may add another.
  EXPECT_EQ(view->RebuildCount(), 1);
}

TEST_F(ViewBlockShiftTest, ATablesCellRecordFollowsItsGrownCell) {
  WritePage("table.html",
            "<html><body><table border=\"1\"><tr><td>North</td><td>East</td></tr>"
            "<tr><td>South</td><td>West</td></tr></table></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  ViewItemTable* table = FirstTable(view->GetBlockList());
  ASSERT_NE(table, nullptr);
  TableGeometry* geometry = view->GetTableGeometry(table->run);
  ASSERT_NE(geometry, nullptr);
  ASSERT_EQ(geometry->RowCount(), 2);
  const RECT north = geometry->rows[0][0].rect;
  const RECT east = geometry->rows[0][1].rect;
  const RECT south = geometry->rows[1][0].rect;
  const RECT outer = geometry->outerRect;
  // Clears the paint left from opening, so the update area found later comes from the call under
  // test.
  PumpUntilIdle();
  // Row 0, column 0 grows by 12. The cell in that row gets a lower bottom, the one under it moves
  // whole, and column 1 is left alone.
  view->ShiftTableCellRects(table, 0, 0, 12);
  EXPECT_EQ(geometry->rows[0][0].rect.top, north.top);
  EXPECT_EQ(geometry->rows[0][0].rect.bottom, north.bottom + 12);
  EXPECT_EQ(geometry->rows[1][0].rect.top, south.top + 12);
  EXPECT_EQ(geometry->rows[1][0].rect.bottom, south.bottom + 12);
  EXPECT_EQ(geometry->rows[0][1].rect.bottom, east.bottom) << "another column";
  EXPECT_EQ(geometry->outerRect.bottom, outer.bottom + 12);
  RECT update;
  ASSERT_TRUE(::GetUpdateRect(view->m_hWnd, &update, FALSE));
  // The table is painted again from the top of the changed row, so the update area may not begin
  // below it.
  EXPECT_LE(update.top, north.top);
}

TEST_F(ViewBlockShiftTest, ACellThatGrowsInATableThatCannotFollowInPlaceLaysTheTablesBlocksOutAgain) {
  WritePage("table.html",
            "<html><body><p>Before</p><table border=\"1\"><tr><td>North</td></tr></table><p>After</p></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  TableClassSwap swap(&FixedTable::Make);
  ASSERT_TRUE(swap.registered);
  // Makes the page's items again, now with the swapped class; the cast below confirms that it was
  // used.
  view->RebuildView(false);
  double_.RunIdleUntilDone();
  ViewItemTable* table = FirstTable(view->GetBlockList());
  ASSERT_NE(dynamic_cast<FixedTable*>(table), nullptr);
  ViewBlockList* cell = table->GetRow(0)->CellAt(0)->List();
  ASSERT_NE(cell, nullptr);
  const int cellHeight = cell->height;
  RECT tableRect;
  table->GetAbsoluteRect(&tableRect);
  // Counted after the rebuild that brought in the swapped class, so the comparisons cover the
  // shift alone.
  const int updates = view->UpdateCount();
  const int rebuilds = view->RebuildCount();
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  // The cell's list takes the new height before its owner is asked. The table then refuses, and
  // its block in the page's list is marked dirty without a rebuild being set.
  view->ShiftBlocksBelow(&dc, ViewItemCursor{cell, 0, 0}, 10, nullptr, nullptr, 0, 0);
  EXPECT_EQ(cell->height, cellHeight + 10);
  // Carries out the layout that the shift left pending.
  view->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(view->UpdateCount(), updates + 1);
  EXPECT_EQ(view->RebuildCount(), rebuilds) << "the page's blocks, not the page";
  // The table was laid out again around its taller cell.
  table = FirstTable(view->GetBlockList());
  ASSERT_NE(table, nullptr);
  RECT grown;
  table->GetAbsoluteRect(&grown);
  EXPECT_EQ(grown.top, tableRect.top);
  // No text was changed, so the ten units come from the height that the shift gave the cell's
  // list.
  EXPECT_EQ(grown.bottom, tableRect.bottom + 10);
}

TEST_F(ViewBlockShiftTest, ATableThatLaysItsEditedCellOutInPlaceMovesTheBlocksBelowIt) {
  std::string page = "<html><body><table border=\"1\"><tr><td>North</td></tr></table>";
  // Gives the page blocks below the table, the first of which must move.
  for (int i = 0; i < 30; ++i) page += "<p>Below " + std::to_string(i) + "</p>";
  WritePage("table.html", page + "</body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  TableClassSwap swap(&InPlaceTable::Make);
  ASSERT_TRUE(swap.registered);
  view->RebuildView(false);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  auto* table = dynamic_cast<InPlaceTable*>(FirstTable(list));
  ASSERT_NE(table, nullptr);
  int tableBlock = -1;
  for (int b = 0; b < list->BlockCount() && tableBlock < 0; ++b)
    for (ViewItem* item : list->Block(b)->items)
      if (item == table) tableBlock = b;
  ASSERT_GE(tableBlock, 0);
  ASSERT_LT(tableBlock + 1, list->BlockCount());
  // The pointer is kept as well as the bounds: the same object afterwards shows that the block was
  // moved and not made again.
  ViewBlock* next = list->Block(tableBlock + 1);
  const RECT nextBounds = next->bounds;
  const int rebuilds = view->RebuildCount();
  // Opening and rebuilding may already have counted, and only the typed letter is of interest.
  InPlaceTable::relayouts = 0;
  // Offset 5 is the end of "North", so the letter lands inside the cell and the edit stays within
  // its list.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"North"), 5}));
  Type(view, "s");
  PumpUntilIdle();
  // One letter, one layout of the cell; a second would show that the edit was handled twice.
  EXPECT_EQ(InPlaceTable::relayouts, 1);
  EXPECT_EQ(view->RebuildCount(), rebuilds);
  // The block below moved down by what the table grew; it was not laid out
  // again.
  ASSERT_EQ(list->Block(tableBlock + 1), next);
  EXPECT_EQ(next->bounds.top, nextBounds.top + InPlaceTable::kGrowth);
  EXPECT_EQ(next->bounds.bottom, nextBounds.bottom + InPlaceTable::kGrowth);
}

// Uses the program's own table. The growth of 10 starts in the cell's list, passes through the
// table and arrives at the page's list, where the paragraph after the table moves by the same 10.
TEST_F(ViewBlockShiftTest, ATableFollowsAGrownCellInPlaceAndTheBlocksBelowMove) {
  WritePage("table.html",
            "<html><body><p>Before</p><table border=\"1\"><tr><td>North</td></tr></table><p>After</p></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ViewBlockList* list = view->GetBlockList();
  ViewItemTable* table = FirstTable(list);
  ASSERT_NE(table, nullptr);
  const int tableBlock = BlockOf(list, table);
  ASSERT_LT(tableBlock + 1, list->BlockCount());
  ViewBlock* after = list->Block(tableBlock + 1);
  const RECT afterBounds = after->bounds;
  RECT tableRect;
  table->GetAbsoluteRect(&tableRect);
  const int rebuilds = view->RebuildCount();
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  // No table or cell is passed, so the outward step to the page's list does not touch the record
  // of cell rectangles.
  view->ShiftBlocksBelow(&dc, ViewItemCursor{table->GetRow(0)->CellAt(0)->List(), 0, 0}, 10, nullptr, nullptr, 0, 0);
  RECT grown;
  table->GetAbsoluteRect(&grown);
  EXPECT_EQ(grown.bottom, tableRect.bottom + 10);
  ASSERT_EQ(list->Block(tableBlock + 1), after) << "moved, not laid out again";
  EXPECT_EQ(after->bounds.top, afterBounds.top + 10);
  // A rebuild left pending by the shift would be carried out here and show in the count.
  view->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(view->RebuildCount(), rebuilds);
  EXPECT_EQ(list->Block(tableBlock + 1), after);
}

// Typing into a nested box until its text wraps: the box lays its list out
// where it stands and the page's blocks below move by what it grew.
TEST_F(ViewBlockShiftTest, TypingThatWrapsInsideANestedBoxGrowsItInPlace) {
  // type picks the item to look for in the page. Both boxes are 90 wide, so the typed words do not
  // fit on the first line.
  struct Case {
    const char* name;
    const char* box;
    int type;
  };
  const Case cases[] = {
      {"table cell", "<table border=\"1\" width=\"90\"><tr><td>North</td></tr></table>", kItemTable},
      {"float", "<div style=\"float:left;width:90px\">North</div>", kItemFloatBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page = std::string("<html><body>") + c.box;
    for (int i = 0; i < 30; ++i) page += "<p>Below " + std::to_string(i) + "</p>";
    WritePage("box.html", page + "</body></html>");
    CorvelView* view = Open("box.html");
    ASSERT_NE(view, nullptr);
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    ViewBlockList* list = view->GetBlockList();
    ViewItem* box = nullptr;
    // Takes the first item of the wanted kind among the page's own blocks.
    for (ViewBlock* block : list->blocks)
      for (ViewItem* item : block->items)
        if (!box && item->type == c.type) box = item;
    ASSERT_NE(box, nullptr);
    const int boxBlock = BlockOf(list, box);
    ASSERT_LT(boxBlock + 1, list->BlockCount());
    ViewBlock* next = list->Block(boxBlock + 1);
    const RECT nextBounds = next->bounds;
    RECT before;
    box->GetAbsoluteRect(&before);
    const int rebuilds = view->RebuildCount();
    ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"North"), 5}));
    Type(view, " ab cd ef gh ij kl");
    PumpUntilIdle();
    EXPECT_EQ(view->RebuildCount(), rebuilds);
    ASSERT_EQ(BlockOf(list, box), boxBlock) << "the box itself stays";
    RECT after;
    box->GetAbsoluteRect(&after);
    // The growth depends on the font, so it is measured from the box and the blocks below are
    // compared with it instead of with a fixed number.
    const int grown = after.bottom - before.bottom;
    EXPECT_GT(grown, 0) << "the text wrapped";
    EXPECT_EQ(after.top, before.top);
    ASSERT_EQ(list->Block(boxBlock + 1), next) << "moved, not laid out again";
    EXPECT_EQ(next->bounds.top, nextBounds.top + grown);
    // The next case writes its page under the same name and must open it in a new view.
    CloseAll();
  }
}

// An edit that keeps the layout and names a cell's content up to one of its
// edges, after one inside it, lays out that cell alone where it stands: the
// table item stays, and so do the blocks round it (the page's list would map
// the cell's edge onto the table and the page would be laid out again).
TEST_F(ViewBlockShiftTest, AnEditUpToACellsEdgeLaysOutOnlyThatCell) {
  std::string page = "<html><body><p>Before</p><table border=\"1\"><tr><td>North</td><td>East</td></tr></table>";
  for (int i = 0; i < 30; ++i) page += "<p>Below " + std::to_string(i) + "</p>";
  WritePage("table.html", page + "</body></html>");
  constexpr int kKeepsLayoutOpcode = 91;
  // The test depends on this opcode carrying the flag; if the opcode table changes, it stops here
  // and not at a layout check further down.
  ASSERT_NE(GetEditOpcodeFlags(kKeepsLayoutOpcode) & 0x100u, 0u);
  struct Case {
    const char* name;
    // When false, the edge range begins or ends at an offset within the text instead of at the
    // cell's own boundary.
    bool fromStart;
    bool toEnd;
  };
  for (const Case& c :
       {Case{"edge to edge", true, true}, Case{"from the start", true, false}, Case{"to the end", false, true}}) {
    SCOPED_TRACE(c.name);
    CorvelView* view = Open("table.html");
    ASSERT_NE(view, nullptr);
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    ViewBlockList* list = view->GetBlockList();
    ViewItemTable* table = FirstTable(list);
    ASSERT_NE(table, nullptr);
    const int tableBlock = BlockOf(list, table);
    ASSERT_LT(tableBlock + 1, list->BlockCount());
    ViewBlock* next = list->Block(tableBlock + 1);
    ViewBlockList* cell = table->GetRow(0)->CellAt(0)->List();
    ASSERT_NE(cell, nullptr);
    ::Run* text = FindText(doc_->GetBodyRun(), u"North");
    ASSERT_NE(text, nullptr);
    RunRange inside;
    // Offsets 1 to 4 of "North", so this change touches neither edge of the cell.
    inside.Set(text, 1, text, 4, 2);
    RunRange edge;
    // From the start, the range runs from the cell's first position to offset 3; to the end, from
    // offset 2 to the cell's last position; edge to edge uses both boundaries.
    edge.SetPositions(c.fromStart ? cell->start : RunPos{text, 2}, c.toEnd ? cell->end : RunPos{text, 3}, 2);
    const int rebuilds = view->RebuildCount();
    const EditDescriptor descriptor(kKeepsLayoutOpcode);
    view->OnEditBegin(edge, &descriptor);
    // The inner change is reported first and the one reaching the edge second, both within one
    // begin and end, so the edge must not widen the work from the cell to the page.
    view->OnRangeChanged(inside, kKeepsLayoutOpcode);
    view->OnRangeChanged(edge, kKeepsLayoutOpcode);
    view->OnEditEnd();
    PumpUntilIdle();
    EXPECT_EQ(view->RebuildCount(), rebuilds);
    EXPECT_EQ(FirstTable(list), table) << "the table was not laid out again";
    // The same block object must follow the table; an equal one made by a new layout would not
    // pass.
    EXPECT_EQ(list->Block(tableBlock + 1), next);
    // The cell's list must also have been laid out to its end, not merely left marked for later.
    EXPECT_TRUE(cell->complete);
    CloseAll();
  }
}

}  // namespace
