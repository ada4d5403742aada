// The view's table and layer commands on real pages: rows inserted through
// the frame's route with the Shift key held, the split dialog's starting
// kind, the states of whole-row selections, the size commands of a selected
// table and of its selected column, and layer arranging with the overlap and
// snapping switches.
#include <functional>

#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/commands/clipboard_commands.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/view_test_window.h"

namespace {

// Command and State take these numbers, so each must equal the id that the view's command groups
// list for it.
constexpr UINT kInsertRow = 30173;
constexpr UINT kDeleteRow = 30174;
constexpr UINT kDeleteColumn = 30176;
constexpr UINT kMergeCells = 30162;
constexpr UINT kInsertRowsOrColumns = 32382;
constexpr UINT kSplitCell = 32057;
constexpr UINT kIncreaseRowSpan = 30169;
constexpr UINT kAlignLeft = 32334;
constexpr UINT kBringToFront = 32408;
constexpr UINT kPreventOverlaps = 32088;

class TableLayerCommandsTest : public ViewWindowTest {
 protected:
  // Puts back empty service slots, so that a dialog installed by one test is not still there for
  // the next.
  ~TableLayerCommandsTest() override { GetEditingCommandServices() = EditingCommandServices(); }

  // Each test has its own body in the same frame of markup. Searches in Body() are plain text
  // searches, so the words and attributes of a test's body must be distinct enough to be told
  // apart.
  CorvelView* OpenPage(const std::string& body) {
    WritePage("t.html", "<html><head><title>t</title></head><body>" + body + "</body></html>");
    return Open("t.html");
  }
  // False when the text is not on the page, which is why callers assert it: the commands after it
  // would otherwise run on whatever was selected before.
  bool Caret(CorvelView* view, const std::u16string& text, int offset) {
    ::Run* run = FindText(doc_->GetBodyRun(), text);
    return run && view->PlaceCaret(RunPos{run, offset});
  }
  // The page's table with every cell of its grid marked, selected as an
  // object.
  void MarkAllCells(CorvelView* view, int columns) {
    std::vector<::Run*> cells;
    ::Run* table = nullptr;
    // Walks depth first in document order, so the cells come out row by row. Header cells are not
    // collected, and with two tables the cells of both would land in one list, so the page must
    // hold a single table of plain cells.
    std::function<void(::Run*)> walk = [&](::Run* run) {
      for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
        if (child->tag == TAG_TABLE && child->kind == RUN_ELEMENT) table = child;
        if (child->tag == TAG_TD && child->kind == RUN_ELEMENT) cells.push_back(child);
        if (child->IsContainer()) walk(child);
      }
    };
    walk(doc_->GetBodyRun());
    // A fatal failure leaves only this helper, and the calling test goes on.
    ASSERT_NE(table, nullptr);
    std::vector<std::vector<::Run*>> grid;
    // Cuts the flat list into rows: four cells and two columns give the slices 0 to 2 and 2 to 4.
    // The cell count must be a multiple of columns, or the last slice would reach past the end.
    for (size_t i = 0; i < cells.size(); i += static_cast<size_t>(columns))
      grid.emplace_back(cells.begin() + static_cast<long>(i), cells.begin() + static_cast<long>(i) + columns);
    table->SetSelectionData(new CellSelectionData(new MarkedCells(grid)));
    view->GetViewSelection()->range.SetRunSpan(table, table);
  }
};

// Without Shift the new row goes below the caret's row, with Shift above it. Both are seen as a
// growing number of rows between a and b: one at first, two after the insert above b, three after
// the insert below a.
TEST_F(TableLayerCommandsTest, InsertRowWithShiftGoesAbove) {
  CorvelView* view = OpenPage("<table><tr><td>a</td></tr><tr><td>b</td></tr></table>");
  ASSERT_NE(view, nullptr);
  // The rows that start between the cells a and b (b's own among them).
  const auto rowsBetween = [this] {
    const std::string body = Body();
    const size_t a = body.find(">a<"), b = body.find(">b<");
    int rows = 0;
    // Begins at a's text, so a's own row tag, which stands before it, is not counted.
    for (size_t at = body.find("<tr", a); at != std::string::npos && at < b; at = body.find("<tr", at + 1)) ++rows;
    return rows;
  };
  ASSERT_TRUE(Caret(view, u"b", 0));
  WithModifier(view, Qt::Key_Shift, Qt::ShiftModifier, [&] { Command(kInsertRow); });
  EXPECT_EQ(rowsBetween(), 2) << Body();
  ASSERT_TRUE(Caret(view, u"a", 0));
  Command(kInsertRow);
  EXPECT_EQ(rowsBetween(), 3) << Body();
}

