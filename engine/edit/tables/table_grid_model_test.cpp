/*
 * Builds grids from small pages of markup, edits or queries them, and compares both the written
 * markup and the grid itself with what is expected. Build opens a page and fills grid_ from its
 * first table, and Layout turns that grid into text so that rows, columns and spans can be
 * compared as one string. RunCases drives the editing tests: it builds, runs the operation, checks
 * the page body, then builds a second grid from the changed table and requires the same layout.
 * The lookup tests call Build directly and query grid_ without changing the table.
 */
#include "engine/edit/tables/table_grid_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Runs a grid operation on the first table and checks the table written
// after it, and that the grid still describes the table: a grid built
// afresh from the changed table has the same rows and cells.
struct GridCase {
  const char* name;
  const char* table;
  // Must return nonzero to pass. Operations without a result of their own are wrapped to return 1.
  std::function<int(TableGridModel&)> operation;
  // The whole page body after the operation, so a case with two tables also checks what is left of
  // the second one.
  const char* after;
};

// grid_ is shared by the cases of a test and filled again by each Build, so cells and rows looked
// up before a Build must not be used after it.
class TableGridTest : public EditTestPage {
 protected:
  // The grid of the first table of the page.
  void Build(const std::string& body) {
    // The page has to be open before the grid is set up, because both the run factory and the
    // table come from the document it loads.
    Open(body);
    grid_.Init(&doc_->GetRunFactory(), false);
    ASSERT_EQ(grid_.BuildFromTable(FindTag(TAG_TABLE, 0)), 1);
  }

  // Each row as "i:" then each cell as text@column(colSpan x rowSpan).
  std::string Layout() {
    std::string out;
    for (const auto& row : grid_.rows) {
      // Prints the stored index rather than the position in the vector, so a row that was not
      // renumbered after an edit shows up as a difference.
      out += std::to_string(row->index) + ":";
      for (const auto& cell : row->cells) {
        std::string text = MarkupTestTree::Dump(cell->cellRun);
        out += " " + text + "@" + std::to_string(cell->column);
        // Spans appear only when one of them is not 1: a three-row cell in column 0 prints as
        // "a@0(1x3)", a plain one as "a@0". A row span of 0 would print too, as "(1x0)".
        if (cell->colSpan != 1 || cell->rowSpan != 1)
          out += "(" + std::to_string(cell->colSpan) + "x" + std::to_string(cell->rowSpan) + ")";
      }
      out += "\n";
    }
    return out;
  }

  void RunCases(const std::vector<GridCase>& cases);

  TableGridModel grid_;
};

// In the row span case, a holds column 0 of rows 1 and 2, so c and d, each first in its row, land
// in column 1. The capped column span of 100 fills columns 0 to 99 and puts the next cell at 100,
// which makes 101 columns; the capped row span stays 32767 although the table has a single row.
TEST_F(TableGridTest, RowsAreNumberedByGroupAndCellsPlacedAroundSpans) {
  struct Case {
    const char* name;
    const char* table;
    const char* layout;
    unsigned columns;
  };
  const Case cases[] = {
      {"groups in foot, body, head order",
       "<table><tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td>b</td></tr></tbody>"
       "<thead><tr><td>h</td></tr></thead></table>",
       "0: h@0\n1: b@0\n2: f@0\n", 1},
      {"row span pushes later rows",
       "<table><tr><td rowspan=3>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>",
       "0: a@0(1x3) b@1\n1: c@1\n2: d@1\n", 2},
      {"bad spans read as one", "<table><tr><td colspan=0>a</td><td colspan=-2>b</td><td colspan=x>c</td></tr></table>",
       "0: a@0 b@1 c@2\n", 3},
      {"huge span is capped", "<table><tr><td colspan=2147483647>a</td><td rowspan=99999999999>b</td></tr></table>",
       "0: a@0(100x1) b@100(1x32767)\n", 101},
      {"cells outside any row form an implicit row", "<table><tbody><td>a</td><td>b</td></tbody></table>",
       "0: a@0 b@1\n", 2},
      {"nested tables and captions stay out",
       "<table><caption>c</caption><tr><td><table><tr><td>in</td><td>in2</td></tr></table></td></tr>"
       "<tr><td>x</td><td>y</td><td>z</td></tr></table>",
       "0: TABLE(TR(TD(in)TD(in2)))@0\n1: x@0 y@1 z@2\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.table);
    EXPECT_EQ(Layout(), c.layout);
    EXPECT_EQ(grid_.columnCount, c.columns);
  }
}
void TableGridTest::RunCases(const std::vector<GridCase>& cases) {
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.table);
    // Only zero counts as failure here; the body and layout checks below still run after it.
    EXPECT_NE(c.operation(grid_), 0);
    EXPECT_EQ(Body(), c.after);
    // Taken before the rows are swapped below, while grid_ still holds the rows the operation
    // edited.
    const std::string layout = Layout();
    TableGridModel fresh;
    fresh.Init(&doc_->GetRunFactory(), false);
    ::Run* table = FindTag(TAG_TABLE, 0);
    // An operation may have removed the table itself, and then there is nothing to build a second
    // grid from.
    if (!table) continue;
    ASSERT_EQ(fresh.BuildFromTable(table), 1);
    // Layout reads grid_, so the freshly built rows are swapped in to be printed. The edited rows
    // go to fresh and are destroyed with it at the end of the pass. Just the rows are exchanged,
    // so columnCount and the other fields are not compared.
    std::swap(grid_.rows, fresh.rows);
    EXPECT_EQ(Layout(), layout);
  }
}

