/*
 * Runs SelectionCommand on tables and on a selected image, and compares the markup, the answers
 * and the undo history that result. A table test opens markup, hangs a MarkedCells grid on the
 * first table, and passes either a range over the table run, where the marks choose the cells, or
 * a caret in one cell's text. The grid holds pointers to runs of the open document, so a test that
 * needs marks sets them after its Open. ExpectOneStep carries most edits through undo and redo,
 * while queries and refused commands are checked directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/tables/table_cell_attributes.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Turns cell numbers into runs and builds the two kinds of range that the commands tell apart.
class SelectionTableCommandsTest : public EditTestPage {
 protected:
  // The cells of the page's first table, row by row (rows x columns, no spans).
  MarkedCells* MarkCells(int rows, int columns, std::vector<bool> marked = {}) {
    // Cell numbers run row by row: with 2 rows and 3 columns, cell 4 lands in row 4 / 3 = 1. The
    // document must already hold rows * columns cells in that order.
    std::vector<std::vector<::Run*>> grid(static_cast<size_t>(rows));
    for (int cell = 0; cell < rows * columns; ++cell) grid[cell / columns].push_back(Cell(cell));
    // With no flags given the whole grid counts as marked, as the merge of all four cells below
    // relies on. The pointer is returned so that a test can read what the command did to the
    // marks.
    auto* cells = new MarkedCells(grid, std::move(marked));
    FindTag(TAG_TABLE, 0)->SetSelectionData(new CellSelectionData(cells));
    return cells;
  }
  ::Run* Cell(int nth) {
    // The counter moves only for TD and TH, because the tag test comes first in the condition. So
    // nth is zero-based and counts both cell kinds over the whole document, not just the first
    // table.
    int seen = 0;
    return Find(doc_->GetRootRun(), [&](::Run* run) {
      return run->kind == RUN_ELEMENT && (run->tag == TAG_TD || run->tag == TAG_TH) && seen++ == nth;
    });
  }
  RunRange TableSelection() {
    ::Run* table = FindTag(TAG_TABLE, 0);
    // Both ends name the table run itself rather than a place in its text, which sets this range
    // apart from a caret.
    RunRange range;
    range.SetRunSpan(table, table);
    return range;
  }
  // Both ends stand at offset 0 of one text run, so the range covers nothing and only tells which
  // cell it is in.
  RunRange CaretIn(std::u16string_view chars) {
    ::Run* text = InText(chars);
    EXPECT_NE(text, nullptr);
    return RunRange(RunPos{text, 0}, RunPos{text, 0}, 1);
  }
  int Steps() { return doc_->GetHistory().StepNumber(); }

  // The command is one step whose undo restores the exact tree and whose
  // redo the exact result.
  void ExpectOneStep(const std::function<int()>& command, int answer, const char* expected) {
    const std::string before = Tree();
    const int steps = Steps();
    // A wrong answer leaves this helper at once, so the undo below cannot take back some earlier
    // step. The calling test still goes on.
    ASSERT_EQ(command(), answer);
    EXPECT_EQ(Body(), expected);
    // Exactly one step: work spread over two steps would be only half taken back by the single
    // Undo.
    EXPECT_EQ(Steps(), steps + 1);
    const std::string after = Tree();
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
};

TEST_F(SelectionTableCommandsTest, InsertingBeforeMarkedRowsAndColumnsGrowsTheStateAtItsStart) {
  Open("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  // The flags are in row order, so these mark c and d, the second row.
  MarkedCells* cells = MarkCells(2, 2, {false, false, true, true});
  EXPECT_TRUE(command.CanInsertTableRows(TableSelection()));
  // With true the two rows go in front of the marked row, between a/b and c/d, so the grid has to
  // gain two lines ahead of its marks.
  ExpectOneStep([&] { return command.InsertTableRows(TableSelection(), 2, true); }, 1,
                "<table><tr><td>a</td><td>b</td></tr><tr><td></td><td></td></tr><tr><td></td><td></td></tr>"
                "<tr><td>c</td><td>d</td></tr></table>");
  EXPECT_EQ(cells->grownRows, 2);

  Open("<table><tr><td>a</td><td>b</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand columns(*doc_);
  cells = MarkCells(1, 2, {false, true});
  // With false the new column follows the marked cell b, and no marked cell changes its place.
  ExpectOneStep([&] { return columns.InsertTableColumns(TableSelection(), 1, false); }, 1,
                "<table><tr><td>a</td><td>b</td><td></td></tr></table>");
  EXPECT_EQ(cells->grownColumns, 0) << "lines after the marks leave the state's arrays as they are";

  // A caret in a cell: the document inserts, and the command answers 0.
  Open("<table><tr><td>a</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand caret(*doc_);
  EXPECT_TRUE(caret.CanInsertTableColumns(CaretIn(u"a")));
  EXPECT_EQ(caret.InsertTableColumns(CaretIn(u"a"), 1, true), 0);
  EXPECT_EQ(Body(), "<table><tr><td></td><td>a</td></tr></table>");
  // A default range holds neither a table nor a caret, so there is no row to insert next to.
  EXPECT_FALSE(caret.CanInsertTableRows(RunRange()));
}

TEST_F(SelectionTableCommandsTest, MergingMarkedCellsLeavesTheTopLeftCellMarked) {
  Open("<table><tr><td width=\"50\" height=\"9\">a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  MarkedCells* cells = MarkCells(2, 2);
  // The merged cell loses the first cell's width and height. Both rows fall into one, so it needs
  // a colspan of 2 but no rowspan.
  ExpectOneStep([&] { return command.MergeTableCells(TableSelection()); }, 1,
                "<table><tr><td colspan=\"2\">abcd</td></tr></table>");
  EXPECT_TRUE(cells->IsCellSelected(0, 0));
  EXPECT_FALSE(cells->IsCellSelected(0, 1));
  EXPECT_FALSE(cells->IsCellSelected(1, 1));

  // Marks that form no block: the step changes nothing.
  Open("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand refused(*doc_);
  // Cells a and d touch only at a corner. The answer is still 1, so it tells that a table
  // selection was handled, not that the tree changed.
  MarkCells(2, 2, {true, false, false, true});
  const std::string before = Tree();
  EXPECT_EQ(refused.MergeTableCells(TableSelection()), 1);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(refused.MergeTableCells(CaretIn(u"a")), 0) << "no table selection";
}

TEST_F(SelectionTableCommandsTest, SplittingReadsTheOneMarkedCellsSpans) {
  Open("<table><tr><td colspan=\"2\">a</td></tr><tr><td>b</td><td>c</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  // Built by hand because of the span: cell a covers columns 0 and 1 of the first row, and its
  // second slot is null. MarkCells would put b there.
  std::vector<std::vector<::Run*>> grid = {{Cell(0), nullptr}, {Cell(1), Cell(2)}};
  FindTag(TAG_TABLE, 0)->SetSelectionData(new CellSelectionData(new MarkedCells(grid, {true, false, false, false})));
  unsigned rows = 0;
  unsigned columns = 0;
  ASSERT_EQ(command.GetCellSpans(TableSelection(), &rows, &columns), 1);
  EXPECT_EQ(rows, 1u);
  EXPECT_EQ(columns, 2u);
  const std::string before = Tree();
  // The split uses up the colspan: a keeps its text in one column and an empty cell takes the
  // other.
  command.SplitTableCell(TableSelection(), true, 1);
  EXPECT_EQ(Body(), "<table><tr><td>a</td><td></td></tr><tr><td>b</td><td>c</td></tr></table>");
  Undo();
  EXPECT_EQ(Tree(), before);

  // Now b and c are marked, so neither query below can name a single cell.
  FindTag(TAG_TABLE, 0)->SetSelectionData(new CellSelectionData(new MarkedCells(grid, {false, false, true, true})));
  ::Run* cell = nullptr;
  EXPECT_EQ(doc_->GetDocState().GetTableCell(TableSelection(), &cell), 0);
  EXPECT_EQ(command.GetCellSpans(TableSelection(), &rows, &columns), 0) << "two marked cells disable the split";
  // A caret names its cell by itself, so the two marks do not stand in the way.
  EXPECT_EQ(command.GetCellSpans(CaretIn(u"b"), &rows, &columns), 1);
}

TEST_F(SelectionTableCommandsTest, ChangingTheCellTagOfMarkedCells) {
  Open("<table><tr><td align=\"left\">a</td><td>b</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  MarkCells(1, 2);
  // Only the tag changes; align stays on its cell.
  ExpectOneStep([&] { return command.SetTableCellTag(TableSelection(), TAG_TH); }, 1,
                "<table><tr><th align=\"left\">a</th><th>b</th></tr></table>");
  Open("<table><tr><td>a</td><td>b</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand marked(*doc_);
  MarkCells(1, 2, {false, true});
  ExpectOneStep([&] { return marked.SetTableCellTag(TableSelection(), TAG_TH); }, 1,
                "<table><tr><td>a</td><th>b</th></tr></table>");
  // The mark on b does not matter for a caret: a becomes TH, and b is TH already from the step
  // before.
  EXPECT_EQ(marked.SetTableCellTag(CaretIn(u"a"), TAG_TH), 1) << "the cell at a caret";
  EXPECT_EQ(Body(), "<table><tr><th>a</th><th>b</th></tr></table>");

  // The list is freed and initialised again between the two queries, so the second answer holds
  // nothing from the first.
  AttrList combined;
  combined.Init();
  int cellTag = 0;
  bool mixed = false;
  Open("<table><tr><td width=\"50\" align=\"left\">a</td><th width=\"80\" align=\"right\">b</th></tr></table>");
  SelectionCommand query(*doc_);
  MarkCells(1, 2);
  ASSERT_EQ(query.GetCommonCellAttributes(TableSelection(), combined, &cellTag, &mixed), 1);
  // TD is the tag of the first cell; the TH beside it shows up only in the mixed flag.
  EXPECT_EQ(cellTag, TAG_TD);
  EXPECT_TRUE(mixed);
  // Differing widths still give a usable value, 80 out of 50 and 80, while differing align values
  // give kNotMatching.
  EXPECT_EQ(std::u16string(AttrList::GetStringValue(&combined, ATTR_WIDTH, u"")), u"80");
  EXPECT_EQ(std::u16string(AttrList::GetStringValue(&combined, ATTR_ALIGN, u"")), kNotMatching);
  combined.Free();
  combined.Init();
  MarkCells(1, 2, {false, true});
  ASSERT_EQ(query.GetCommonCellAttributes(TableSelection(), combined, &cellTag, &mixed), 1);
  EXPECT_EQ(cellTag, TAG_TH) << "only the marked cell counts";
  EXPECT_FALSE(mixed);
  EXPECT_EQ(std::u16string(AttrList::GetStringValue(&combined, ATTR_ALIGN, u"")), u"right");
  combined.Free();
}

TEST_F(SelectionTableCommandsTest, CellAttributesOnMarkedCellsRowsAndACaret) {
  struct Case {
    const char* name;
    std::vector<bool> marked;
    int attr;
    const char16_t* value;
    const char* expected;
  };
  // Marking all three cells makes a whole row, and then the attribute decides where the value
  // goes: BGCOLOR and CLASS to the TR, WIDTH to the cells. With one cell left out, the marked
  // cells take the value themselves.
  const Case cases[] = {
      {"a whole row carries BGCOLOR on its TR",
       {true, true, true},
       ATTR_BGCOLOR,
       u"red",
       "<table><tr bgcolor=\"red\"><td>a</td><td>b</td><td>c</td></tr></table>"},
      {"WIDTH stays on the cells of a whole row",
       {true, true, true},
       ATTR_WIDTH,
       u"10",
       "<table><tr><td width=\"10\">a</td><td width=\"10\">b</td><td width=\"10\">c</td></tr></table>"},
      {"CLASS on a whole row sets only the TR",
       {true, true, true},
       ATTR_CLASS,
       u"k",
       "<table><tr class=\"k\"><td>a</td><td>b</td><td>c</td></tr></table>"},
      {"part of a row sets the marked cells",
       {false, true, true},
       ATTR_ALIGN,
       u"center",
       "<table><tr><td>a</td><td align=\"center\">b</td><td align=\"center\">c</td></tr></table>"},
  };
  // The table is opened anew for each case, so attributes set by one case cannot show up in the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("<table><tr><td>a</td><td>b</td><td>c</td></tr></table>");
    KeepSourceLayout();
    SelectionCommand command(*doc_);
    MarkCells(1, 3, c.marked);
    ExpectOneStep([&] { return command.SetTableCellAttribute(TableSelection(), c.attr, CString(c.value), 0, false); },
                  1, c.expected);
  }

  // A caret in a cell of a table the view tracks: that cell is marked for
  // the command only.
  Open("<table><tr><td>a</td><td>b</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  // Two explicit false flags leave nothing marked, unlike an empty list, which marks the whole
  // grid.
  MarkedCells* cells = MarkCells(1, 2, {false, false});
  ExpectOneStep([&] { return command.SetTableCellAttribute(CaretIn(u"b"), ATTR_VALIGN, CString(u"top"), 0, false); }, 1,
                "<table><tr><td>a</td><td valign=\"top\">b</td></tr></table>");
  EXPECT_FALSE(cells->IsCellSelected(0, 1));
  // The whole table: every cell stays marked.
  ASSERT_EQ(command.SetTableCellAttribute(CaretIn(u"a"), ATTR_NOWRAP, CString(u"nowrap"), 0, true), 1);
  EXPECT_TRUE(cells->IsCellSelected(0, 0));
  EXPECT_TRUE(cells->IsCellSelected(0, 1));
}

TEST_F(SelectionTableCommandsTest, SetAttributeOnASelectedObject) {
  Open("<p><img src=\"x.gif\" alt=\"old\"></p>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  ::Run* image = FindTag(TAG_IMG, 0);
  RunRange selected;
  selected.SetRunSpan(image, image);
  // The last argument decides what an empty value means: true writes an empty ALT, false removes
  // the attribute.
  ExpectOneStep([&] { return command.SetAttributeChecked(selected, ATTR_ALT, CString(u""), 0, true); }, 1,
                "<p><img src=\"x.gif\" alt=\"\"></p>");
  ExpectOneStep([&] { return command.SetAttributeChecked(selected, ATTR_ALT, CString(u""), 0, false); }, 1,
                "<p><img src=\"x.gif\"></p>");
  EXPECT_EQ(command.SetAttribute(selected, ATTR_CLASS, CString(u"k"), selected), 0)
      << "the style panel's apply needs an object selection of several parts";

  Open("<table><tr><td>a</td><td>b</td></tr></table>");
  KeepSourceLayout();
  SelectionCommand cells(*doc_);
  MarkCells(1, 2, {true, false});
  // The same call accepts a table selection. Only one of the two cells is marked, so CLASS goes to
  // that cell and not to the TR.
  ExpectOneStep([&] { return cells.SetAttribute(TableSelection(), ATTR_CLASS, CString(u"k"), TableSelection()); }, 1,
                "<table><tr><td class=\"k\">a</td><td>b</td></tr></table>");
}

}  // namespace
