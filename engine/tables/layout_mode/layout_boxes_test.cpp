/*
 * Checks the layout-cell edits on small tables whose rectangles can be worked out by hand. A test
 * lays a page out in layout mode, builds a TableCellRectManager from the laid-out geometry and
 * runs one edit. It then compares the body text, the number of recorded steps and, after a new
 * layout, the rectangles. A manager describes the layout it was built from, so after an edit or an
 * undo the tests invalidate, lay out again and build a new one before they ask for rectangles or
 * edit further.
 */
#include "engine/tables/layout_mode/layout_boxes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

// The geometries are fixture members, so they outlive the managers a test holds locally. Inner and
// outer table have one each, because the nested test needs both managers at the same time.
class LayoutBoxesTest : public TableTestPage {
 protected:
  // The table nested first in the outer table's first cell.
  ViewItemTable* Nested(ViewItemTable* outer) {
    ViewBlockList* list = outer->GetCell(0, 0)->List();
    for (ViewBlock* block : list->blocks)
      for (ViewItem* item : block->items)
        if (item->type == kItemTable) return static_cast<ViewItemTable*>(item);
    ADD_FAILURE() << "no nested table";
    return nullptr;
  }
  std::unique_ptr<TableCellRectManager> Manage(ViewItemTable* item, TableGeometry* geometry) {
    FillTableGeometry(item, geometry);
    auto manager = std::make_unique<TableCellRectManager>(*doc_, 0);
    // A failed Build is reported but does not stop the test, so the first failure in the log is
    // the one to read.
    EXPECT_TRUE(manager->Build(item->run, *geometry));
    return manager;
  }
  // Each non-empty cell's text with its rectangle.
  std::map<std::string, std::string> Boxes(TableCellRectManager& m) {
    // Keyed by text, so the boxes of a test page need distinct texts: a second cell with the same
    // text would replace the first.
    std::map<std::string, std::string> out;
    for (const auto& row : m.Grid().rows)
      for (const auto& cell : row->cells) {
        RECT r;
        if (cell->cellRun->IsEmptyContainer() || !m.GetCellRect(cell.get(), &r)) continue;
        out[Text(cell->cellRun)] = std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                   std::to_string(r.right) + "," + std::to_string(r.bottom);
      }
    return out;
  }
  // Collects the text depth first in document order, so text inside nested elements counts too.
  // The type is written ::Run because plain Run would find the testing library's Test::Run inside
  // a fixture.
  std::string Text(::Run* run) {
    std::string text;
    for (::Run* child = run->GetFirstChild(); child; child = child->NextRaw())
      if (child->IsText()) {
        CString part;
        child->GetText(part);
        text += ToUtf8(part);
      } else {
        text += Text(child);
      }
    return text;
  }

  TableGeometry outerGeometry_;
  TableGeometry innerGeometry_;
};

// The inner columns are 100 and 60 wide and its rows 50 and 40 high, which puts "one" at
// 0,0,100,50 and "two" at 100,50,160,90, counted from the inner table's corner.
constexpr const char* kNested =
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"300\" height=\"200\">"
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" height=\"50\">one</td>"
    "<td width=\"60\"></td></tr><tr><td height=\"40\"></td><td width=\"60\" height=\"40\">two</td></tr></table>"
    "</td></tr></table>";

TEST_F(LayoutBoxesTest, RemovingANestedTableRecreatesItsBoxesAtTheSameRectangles) {
  view_.layoutMode = true;
  Lay(kNested);
  ViewItemTable* outerItem = Table();
  // Both managers are built before the edit, while the nested table still has a laid-out item to
  // read.
  auto inner = Manage(Nested(outerItem), &innerGeometry_);
  auto outer = Manage(outerItem, &outerGeometry_);
  const auto before = Boxes(*inner);
  ASSERT_EQ(before.size(), 2u);
  const std::string written = Body();
  const int steps = Steps();
  ASSERT_EQ(RemoveNestedLayoutTable(*outer, *inner), NestedRemoval::kDone) << Body();
  // Two boxes are put down, yet one step is recorded, because the whole removal runs inside a
  // single RunLayoutEdit.
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeRemoveNestedLayoutTable);
  // FindTag counts from 0, so index 1 asks for a second TABLE; none means the nested one is gone.
  ASSERT_EQ(FindTag(TAG_TABLE, 1), nullptr) << Body();
  // Laid out again, the outer table holds the boxes where they were. The
  // view's change notices drop the cells' kept layouts; here that is done
  // by hand.
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto after = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(Boxes(*after), before) << Body();
  Undo();
  EXPECT_EQ(Body(), written);
}

