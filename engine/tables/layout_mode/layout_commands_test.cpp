/*
 * Drives the layout commands through a view that keeps table geometry from painting, as the
 * editor's view does. LayOut opens a page and Refresh lays it out and paints it, since without a
 * painted layout the commands find no geometry to build a manager from. Tests select cells in the
 * table's state, run a command, then check the outcome, the opcode and the body, often undoing to
 * compare with the saved text.
 */
#include "engine/tables/layout_mode/layout_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "platform/win/system/message_box.h"

namespace {

// A view that keeps what painting records of its tables.
class GeometryView : public DecoratedTestView {
 public:
  GeometryView() {
    layoutMode = true;
    outlines = false;
  }
};

class LayoutCommandsTest : public TableTestPage {
 protected:
  void LayOut(const std::string& body) {
    Open(body);
    Refresh();
  }
  // The view lays the page out and paints it again after every edit.
  void Refresh() {
    commands_.reset();
    list_.reset();
    InvalidateDocument(doc_->GetRootRun());
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    // Layout comes before painting, and old geometries are forgotten in between, so that what the
    // view holds afterwards is from this layout alone.
    LayBodyInto(*list_, &geometryView_, 600);
    // Painting records every table's geometry with the view.
    geometryView_.ForgetGeometries();
    list_->Draw(&dc_.dc);
    commands_ = std::make_unique<LayoutCommands>(*doc_, geometryView_, 0);
  }
  // Clears the selection first, because toggling by itself would add the cell to those selected
  // before or take it out again.
  void Select(int row, int column) {
    TableState* state = State(Table());
    state->ClearSelection();
    state->ToggleCell(row, column);
  }
  // The commands hold a reference to the document, so they and the block list go before the base
  // class tears down.
  void TearDown() override {
    commands_.reset();
    list_.reset();
    TableTestPage::TearDown();
  }

  // Declared ahead of the commands, which refer to it: members are destroyed in reverse order, so
  // the view outlives them.
  GeometryView geometryView_;
  std::unique_ptr<LayoutCommands> commands_;
};

// A grid of two by two with content on one diagonal: "a" at row 0, column 0 and "box" at row 1,
// column 1. The other two cells are empty. The columns are 50 and 150 px wide.
constexpr const char* kTwoBoxes =
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\" height=\"30\">a</td>"
    "<td width=\"150\"></td></tr><tr><td height=\"60\"></td><td valign=\"top\">box</td></tr></table>";

TEST_F(LayoutCommandsTest, DeleteTakesTheSelectedCellsOrLetsTheOrdinaryDeleteRun) {
  LayOut(kTwoBoxes);
  ::Run* table = FindTag(TAG_TABLE, 0);
  // Nothing selected in a top-level table: not a layout delete.
  EXPECT_EQ(commands_->Delete(table), LayoutEditOutcome::kNotApplicable);
  EXPECT_EQ(commands_->Delete(nullptr), LayoutEditOutcome::kNotApplicable);

  Select(1, 1);
  // Row 1, column 1 of a two-column table is the fourth TD in document order, so its index is 1 *
  // 2 + 1 = 3.
  ASSERT_EQ(LayoutCommands::SelectedCells(table), std::vector<::Run*>{FindTag(TAG_TD, 3)});
  const std::string written = Body();
  const int steps = Steps();
  EXPECT_EQ(commands_->Delete(table), LayoutEditOutcome::kDone) << Body();
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeDeleteLayoutCells);
  EXPECT_EQ(Body().find("box"), std::string::npos) << Body();
  // The cell that was not selected keeps its text.
  EXPECT_NE(Body().find(">a<"), std::string::npos) << Body();
  Undo();
  EXPECT_EQ(Body(), written);
}

TEST_F(LayoutCommandsTest, ScriptFunctionsWorkOnTheOneSelectedBox) {
  LayOut(kTwoBoxes);
  ::Run* table = FindTag(TAG_TABLE, 0);
  // With no cell selected there is no box: the column is -1 and deletion does not apply.
  EXPECT_EQ(commands_->GetSelectedBoxColumn(table), -1);
  EXPECT_EQ(commands_->DeleteHTMLBox(table), LayoutEditOutcome::kNotApplicable);
  Select(1, 1);
  EXPECT_EQ(commands_->GetSelectedBoxColumn(table), 1);

  // A number resizes the box from its right edge.
  const std::string written = Body();
  // The box is 150 px wide in the source, so this pulls its right edge in by 50 px.
  EXPECT_EQ(commands_->SetSelectedBoxWidth(table, CString(u"100")), LayoutEditOutcome::kDone) << Body();
  EXPECT_EQ(NewestOpcode(), kOpcodeResizeLayoutCell);
  Undo();
  EXPECT_EQ(Body(), written);

  // The page has changed and been undone, so geometry, table run and selection are all taken
  // afresh before the next command.
  Refresh();
  table = FindTag(TAG_TABLE, 0);
  Select(1, 1);
  EXPECT_EQ(commands_->DeleteHTMLBox(table), LayoutEditOutcome::kDone);
  EXPECT_EQ(NewestOpcode(), kOpcodeDeleteLayoutCells);
  EXPECT_EQ(Body().find("box"), std::string::npos);
}

TEST_F(LayoutCommandsTest, WithoutASelectedBoxTheTablesWidthIsSet) {
  LayOut(kTwoBoxes);
  ::Run* table = FindTag(TAG_TABLE, 0);
  // No cell is selected, so the value goes to the table and its last column is made to stretch.
  EXPECT_EQ(commands_->SetSelectedBoxWidth(table, CString(u"autostretch")), LayoutEditOutcome::kDone) << Body();
  EXPECT_EQ(NewestOpcode(), kOpcodeTableWidthAutostretch);
  EXPECT_NE(Body().find("width=\"100%\""), std::string::npos) << Body();
}

TEST_F(LayoutCommandsTest, ANestedTableInATableWithSpacingIsNotDissolved) {
  LayOut(
      "<table border=\"0\" cellspacing=\"2\" cellpadding=\"0\"><tr><td width=\"300\" height=\"200\">"
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" height=\"50\">one</td></tr>"
      "</table></td></tr></table>");
  ::Run* inner = FindTag(TAG_TABLE, 1);
  EXPECT_TRUE(LayoutCommands::CanRemoveNestedLayoutTable(inner));
  // The outer table has no table around it to be dissolved into.
  EXPECT_FALSE(LayoutCommands::CanRemoveNestedLayoutTable(FindTag(TAG_TABLE, 0)));
  const std::string written = Body();
  // Stands in for the message box, so the refusal can be counted without waiting for a user.
  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(commands_->RemoveNestedLayoutTable(inner), LayoutEditOutcome::kFailed);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(Body(), written);

  // The Delete command takes a selected nested table away as a layout edit.
  EXPECT_EQ(commands_->Delete(inner), LayoutEditOutcome::kDone) << Body();
  // The same spacing does not hinder deletion, which takes the inner table out instead of merging
  // its cells into the outer grid.
  EXPECT_EQ(NewestOpcode(), kOpcodeDeleteLayoutTable);
  EXPECT_EQ(FindTag(TAG_TABLE, 1), nullptr);
  Undo();
  EXPECT_EQ(Body(), written);
}

}  // namespace
