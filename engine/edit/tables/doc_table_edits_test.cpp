/*
 * Tests the table commands on real pages, comparing the body markup afterwards and checking that
 * undo and redo restore the trees exactly. A test opens a page, places a caret in a cell by its
 * text and hands the command to RunAndCheckUndo, which ends with the command applied again, so
 * later checks see its result. Runs belong to the opened page, so ranges and tables have to be
 * looked up after Open. Other tests cover refused commands, the selection left behind, whole
 * tables disappearing and sizes shared out on a split.
 */
#include "engine/edit/tables/doc_table_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/tables/table_edit_context.h"
#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/tag_ids.h"

namespace {

// The letter of a cell text is its row and the digit its column; each text occurs once, so In can
// find a cell by it.
constexpr const char* k3x3 =
    "<table><tr><td>a1</td><td>a2</td><td>a3</td></tr><tr><td>b1</td><td>b2</td><td>b3</td></tr>"
    "<tr><td>c1</td><td>c2</td><td>c3</td></tr></table>";

class TableEditsTest : public EditTestPage {
 protected:
  // The caret in the text of the cell.
  RunRange In(std::u16string_view chars) {
    ::Run* run = InText(chars);
    EXPECT_NE(run, nullptr);
    RunRange range;
    // Both ends are the same run at offset 0, which makes a caret and not a selection.
    range.Set(run, 0, run, 0, 2);
    return range;
  }

  // Runs the command, then checks that one undo brings back exactly the tree
  // before and one redo the tree after; a refused command changes nothing.
  HRESULT RunAndCheckUndo(const std::function<HRESULT()>& command) {
    const std::string before = Tree();
    const HRESULT result = command();
    const std::string after = Tree();
    if (result == S_OK) {
      // A command that succeeds without changing anything would pass the undo check trivially, so
      // a difference is demanded first.
      EXPECT_NE(after, before);
      Undo();
      EXPECT_EQ(Tree(), before);
      Redo();
      EXPECT_EQ(Tree(), after);
    } else {
      // Any result other than S_OK counts as a refusal, and then neither undo nor redo is tried.
      EXPECT_EQ(after, before);
    }
    return result;
  }

  // The text of the cell that holds the caret, or "" when it is elsewhere.
  std::string CaretCell() {
    RunRange selection;
    doc_->GetSelection(&selection);
    ::Run* run = selection.start.run;
    if (run && !(run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH))) run = run->FindAncestorWithTag(TAG_TD);
    return run ? MarkupTestTree::Dump(run) : "";
  }

  unsigned Rows() {
    TableGridModel grid;
    grid.Init(&doc_->GetRunFactory(), false);
    // Counted through the grid, so the number is the grid's own; 0 when no grid can be built.
    return grid.BuildFromTable(FindTag(TAG_TABLE, 0)) ? grid.rowCount : 0;
  }
};

