/*
 * Runs the size commands on small laid-out tables and compares the page's markup, the number of
 * undo steps and the newest opcode with what each command should leave. Most cases lay a page out,
 * take the body text as it was, run one command and check the new text; several then undo and
 * expect the old text back. Expected widths and heights are mostly read from the laid-out table,
 * so they don't depend on font measures. The last test calls the rescaling alone and needs no
 * page.
 */
#include "engine/tables/items/table_size_commands.h"

#include <gtest/gtest.h>

#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_test_page.h"

namespace {

class TableSizeCommandsTest : public TableTestPage {};

// The table's WIDTH is the 80 passed in, while the cells' percents come from their share of the
// item. Three equal shares scale to 33.3 each, cut to 33, and the last column takes the remaining
// 34.
TEST_F(TableSizeCommandsTest, ThreeEqualColumnsBecomeThirtyThreeThirtyThreeThirtyFour) {
  Lay("<table width=\"300\" border=\"0\"><tr><td width=\"100\">a</td><td width=\"100\">b</td>"
      "<td width=\"100\">c</td></tr></table>",
      600);
  ViewItemTable* table = Table();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->columnCount, 3);
  const int before = Steps();
  const std::string written = Body();
  ASSERT_EQ(TableSizeCommands(*doc_, *table).ConvertWidthsToPercent(80), S_OK);
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeConvertWidthsToPercent);
  EXPECT_EQ(Body(),
            "<table width=\"80%\" border=\"0\"><tr><td width=\"33%\">a</td><td width=\"33%\">b</td>"
            "<td width=\"34%\">c</td></tr></table>");
  Undo();
  EXPECT_EQ(Body(), written);
}

// The only WIDTH sits on the cell across both columns, so it is removed and each column falls back
// to its cell in the second row. Border, spacing and padding are 0, so the full column widths are
// written and their sum is the table's width.
TEST_F(TableSizeCommandsTest, PixelWidthsDropSpanningCellWidthsAndGoToTheFirstCellOfAColumn) {
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td colspan=\"2\" width=\"50\">ab</td></tr>"
      "<tr><td>a</td><td>b</td></tr></table>",
      600);
  ViewItemTable* table = Table();
  ASSERT_NE(table, nullptr);
  // The widths are copied before the command, as its edit may lay the table out again.
  const int first = table->columns.At(0).width;
  const int second = table->columns.At(1).width;
  ASSERT_EQ(TableSizeCommands(*doc_, *table).ConvertWidthsToPixels(-1), S_OK);
  EXPECT_EQ(NewestOpcode(), kOpcodeConvertWidthsToPixels);
  const std::string body = Body();
  EXPECT_EQ(body.find("colspan=\"2\" width"), std::string::npos) << body;
  EXPECT_NE(body.find("<td width=\"" + std::to_string(first) + "\">a</td><td width=\"" + std::to_string(second) +
                      "\">b</td>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("cellpadding=\"0\" width=\"" + std::to_string(first + second) + "\">"), std::string::npos)
      << body;
}

TEST_F(TableSizeCommandsTest, RemovingHeightsWhenNoneArePresentRecordsNothing) {
  Lay("<table><tr><td>a</td><td>b</td></tr></table>", 600);
  const int before = Steps();
  const std::string written = Body();
  // S_FALSE is a success code, so the unchanged step count and body are what show that no edit was
  // made.
  EXPECT_EQ(TableSizeCommands(*doc_, *Table()).RemoveAllTableHeights(), S_FALSE);
  EXPECT_EQ(Steps(), before);
  EXPECT_EQ(Body(), written);
}

TEST_F(TableSizeCommandsTest, HeightsRemovedFromTableAndCellsAsOneEdit) {
  Lay("<table height=\"90\"><tr><td height=\"40\">a</td><td>b</td></tr><tr><td height=\"20\">c</td></tr></table>", 600);
  const int start = Steps();
  const std::string written = Body();
  ASSERT_EQ(TableSizeCommands(*doc_, *Table()).RemoveAllTableHeights(), S_OK);
  // Three attributes go, one on the table and two on cells, yet a single Undo must restore them
  // all.
  EXPECT_EQ(Steps(), start + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeRemoveAllTableHeights);
  EXPECT_EQ(Body().find("height"), std::string::npos) << Body();
  Undo();
  EXPECT_EQ(Body(), written);
}

