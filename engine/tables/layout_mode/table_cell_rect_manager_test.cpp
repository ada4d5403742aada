/*
 * Exercises the rectangle manager on small HTML tables that the test page lays out. A test lays
 * out a body, builds a manager from the resulting geometry, calls it, and then checks either
 * rectangles and extents or the markup the document now holds. The resize tests go through
 * ResizeLayoutTable and also watch the undo history. Expected sizes follow from the numbers in the
 * markup, so changing a width, padding or spacing there changes the assertions too.
 */
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/layout_table_resize.h"

namespace {

class TableCellRectManagerTest : public TableTestPage {
 protected:
  // A manager over the nth table as it was last laid out.
  std::unique_ptr<TableCellRectManager> Manage(int nth = 0) {
    ViewItemTable* item = Table(nth);
    FillTableGeometry(item, &geometry_);
    // With a minimum height of 0, no ordinary height is low enough to mark a cell collapsible.
    auto manager = std::make_unique<TableCellRectManager>(*doc_, 0);
    // A failed Build is reported here, but the manager is still returned and the test goes on.
    EXPECT_TRUE(manager->Build(item->run, geometry_));
    return manager;
  }
  RECT CellRect(TableCellRectManager& m, int nthCell) {
    RECT rect{0, 0, 0, 0};
    EXPECT_TRUE(m.GetCellRect(m.FindCell(FindTag(TAG_TD, nthCell)), &rect));
    return rect;
  }
  // Gives "-" both for a cell without WIDTH and for a cell that does not exist, so it does not
  // prove the cell is there.
  std::string Cell(int nth) {
    ::Run* td = FindTag(TAG_TD, nth);
    const char16_t* width = td ? td->GetAttribute(ATTR_WIDTH, nullptr, false) : nullptr;
    return width ? ToUtf8(CString(width)) : "-";
  }
  // The body without the line breaks and indents the source formatting adds.
  std::string Compact() {
    std::string out;
    bool lineStart = false;
    for (char c : Body()) {
      if (c == '\n') {
        lineStart = true;
        continue;
      }
      // Drops spaces only directly after a line break, so those between attributes stay and a row
      // can be searched for as one string.
      if (lineStart && c == ' ') continue;
      lineStart = false;
      out += c;
    }
    return out;
  }

