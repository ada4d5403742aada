// A laid-out table on its line: no caret in a selected cell, the selection's
// caret rectangles inside it follow it when it is aligned, and the cells'
// windows and the geometry are brought up to date once its line is done.
#include <gtest/gtest.h>

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/items/table_test_page.h"

namespace {

// With no border, spacing or padding the two cells touch, and the first one's HEIGHT makes the row
// at least 40 px tall, so a slot's middle lies well inside it.
constexpr const char* kTwoCells =
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" height=\"40\">one</td>"
    "<td width=\"100\">two</td></tr></table>";

// A live view that shows a selection and keeps table records.
class SelectionView : public DecoratedTestView, public ViewPaintHost {
 public:
  // The table reaches the selection through its view's paint host. Returning the view itself lets
  // a test set `selection` directly and read back what the layout did to it.
  ViewPaintHost* PaintHost() override { return this; }
  ViewSelection* GetSelection() override { return &selection; }
  RECT GetVisibleArea() override { return RECT{0, 0, 400, 300}; }
  ViewSelection selection;
};

class TableLineHooks : public TableTestPage {
 protected:
  // Lays the body out for the selection view, as a view that renders.
  void LayLive(const std::string& body, int renderFlags) {
    Open(body);
    // Set before LayBodyInto, because the cells' windows and the geometry are brought up to date
    // during that layout.
    layouter_.renderFlags = renderFlags;
    live_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayBodyInto(*live_, &view, 600);
  }
  // Looks only through the list's own blocks, so a table nested in a cell is not found. With no
  // table it records a failure and returns null.
  ViewItemTable* LiveTable() {
    for (ViewBlock* block : live_->blocks)
      for (ViewItem* item : block->items)
        if (item->type == kItemTable) return static_cast<ViewItemTable*>(item);
    ADD_FAILURE() << "no table";
    return nullptr;
  }
  // The slot rectangles in view coordinates, row by row.
  static std::vector<RECT> Slots(ViewItemTable* table) {
    std::vector<RECT> slots;
    // The callback is a plain function without captures, so the vector travels through the user
    // pointer. Returning 1 lets the walk go on to the next slot.
    table->ForEachCell(
        [](ViewItemTableCell*, const RECT& slot, int, int, int, int, void* user) {
          static_cast<std::vector<RECT>*>(user)->push_back(slot);
          return 1;
        },
        &slots);
    return slots;
  }
  void TearDown() override {
    // The list goes first, while what the base class takes down still stands.
    live_.reset();
    TableTestPage::TearDown();
  }

