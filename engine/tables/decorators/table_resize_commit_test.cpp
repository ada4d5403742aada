/*
 * Drags the borders of tables laid out on a test page and reads the result back from the
 * document's attributes and markup. The expected numbers come from the table item, which keeps the
 * sizes of its last layout, so they can still be computed from it after a commit. A test that
 * commits twice calls Relayout in between, because the second commit reads its sizes from the
 * item.
 */
#include "engine/tables/decorators/table_resize_commit.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_test_page.h"

namespace {

class TableResizeCommit : public TableTestPage {
 protected:
  void TearDown() override {
    // Runs the history keeps hold cell layouts that name the view.
    if (doc_) doc_->GetHistory().Clear();
    TableTestPage::TearDown();
  }

  // The WIDTH values of the cells in order, "-" for none.
  std::vector<std::string> CellWidths() {
    std::vector<std::string> widths;
    const std::string body = Body();
    // The iterator keeps positions in body and a pointer to the expression, so both have to stay
    // alive as named variables for the whole loop.
    const std::regex cell("<td([^>]*)>");
    const std::regex width("width=\"?([0-9]+%?)\"?", std::regex::icase);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), cell); it != std::sregex_iterator(); ++it) {
      std::smatch m;
      const std::string attrs = (*it)[1];
      widths.push_back(std::regex_search(attrs, m, width) ? m[1].str() : "-");
    }
    return widths;
  }
  std::string TableAttribute(int attrId) {
    const char16_t* text = FindTag(TAG_TABLE, 0)->GetAttribute(attrId, nullptr, false);
    return text ? pl::ToUtf8(std::u16string_view(text)) : "-";
  }
};

// The cells ask for 300 of the table's 330, so the columns need not be laid out at the 100
// written, and a test has to measure them.
const char* const kPixelTable =
    "<table width=\"330\" border=\"0\"><tr><td width=\"100\">a</td><td width=\"100\">b</td><td width=\"100\">c</td>"
    "</tr></table>";

// Columns are written as laid out (less the cell insets), so a column the
// drag does not move keeps the width it shows.
TEST_F(TableResizeCommit, ColumnBorderMovesTwoColumnsOrAllAfterWithShift) {
  Lay(kPixelTable);
  const std::vector<std::string> original = CellWidths();
  ViewItemTable* table = Table();
  const int insets = 2 * (table->cellBorderX + table->paddingX) + table->spacingX;
  std::vector<int> shown;
  for (int c = 0; c < 3; ++c) shown.push_back(table->columns.At(c).width - insets);
  // Without Shift the next column gives what the dragged one gains: if each showed 104, then 124,
  // 84 and 104 would be written.
  ASSERT_TRUE(CommitColumnResize(*doc_, *table, 0, 20, false, false));
  std::vector<std::string> after = CellWidths();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], std::to_string(shown[0] + 20));
  EXPECT_EQ(after[1], std::to_string(shown[1] - 20));
  EXPECT_EQ(after[2], std::to_string(shown[2]));
  EXPECT_EQ(TableAttribute(ATTR_WIDTH), "330");
  Undo();
  EXPECT_EQ(CellWidths(), original);

  // Lays out the undone document, then fetches the item anew rather than rely on the old pointer.
  Relayout(600);
  table = Table();
  // With Shift only the dragged column changes, and the table's WIDTH grows by the same 20.
  ASSERT_TRUE(CommitColumnResize(*doc_, *table, 0, 20, false, true));
  after = CellWidths();
  EXPECT_EQ(after[0], std::to_string(shown[0] + 20));
  EXPECT_EQ(after[1], std::to_string(shown[1]));
  EXPECT_EQ(after[2], std::to_string(shown[2]));
  EXPECT_EQ(TableAttribute(ATTR_WIDTH), std::to_string(table->outerWidth + 20));
}

TEST_F(TableResizeCommit, PercentColumnsAddUpTo100) {
  Lay("<table width=\"400\"><tr><td width=\"30%\">a</td><td width=\"30%\">b</td><td width=\"40%\">c</td></tr></table>");
  // 37 of 400 pixels is 9.25 percent, so the shares do not come out whole. They must still add up
  // to 100, and the column before the dragged one must keep its 30%.
  ASSERT_TRUE(CommitColumnResize(*doc_, *Table(), 1, 37, false, false));
  const std::vector<std::string> after = CellWidths();
  int sum = 0;
  for (const std::string& w : after) {
    ASSERT_EQ(w.back(), '%') << w;
    sum += std::stoi(w);
  }
  EXPECT_EQ(sum, 100);
  EXPECT_EQ(after[0], "30%");
}

TEST_F(TableResizeCommit, RowDragWritesHeightPlusTwo) {
  Lay("<table border=\"0\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  ViewItemTable* table = Table();
  const int height = table->GetRow(0)->height;
  ASSERT_TRUE(CommitRowResize(*doc_, *table, 0, 15));
  // A row 20 high dragged by 15 would have to read 37 here.
  EXPECT_NE(Body().find("<td height=\"" + std::to_string(height + 15 + 2) + "\">a</td>"), std::string::npos) << Body();
}

TEST_F(TableResizeCommit, DragEndingAtItsStartRecordsNothing) {
  Lay(kPixelTable);
  const std::string before = Body();
  RunRange selection;
  doc_->GetSelection(&selection);
  EXPECT_FALSE(CommitColumnResize(*doc_, *Table(), 0, 0, false, false));
  EXPECT_FALSE(CommitRowResize(*doc_, *Table(), 0, 0));
  // That there is no undo step to begin shows that neither call recorded an edit.
  EXPECT_FALSE(doc_->GetHistory().BeginUndo(selection));
  EXPECT_EQ(Body(), before);
}

TEST_F(TableResizeCommit, RightEdgeOfAPixelTableWritesColumnsAndWidth) {
  Lay("<table width=\"300\" border=\"0\"><tr><td>a</td><td>b</td></tr></table>");
  ViewItemTable* table = Table();
  const int last = table->columns.At(1).width;
  const int insets = 2 * (table->cellBorderX + table->paddingX) + table->spacingX;
  // Neither cell has a WIDTH, yet the drag writes both, the unmoved one at its laid-out content
  // width.
  ASSERT_TRUE(CommitColumnResize(*doc_, *table, 1, 40, true, false));
  const std::vector<std::string> after = CellWidths();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], std::to_string(table->columns.At(0).width - insets));
  EXPECT_EQ(after[1], std::to_string(last - insets + 40));
  EXPECT_EQ(TableAttribute(ATTR_WIDTH), std::to_string(table->outerWidth + 40));
}

TEST_F(TableResizeCommit, RemoveAllWidths) {
  Lay("<table width=\"50%\"><tr><td width=\"20\">a</td><td>b</td></tr><tr><td colspan=\"2\" width=\"9\">c</td></tr>"
      "</table>");
  ASSERT_TRUE(RemoveAllTableWidths(*doc_, *Table()));
  EXPECT_EQ(Body().find("width"), std::string::npos) << Body();
  Relayout(600);
  EXPECT_FALSE(RemoveAllTableWidths(*doc_, *Table())) << "nothing left to remove";
  // The call that returned false recorded nothing, so one undo reaches the removal and brings back
  // the WIDTHs of the table and the cells together.
  Undo();
  EXPECT_EQ(CellWidths(), (std::vector<std::string>{"20", "-", "9"}));
  EXPECT_EQ(TableAttribute(ATTR_WIDTH), "50%");
}

}  // namespace
