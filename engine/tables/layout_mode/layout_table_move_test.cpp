/*
 * Exercises moving, splitting and deleting on small pages in which one table sits in the first
 * cell of another. A test lays the page out, builds a manager for each table from that layout,
 * runs the edit and compares the page text, the history and the cell rectangles. The managers
 * describe the layout they were built from, so positions after an edit are read only after a new
 * layout and through a new manager. Undo has to bring back the very same text.
 */
#include "engine/tables/layout_mode/layout_table_move.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/layout_boxes.h"
#include "engine/tables/layout_mode/layout_column_widths.h"
#include "engine/tables/layout_mode/layout_table_resize.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

class LayoutTableMove : public TableTestPage {
 protected:
  // The spacer services are shared beyond one test, so a prompt installed by one would otherwise
  // answer in the next.
  void TearDown() override {
    GetSpacerImageServices() = SpacerImageServices{};
    TableTestPage::TearDown();
  }
  // Fills the caller's geometry from the laid-out item, then builds the manager from it. The
  // geometries are fixture members, so they outlive the managers that the tests hold as locals.
  std::unique_ptr<TableCellRectManager> Manage(ViewItemTable* item, TableGeometry* geometry) {
    FillTableGeometry(item, geometry);
    auto m = std::make_unique<TableCellRectManager>(*doc_, 0);
    EXPECT_TRUE(m->Build(item->run, *geometry));
    return m;
  }
  // Drops the old layout and lays the page out again at width 600, so that the geometry read next
  // reflects the edit.
  void Again() {
    InvalidateDocument(doc_->GetRootRun());
    Relayout(600);
  }
  // Where the cell holding the nested table lies after a new layout.
  std::string NestedCellRect() {
    Again();
    auto m = Manage(Table(), &outerGeometry_);
    ::Run* cell = FindTag(TAG_TABLE, 1)->parent;
    RECT r;
    // The word cannot equal four numbers joined by commas, so a cell missing from the grid shows
    // up as a plain mismatch.
    if (!m->GetCellRect(m->FindCell(cell), &r)) return "none";
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }

  TableGeometry outerGeometry_;
  TableGeometry innerGeometry_;
};

// The %s takes extra attributes for the table tag. With no border, spacing or padding the table
// measures just its cell, 60 by 20.
constexpr const char* kInner =
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"%s><tr><td width=\"60\" height=\"20\">in</td></tr>"
    "</table>";

// Puts the nested table where the first cell's text has its @. The mark must be there: without it
// find answers npos and replace throws.
std::string Page(const char* firstCell, const char* align = "") {
  char inner[256];
  std::snprintf(inner, sizeof inner, kInner, align);
  std::string cell = firstCell;
  cell.replace(cell.find("@"), 1, inner);
  // The second column is empty and spans x 200 to 400, which leaves free room for the targets that
  // start at 250.
  return "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"200\" height=\"150\" "
         "valign=\"top\">" +
         cell + "</td><td width=\"200\"></td></tr></table>";
}

