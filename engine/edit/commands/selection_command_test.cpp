/*
 * Runs one SelectionCommand call at a time on a small HTML page and compares the resulting body
 * markup, query answers and undo history with fixed expectations. A test opens its page first,
 * because the command keeps a reference to the current document, and then builds a text range or
 * marks table cells for the command to work on. Tests of undo read the tree and the step number
 * before the command, expect the number to grow by exactly one, and expect undo to restore the
 * same tree.
 */
#include "engine/edit/commands/selection_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/edit/commands/marked_cells_test_support.h"
#include "engine/edit/contexts/change_block_alignment_context.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/object_selections.h"

namespace {

bool NoCss() { return false; }
bool NoLogicalEmphasis() { return false; }

class SelectionCommandTest : public EditTestPage {
 protected:
  void SetUp() override {
    GetRunModelServices().usesCssForSingleLineParagraphs = &NoCss;
    GetRunModelServices().usesLogicalEmphasis = &NoLogicalEmphasis;
  }
  // The services object outlives the fixture, so the hooks are cleared here to keep these answers
  // out of other tests.
  void TearDown() override {
    GetRunModelServices().usesCssForSingleLineParagraphs = nullptr;
    GetRunModelServices().usesLogicalEmphasis = nullptr;
  }

  // A 2 x 2 table whose four cells are marked; the range selects the table.
  RunRange MarkAllCells(std::vector<bool> marked = {}) {
    ::Run* table = FindTag(TAG_TABLE, 0);
    // The page must hold at least four TD cells. Integer division puts cells 0 and 1 in row 0, and
    // cells 2 and 3 in row 1. The flags in marked follow the same order, so {true, false, true,
    // false} is the left column.
    std::vector<std::vector<::Run*>> grid(2);
    for (int cell = 0; cell < 4; ++cell) grid[cell / 2].push_back(FindTag(TAG_TD, cell));
    table->SetSelectionData(new CellSelectionData(new MarkedCells(grid, std::move(marked))));
    RunRange range;
    // Start and end are the same table run, which makes this an object selection; the marks travel
    // on the run, not in the range.
    range.SetRunSpan(table, table);
    return range;
  }