// Both cells of the first row have a HEIGHT and both take the row's laid-out height, even the one
// that said 30. The second row has none, so only its first cell gains one.
TEST_F(TableSizeCommandsTest, HeightsToPixelsAndPercentWriteEveryRow) {
  Lay("<table><tr><td height=\"40\">a</td><td height=\"30\">b</td></tr><tr><td>c</td><td>d</td></tr></table>", 600);
  ViewItemTable* table = Table();
  ASSERT_EQ(table->RowCount(), 2);
  const int firstRow = table->rows[0]->height;
  const int secondRow = table->rows[1]->height;
  ASSERT_EQ(TableSizeCommands(*doc_, *table).ConvertHeightsToPixels(), S_OK);
  EXPECT_EQ(NewestOpcode(), kOpcodeConvertHeightsToPixels);
  const std::string first = std::to_string(firstRow);
  EXPECT_NE(Body().find("<td height=\"" + first + "\">a</td><td height=\"" + first + "\">b</td></tr><tr><td height=\"" +
                        std::to_string(secondRow) + "\">c</td><td>d</td>"),
            std::string::npos)
      << Body();

  // The percent command plans from laid-out sizes, so the page is laid out again after the first
  // edit and the table is fetched anew.
  Relayout(600);
  ASSERT_EQ(TableSizeCommands(*doc_, *Table()).ConvertHeightsToPercent(), S_OK);
  EXPECT_EQ(NewestOpcode(), kOpcodeConvertHeightsToPercent);
  const std::string body = Body();
  // The exact percent depends on the laid-out heights, so the check is only that the second row's
  // first cell now ends in a percent and its neighbour still has no HEIGHT.
  EXPECT_NE(body.find("%\">c</td><td>d</td>"), std::string::npos) << body;
}

TEST_F(TableSizeCommandsTest, AResizeSpreadsTheChangeOverTheColumnsInOneEdit) {
  Lay("<table width=\"200\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>a</td><td>b</td>"
      "<td>c</td></tr></table>",
      600);
  ViewItemTable* table = Table();
  ASSERT_EQ(table->columnCount, 3);
  int widths[3];
  for (int i = 0; i < 3; ++i) widths[i] = table->columns.At(i).width;
  const std::string written = Body();
  const int before = Steps();
  // The change is measured from the table's specified width of 200, so 232 means 32 pixels more.
  ASSERT_EQ(TableSizeCommands(*doc_, *table).CommitResize(232), S_OK);
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeResizeTable);
  // 32 pixels more: 10 a column, the last also the 2 left over.
  const auto cell = [](int width, const char* text) {
    return "<td width=\"" + std::to_string(width) + "\">" + text + "</td>";
  };
  const std::string expected = "<table width=\"232\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr>" +
                               cell(widths[0] + 10, "a") + cell(widths[1] + 10, "b") + cell(widths[2] + 12, "c") +
                               "</tr></table>";
  EXPECT_EQ(Body(), expected);
  Undo();
  EXPECT_EQ(Body(), written);
}

// The pairs cover a sum that falls short, one that is already 100 and returns early, a sum of 0, a
// lone column that takes everything, and a sum above 100.
TEST(TableSizeRescale, PercentsAddUpToHundred) {
  struct Case {
    std::vector<int> in;
    std::vector<int> out;
  };
  const Case cases[] = {
      {{33, 33, 33}, {33, 33, 34}}, {{50, 50}, {50, 50}}, {{0, 0, 0}, {33, 33, 34}}, {{40}, {100}},
      {{60, 60}, {50, 50}},
  };
  for (const Case& c : cases) {
    std::vector<int> values = c.in;
    TableSizeCommands::RescaleToHundred(values);
    EXPECT_EQ(values, c.out);
  }
}

}  // namespace
