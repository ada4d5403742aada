/*
 * Tests how a table's markup becomes a grid of rows and cells with column positions and spans.
 * Build opens a page and fills grid_ from its first table, Layout turns the grid into text, and
 * each case compares that text and the column count with what is expected.
 */
#include "engine/edit/table_grid_model.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

class TableGridTest : public EditTestPage {
 protected:
  // The grid of the first table of the page.
  void Build(const std::string& body) {
    Open(body);
    // Runs before every build, since one grid_ serves all cases of the table below.
    grid_.Init(&doc_->GetRunFactory(), false);
    ASSERT_EQ(grid_.BuildFromTable(FindTag(TAG_TABLE, 0)), 1);
  }

  // Each row as "i:" then each cell as text@column(colSpan x rowSpan).
  std::string Layout() {
    std::string out;
    // Rows are printed in stored order along with their own index, so a wrong order and a wrong
    // number both show.
    for (const auto& row : grid_.rows) {
      out += std::to_string(row->index) + ":";
      for (const auto& cell : row->cells) {
        std::string text = MarkupTestTree::Dump(cell->cellRun);
        out += " " + text + "@" + std::to_string(cell->column);
        // Spans are printed only when one differs from 1: a cell three rows high reads a@0(1x3), a
        // plain one b@1.
        if (cell->colSpan != 1 || cell->rowSpan != 1)
          out += "(" + std::to_string(cell->colSpan) + "x" + std::to_string(cell->rowSpan) + ")";
      }
      out += "\n";
    }
    return out;
  }

  TableGridModel grid_;
};

TEST_F(TableGridTest, RowsAreNumberedByGroupAndCellsPlacedAroundSpans) {
  struct Case {
    const char* name;
    const char* table;
    const char* layout;
    unsigned columns;
  };
  // In the row span case a holds column 0 of rows 0 to 2, so c and d move to column 1. In the
  // capped case the colspan becomes 100, which puts b at column 100 and makes 101 columns, and the
  // rowspan becomes 32767. In the nested case the inner table is just content of the first cell,
  // and the three columns come from the second row.
  const Case cases[] = {
      {"groups in foot, body, head order",
       "<table><tfoot><tr><td>f</td></tr></tfoot><tbody><tr><td>b</td></tr></tbody>"
       "<thead><tr><td>h</td></tr></thead></table>",
       "0: h@0\n1: b@0\n2: f@0\n", 1},
      {"row span pushes later rows",
       "<table><tr><td rowspan=3>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>",
       "0: a@0(1x3) b@1\n1: c@1\n2: d@1\n", 2},
      {"bad spans read as one",
       "<table><tr><td colspan=0>a</td><td colspan=-2>b</td><td colspan=x>c</td></tr></table>",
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
    // Checked on its own because a row shorter than the grid does not show the full width in the
    // layout.
    EXPECT_EQ(grid_.columnCount, c.columns);
  }
}
}  // namespace