TEST_F(LayoutBoxesTest, ANestedTableInATableWithCellSpacingIsRefusedAndNothingChanges) {
  view_.layoutMode = true;
  std::string body = kNested;
  // The first match is the outer table's attribute, as its tag opens the text, and 15 is the
  // length of the replaced attribute. The inner table keeps its spacing of 0.
  body.replace(body.find("cellspacing=\"0\""), 15, "cellspacing=\"2\"");
  Lay(body);
  ViewItemTable* outerItem = Table();
  auto inner = Manage(Nested(outerItem), &innerGeometry_);
  auto outer = Manage(outerItem, &outerGeometry_);
  const std::string written = Body();
  const int steps = Steps();
  // The spacing is tested before an edit is opened, so there is nothing to roll back and no step
  // to count.
  EXPECT_EQ(RemoveNestedLayoutTable(*outer, *inner), NestedRemoval::kSpacingRefused);
  EXPECT_EQ(Body(), written);
  EXPECT_EQ(Steps(), steps);
}

// One box in a grid of free cells, no spacing, padding or border.
constexpr const char* kOneBox =
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\" height=\"30\"></td>"
    "<td width=\"150\"></td></tr><tr><td height=\"60\"></td><td valign=\"top\">box</td></tr></table>";

TEST_F(LayoutBoxesTest, AMovedBoxLandsAtItsNewRectangleAsOneEditThatUndoesByteForByte) {
  view_.layoutMode = true;
  Lay(kOneBox);
  auto m = Manage(Table(), &outerGeometry_);
  const auto before = Boxes(*m);
  // The columns are 50 and 150 wide and the rows 30 and 60 high, so the fourth cell spans 50,30 to
  // 200,90.
  ASSERT_EQ(before.at("box"), "50,30,200,90");
  const std::string written = Body();
  const int steps = Steps();
  // TD 3 is the fourth cell, the one with the text. Once it is cleared the grid is free
  // throughout, so the new rectangle may cross the old row and column borders.
  EXPECT_EQ(MoveResizeLayoutCell(*m, FindTag(TAG_TD, 3), RECT{20, 10, 120, 50}, kOpcodeMoveLayoutCell),
            LayoutEditOutcome::kDone)
      << Body();
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeMoveLayoutCell);
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto after = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(Boxes(*after).at("box"), "20,10,120,50") << Body();
  Undo();
  EXPECT_EQ(Body(), written);

  // Moved below the table, the box grows the (emptied) last row to reach.
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto below = Manage(Table(), &outerGeometry_);
  // The rectangle overlaps the box's old place, which works because the cell is cleared before the
  // new one is made. The table is 90 high and the box ends at 140, so it must grow by 50.
  EXPECT_EQ(MoveResizeLayoutCell(*below, FindTag(TAG_TD, 3), RECT{50, 60, 200, 140}, kOpcodeMoveLayoutCell),
            LayoutEditOutcome::kDone)
      << Body();
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto grown = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(Boxes(*grown).at("box"), "50,60,200,140") << Body();
  Undo();
  EXPECT_EQ(Body(), written);

  // A rectangle without width records nothing.
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto again = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(MoveResizeLayoutCell(*again, FindTag(TAG_TD, 3), RECT{20, 10, 20, 50}, kOpcodeResizeLayoutCell),
            LayoutEditOutcome::kDone);
  // Compared with the count from the start of the test, so this also shows that both undos took
  // their step back.
  EXPECT_EQ(Steps(), steps);
}