  // Meant for comparison before and after a command; the absolute number also depends on what the
  // page did earlier.
  int Steps() { return doc_->GetHistory().StepNumber(); }
};

TEST_F(SelectionCommandTest, ACommandOnFourMarkedCellsIsOneUndoStep) {
  Open("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  KeepSourceLayout();
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  ASSERT_EQ(command.SetParagraphFormat(MarkAllCells(), TAG_H1), 1);
  EXPECT_FALSE(command.IsActive());
  EXPECT_EQ(Body(),
            "<table><tr><td><h1>a</h1></td><td><h1>b</h1></td></tr><tr><td><h1>c</h1></td><td><h1>d</h1></td></tr>"
            "</table>");
  // Four cells were changed, yet the count grows by one and not by four, because a single bracket
  // encloses the walk over the cells.
  EXPECT_EQ(Steps(), steps + 1);
  const std::string after = Tree();
  Undo();
  EXPECT_EQ(Tree(), before);
  Redo();
  EXPECT_EQ(Tree(), after);
}

TEST_F(SelectionCommandTest, ACaretOpensNoOuterStepAndTheOperationRecordsItsOwn) {
  Open("<p>text</p>");
  KeepSourceLayout();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  const RunRange caret(At(u"text", 2), At(u"text", 2), 1);
  ASSERT_EQ(command.SetAlignment(caret, kBlockAlignCenter), 1);
  EXPECT_EQ(Body(), "<p align=\"center\">text</p>");
  EXPECT_EQ(Steps(), steps + 1);
  // The query and the setter number alignments differently: center is 3 for HasAlignment but 1 for
  // SetAlignment, so a code must not be passed from one to the other.
  EXPECT_EQ(command.HasAlignment(caret, 3), 1);
  ASSERT_EQ(command.SetAlignment(caret, kBlockAlignRemove), 1);
  EXPECT_EQ(Body(), "<p>text</p>");
}

// The blank line after the heading moves into the heading's attribute as the
// edit commits; the caret stays where it was, so typing goes on there.
TEST_F(SelectionCommandTest, AligningKeepsTheCaretInItsParagraph) {
  Open("<h1>head</h1>\n\n<p>The bakery was\nopened</p>\n<p>next</p>");
  const RunRange caret(At(u"The bakery", 4), At(u"The bakery", 4), 1);
  // The kept selection is what GetSelection is compared with after the edit, so it has to be set
  // before the command runs.
  doc_->SetKeptSelection(caret);
  SelectionCommand command(*doc_);
  ASSERT_EQ(command.SetAlignment(caret, kBlockAlignCenter), 1);
  ASSERT_NE(Body().find("<p align=\"center\">The bakery"), std::string::npos) << Body();
  RunRange now;
  doc_->GetSelection(&now);
  EXPECT_EQ(now.start, caret.start);
  EXPECT_EQ(now.end, caret.end);
}

TEST_F(SelectionCommandTest, BoldOnDropsAnInnerStrongInOneStep) {
  Open("<p>one <strong>two</strong> three</p>");
  KeepSourceLayout();
  // Offsets count from the start of the run. The last run is " three" with its leading space, so 6
  // is its end.
  const RunRange range(At(u"one", 0), At(u"three", 6), 1);
  doc_->SetKeptSelection(range);
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  // STRONG covers only the middle word, and the query answers 0 here, not 2 for mixed.
  EXPECT_EQ(command.QueryCharacterMarkup(range, TAG_B), 0);
  ASSERT_EQ(command.ToggleCharacterMarkupOn(range, TAG_B, false), 1);
  EXPECT_EQ(Body(), "<p><b>one two three</b></p>");
  EXPECT_EQ(Steps(), steps + 1);
  Undo();
  EXPECT_EQ(Tree(), before);
}

TEST_F(SelectionCommandTest, ParagraphFormatQueryAndListToggle) {
  Open("<h1>a</h1><h2>b</h2>");
  KeepSourceLayout();
  SelectionCommand command(*doc_);
  ::Run* block = nullptr;
  EXPECT_EQ(command.GetParagraphFormat(RunRange(At(u"a", 0), At(u"b", 1), 1), &block), 2);
  Open("<p>a</p><p>b</p>");
  KeepSourceLayout();
  // A new command is built because the first one was bound to the document as it was before the
  // second Open.
  SelectionCommand lists(*doc_);
  ASSERT_EQ(lists.ToggleList(RunRange(At(u"a", 0), At(u"b", 1), 1), TAG_UL), 1);
  EXPECT_EQ(Body(), "<ul><li>a</li><li>b</li></ul>");
  EXPECT_TRUE(lists.IsListFormat(RunRange(At(u"a", 0), At(u"b", 1), 1), TAG_UL));
  // The same call now takes the list off. The positions are looked up afresh, since the previous
  // toggle rebuilt the markup around the text.
  ASSERT_EQ(lists.ToggleList(RunRange(At(u"a", 0), At(u"b", 1), 1), TAG_UL), 1);
  EXPECT_EQ(Body(), "<p>a</p><p>b</p>");
}

TEST_F(SelectionCommandTest, FacesThatDifferOnlyInCaseCheckNoFaceItem) {
  Open(
      "<table><tr><td><font face=\"Arial\">a</font></td><td><font face=\"Arial\">b</font></td></tr>"
      "<tr><td><font face=\"Arial\">c</font></td><td><font face=\"arial\">d</font></td></tr></table>");
  SelectionCommand command(*doc_);
  CString face;
  // The selection state's grid holds the selected cells: here only Arial ones.
  ::Run* table = FindTag(TAG_TABLE, 0);
  // Cell 2 stands in twice to fill the 2 x 2 grid, which keeps the lowercase "arial" of cell 3 out
  // of the selection.
  table->SetSelectionData(new CellSelectionData(new MarkedCells(std::vector<std::vector<::Run*>>{
      {FindTag(TAG_TD, 0), FindTag(TAG_TD, 1)}, {FindTag(TAG_TD, 2), FindTag(TAG_TD, 2)}})));
  RunRange arialCells;
  arialCells.SetRunSpan(table, table);
  EXPECT_EQ(command.GetFontFace(arialCells, face, false), 1);
  EXPECT_EQ(pl::ToUtf8(face.View()), "Arial");
  // With cell 3 included, "Arial" and "arial" count as different faces, and the answer is 0.
  EXPECT_EQ(command.GetFontFace(MarkAllCells(), face, false), 0);
}

TEST_F(SelectionCommandTest, AFontCommandOnMarkedCellsIsOneStep) {
  Open("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  KeepSourceLayout();
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  // With useCss false the color is written as a FONT element inside each cell.
  ASSERT_EQ(command.ApplyFontAttribute(MarkAllCells(), TAG_FONT, ATTR_COLOR, CString(u"#FF0000"), false, false), 1);
  EXPECT_EQ(Body(),
            "<table><tr><td><font color=\"#FF0000\">a</font></td><td><font color=\"#FF0000\">b</font></td></tr>"
            "<tr><td><font color=\"#FF0000\">c</font></td><td><font color=\"#FF0000\">d</font></td></tr>"
            "</table>");
  EXPECT_EQ(Steps(), steps + 1);
  Undo();
  EXPECT_EQ(Tree(), before);
}

TEST_F(SelectionCommandTest, TheClassOfMarkedCellsOrOfWholeRows) {
  struct Case {
    const char* name;
    std::vector<bool> marked;
    int answer;
    const char* className;
  };
  // Classes are compared without regard to case and the first spelling is returned: rows "r" and
  // "R" give "r", cells "c" and "C" give "c". The diagonal pairs "c" with "x" and gives 0.
  const Case cases[] = {
      {"whole rows answer their rows' class", {true, true, true, true}, 1, "r"},
      {"a column answers its cells' class", {true, false, true, false}, 1, "c"},
      {"cells that disagree answer 0", {true, false, false, true}, 0, ""},
      {"an unclassed cell first takes the next class", {false, true, false, true}, 1, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(
        "<table><tr class=\"r\"><td class=\"c\">a</td><td>b</td></tr>"
        "<tr class=\"R\"><td class=\"C\">c</td><td class=\"x\">d</td></tr></table>");
    SelectionCommand command(*doc_);
    CString className;
    EXPECT_EQ(command.GetClassName(MarkAllCells(c.marked), className), c.answer);
    // On answer 0 the class text is left unchecked.
    if (c.answer) {
      EXPECT_EQ(pl::ToUtf8(className.View()), c.className);
    }
  }
}

TEST_F(SelectionCommandTest, ATableSelectedWholeFormatsEveryCellInOneStep) {
  Open("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  KeepSourceLayout();
  // Four false flags mean that no cell is marked, so the table counts as selected whole.
  const RunRange table = MarkAllCells({false, false, false, false});
  // Fetched before the command so that the same marks object can be examined afterwards.
  auto* cells = static_cast<MarkedCells*>(table.GetObjectSelectionData(0));
  const std::string before = Tree();
  const int steps = Steps();
  SelectionCommand command(*doc_);
  ASSERT_EQ(command.ApplyCharacterMarkup(table, TAG_I, false), 1);
  EXPECT_EQ(Body(),
            "<table><tr><td><i>a</i></td><td><i>b</i></td></tr><tr><td><i>c</i></td><td><i>d</i></td></tr></table>");
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_FALSE(cells->HasSeveralParts()) << "the marks go again after the command";
  Undo();
  EXPECT_EQ(Tree(), before);
}

}  // namespace