  // Refilled by each Manage call. Managers copy the rectangles they need while building, so an
  // earlier one does not depend on it.
  TableGeometry geometry_;
};

// Each column width and each row height stands in exactly one cell, which is the form the writers
// produce. The last cell carries neither, so its size comes from its neighbours.
constexpr const char* kTwoByTwo =
    "<table border=\"0\" cellspacing=\"2\" cellpadding=\"0\"><tr><td width=\"40\" height=\"20\">a</td>"
    "<td width=\"60\"></td></tr><tr><td height=\"30\"></td><td></td></tr></table>";

TEST_F(TableCellRectManagerTest, CellsKeepTheirLaidOutRectanglesAndColumnsTheirExtents) {
  Lay(kTwoByTwo);
  auto m = Manage();
  const RECT a = CellRect(*m, 0);
  const RECT b = CellRect(*m, 1);
  const RECT d = CellRect(*m, 3);
  // The gap is the table's cellspacing of 2.
  EXPECT_EQ(b.left, a.right + 2);
  EXPECT_EQ(d.top, a.bottom + 2);
  int left = 0;
  int right = 0;
  m->ColumnExtent(1, &left, &right);
  EXPECT_EQ(left, b.left);
  EXPECT_EQ(right, b.right);
  int top = 0;
  int bottom = 0;
  m->RowExtent(1, &top, &bottom);
  EXPECT_EQ(top, d.top);
  EXPECT_EQ(bottom, d.bottom);
  // The bottom edge is exclusive, so bottom - 1 is the last line still inside the cell.
  EXPECT_EQ(m->CellAtPoint(b.left, b.bottom - 1), m->FindCell(FindTag(TAG_TD, 1)));
  EXPECT_EQ(m->CellAtPoint(a.right, a.top), nullptr) << "the spacing belongs to no cell";
  // Spacing + 2 x border + each column with its spacing.
  EXPECT_EQ(m->ComputeTableWidth(), 2 + (a.right - a.left + 2) + (b.right - b.left + 2));
  // The table run is not a cell, so the lookup must not hand back a cell for it.
  EXPECT_EQ(m->FindCell(FindTag(TAG_TABLE, 0)), nullptr);
}

TEST_F(TableCellRectManagerTest, ColumnWidthsGoToOneCellAndAreWrittenLessTheInset) {
  struct Case {
    const char* body;
    int width;
    const char* first;   // WIDTH of the column's first cell afterwards
    const char* second;  // of the cell below it
  } cases[] = {
      // Padding 5 without border: 10 less 2 x 5 is below the minimum of 1.
      {"<table border=\"0\" cellpadding=\"5\"><tr><td width=\"9\">a</td></tr><tr><td width=\"7\">b</td></tr></table>",
       10, "1", "-"},
      // Padding 1 and a border: inset 2.
      {"<table><tr><td>a</td></tr><tr><td width=\"7\">b</td></tr></table>", 50, "46", "-"},
  };
  for (const Case& c : cases) {
    Lay(c.body);
    auto m = Manage();
    EXPECT_TRUE(m->SetColumnWidth(0, false, c.width, true, false));
    EXPECT_EQ(Cell(0), c.first) << c.body;
    // Both bodies give the lower cell a WIDTH of 7, so "-" shows that it was taken away.
    EXPECT_EQ(Cell(1), c.second) << c.body;
  }
}

TEST_F(TableCellRectManagerTest, AColumnOnlySpanningCellsCoverGetsASpacerRowThatCarriesItsWidth) {
  Lay("<table border=\"0\" cellpadding=\"0\"><tr><td colspan=\"2\">wide</td></tr>"
      "<tr><td colspan=\"2\">also</td></tr></table>");
  auto m = Manage();
  // Column 1 exists only through the colspans; without it the call below would have nothing to
  // size.
  ASSERT_GE(m->Grid().columnCount, 2u);
  const unsigned rows = m->Grid().rowCount;
  // Both cells span two columns, so neither may carry the width and a third row is added for it.
  EXPECT_TRUE(m->SetColumnWidth(1, false, 30, true, false));
  EXPECT_EQ(m->Grid().rowCount, rows + 1);
  const std::string body = Compact();
  // Inset 0: a spacer row is 1 px high and carries the width 30.
  EXPECT_NE(body.find("<tr><td height=\"1\"></td><td width=\"30\"></td></tr>"), std::string::npos) << body;
  // The old row count is the index of the added row.
  EXPECT_TRUE(m->Queries().IsSpacerRow(rows));
}

TEST_F(TableCellRectManagerTest, MissingSlotsGetFreeCellsWithTheRectanglesOfTheirRowAndColumn) {
  Lay("<table border=\"0\" cellpadding=\"0\"><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>");
  auto m = Manage();
  // The second row has one cell, which leaves slot (1, 1) open.
  ASSERT_EQ(m->Grid().CellAt(1, 1), nullptr);
  m->FillMissingCells();
  TableGridCell* added = m->Grid().CellAt(1, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(LayoutGridQueries::IsEmptyCell(*added));
  EXPECT_FALSE(LayoutGridQueries::IsFlaggedCell(*added));
  RECT rect;
  ASSERT_TRUE(m->GetCellRect(added, &rect));
  // The new cell takes its left and right from the cell above it and its top and bottom from the
  // cell beside it.
  const RECT b = CellRect(*m, 1);
  const RECT c = CellRect(*m, 2);
  EXPECT_EQ(rect.left, b.left);
  EXPECT_EQ(rect.right, b.right);
  EXPECT_EQ(rect.top, c.top);
  EXPECT_EQ(rect.bottom, c.bottom);
  EXPECT_NE(Compact().find("<td>c</td><td></td></tr>"), std::string::npos) << Body();
  m->FillMissingCells();  // once per manager
  // Four cells have the indexes 0 to 3, so a fifth would show up as 4.
  EXPECT_EQ(FindTag(TAG_TD, 4), nullptr);
}

TEST_F(TableCellRectManagerTest, ResetForLayoutKeepsOnlySpansAndSizes) {
  Lay("<table><tr><td class=\"x\" colspan=\"1\" width=\"5\" height=\"3\" bgcolor=\"red\">a</td></tr></table>");
  // No Build is needed here; 10 is the minimum height that the cell's 3 is compared with.
  TableCellRectManager m(*doc_, 10);
  ::Run* td = FindTag(TAG_TD, 0);
  // Set beforehand so that the reset has a mark to erase.
  td->internalAttrs.SetString(ATTR_LAYOUT_CELL, u"1");
  m.ResetCellForLayout(td);
  EXPECT_NE(Body().find("<td colspan=\"1\" width=\"5\" height=\"3\">a</td>"), std::string::npos) << Body();
  EXPECT_EQ(td->internalAttrs.GetValue(ATTR_LAYOUT_CELL, nullptr), nullptr);
  EXPECT_NE(td->internalAttrs.GetValue(ATTR_PARA_COLLAPSIBLE, nullptr), nullptr) << "3 is below 10";
}

TEST_F(TableCellRectManagerTest, ResizingATableIsOneRecordedEditThatUndoesByteForByte) {
  Lay("<table border=\"0\" cellspacing=\"2\" cellpadding=\"0\">\n<tr><td width=\"40\" height=\"20\">a</td>"
      "<td width=\"60\"></td></tr>\n<tr><td height=\"30\"></td><td></td></tr>\n</table>");
  auto m = Manage();
  // Taken before the edit, line breaks included, so that the comparison after Undo is exact.
  const std::string written = Body();
  const int before = Steps();
  RECT rect = m->TableRect();
  rect.bottom += 10;  // the empty last row grows
  rect.right += 5;    // so does the empty last column
  EXPECT_EQ(ResizeLayoutTable(*m, rect), LayoutEditOutcome::kDone);
  // Rows, columns and the marker comment all change, yet the history must grow by a single step.
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeResizeLayoutTable);
  const std::string body = Body();
  EXPECT_NE(body.find("<!--TLLayoutTable-->"), std::string::npos) << body;
  // The row's 30 plus 10. The column's 60 plus 5 gives 65, written in full because padding and
  // border are 0.
  EXPECT_NE(body.find("<td height=\"40\"></td>"), std::string::npos) << body;
  EXPECT_NE(body.find("<td width=\"65\"></td>"), std::string::npos) << body;
  Undo();
  EXPECT_EQ(Body(), written);
}

TEST_F(TableCellRectManagerTest, ShrinkingIntoContentFailsAndAnEmptyEdgeRowGoes) {
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"40\" height=\"20\">a</td></tr>"
      "<tr><td height=\"30\"></td></tr></table>");
  const std::string written = Body();
  const int before = Steps();
  {
    auto m = Manage();
    RECT rect = m->TableRect();
    // The table is 50 high, 20 + 30 without spacing, so taking 40 uses up the empty row and
    // reaches into the cell holding text.
    rect.bottom -= 40;  // the empty row and 10 px of the row with content
    EXPECT_EQ(ResizeLayoutTable(*m, rect), LayoutEditOutcome::kFailed);
    // A refused resize must leave neither markup nor a history step behind.
    EXPECT_EQ(Body(), written);
    EXPECT_EQ(Steps(), before);
  }
  // Laid out afresh so that the next manager measures current geometry.
  Relayout(600);
  auto m = Manage();
  RECT rect = m->TableRect();
  // Exactly the height of the empty row, which is therefore removed and not shrunk.
  rect.bottom -= 30;
  EXPECT_EQ(ResizeLayoutTable(*m, rect), LayoutEditOutcome::kDone);
  EXPECT_EQ(FindTag(TAG_TD, 1), nullptr) << Body();
  EXPECT_NE(FindTag(TAG_TD, 0), nullptr);
}

TEST_F(TableCellRectManagerTest, AResizedDefaultLayoutTableBecomesAnOrdinaryLayoutTable) {
  Lay("<table qv:layoutgroup=\"true\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><!--TLLayoutDefaultTable-->"
      "<tr><td width=\"40\" height=\"20\"></td></tr></table>");
  auto m = Manage();
  RECT rect = m->TableRect();
  // The only row grows from 20 to 24, the height looked for at the end.
  rect.bottom += 4;
  EXPECT_EQ(ResizeLayoutTable(*m, rect), LayoutEditOutcome::kDone);
  const std::string body = Body();
  // The default marker and the group attribute must both go, and the ordinary marker takes their
  // place.
  EXPECT_EQ(body.find("TLLayoutDefaultTable"), std::string::npos) << body;
  EXPECT_EQ(body.find("layoutgroup"), std::string::npos) << body;
  EXPECT_NE(body.find("<!--TLLayoutTable-->"), std::string::npos) << body;
  EXPECT_NE(body.find("height=\"24\""), std::string::npos) << body;
}

}  // namespace