// The three pages reach the three ways of moving: the cell itself, a new cell, and a split
// followed by a move. The last two targets are 60 by 20, the table's own size (250+60=310,
// 10+20=30); the first is larger, so there the cell is resized as well.
TEST_F(LayoutTableMove, EachWayATableStandsInItsCellMovesAsOneEditThatUndoes) {
  struct Case {
    const char* name;
    std::string page;
    RECT to;
    const char* leftBehind;  // text that stays where the table was
  } cases[] = {
      {"alone in its cell", Page("@"), RECT{250, 10, 350, 60}, nullptr},
      {"aligned beside text", Page("@text", " align=\"left\""), RECT{250, 10, 310, 30}, ">text</td>"},
      {"inline between text", Page("above@below"), RECT{250, 10, 310, 30}, ">above</td>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.layoutMode = true;
    Lay(c.page);
    auto inner = Manage(Nested(), &innerGeometry_);
    auto outer = Manage(Table(), &outerGeometry_);
    // The text is taken after both managers are built, so the comparison after Undo covers the
    // move alone.
    const std::string written = Body();
    const int steps = Steps();
    ASSERT_EQ(MoveLayoutTable(*outer, *inner, c.to), LayoutEditOutcome::kDone) << Body();
    // Splitting, moving and marking together must add a single history step.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestOpcode(), kOpcodeMoveNestedLayoutTable);
    const std::string moved = Body();
    // Only the aligned page starts with this attribute; its table must lose it on the way to the
    // new cell.
    EXPECT_EQ(moved.find("align=\"left\""), std::string::npos) << moved;
    if (c.leftBehind) {
      EXPECT_NE(moved.find(c.leftBehind), std::string::npos) << moved;
    }
    // Compares the target with the cell that now holds the table, as measured in a fresh layout.
    EXPECT_EQ(NestedCellRect(), std::to_string(c.to.left) + "," + std::to_string(c.to.top) + "," +
                                    std::to_string(c.to.right) + "," + std::to_string(c.to.bottom))
        << moved;
    Undo();
    EXPECT_EQ(Body(), written);
  }
}

TEST_F(LayoutTableMove, SplittingAroundATableKeepsTheContentInOrder) {
  view_.layoutMode = true;
  Lay(Page("above@below"));
  auto inner = Manage(Nested(), &innerGeometry_);
  auto outer = Manage(Table(), &outerGeometry_);
  ::Run* cell = FindTag(TAG_TD, 0);
  RunRange span;
  span.SetRunSpan(outer->Table(), outer->Table());
  // SplitCellAroundTable opens no recorded edit of its own, so the test has to open one round the
  // call.
  ASSERT_EQ(doc_->BeginEdit(span, EditDescriptor(kOpcodeMoveNestedLayoutTable)), S_OK);
  TableGridCell* part = nullptr;
  ASSERT_TRUE(SplitCellAroundTable(*outer, *inner, cell, &part)) << Body();
  doc_->EndEdit();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->cellRun, FindTag(TAG_TABLE, 1)->parent);
  const std::string body = Body();
  // Searching for the text together with the closing tag shows that the text ends its cell, so the
  // cut fell there.
  const size_t above = body.find("above</td>");
  const size_t table = body.find(">in</td>");
  const size_t below = body.find("below</td>");
  ASSERT_NE(above, std::string::npos) << body;
  ASSERT_NE(below, std::string::npos) << body;
  EXPECT_LT(above, table);
  // A missing table text fails here without its own check, as npos is greater than any position
  // found.
  EXPECT_LT(table, below);
  // Each part is a layout cell aligned to its top.
  for (int i = 0; ::Run* td = FindTag(TAG_TD, i); ++i)
    if (td->FirstChildRaw() && td != FindTag(TAG_TD, 1) && td->parent->parent == outer->Table()) {
      // The condition compares the row's parent with the outer table, which keeps the nested
      // table's own cell out of this check.
      EXPECT_NE(td->internalAttrs.GetValue(ATTR_LAYOUT_CELL, nullptr), nullptr);
    }
}

TEST_F(LayoutTableMove, ACellThatDoesNotHoldTheTableIsNotSplit) {
  view_.layoutMode = true;
  std::string page = Page("above@below");
  // The last closing tag is the outer table's, and 8 is the length of that tag, so the new row
  // lands at the end of the outer table.
  page.replace(page.rfind("</table>"), 8, "<tr><td height=\"40\"></td><td></td></tr></table>");
  Lay(page);
  auto inner = Manage(Nested(), &innerGeometry_);
  auto outer = Manage(Table(), &outerGeometry_);
  // The first cell of the second row lies below the table.
  ::Run* below = FindTag(TAG_TR, 2)->FirstChildRaw();
  // Rows count in document order: 0 is the outer table's first, 1 the nested table's, 2 the added
  // one.
  ASSERT_TRUE(below->IsTagged() && below->tag == TAG_TD) << Body();
  TableGridCell* part = nullptr;
  const std::string written = Body();
  // The nested table starts above this cell's top, so the call answers false before it opens a
  // range or moves content. That is why no edit is opened here.
  EXPECT_FALSE(SplitCellAroundTable(*outer, *inner, below, &part));
  EXPECT_EQ(Body(), written);
}