// Filled by RecordingDialog and kept from one test to the next, so a test has to clear what it
// wants to be sure was recorded anew.
RowsColumnsSettings dialogSettings;
int holdsDuringDialog = -1;
// Stands in for the rows and columns dialog: it notes the settings the command offers and the
// holds at that moment, then answers as if cancelled. The cast needs the command to pass the view
// itself as the owner.
bool RecordingDialog(CWnd* owner, RowsColumnsSettings& settings) {
  dialogSettings = settings;
  holdsDuringDialog = static_cast<CorvelView*>(owner)->GetHoldCount();
  return false;
}

// Columns are offered first only for a cell that spans several columns and a single row. The cell
// "tall" spans three columns too, but its two rows make the dialog start on rows, while its column
// limit is still 3. The cell "x" spans nothing and gets rows with a limit of 1.
TEST_F(TableLayerCommandsTest, TheSplitDialogStartsOnColumnsForAWideCellOfOneRow) {
  CorvelView* view = OpenPage(
      "<table><tr><td rowspan=\"1\" colspan=\"3\">wide</td></tr><tr><td>x</td><td>y</td><td>z</td></tr>"
      "<tr><td rowspan=\"2\" colspan=\"3\">tall</td></tr><tr></tr></table>");
  ASSERT_NE(view, nullptr);
  GetEditingCommandServices().rowsColumnsDialog = &RecordingDialog;
  const std::string before = Body();
  const struct {
    const char16_t* cell;
    bool columns;
    int columnLimit;
  } cases[] = {{u"wide", true, 3}, {u"tall", false, 3}, {u"x", false, 1}};
  for (const auto& c : cases) {
    // Cleared so that a case cannot pass on what the dialog recorded for the one before.
    dialogSettings = RowsColumnsSettings();
    ASSERT_TRUE(Caret(view, c.cell, 1));
    EXPECT_TRUE(State(kSplitCell).m_bEnabled);
    Command(kSplitCell);
    EXPECT_TRUE(dialogSettings.split);
    EXPECT_EQ(dialogSettings.columns, c.columns) << pl::ToUtf8(c.cell);
    EXPECT_EQ(dialogSettings.columnSpanLimit, c.columnLimit) << pl::ToUtf8(c.cell);
  }
  EXPECT_EQ(Body(), before) << "a cancelled dialog splits nothing";
}

// The hold is taken before the dialog opens and given back although the dialog is cancelled. The
// settings offered are one row, placed after the caret's row.
TEST_F(TableLayerCommandsTest, TheInsertDialogHoldsTheViewsUpdatesWhileItIsUp) {
  CorvelView* view = OpenPage("<table><tr><td>a</td></tr></table>");
  ASSERT_NE(view, nullptr);
  GetEditingCommandServices().rowsColumnsDialog = &RecordingDialog;
  ASSERT_TRUE(Caret(view, u"a", 0));
  const int holds = view->GetHoldCount();
  // Stays -1 if the dialog never opens, which no hold count matches.
  holdsDuringDialog = -1;
  Command(kInsertRowsOrColumns);
  EXPECT_EQ(holdsDuringDialog, holds + 1);
  EXPECT_EQ(view->GetHoldCount(), holds);
  EXPECT_FALSE(dialogSettings.columns);
  EXPECT_FALSE(dialogSettings.before);
  EXPECT_EQ(dialogSettings.count, 1);
}

// Marks every cell while noting the view's update holds.
class HoldNotingCells : public MarkedCells {
 public:
  HoldNotingCells(std::vector<std::vector<::Run*>> grid, std::vector<bool> marked, const CorvelView& view)
      : MarkedCells(std::move(grid), std::move(marked)), view_(view) {}
  // Reads the count before the base class marks anything, so it shows the holds in force when the
  // marking starts.
  void UpdateAllCells(bool mark, bool redraw) override {
    holdsWhileMarking = view_.GetHoldCount();
    MarkedCells::UpdateAllCells(mark, redraw);
  }
  int holdsWhileMarking = -1;

 private:
  const CorvelView& view_;
};

