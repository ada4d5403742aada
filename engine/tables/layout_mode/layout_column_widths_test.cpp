/*
 * Runs the width setters on small laid-out tables and checks the written HTML, the recorded opcode
 * and the undo count. Manage lays the page out at 600 px and builds a manager from that geometry,
 * so a test calls it again once an edit has changed the widths. Most checks look for exact
 * attribute text in the body, and several undo the edit and compare the body with the text saved
 * before it. Refused values and columns have to leave both body and history alone.
 */
#include "engine/tables/layout_mode/layout_column_widths.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

class LayoutColumnWidthsTest : public TableTestPage {
 protected:
  // Relayout comes first, because the manager measures from the geometry filled in here. The
  // geometry stays in the fixture, where a test can read the column bounds the manager was built
  // from.
  std::unique_ptr<TableCellRectManager> Manage() {
    Relayout(600);
    ViewItemTable* item = Table();
    FillTableGeometry(item, &geometry_);
    auto manager = std::make_unique<TableCellRectManager>(*doc_, 0);
    EXPECT_TRUE(manager->Build(item->run, geometry_));
    return manager;
  }
  bool Has(const std::string& text) { return Body().find(text) != std::string::npos; }

  // Overwritten by each Manage call, so it describes the layout before the next edit, not the
  // result of that edit.
  TableGeometry geometry_;
};

// Two columns, 40 and 60 px, no padding or border: widths are written as laid out.
constexpr const char* kTable =
    "<table border=\"0\" cellspacing=\"2\" cellpadding=\"0\" width=\"106\"><tr><td width=\"40\">a</td>"
    "<td width=\"60\">b</td></tr></table>";

TEST_F(LayoutColumnWidthsTest, EachWidthSettingIsOneRecordedEditThatUndoesByteForByte) {
  struct Case {
    const char16_t* value;
    int opcode;
    const char* expected;  // in the body afterwards
  } cases[] = {
      {u"autostretch", kOpcodeTableWidthAutostretch,
       "width=\"100%\"><!--TLLayoutTable--><tr><td width=\"40\">a</td>"
       "<td width=\"100%\">b</td>"},
      // The table's right edge moves 44 px: a column of that width is added.
      {u"150", kOpcodeResizeLayoutTable, "<td width=\"44\"></td>"},
  };
  for (const Case& c : cases) {
    // The table is laid anew for each case, so no widths carry over. Its 106 px are 40 + 60 for
    // the columns plus three gaps of 2 px, and 150 - 106 gives the 44 px expected in the second
    // case.
    Lay(kTable);
    const std::string written = Body();
    const int before = Steps();
    auto m = Manage();
    EXPECT_EQ(SetLayoutTableWidth(*m, CString(c.value)), LayoutEditOutcome::kDone) << c.expected;
    EXPECT_EQ(Steps(), before + 1) << c.expected;
    EXPECT_EQ(NewestOpcode(), c.opcode) << c.expected;
    EXPECT_TRUE(Has(c.expected)) << Body();
    Undo();
    EXPECT_EQ(Body(), written) << c.expected;
  }
}

TEST_F(LayoutColumnWidthsTest, AWiderTableGainsAColumnBesideTheLastOneWithContent) {
  Lay(kTable);
  auto m = Manage();
  const int width = static_cast<int>(m->TableRect().right - m->TableRect().left);
  CString value;
  // The request is built from the measured width, so that the right edge moves by exactly 30 px.
  value.Format(u"%d", width + 30);
  ASSERT_EQ(SetLayoutTableWidth(*m, value), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeResizeLayoutTable);
  // The new column is 30 px and the table's WIDTH counts it with its spacing.
  EXPECT_EQ(FindTag(TAG_TD, 2) != nullptr, true) << Body();
  EXPECT_TRUE(Has("<td width=\"30\"")) << Body();
  // 40 + 60 + 30 plus four gaps of 2 px is 138. The added column brings a gap of its own, so the
  // result is 2 px more than the 136 asked for.
  EXPECT_TRUE(Has("width=\"138\"")) << Body();
}