TEST_F(LayoutTableMove, DeletingANestedTableClearsItsArea) {
  struct Case {
    const char* name;
    std::string page;
    const char* kept;
  } cases[] = {
      {"alone in its cell", Page("@"), nullptr},
      {"inline between text", Page("above@below"), "below"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.layoutMode = true;
    Lay(c.page);
    auto inner = Manage(Nested(), &innerGeometry_);
    auto outer = Manage(Table(), &outerGeometry_);
    const std::string written = Body();
    ASSERT_EQ(DeleteNestedLayoutTable(*outer, *inner), LayoutEditOutcome::kDone) << Body();
    EXPECT_EQ(NewestOpcode(), kOpcodeDeleteLayoutTable);
    // The outer table is number 0, so finding no number 1 means that the nested one is gone.
    EXPECT_EQ(FindTag(TAG_TABLE, 1), nullptr) << Body();
    if (c.kept) {
      EXPECT_NE(Body().find(c.kept), std::string::npos) << Body();
    }
    Undo();
    EXPECT_EQ(Body(), written);
  }
  // A table aligned beside text is no box of the grid.
  view_.layoutMode = true;
  // The alignment gives the table standing 2, which deletion turns away before it looks at the
  // grid.
  Lay(Page("@text", " align=\"right\""));
  auto inner = Manage(Nested(), &innerGeometry_);
  auto outer = Manage(Table(), &outerGeometry_);
  EXPECT_EQ(DeleteNestedLayoutTable(*outer, *inner), LayoutEditOutcome::kNotApplicable);
}

TEST_F(LayoutTableMove, ADeclinedSpacerPromptChangesNothingAndCountsAsHandled) {
  view_.layoutMode = true;
  SetUseSpacerImages(true);
  // The prompt answers -1, which declines. The column of width 100% below makes the table stretch,
  // so the question comes up.
  GetSpacerImageServices().promptForSpacerImage = [](bool) { return -1; };
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"><tr><td width=\"200\" height=\"150\">" +
      std::string("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"60\" height=\"20\">in"
                  "</td></tr></table>") +
      "</td><td width=\"100%\"></td></tr></table>");
  auto inner = Manage(Nested(), &innerGeometry_);
  auto outer = Manage(Table(), &outerGeometry_);
  const std::string written = Body();
  const int steps = Steps();
  EXPECT_EQ(MoveLayoutTable(*outer, *inner, RECT{250, 10, 310, 30}), LayoutEditOutcome::kDone);
  // Every layout edit of a table that stretches asks first.
  EXPECT_EQ(MoveResizeLayoutCell(*outer, FindTag(TAG_TD, 0), RECT{0, 0, 100, 100}, kOpcodeResizeLayoutCell),
            LayoutEditOutcome::kDone);
  EXPECT_EQ(DeleteLayoutCell(*outer, FindTag(TAG_TD, 0)), LayoutEditOutcome::kDone);
  EXPECT_EQ(ResizeLayoutTable(*outer, RECT{0, 0, 500, 300}), LayoutEditOutcome::kDone);
  EXPECT_EQ(SetColumnAutostretchIn(*outer, 0, true), LayoutEditOutcome::kDone);
  EXPECT_EQ(SetLayoutTableWidth(*outer, CString(u"300")), LayoutEditOutcome::kDone);
  // One check after all the calls is enough: a change or a step left by any of them would show
  // here.
  EXPECT_EQ(Body(), written);
  EXPECT_EQ(Steps(), steps);
  // Fixing a width needs no spacer image.
  EXPECT_EQ(SetLayoutTableWidth(*outer, CString(u"current-width")), LayoutEditOutcome::kDone);
  // The prompt still declines, so a recorded step proves that this call went ahead without its
  // consent.
  EXPECT_EQ(Steps(), steps + 1);
  // The fixture's own reset covers the services, not this setting.
  SetUseSpacerImages(false);
}

}  // namespace