// Starts from two of four marked cells and expects SelectTable to mark the rest through one
// UpdateAllCells call made under a hold, which is released afterwards.
TEST_F(TableLayerCommandsTest, SelectingTheWholeTableFromSomeCellsMarksThemAllUnderOneHold) {
  CorvelView* view = OpenPage("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  ASSERT_NE(view, nullptr);
  // Used here only to find the cell runs; the selection data it sets is replaced below.
  MarkAllCells(view, 2);
  ::Run* table = view->GetViewSelection()->range.start.run;
  ASSERT_NE(table, nullptr);
  const MarkedCells* all = static_cast<const MarkedCells*>(table->GetSelectionData()->GetActiveState());
  // The runs are copied into a grid of their own before the data that all points into is replaced.
  std::vector<std::vector<::Run*>> grid = {{all->GetCellRun(0, 0), all->GetCellRun(0, 1)},
                                           {all->GetCellRun(1, 0), all->GetCellRun(1, 1)}};
  // The flags run row by row, so a and d start marked while b and c do not. The pointer is kept to
  // read the count later, so the table must still hold this data after the command.
  auto* cells = new HoldNotingCells(grid, {true, false, false, true}, *view);
  table->SetSelectionData(new CellSelectionData(cells));
  // Cells marked without a placed selection: no enclosing table to take.
  ViewSelectionController* selection = view->GetViewSelection();
  selection->range.SetRunSpan(table, table);
  selection->startSet = selection->endSet = false;
  const int holds = view->GetHoldCount();
  ASSERT_TRUE(SelectTable(*view));
  EXPECT_EQ(cells->holdsWhileMarking, holds + 1);
  EXPECT_EQ(view->GetHoldCount(), holds);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) EXPECT_TRUE(cells->IsCellSelected(row, column)) << row << column;
}

// With all four cells marked, deleting rows is refused while deleting columns and merging stay
// possible. The two carets that follow show the same row command off outside the table and on in a
// single cell.
TEST_F(TableLayerCommandsTest, WholeTableRowsCannotBeDeletedAsRowsButColumnsAndMergeCan) {
  CorvelView* view = OpenPage("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table><p>after</p>");
  ASSERT_NE(view, nullptr);
  MarkAllCells(view, 2);
  EXPECT_FALSE(State(kDeleteRow).m_bEnabled);
  EXPECT_TRUE(State(kDeleteColumn).m_bEnabled);
  EXPECT_TRUE(State(kMergeCells).m_bEnabled);
  ASSERT_TRUE(Caret(view, u"after", 0));
  EXPECT_FALSE(State(kDeleteRow).m_bEnabled) << "outside a table";
  EXPECT_FALSE(State(kIncreaseRowSpan).m_bEnabled);
  ASSERT_TRUE(Caret(view, u"a", 0));
  EXPECT_TRUE(State(kDeleteRow).m_bEnabled);
  EXPECT_TRUE(State(kIncreaseRowSpan).m_bEnabled);
}

// The first run has no placed selection and must leave the page as it was. The second, with the
// caret back in the same cell, raises the row span from 1 to 2, which proves that only the
// selection held the first one back.
TEST_F(TableLayerCommandsTest, SpanCommandsNeedAValidSelection) {
  CorvelView* view = OpenPage("<table><tr><td>a</td><td>x</td></tr><tr><td>b</td><td>y</td></tr></table>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Caret(view, u"a", 0));
  view->GetViewSelection()->ResetViewSide();
  const std::string before = Body();
  Command(kIncreaseRowSpan);
  EXPECT_EQ(Body(), before);
  ASSERT_TRUE(Caret(view, u"a", 0));
  Command(kIncreaseRowSpan);
  EXPECT_NE(Body().find("rowspan=\"2\""), std::string::npos) << Body();
}

// One selected layer can be brought to front but not aligned; two can be aligned but not brought
// to front. The alignment is then run with both switches on, and they must neither shift the
// result nor be left off afterwards.
TEST_F(TableLayerCommandsTest, LayersAlignExactlyAndTheSwitchesComeBack) {
  CorvelView* view = OpenPage(
      "<div id=\"one\" style=\"position: absolute; left: 10px; top: 10px; width: 50px; height: 50px\">one</div>"
      "<div id=\"two\" style=\"position: absolute; left: 90px; top: 30px; width: 50px; height: 50px\">two</div>");
  ASSERT_NE(view, nullptr);
  CorvelViewLayerManager* layers = view->GetLayerManager();
  ASSERT_NE(layers, nullptr);
  // The node list is rebuilt from the page before its entries are used by index.
  layers->Rebuild();
  ASSERT_GE(layers->Nodes().size(), 2u);
  layers->SelectLayer(layers->Nodes()[0]->run, 1, false);
  EXPECT_TRUE(State(kBringToFront).m_bEnabled);
  EXPECT_FALSE(State(kAlignLeft).m_bEnabled);
  layers->AddLayerToSelection(layers->Nodes()[1]->run);
  ASSERT_EQ(view->SelectedLayerCount(), 2);
  EXPECT_FALSE(State(kBringToFront).m_bEnabled);
  EXPECT_TRUE(State(kAlignLeft).m_bEnabled);

  Command(kPreventOverlaps);
  EXPECT_EQ(State(kPreventOverlaps).m_nCheck, 1);
  view->GetGrid().settings.snap = true;
  ::Run* first = layers->Nodes()[0]->run;
  // The first layer moves from left 10 to 90 and keeps top 10. It then covers 10 to 60 downwards
  // and the second 30 to 80, so they share the strip from 30 to 60, which overlap prevention would
  // otherwise not allow.
  Command(kAlignLeft);
  // Onto the edge of the primary layer, the one added last, although it
  // overlaps it there.
  std::u16string style(first->GetAttribute(ATTR_STYLE, nullptr, false));
  // Spaces are dropped so that the checks hold however the style is spaced when written back.
  std::erase(style, u' ');
  EXPECT_NE(style.find(u"left:90px"), std::u16string::npos) << pl::ToUtf8(style);
  EXPECT_NE(style.find(u"top:10px"), std::u16string::npos) << pl::ToUtf8(style);
  EXPECT_TRUE(view->PreventsOverlaps());
  EXPECT_TRUE(view->GetGrid().settings.snap);
  Command(kPreventOverlaps);
  EXPECT_EQ(State(kPreventOverlaps).m_nCheck, 0);
}

}  // namespace