  SelectionView view;
  std::unique_ptr<ViewBlockList> live_;
};

TEST_F(TableLineHooks, NoCaretGoesIntoASelectedCell) {
  Lay(kTwoCells);
  ViewItemTable* table = Table();
  const std::vector<RECT> slots = Slots(table);
  ASSERT_EQ(slots.size(), 2u);
  const auto middle = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  EXPECT_EQ(table->AcceptsCaretAt(middle(slots[0])), 1) << "nothing selected yet";
  // From here the first slot refuses a caret and the second still takes one, so the refusal
  // belongs to the selected cell and not to the whole table.
  State(table)->SelectRange(0, 0, 0, 0, 1, 0, 0);
  EXPECT_EQ(table->AcceptsCaretAt(middle(slots[0])), 0);
  EXPECT_EQ(table->AcceptsCaretAt(middle(slots[1])), 1) << "the cell beside is not selected";
  EXPECT_EQ(table->AcceptsCaretAt(POINT{slots[1].right + 50, slots[1].top}), 1) << "beside the table";
}

TEST_F(TableLineHooks, AnAlignedTableTakesTheSelectionInsideItAlong) {
  LayLive(kTwoCells, 0);
  ViewItemTable* table = LiveTable();
  // A list inside the table serves as the selection's place. The live list is the opposite case:
  // it contains the table, so HoldsList must be false for it.
  ViewBlockList* cellList = table->GetCell(0, 1)->List();
  ASSERT_NE(cellList, nullptr);
  EXPECT_TRUE(table->HoldsList(cellList));
  EXPECT_FALSE(table->HoldsList(live_.get()));

  struct Case {
    const char* name;
    ViewBlockList* startList;
    int mode;
    int moved;
  };
  // The last two columns are the layout mode and how far the caret rectangle should move. It takes
  // the 40 px only when the selection starts inside the table and the mode is 3; the other two
  // cases each break one of these conditions.
  const Case cases[] = {{"a caret in a cell moves with the table", cellList, 3, 40},
                        {"a caret outside the table stays", live_.get(), 3, 0},
                        {"only the live view keeps the selection", cellList, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewBlockList line(POINT{0, 0});
    LayoutParams p;
    p.view = &view;
    p.mode = c.mode;
    line.SetLayoutParams(p);
    BlockLayoutContext ctx;
    ctx.list = &line;
    ctx.slack = 40;
    view.selection.start.Set(c.startList, 0, 0);
    view.selection.startSet = 1;
    // Set again for every case, since an earlier one may have moved it. In the first case left
    // goes from 10 to 50, in the others it stays at 10.
    view.selection.startCaret = RECT{10, 10, 11, 30};
    const LONG left = table->rect.left;
    // With this alignment the whole slack goes to the table's left, so 40 px of slack moves it by
    // 40 and not by half of that.
    table->align = 2;
    table->AlignInLine(&ctx, 0);
    EXPECT_EQ(table->rect.left, left + 40) << "the table itself goes right";
    EXPECT_EQ(view.selection.startCaret.left, 10 + c.moved);
    // Undoes the shift, so that the next case starts with the table where this one found it.
    table->MoveBy(-40, 0);
  }
}

TEST_F(TableLineHooks, ALiveTablesCellWindowsAndGeometryFollowItsLine) {
  LayLive(kTwoCells, 0);
  EXPECT_EQ(view.windowMoves, 0) << "a view that does not render is left alone";
  EXPECT_EQ(view.GetTableGeometry(FindTag(TAG_TABLE, 0), false), nullptr);

  // The counter is not reset between the two layouts. It reads 2, one for each of the two cells,
  // only because the first layout added nothing.
  LayLive(kTwoCells, 0x2);
  EXPECT_EQ(view.windowMoves, 2) << "each cell's windows once";
  const TableGeometry* geometry = view.GetTableGeometry(FindTag(TAG_TABLE, 0), false);
  ASSERT_NE(geometry, nullptr) << "the geometry before any paint";
  RECT r;
  LiveTable()->GetAbsoluteRect(&r);
  EXPECT_EQ(geometry->outerRect.left, r.left);
  EXPECT_EQ(geometry->RowCount(), 1);
}

class DocumentHost : public ItemEditHost {
 public:
  explicit DocumentHost(CorvelDoc* d) : doc(d) {}
  CorvelDoc* GetDocument() override { return doc; }
  bool IsKeyDown(int) override { return false; }
  void InvalidateRect(const RECT&, bool) override {}
  CorvelDoc* doc;
};

TEST_F(TableLineHooks, ATrackedSizeIsWrittenOnTheTableAsOneEdit) {
  Lay("<table width=\"50%\" border=\"0\"><tr><td>one</td></tr></table>");
  DocumentHost host(doc_);
  // Counted before the change, so the test does not depend on what the history already holds.
  // Width and height together must add a single undo step.
  const int steps = doc_->GetHistory().UndoCount();
  // The rectangle is 300 by 80. Of the 600 px page 300 is again 50%, so WIDTH keeps its text,
  // while HEIGHT is written in pixels as 90 - 10 = 80.
  const RECT tracked{10, 10, 310, 90};
  Table()->ApplyTrackedSize(&tracked, &host, 1, 1);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1);
  const std::string body = Body();
  EXPECT_NE(body.find("width=\"50%\""), std::string::npos) << "300 of the 600 wide page stays a percentage: " << body;
  EXPECT_NE(body.find("height=\"80\""), std::string::npos) << body;
  // The same size again changes nothing and records nothing; no host, no edit.
  Table()->ApplyTrackedSize(&tracked, &host, 1, 1);
  Table()->ApplyTrackedSize(&tracked, nullptr, 1, 0);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1);
}

}  // namespace