TEST_F(TableEditsTest, CommandsChangeTheTableAsOneUndoableStep) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* at;
    std::function<HRESULT(CorvelDoc&, const RunRange&)> command;
    const char* body_after;
  };
  // Merging a1 down gives it a rowspan of 2 and the text a1b1, and the second row keeps b2 and b3.
  // Splitting b2 into two rows adds a row holding only the new cell, so b1 and b3 take a rowspan
  // of 2 to fill it. Splitting into columns widens a2 and c2 in the same way. In the last case the
  // caret is in the inner table, whose only row goes, and the outer table stays.
  const Case cases[] = {
      {"two rows above row 1", k3x3, u"b2",
       [](CorvelDoc& d, const RunRange& r) { return InsertTableRows(d, r, 2, true, false); },
       "<table><tr><td>a1</td><td>a2</td><td>a3</td></tr><tr><td></td><td></td><td></td></tr><tr><td></td><td></"
       "td><td></td></tr><tr><td>b1</td><td>b2</td><td>b3</td></tr><tr><td>c1</td><td>c2</td><td>c3</td></tr></table>"},
      {"a column after the last", k3x3, u"a3",
       [](CorvelDoc& d, const RunRange& r) { return InsertTableColumns(d, r, 1, false); },
       "<table><tr><td>a1</td><td>a2</td><td>a3</td><td></td></tr><tr><td>b1</td><td>b2</td><td>b3</td><td></td></"
       "tr><tr><td>c1</td><td>c2</td><td>c3</td><td></td></tr></table>"},
      {"delete the middle row", k3x3, u"b1", [](CorvelDoc& d, const RunRange& r) { return DeleteTableRow(d, r); },
       "<table><tr><td>a1</td><td>a2</td><td>a3</td></tr><tr><td>c1</td><td>c2</td><td>c3</td></tr></table>"},
      {"delete the first column", k3x3, u"b1", [](CorvelDoc& d, const RunRange& r) { return DeleteTableColumn(d, r); },
       "<table><tr><td>a2</td><td>a3</td></tr><tr><td>b2</td><td>b3</td></tr><tr><td>c2</td><td>c3</td></tr></table>"},
      {"merge down", k3x3, u"a1", [](CorvelDoc& d, const RunRange& r) { return IncreaseRowSpan(d, r); },
       "<table><tr><td "
       "rowspan=\"2\">a1b1</td><td>a2</td><td>a3</td></tr><tr><td>b2</td><td>b3</td></tr><tr><td>c1</td><td>c2</"
       "td><td>c3</td></tr></table>"},
      {"merge across", k3x3, u"b2", [](CorvelDoc& d, const RunRange& r) { return IncreaseColSpan(d, r); },
       "<table><tr><td>a1</td><td>a2</td><td>a3</td></tr><tr><td>b1</td><td "
       "colspan=\"2\">b2b3</td></tr><tr><td>c1</td><td>c2</td><td>c3</td></tr></table>"},
      {"split into two rows", k3x3, u"b2", [](CorvelDoc& d, const RunRange& r) { return SplitCellIntoRows(d, r, 1); },
       "<table><tr><td>a1</td><td>a2</td><td>a3</td></tr><tr><td rowspan=\"2\">b1</td><td>b2</td><td "
       "rowspan=\"2\">b3</td></tr><tr><td></td></tr><tr><td>c1</td><td>c2</td><td>c3</td></tr></table>"},
      {"split into two columns", k3x3, u"b2",
       [](CorvelDoc& d, const RunRange& r) { return SplitCellIntoColumns(d, r, 1); },
       "<table><tr><td>a1</td><td "
       "colspan=\"2\">a2</td><td>a3</td></tr><tr><td>b1</td><td>b2</td><td></td><td>b3</td></tr><tr><td>c1</td><td "
       "colspan=\"2\">c2</td><td>c3</td></tr></table>"},
      {"the innermost table", "<table><tr><td>o<table><tr><td>in</td></tr></table></td></tr></table>", u"in",
       [](CorvelDoc& d, const RunRange& r) { return DeleteTableRow(d, r); }, "<table><tr><td>o</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    KeepSourceLayout();
    // Taken after Open, because the range points at runs of the page just loaded.
    const RunRange at = In(c.at);
    EXPECT_EQ(RunAndCheckUndo([&] { return c.command(*doc_, at); }), S_OK);
    // RunAndCheckUndo has redone the command by now, so this is the body after redo as well.
    EXPECT_EQ(Body(), c.body_after);
  }
}