// Follows the states through three selections: a caret enables none of the five commands, the
// table as an object enables the whole-table ones, and marked cells turn the height command off
// and the column one on.
TEST_F(TableLayerCommandsTest, TableSizeCommandsNeedTheWholeTableAndClearingAColumnWidthItsCells) {
  constexpr UINT kSelectTable = 30178;
  constexpr UINT kRemoveHeights = 32010;
  constexpr UINT kWidthsToPercent = 32013;
  constexpr UINT kClearColumnWidth = 32261;
  CorvelView* view = OpenPage(
      "<table width=\"300\"><tr><td width=\"100\" height=\"30\">a</td><td width=\"200\">b</td></tr>"
      "<tr><td width=\"100\">c</td><td width=\"50\">d</td></tr></table><p>after</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Caret(view, u"a", 0));
  for (UINT id : {kRemoveHeights, 32011u, 32012u, kWidthsToPercent, kClearColumnWidth})
    EXPECT_FALSE(State(id).m_bEnabled) << id << " without a selected table";
  Command(kSelectTable);
  EXPECT_TRUE(State(kRemoveHeights).m_bEnabled);
  EXPECT_TRUE(State(kWidthsToPercent).m_bEnabled);
  EXPECT_FALSE(State(kClearColumnWidth).m_bEnabled) << "no cell is selected";
  Command(kRemoveHeights);
  EXPECT_EQ(counter.Count(180), 1);
  EXPECT_EQ(Body().find("height"), std::string::npos) << Body();

  // The second column's cells selected: its WIDTHs go, the first column's stay.
  Command(kSelectTable);
  std::vector<std::vector<::Run*>> grid(2);
  ::Run* table = nullptr;
  std::function<void(::Run*)> walk = [&](::Run* run) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->tag == TAG_TABLE && child->kind == RUN_ELEMENT) table = child;
      // The first two cells fill row 0 and the others row 1, so a and b stand above c and d.
      if (child->tag == TAG_TD && child->kind == RUN_ELEMENT) grid[grid[0].size() < 2 ? 0 : 1].push_back(child);
      if (child->IsContainer()) walk(child);
    }
  };
  walk(doc_->GetBodyRun());
  ASSERT_NE(table, nullptr);
  // Row by row, these flags mark b and d, the second column.
  table->SetSelectionData(new CellSelectionData(new MarkedCells(grid, {false, true, false, true})));
  EXPECT_FALSE(State(kRemoveHeights).m_bEnabled) << "cells are selected";
  ASSERT_TRUE(State(kClearColumnWidth).m_bEnabled);
  Command(kClearColumnWidth);
  EXPECT_EQ(counter.Count(217), 1);
  const std::string body = Body();
  EXPECT_EQ(body.find("width=\"200\""), std::string::npos) << body;
  EXPECT_EQ(body.find("width=\"50\""), std::string::npos) << body;
  // Matches only if the width is the last attribute before the text. For a this holds because its
  // height, which stood after the width, was removed earlier in the test.
  EXPECT_NE(body.find("width=\"100\">a"), std::string::npos) << body;
  EXPECT_NE(body.find("width=\"100\">c"), std::string::npos) << body;
}

// Three widths go in one command: 300 on the table, 100 and 200 on its cells. The closing search
// is for the bare word, so a width moved into a style would be caught as well.
TEST_F(TableLayerCommandsTest, RemovingAllWidthsGoesThroughTheModesDecoratorAsOneEdit) {
  constexpr UINT kSelectTable = 30178;
  constexpr UINT kRemoveWidths = 32011;
  CorvelView* view =
      OpenPage("<table width=\"300\"><tr><td width=\"100\">a</td><td width=\"200\">b</td></tr></table><p>after</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Caret(view, u"a", 0));
  Command(kSelectTable);
  ASSERT_TRUE(State(kRemoveWidths).m_bEnabled);
  Command(kRemoveWidths);
  EXPECT_EQ(counter.Count(181), 1);
  EXPECT_EQ(Body().find("width"), std::string::npos) << Body();
}