TEST_F(LayoutColumnWidthsTest, AColumnSwitchedOnAndOffLeavesTheTableAPixelWidth) {
  Lay(kTable);
  auto m = Manage();
  ASSERT_EQ(SetColumnAutostretchIn(*m, 0, true), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeMakeColumnAutostretch);
  // The switched column loses its 40 px, while its neighbour keeps its fixed 60.
  EXPECT_TRUE(Has("<td width=\"100%\">a</td><td width=\"60\">b</td>")) << Body();
  EXPECT_TRUE(Has("width=\"100%\"><!--TLLayoutTable-->")) << Body();

  // The first manager measured column 0 before it stretched; fixing it at its present width needs
  // a new layout.
  m = Manage();
  ASSERT_EQ(SetColumnAutostretchIn(*m, 0, false), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeMakeColumnFixed);
  // The bounds come from the Manage call just above, while the column still stretched, so this is
  // the width it has to be fixed at.
  const int first = static_cast<int>(geometry_.GetColumnBounds(0).last - geometry_.GetColumnBounds(0).first);
  EXPECT_TRUE(Has("<td width=\"" + std::to_string(first) + "\">a</td>")) << Body() << " " << first;
  // Neither the column nor the table itself may keep a percentage.
  EXPECT_FALSE(Has("100%")) << Body();

  // "current-width" fixes whatever column stretches.
  ASSERT_EQ(SetColumnAutostretchIn(*Manage(), 1, true), LayoutEditOutcome::kDone);
  // The switch above ran on a temporary manager whose measurements are now out of date.
  m = Manage();
  ASSERT_EQ(SetLayoutTableWidth(*m, CString(u"current-width")), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeTableWidthCurrent);
  EXPECT_FALSE(Has("100%")) << Body();
}

TEST_F(LayoutColumnWidthsTest, ValuesThatAreNoWidthAndColumnsBeyondTheGridChangeNothing) {
  Lay(kTable);
  const std::string written = Body();
  const int before = Steps();
  auto m = Manage();
  // An empty text, a word, a sign, a wrong capital and a unit. The keywords are matched exactly,
  // so "Autostretch" is neither the keyword nor a number.
  for (const char16_t* value : {u"", u"wide", u"-5", u"Autostretch", u"12px"})
    EXPECT_EQ(SetLayoutTableWidth(*m, CString(value)), LayoutEditOutcome::kFailed);
  // The table has columns 0 and 1, so 2 is the first index beyond the grid.
  EXPECT_EQ(SetColumnAutostretchIn(*m, 2, true), LayoutEditOutcome::kFailed);
  EXPECT_EQ(Body(), written);
  // A refused value must not leave an empty undo entry either.
  EXPECT_EQ(Steps(), before);
}

TEST_F(LayoutColumnWidthsTest, ACellsWidthIsSetByItsColumnsOrByResizingTheCell) {
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"40\" height=\"20\">a</td>"
      "<td width=\"100%\" height=\"20\"></td></tr><tr><td colspan=\"2\" height=\"20\">wide</td></tr></table>");
  const std::string written = Body();
  // "current-width" on a cell spanning both columns fixes them both.
  auto m = Manage();
  // The third TD is the spanning one, with first column 0 and last column 1. Column 0 already has
  // a pixel width and is simply written again at its measured width.
  ASSERT_EQ(SetLayoutCellWidth(*m, FindTag(TAG_TD, 2), CString(u"current-width")), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeCellWidthCurrent);
  EXPECT_FALSE(Has("100%\"></td>")) << Body();
  Undo();
  EXPECT_EQ(Body(), written);

  m = Manage();
  // Column 1 stretches to begin with, so it is fixed before column 0 takes the 100%.
  ASSERT_EQ(SetLayoutCellWidth(*m, FindTag(TAG_TD, 0), CString(u"autostretch")), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeCellWidthAutostretch);
  EXPECT_TRUE(Has("<td width=\"100%\" height=\"20\">a</td>")) << Body();
  Undo();

  // A number resizes the cell from its right edge.
  Lay("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"40\" height=\"20\">a</td>"
      "<td width=\"60\" height=\"20\"></td></tr><tr><td colspan=\"2\" height=\"20\">wide</td></tr></table>");
  const std::string fixed = Body();
  m = Manage();
  ASSERT_EQ(SetLayoutCellWidth(*m, FindTag(TAG_TD, 0), CString(u"30")), LayoutEditOutcome::kDone) << Body();
  EXPECT_EQ(NewestOpcode(), kOpcodeResizeLayoutCell);
  // Resizing also writes a vertical alignment that the source cell did not have.
  EXPECT_TRUE(Has("<td width=\"30\" height=\"20\" valign=\"top\">a</td>")) << Body();
  Undo();
  EXPECT_EQ(Body(), fixed);
  // The cell is found, but the percent sign is no digit, so the value is refused before a resize
  // starts.
  EXPECT_EQ(SetLayoutCellWidth(*Manage(), FindTag(TAG_TD, 0), CString(u"30%")), LayoutEditOutcome::kFailed);
}

}  // namespace