TEST_F(LayoutBoxesTest, ABoxCutOutOfTheAutostretchColumnLeavesOneStretchingColumn) {
  view_.layoutMode = true;
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"><tr><td width=\"50\" "
      "height=\"30\">a</td><td width=\"100%\"></td></tr><tr><td height=\"60\"></td><td></td></tr></table>");
  auto m = Manage(Table(), &outerGeometry_);
  int left = 0, right = 0;
  m->ColumnExtent(1, &left, &right);
  // The box takes 60 pixels starting 20 into the column; the guard leaves more than 20 for the
  // part on its right.
  ASSERT_GT(right - left, 100);
  // A box in the middle of the stretching column: the box's column
  // stretches, the parts beside it are fixed.
  ASSERT_NE(CreateLayoutCell(*m, RECT{left + 20, 40, left + 80, 80}), nullptr) << Body();
  const std::string body = Body();
  // The pattern includes the end of an empty cell, so the TABLE's own width of 100% is not
  // counted.
  size_t stretching = 0;
  for (size_t at = body.find("width=\"100%\"></td>"); at != std::string::npos;
       at = body.find("width=\"100%\"></td>", at + 1))
    ++stretching;
  EXPECT_EQ(stretching, 1u) << body;
  // Column 0 is the 50 wide one, column 1 the 20 pixels left of the box, column 2 the box's own.
  EXPECT_EQ(m->Queries().FindAutostretchColumn(), 2) << body;
  EXPECT_NE(body.find("<td width=\"20\"></td><td width=\"100%\"></td><td width=\""), std::string::npos) << body;
}

TEST_F(LayoutBoxesTest, ADeletedBoxBecomesFreeCellsAndABoxOverAnotherBoxIsRefused) {
  view_.layoutMode = true;
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\" height=\"30\">a</td>"
      "<td width=\"150\"></td></tr><tr><td height=\"60\"></td><td valign=\"top\">box</td></tr></table>");
  const std::string written = Body();
  const int steps = Steps();
  {
    auto m = Manage(Table(), &outerGeometry_);
    // Half over "a": the cells it cuts must be free.
    EXPECT_EQ(MoveResizeLayoutCell(*m, FindTag(TAG_TD, 3), RECT{25, 10, 120, 50}, kOpcodeMoveLayoutCell),
              LayoutEditOutcome::kFailed);
    // The box was already lifted and its cell cleared when the cut at x 25 met "a" (0 to 50), so
    // an equal body shows that the rollback restored it.
    EXPECT_EQ(Body(), written);
    EXPECT_EQ(Steps(), steps);
  }
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto m = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(DeleteLayoutCell(*m, FindTag(TAG_TD, 3)), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeDeleteLayoutCells);
  EXPECT_EQ(Body().find("box"), std::string::npos) << Body();
  EXPECT_NE(Body().find(">a</td>"), std::string::npos) << Body();
  Undo();
  EXPECT_EQ(Body(), written);

  // With no box left, neighbouring rows and columns of free cells merge
  // down to one cell.
  Lay(kOneBox);
  auto lone = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(DeleteLayoutCell(*lone, FindTag(TAG_TD, 3)), LayoutEditOutcome::kDone);
  EXPECT_EQ(FindTag(TAG_TD, 1), nullptr) << Body();
  EXPECT_EQ(FindTag(TAG_TR, 1), nullptr) << Body();
  // The merged cell takes the sums of the old grid: 50 + 150 wide and 30 + 60 high.
  EXPECT_NE(Body().find("width=\"200\" height=\"90\""), std::string::npos) << Body();
}

}  // namespace

TEST_F(LayoutBoxesTest, ACellDrawnOverFreeCellsBecomesALayoutCellAndOneOverABoxIsRefused) {
  view_.layoutMode = true;
  Lay(kOneBox);
  const std::string written = Body();
  const int steps = Steps();
  {
    auto m = Manage(Table(), &outerGeometry_);
    // The rectangle reaches past 50,30, where the box begins, so a cell it cuts is not free.
    EXPECT_EQ(DrawLayoutCell(*m, RECT{30, 20, 120, 60}), LayoutEditOutcome::kFailed);
    EXPECT_EQ(Body(), written);
    EXPECT_EQ(Steps(), steps);
  }
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto m = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(DrawLayoutCell(*m, RECT{10, 5, 40, 25}), LayoutEditOutcome::kDone) << Body();
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeDrawLayoutCell);
  InvalidateDocument(doc_->GetRootRun());
  Relayout(600);
  auto after = Manage(Table(), &outerGeometry_);
  // Looked up by its top-left corner, which belongs to the cell, because a drawn cell has no text
  // to find it by in Boxes.
  TableGridCell* drawn = after->CellAtPoint(10, 5);
  ASSERT_NE(drawn, nullptr);
  RECT r;
  ASSERT_TRUE(after->GetCellRect(drawn, &r));
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{10, 5, 40, 25})) << Body();
  // The cell is no longer free although nothing was put into it.
  EXPECT_FALSE(after->Queries().IsCellFree(*drawn));
  EXPECT_EQ(Boxes(*after).at("box"), "50,30,200,90");
  Undo();
  EXPECT_EQ(Body(), written);
}