TEST_F(TableEditsTest, InsertedRowsTakeTheCaretToTheFirstNewRow) {
  for (bool firstColumn : {false, true}) {
    SCOPED_TRACE(firstColumn);
    Open(k3x3);
    // The context is built here instead of through InsertTableRows, because its result range has
    // to be read once the edit is done.
    InsertTableRowContext context(DocTagRules(*doc_), doc_->GetWritingEncoder(), doc_->GetRunFactory(),
                                  DocRunManager(*doc_), In(u"b2"), 2, true, firstColumn);
    ASSERT_EQ(Perform(context), S_OK);
    // Three rows and the two inserted ones.
    EXPECT_EQ(Rows(), 5u);
    RunRange caret;
    context.GetResultRange(&caret);
    EXPECT_EQ(caret.start, caret.end);
    // The new cells are empty, so the caret sits just inside the cell element and not in a text
    // run.
    EXPECT_EQ(caret.start.offset, kOffsetInsideStart);
    // The rows go in above b, so cells 0 to 2 are row a and 3 to 5 the first new row. Cell 3 is
    // its first column; cell 4 lies in the column of b2, where the caret was.
    EXPECT_EQ(caret.start.run, FindTag(TAG_TD, firstColumn ? 3 : 4));
  }
}

TEST_F(TableEditsTest, CommandsThatCannotApplyAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    const char* body;
    const char16_t* at;
    std::function<HRESULT(CorvelDoc&, const RunRange&)> command;
  };
  // These cases fail for want of a partner or of anything to take away: a merge does not cross
  // from the head into the body, the bottom row and the last column have no neighbour, and a span
  // of 1 cannot shrink. The last one has no table at all.
  const Case cases[] = {
      {"merge down from the head into the body",
       "<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr></tbody></table>", u"h",
       [](CorvelDoc& d, const RunRange& r) { return IncreaseRowSpan(d, r); }},
      {"merge down from the bottom row", k3x3, u"c1",
       [](CorvelDoc& d, const RunRange& r) { return IncreaseRowSpan(d, r); }},
      {"merge across from the last column", k3x3, u"a3",
       [](CorvelDoc& d, const RunRange& r) { return IncreaseColSpan(d, r); }},
      {"one span less of a one-row cell", k3x3, u"b2",
       [](CorvelDoc& d, const RunRange& r) { return DecreaseRowSpan(d, r); }},
      {"one span less of a one-column cell", k3x3, u"b2",
       [](CorvelDoc& d, const RunRange& r) { return DecreaseColSpan(d, r); }},
      {"no table around the selection", "<p>x</p>", u"x",
       [](CorvelDoc& d, const RunRange& r) { return InsertTableRows(d, r, 1, false, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.body);
    const RunRange at = In(c.at);
    // RunAndCheckUndo also confirms here that the tree is the same as before.
    EXPECT_EQ(RunAndCheckUndo([&] { return c.command(*doc_, at); }), E_FAIL);
  }
}

TEST_F(TableEditsTest, DeletingTheLastRowOrColumnRemovesTheTable) {
  for (bool column : {false, true}) {
    // With a single cell, removing its row or its column leaves nothing, so both commands must
    // give the same page.
    Open("<p>before</p><table><tr><td>only</td></tr></table><p>after</p>");
    KeepSourceLayout();
    const RunRange at = In(u"only");
    EXPECT_EQ(RunAndCheckUndo([&] { return column ? DeleteTableColumn(*doc_, at) : DeleteTableRow(*doc_, at); }), S_OK);
    EXPECT_EQ(Body(), "<p>before</p><p>after</p>");
    RunRange selection;
    doc_->GetSelection(&selection);
    // The selection moves to the paragraph before the table, the first P of the page.
    EXPECT_EQ(selection.start.run, FindTag(TAG_P, 0));
  }
}

// The blank lines on either side of a removed table join, and the white
// space after the heading before it moves into the heading: the undo must
// bring all of it back, byte for byte, the heading once.
TEST_F(TableEditsTest, ATableRemovedFromBetweenBlankLinesIsUndoneByteForByte) {
  const std::string body =
      "<div>\n  <h3>See also</h3>\n  <table>\n    <tr>\n      <td>only</td>\n    </tr>\n  </table>\n  "
      "<p>after</p>\n</div>";
  // Each lambda looks up its cell or table only when called, so it works on the page opened in its
  // own round. The last two remove 1 of 1 rows or columns, which takes the whole table as the
  // deletions do.
  const std::function<HRESULT()> removals[] = {
      [&] { return DeleteTableRow(*doc_, In(u"only")); },
      [&] { return DeleteTableColumn(*doc_, In(u"only")); },
      [&] { return RemoveTableRows(*doc_, FindTag(TAG_TABLE, 0), 1, 1); },
      [&] { return RemoveTableColumns(*doc_, FindTag(TAG_TABLE, 0), 1, 1); },
  };
  for (const auto& removal : removals) {
    Open(body);
    KeepSourceLayout();
    // The source text is compared and not the tree, so that a lost, moved or doubled blank shows.
    const std::string before = SourceOf(*doc_);
    ASSERT_EQ(removal(), S_OK);
    const std::string after = SourceOf(*doc_);
    EXPECT_EQ(after.find("<table"), std::string::npos);
    ASSERT_EQ(doc_->Undo(RunRange(), 0), S_OK);
    EXPECT_EQ(SourceOf(*doc_), before);
    ASSERT_EQ(doc_->Redo(RunRange(), 0), S_OK);
    // Redo has to give the same text as the first run, white space included.
    EXPECT_EQ(SourceOf(*doc_), after);
  }
}

TEST_F(TableEditsTest, RowAndColumnCountsTrimAndExtendAtTheEnd) {
  Open("<table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr></table>");
  KeepSourceLayout();
  // Two of the four rows are removed at the end, so a and b stay.
  EXPECT_EQ(RunAndCheckUndo([&] { return RemoveTableRows(*doc_, FindTag(TAG_TABLE, 0), 2, 4); }), S_OK);
  EXPECT_EQ(Body(), "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>");
  RunRange selection;
  doc_->GetSelection(&selection);
  // The table is still there, so the selection starts at the table itself.
  EXPECT_EQ(selection.start.run, FindTag(TAG_TABLE, 0));

  // The last cell of the first row has both a height and a width, and the second row is one cell
  // across both columns.
  Open("<table><tr><td>a</td><td height=9 width=5>b</td></tr><tr><td colspan=2>c</td></tr></table>");
  KeepSourceLayout();
  EXPECT_EQ(RunAndCheckUndo([&] { return AddTableColumns(*doc_, FindTag(TAG_TABLE, 0), 2, 2); }), S_OK);
  // Going from 2 to 4 columns, the first row gets two cells that take over width=5 but not the
  // height, while c grows its colspan from 2 to 4 and its row gets no new cells.
  EXPECT_EQ(Body(),
            "<table><tr><td>a</td><td height=9 width=5>b</td><td width=5></td><td width=5></td></tr>"
            "<tr><td colspan=\"4\">c</td></tr></table>");

  Open("<p>x</p><table><tr><td>a</td></tr><tr><td>b</td></tr></table>");
  KeepSourceLayout();
  // Removing all the rows removes the table too, leaving just the paragraph.
  EXPECT_EQ(RunAndCheckUndo([&] { return RemoveTableRows(*doc_, FindTag(TAG_TABLE, 0), 2, 2); }), S_OK);
  EXPECT_EQ(Body(), "<p>x</p>");
}

TEST_F(TableEditsTest, SplittingARowSpanSharesTheHeightWithTheNeighbouringRow) {
  // tall covers both rows with a height of 100, and y gives the second row a height of 30.
  Open("<table><tr><td rowspan=2 height=100>tall</td><td>x</td></tr><tr><td height=30>y</td></tr></table>");
  KeepSourceLayout();
  EXPECT_EQ(RunAndCheckUndo([&] { return DecreaseRowSpan(*doc_, In(u"tall")); }), S_OK);
  // The span falls from 2 to 1, so the rowspan attribute goes. The new cell of the second row
  // takes 30, matching y, and tall is cut to 68. y itself is not rewritten, as its unquoted value
  // shows.
  EXPECT_EQ(Body(),
            "<table><tr><td height=\"68\">tall</td><td>x</td></tr>"
            "<tr><td height=\"30\"></td><td height=30>y</td></tr></table>");
}

}  // namespace