// The raised sizes follow from the sums: three rows of 20 with four gaps of 2 around them give a
// height of 68, and two columns of 30 without spacing or padding give a width of 60. Deleting the
// first row of a two-row cell leaves that cell with a span of 1 and moves it in front of c in the
// next row.
TEST_F(TableGridTest, RowsAndColumnsAreInsertedAndDeletedAroundSpans) {
  RunCases({
      {"row above a row of one- and two-row cells",
       "<table><tr><td>a</td><td rowspan=2>b</td></tr><tr><td>c</td></tr></table>",
       [](TableGridModel& g) { return g.InsertRowAbove(0); },
       "<table><tr><td></td><td rowspan=\"3\">b</td></tr><tr><td>a</td></tr><tr><td>c</td></tr></table>"},
      {"row below lengthens a cell spanning beyond it",
       "<table><tr><td rowspan=3>a</td><td width=9>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>",
       [](TableGridModel& g) { return g.InsertRowBelow(0); },
       "<table><tr><td rowspan=\"4\">a</td><td width=9>b</td></tr><tr><td></td></tr><tr><td>c</td></tr>"
       "<tr><td>d</td></tr></table>"},
      {"middle row of a three-row cell",
       "<table><tr><td rowspan=3>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>",
       [](TableGridModel& g) { return g.DeleteRow(g.RowAt(1)); },
       "<table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>d</td></tr></table>"},
      {"row where a two-row cell starts", "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       [](TableGridModel& g) { return g.DeleteRow(g.RowAt(0)); }, "<table><tr><td>a</td><td>c</td></tr></table>"},
      {"row deletion keeps column spans", "<table><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>",
       [](TableGridModel& g) { return g.DeleteRow(g.RowAt(1)); }, "<table><tr><td colspan=2>a</td></tr></table>"},
      {"column that holds all of a row", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       [](TableGridModel& g) { return g.DeleteColumn(0); }, "<table><tr><td>b</td></tr></table>"},
      {"row insertion raises a pixel table height",
       "<table height=50 border=0><tr><td height=20>a</td></tr><tr><td height=20>b</td></tr></table>",
       [](TableGridModel& g) { return g.InsertRowBelow(1); },
       "<table height=\"68\" border=0><tr><td height=20>a</td></tr><tr><td height=20>b</td></tr>"
       "<tr><td height=20></td></tr></table>"},
      {"column before raises a pixel table width",
       "<table width=10 border=0 cellpadding=0 cellspacing=0><tr><td width=30>a</td></tr></table>",
       [](TableGridModel& g) { return g.InsertColumnBefore(0); },
       "<table width=\"60\" border=0 cellpadding=0 cellspacing=0><tr><td width=30></td><td width=30>a</td></tr>"
       "</table>"},
      {"column after leaves the table width",
       "<table width=10 border=0 cellpadding=0 cellspacing=0><tr><td width=30>a</td></tr></table>",
       [](TableGridModel& g) { return g.InsertColumnAfter(0); },
       "<table width=10 border=0 cellpadding=0 cellspacing=0><tr><td width=30>a</td><td width=30></td></tr>"
       "</table>"},
      {"two-column cells in every row collapse",
       "<table><tr><td colspan=2>a</td></tr><tr><td colspan=2>b</td></tr></table>",
       [](TableGridModel& g) {
         g.CollapseColumnsAt(g.CellAt(0, 0));
         return 1;
       },
       "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>"},
      {"listed cells and the rows they empty", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       [](TableGridModel& g) {
         // DeleteCells returns 0 even when it has deleted cells, hence the added 1. The pairs are
         // row then column: {1, 0} is c and {0, 1} is b. Row 1 is left without cells and goes too.
         return g.DeleteCells({{1, 0}, {0, 1}}) + 1;
       },
       "<table><tr><td>a</td></tr></table>"},
  });
}

// Merging down over a wider cell takes just the shared column from it, so b keeps one column. With
// false as the last argument the merged cell gets the larger size, 80 out of 50 and 80. When the
// column span of width 100 is split, the new right part takes the 40 that c gives column 1, and
// the left part keeps 60.
TEST_F(TableGridTest, CellsMergeAndSplitKeepingContentAndSizes) {
  RunCases({
      {"merge down over a wider cell", "<table><tr><td>a</td><td>x</td></tr><tr><td colspan=2>b</td></tr></table>",
       [](TableGridModel& g) { return g.MergeDown(g.CellAt(0, 0), true); },
       "<table><tr><td rowspan=\"2\">a</td><td>x</td></tr><tr><td>b</td></tr></table>"},
      {"merged width is the larger", "<table><tr><td width=50>a</td></tr><tr><td width=80>b</td></tr></table>",
       [](TableGridModel& g) { return g.MergeDown(g.CellAt(0, 0), false); },
       "<table><tr><td width=\"80\" rowspan=\"2\">ab</td></tr><tr></tr></table>"},
      {"merged height across is the larger", "<table><tr><td>a</td><td height=40>b</td></tr></table>",
       [](TableGridModel& g) { return g.MergeAcross(g.CellAt(0, 0), false); },
       "<table><tr><td colspan=\"2\" height=\"40\">ab</td></tr></table>"},
      {"split into two columns widens the other rows", "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>",
       [](TableGridModel& g) { return g.SplitIntoColumns(g.CellAt(0, 0), 1, true); },
       "<table><tr><td>a</td><td></td></tr><tr><td colspan=\"2\">b</td></tr></table>"},
      {"split a column span shares the width",
       "<table cellspacing=0><tr><td colspan=2 width=100>a</td></tr><tr><td>b</td><td width=40>c</td></tr></table>",
       [](TableGridModel& g) { return g.SplitColSpanOnce(g.CellAt(0, 0), true); },
       "<table cellspacing=0><tr><td width=\"60\">a</td><td width=\"40\"></td></tr>"
       "<tr><td>b</td><td width=40>c</td></tr></table>"},
  });
}

// In the first case x loses bgcolor because its new row is red as well, but keeps align although
// the table has the same value. Both cells lose their height, as one column over two rows is
// replaced. The source rows stay behind empty there, while InsertRowsFrom takes the rows
// themselves.
TEST_F(TableGridTest, ContentFromAnotherGridMovesInWithoutWhatItInherits) {
  // Has to be called from inside an operation, since the second table exists only once RunCases
  // has opened the page of the case.
  auto other = [this](TableGridModel& source) {
    source.Init(&doc_->GetRunFactory(), false);
    return source.BuildFromTable(FindTag(TAG_TABLE, 1));
  };
  TableGridModel source;
  RunCases({
      {"one column over two rows drops heights",
       "<table align=left><tr bgcolor=red><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"
       "<table><tr><td width=5 height=6 bgcolor=red align=left>x</td></tr><tr><td height=7>y</td></tr></table>",
       [&](TableGridModel& g) { return other(source) ? g.ReplaceCellRange(source, 0, 1, 1, 1) : 0; },
       "<table align=left><tr bgcolor=red><td>a</td><td width=5 align=left>x</td></tr>"
       "<tr><td>c</td><td>y</td></tr></table><table><tr></tr><tr></tr></table>"},
      {"rows keep their order and drop widths",
       "<table bgcolor=blue><tr><td>a</td></tr></table>"
       "<table><tr bgcolor=blue><td width=5>x</td></tr><tr><td>y</td></tr></table>",
       [&](TableGridModel& g) {
         // InsertRowsFrom adds to the count instead of setting it, so it must start at 0.
         unsigned count = 0;
         // Index 1 means after row 0. The source rows are taken from the last to the first and
         // each is put at that same place, so y goes in first and x then lands above it.
         const int result = other(source) ? g.InsertRowsFrom(source, 1, nullptr, &count) : 0;
         return count == 2 ? result : 0;
       },
       "<table bgcolor=blue><tr><td>a</td></tr><tr><td>x</td></tr><tr><td>y</td></tr></table><table></table>"},
  });
}

// The cell's own row wins over the rows above: asked for column 2 of a row that holds only d, the
// answer is d and not c. A cell spanning down from above counts as part of the row, so a is found
// before b in the fifth case. Rows below are not searched, which is why the last case finds none.
TEST_F(TableGridTest, NearestCellLooksLeftThenUpFromTheAskedColumn) {
  struct Case {
    const char* table;
    unsigned column, row;
    const char* cell;  // null: none
  };
  const Case cases[] = {
      {"<table><tr><td>a</td><td>b</td></tr><tr></tr></table>", 0, 1, "a"},
      {"<table><tr><td>a</td><td>b</td></tr><tr></tr></table>", 1, 1, "b"},
      {"<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td></tr></table>", 2, 1, "d"},
      {"<table><tr><td>a</td><td>b</td><td>c</td></tr><tr></tr><tr></tr></table>", 1, 2, "b"},
      {"<table><tr><td rowspan=2>a</td><td>b</td></tr><tr></tr></table>", 1, 1, "a"},
      {"<table><tr><td>a</td></tr></table>", 5, 0, "a"},
      {"<table><tr></tr><tr><td>x</td></tr></table>", 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " at " + std::to_string(c.column) + "," + std::to_string(c.row));
    Build(c.table);
    const TableGridCell* cell = grid_.NearestCell(c.column, c.row);
    // Handled before the dump below, which reads the cell's run.
    if (!c.cell) {
      EXPECT_EQ(cell, nullptr);
      continue;
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(MarkupTestTree::Dump(cell->cellRun), c.cell);
  }
}

// In the first table a covers columns 0 and 1 of rows 0 and 1, b and c stand in column 2, and d is
// alone in row 2.
TEST_F(TableGridTest, LookupsFollowSpansAndShortRows) {
  Build(
      "<table><tr><td rowspan=2 colspan=2 width=60>a</td><td width=40>b</td></tr><tr><td>c</td></tr>"
      "<tr><td>d</td></tr></table>");
  EXPECT_EQ(MarkupTestTree::Dump(grid_.CellAt(1, 1)->cellRun), "a");
  EXPECT_EQ(grid_.CellAt(1, 2), nullptr);  // row 2 is short
  // CellAtColumn looks at the cells that start in the given row, so it misses a, which CellAt
  // finds from the row above.
  EXPECT_EQ(grid_.CellAtColumn(grid_.RowAt(1), 0), nullptr);
  EXPECT_EQ(MarkupTestTree::Dump(grid_.NearestCell(2, 2)->cellRun), "d");
  // In row 0, b reaches one row and a reaches two, which gives the minimum and the maximum. Column
  // 0 works the same way with d and a.
  EXPECT_EQ(grid_.MinRowExtent(0, 0, kAllRows), 1u);
  EXPECT_EQ(grid_.MaxRowExtent(0, 0, kAllRows), 2u);
  EXPECT_EQ(grid_.MinColumnExtent(0, 0, kAllRows), 1u);
  EXPECT_EQ(grid_.MaxColumnExtent(0, 0, kAllRows), 2u);
  // Column 1 lies inside a, so the boundary falls back to 0, whereas b starts right at column 2.
  EXPECT_EQ(grid_.ColumnBoundaryAtOrBefore(1), 0u);
  EXPECT_EQ(grid_.ColumnBoundaryAtOrBefore(2), 2u);
  EXPECT_EQ(grid_.FullRowAtOrAbove(2), 0u);
  unsigned total = 0, widest = 0;
  grid_.SpanSummary(&total, &widest);
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(widest, 3u);
  EXPECT_EQ(grid_.TotalWidth(100), 100 + 2 * 4 + (1 + 2 * 3) * 2);
  EXPECT_EQ(grid_.TotalHeight(50), 50 + 2 * 4 + 2);
  DimensionInfos widths;
  grid_.CollectDimensions(ATTR_WIDTH, widths, {});
  ASSERT_EQ(widths.size(), 3u);
  // The width of a spanning cell is reported for a column it merely covers: column 1 has the 60 of
  // a, which starts in column 0.
  EXPECT_EQ(widths[1].text, u"60");
  EXPECT_EQ(widths[2].value, 40);

  TableGridModel other;
  other.Init(&doc_->GetRunFactory(), false);
  Open("<table><tr><td>x</td></tr><tr><td>y</td></tr></table>");
  ASSERT_EQ(other.BuildFromTable(FindTag(TAG_TABLE, 0)), 1);
  Build("<table><tr><td>a</td><td>b</td></tr><tr><td colspan=2>c</td></tr></table>");
  // A result of 1 means that other does not fit at the offset: its second cell would fall into the
  // middle of c. Against the plain two by two table below, the same offset gives 0.
  EXPECT_EQ(grid_.MatchesShape(other, 0, 1), 1);
  EXPECT_EQ(grid_.MatchesShape(other, 1, 0), 1);  // no third row
  Build("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  EXPECT_EQ(grid_.MatchesShape(other, 0, 1), 0);
  EXPECT_EQ(grid_.BuildFromTable(FindTag(TAG_TD, 0)), 0);
}

// A new row gets one cell for each column, so two cells under a cell spanning two columns. Values
// pushed down do not replace what a cell has: b stays blue and takes only align from its row.
TEST_F(TableGridTest, NewCellsAndInheritedAttributes) {
  RunCases({
      {"a new first column", "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>",
       [](TableGridModel& g) { return g.InsertColumnWithNewCells(-1); },
       "<table><tr><td></td><td>a</td></tr><tr><td></td><td>b</td></tr></table>"},
      {"a new row under a spanning cell", "<table><tr><td colspan=2>a</td></tr></table>",
       [](TableGridModel& g) { return g.InsertRowWithNewCells(0); },
       "<table><tr><td colspan=2>a</td></tr><tr><td></td><td></td></tr></table>"},
      {"values pushed down to the cells",
       "<table bgcolor=red><tr align=left><td>a</td><td bgcolor=blue>b</td></tr></table>",
       [](TableGridModel& g) {
         g.PushDownInherited(false);
         return 1;
       },
       "<table bgcolor=red><tr align=left><td align=\"left\" bgcolor=\"red\">a</td><td bgcolor=blue "
       "align=\"left\">b</td>"
       "</tr></table>"},
  });

  // The spanning cell is left with no row span of its own, as the rows it
  // spanned are gone.
  Build("<table><tr><td colspan=2 rowspan=2>a</td></tr><tr></tr><tr><td>b</td><td>c</td></tr></table>");
  EXPECT_EQ(grid_.CollapseFullWidthSpans(), 1u);
  EXPECT_EQ(Body(), "<table><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>");
  // This is why the case stays out of RunCases: the edited grid holds 0 here, while a grid built
  // afresh reads the missing attribute as 1, and the two layouts would differ.
  EXPECT_EQ(grid_.rows.front()->cells.front()->rowSpan, 0u);
}

}  // namespace
