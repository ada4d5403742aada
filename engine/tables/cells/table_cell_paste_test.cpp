/*
 * Tests the merge extent and the paste of table cells on tables laid out in a test page. The
 * table-driven cases lay out a body, select cells or pick a caret cell by its text, and run a
 * TableCellSelector. They then compare the results, the message boxes shown, the source of the
 * body and the selection left pending. The fixture owns the parsed fragments, which stand outside
 * the document's tree. The last test goes through SelectionClipboard instead, so that the
 * document's own paste command and its undo are covered as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/edit/tables/table_cell_marks.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/cells/table_cell_paste.h"
#include "engine/tables/cells/table_cell_selector.h"
#include "engine/tables/items/table_test_page.h"
#include "platform/win/system/message_box.h"

namespace {

// Adds free-standing fragments and a few table helpers to the page fixture. It has its own
// TearDown because the fragments and the history must be released before the base class takes the
// page down.
class TableCellPaste : public TableTestPage {
 protected:
  void TearDown() override {
    // The roots came from this document's run factory, so they are given back while the document
    // still exists.
    for (::Run* root : fragments_) doc_->GetRunFactory().Free(root);
    // Runs the history keeps hold cell layouts that name the view: they go
    // while it is there.
    if (doc_) doc_->GetHistory().Clear();
    TableTestPage::TearDown();
  }

  // The markup parsed under a free-standing root, as the paste command has it.
  ::Run* Fragment(const std::u16string& markup) {
    ::Run* root = doc_->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    // EXPECT does not leave the function, so even after a failed parse the root is recorded below
    // and freed in TearDown.
    EXPECT_EQ(ParseMarkupIntoRun(*doc_, root, CString(markup), TAG_BODY), S_OK);
    fragments_.push_back(root);
    return root;
  }

  // Each case calls this again and works on the state returned for its own body, so it does not
  // build on the selection or edits of the case before.
  TableState* Laid(const std::string& body) {
    Lay(body);
    UseDocumentFactory();
    return State(Table());
  }

  // Counts grid positions, not runs. The tests use it to show that nothing stays selected after a
  // refused or declined paste at a caret.
  int SelectedCount(const TableState& s) const {
    int n = 0;
    for (int r = 0; r < s.RowCount(); ++r)
      for (int c = 0; c < s.ColumnCount(); ++c) n += s.IsCellSelected(r, c) ? 1 : 0;
    return n;
  }

  // Roots made by Fragment, owned here until TearDown.
  std::vector<::Run*> fragments_;
};

// Each cell has a letter of its own, so a case can name its caret cell by text and the source
// shows which cells were replaced. For instance, e is at row 1, column 1 and g at row 2, column 0.
const char* const kNineCells =
    "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr>"
    "<tr><td>g</td><td>h</td><td>i</td></tr></table>";

// The extent counts the columns and rows beyond the top-left cell in which some cell starts.
// Refused cases cover a single cell, a selection with gaps, an empty one, and rows from different
// row groups.
TEST_F(TableCellPaste, MergeTestAndExtent) {
  struct Case {
    const char* name;
    const char* body;
    std::function<void(TableState&)> select;
    bool canMerge;
    int extraColumns;
    int extraRows;
  };
  // In the spanning case A, B and C start at columns 0, 1 and 3. Column 2 is only covered by B, so
  // the four selected columns give two extra ones. In the tall case the first cell already covers
  // rows 0 and 1, which leaves column 1 and row 2 and gives one of each.
  const Case cases[] = {
      {"two cells side by side", "<table><tr><td>a</td><td>b</td><td>c</td></tr></table>",
       [](TableState& s) { s.SelectRange(0, 0, 0, 1, 1, 0, 0); }, true, 1, 0},
      {"a spanning cell counts once",
       "<table><tr><td>A</td><td colspan=2>B</td><td>C</td></tr><tr><td>1</td><td>2</td><td>3</td><td>4</td></tr>"
       "</table>",
       [](TableState& s) { s.SelectRange(0, 0, 0, 3, 1, 0, 0); }, true, 2, 0},
      {"a block of two by two", kNineCells, [](TableState& s) { s.SelectRange(1, 1, 2, 2, 1, 0, 0); }, true, 1, 1},
      {"a tall top-left cell",
       "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>",
       [](TableState& s) { s.SelectRange(0, 0, 2, 1, 1, 0, 0); }, true, 1, 1},
      {"header and body rows",
       "<table><thead><tr><td>h</td><td>i</td></tr></thead><tbody><tr><td>a</td><td>b</td></tr></tbody></table>",
       [](TableState& s) { s.SelectRange(0, 0, 1, 1, 1, 0, 0); }, false, 0, 0},
      {"one cell", kNineCells, [](TableState& s) { s.MarkCell(1, 1, true); }, false, 0, 0},
      {"no rectangle", kNineCells,
       [](TableState& s) {
         s.MarkCell(0, 0, true);
         s.MarkCell(1, 1, true);
       },
       false, 0, 0},
      {"nothing selected", kNineCells, [](TableState&) {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableState* s = Laid(c.body);
    c.select(*s);
    const TableCellSelector selector(s);
    EXPECT_EQ(selector.CanMergeSelection(), c.canMerge);
    // No extent is negative, so -7 shows that a refused merge leaves both outputs as they were.
    int across = -7, down = -7;
    EXPECT_EQ(selector.GetMergeExtent(across, down), c.canMerge);
    EXPECT_EQ(across, c.canMerge ? c.extraColumns : -7);
    EXPECT_EQ(down, c.canMerge ? c.extraRows : -7);
    // The document's merge command asks the same.
    int planAcross = 0, planDown = 0;
    EXPECT_EQ(PlanCellMerge(*s, &planAcross, &planDown), c.canMerge);
    // A refused plan leaves the zeros passed in, so 0 is expected here and not -7.
    EXPECT_EQ(planAcross, c.canMerge ? c.extraColumns : 0);
  }
}

// A wrapper around the table is accepted, but a paragraph after the table inside the same wrapper
// is not, because the paste would drop that content.
TEST_F(TableCellPaste, FindsTheFragmentsOneTable) {
  struct Case {
    const char16_t* markup;
    bool found;
  };
  const Case cases[] = {
      {u"<table><tr><td>x</td></tr></table>", true},
      {u"<div><table><tr><td>x</td></tr></table></div>", true},
      {u"<div><table><tr><td>x</td></tr></table><p>after</p></div>", false},
      {u"<p>no table</p>", false},
  };
  // The table itself is not examined; the page is laid out because Fragment needs a document to
  // parse with.
  Laid(kNineCells);
  for (const Case& c : cases) {
    ::Run* table = FindSingleTable(Fragment(c.markup));
    EXPECT_EQ(table != nullptr, c.found) << pl::ToUtf8(std::u16string_view(c.markup));
    if (table) {
      EXPECT_EQ(table->tag, TAG_TABLE);
    }
  }
  // A null root is answered before any walk begins.
  EXPECT_EQ(FindSingleTable(nullptr), nullptr);
}

// Refusals: the text shown, and nothing changed.
TEST_F(TableCellPaste, RefusalsShowTheirTextAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(TableState&)> select;
    const char16_t* fragment;
    const char16_t* caretCellText;  // null: a paste into the selection
    CString text;
    bool handled;
  };
  // The 3 by 2 fragment has as many rows as the table, so it starts as whole columns. Three
  // columns are selected against its two, so it falls back to cells and fails on size. At g, in
  // row 2, a box of two rows would end at row 3 and is refused. The paragraph without a table
  // gives an error over a selection but silence at a caret, where handled stays 0.
  const Case cases[] = {
      {"a 3x2 fragment over 2x3 cells", [](TableState& s) { s.SelectRange(0, 0, 1, 2, 1, 0, 0); },
       u"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr><tr><td>5</td><td>6</td></tr></table>",
       nullptr, TableCellPasteText(kPasteSizeMismatchTextId, 3, 2, 2, 3), true},
      {"2x2 at a caret in the last row", [](TableState&) {},
       u"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr></table>", u"g",
       TableCellPasteText(kPastePastTableEndTextId), true},
      {"no rectangle of cells",
       [](TableState& s) {
         s.MarkCell(0, 0, true);
         s.MarkCell(1, 1, true);
       },
       u"<table><tr><td>1</td></tr></table>", nullptr, TableCellPasteText(kPasteNotRectangleTextId), true},
      {"no table for the selection", [](TableState& s) { s.MarkCell(0, 0, true); }, u"<p>text</p>", nullptr,
       TableCellPasteText(kPasteNoTableTextId), true},
      {"no table at a caret", [](TableState&) {}, u"<p>text</p>", u"e", CString(), false},
      {"rows of another width at a caret", [](TableState&) {},
       u"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr><tr><td>5</td><td>6</td></tr></table>", u"e",
       CString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableState* s = Laid(kNineCells);
    const std::string before = Body();
    c.select(*s);
    // Made anew for each case, so the count of boxes below belongs to this case alone.
    pl::ScriptedMessageBoxes boxes;
    TableCellSelector selector(s);
    int handled = 0;
    ::Run* caretCell = c.caretCellText ? At(c.caretCellText, 0).FindEnclosingTag(TAG_TD, false) : nullptr;
    const bool goesOn = selector.PreparePaste(Fragment(c.fragment), caretCell, handled);
    // This is the one case that goes on, so the loop leaves it before the refusal checks and its
    // text and handled values are not compared. Its plan is never finished and goes with the
    // selector.
    const bool rowsOfAnotherWidth = std::string(c.name) == "rows of another width at a caret";
    if (rowsOfAnotherWidth) {
      // Three rows fit the table's row count: its columns go in before the
      // caret's, with no warning.
      EXPECT_TRUE(goesOn);
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    EXPECT_FALSE(goesOn);
    EXPECT_EQ(handled, c.handled ? 1 : 0);
    // Finishing after a refusal must do nothing, which the comparison of the source right after
    // this confirms.
    EXPECT_FALSE(selector.FinishPaste()) << "no plan is kept";
    EXPECT_EQ(Body(), before);
    if (c.text.IsEmpty()) {
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    // The lines below read the first box, so a wrong count has to end the test here.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, std::u16string(c.text.View()));
    EXPECT_EQ(boxes.Shown()[0].type, MB_ICONERROR | MB_OK);
    if (c.caretCellText) {
      EXPECT_EQ(SelectedCount(*s), 0) << "the box chosen at the caret is let go";
    }
  }
}

// Compares positions in the text to show that the fragment's size comes before the size of the
// selected box. The searches depend on the wording, so a change to these texts must be followed
// here.
TEST_F(TableCellPaste, SizeMismatchNamesBothSizes) {
  const CString text = TableCellPasteText(kPasteSizeMismatchTextId, 3, 2, 2, 3);
  const std::u16string view(text.View());
  EXPECT_LT(view.find(u"3 rows by 2"), view.find(u"2 rows by 3")) << pl::ToUtf8(view);
  EXPECT_NE(TableCellPasteText(kPasteColumnCountTextId, 2, 3).View().find(u"2 columns"), std::u16string_view::npos);
}

// Runs plans through to FinishPaste in each mode, at a caret and over a selection, and also
// declines two warnings. A declined paste must leave the source as it was.
TEST_F(TableCellPaste, PastesIntoABoxRowsAndColumns) {
  struct Case {
    const char* name;
    const char* body;
    std::function<void(TableState&)> select;
    const char16_t* fragment;
    const char16_t* caretCellText;
    std::vector<int> answers;  // to the warnings
    bool pasted;
    const char* after;  // the table's source after the paste
    // The range expected to wait for the next draw. Cases that paste nothing leave it at zeros,
    // which are not read.
    int pendingTop, pendingLeft, pendingBottom, pendingRight;
    size_t boxes;
  };
  // One full-width row replaces a selected row and keeps three rows, but at a caret it is inserted
  // and makes four. In the row span case c lies in row 1, which a spans into, so the new row goes
  // in at 0 after a warning. The fragment of 3 rows by 1 column at b goes in at column 1, so the
  // pending range is rows 0 to 2 of that column. A colspan of 2 over two plain cells has the right
  // size but other spans, hence its warning.
  const Case cases[] = {
      {"a box over selected cells",
       kNineCells,
       [](TableState& s) { s.SelectRange(1, 1, 2, 2, 1, 0, 0); },
       u"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr></table>",
       nullptr,
       {},
       true,
       "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>1</td><td>2</td></tr><tr><td>g</td>"
       "<td>3</td><td>4</td></tr></table>",
       1,
       1,
       2,
       2,
       0},
      {"a box at a caret",
       kNineCells,
       [](TableState&) {},
       u"<table><tr><td>1</td><td>2</td></tr></table>",
       u"a",
       {},
       true,
       "<table><tr><td>1</td><td>2</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr><tr><td>g</td>"
       "<td>h</td><td>i</td></tr></table>",
       0,
       0,
       0,
       1,
       0},
      {"whole rows over a selected row",
       kNineCells,
       [](TableState& s) { s.SelectRow(1, 1, 0, 1); },
       u"<table><tr><td>1</td><td>2</td><td>3</td></tr></table>",
       nullptr,
       {},
       true,
       "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>1</td><td>2</td><td>3</td></tr><tr><td>g</td>"
       "<td>h</td><td>i</td></tr></table>",
       1,
       0,
       1,
       2,
       0},
      {"whole rows before the caret's row",
       kNineCells,
       [](TableState&) {},
       u"<table><tr><td>1</td><td>2</td><td>3</td></tr></table>",
       u"e",
       {},
       true,
       "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>1</td><td>2</td><td>3</td></tr><tr><td>d</td>"
       "<td>e</td><td>f</td></tr><tr><td>g</td><td>h</td><td>i</td></tr></table>",
       1,
       0,
       1,
       2,
       0},
      {"whole rows moved up past a row span",
       "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       [](TableState&) {},
       u"<table><tr><td>1</td><td>2</td></tr></table>",
       u"c",
       {IDOK},
       true,
       "<table><tr><td>1</td><td>2</td></tr><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       0,
       0,
       0,
       1,
       1},
      {"a moved row declined",
       "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       [](TableState&) {},
       u"<table><tr><td>1</td><td>2</td></tr></table>",
       u"c",
       {IDCANCEL},
       false,
       "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
       0,
       0,
       0,
       0,
       1},
      {"whole columns before the caret's column",
       kNineCells,
       [](TableState&) {},
       u"<table><tr><td>1</td></tr><tr><td>2</td></tr><tr><td>3</td></tr></table>",
       u"b",
       {},
       true,
       "<table><tr><td>a</td><td>1</td><td>b</td><td>c</td></tr><tr><td>d</td><td>2</td><td>e</td><td>f</td></tr>"
       "<tr><td>g</td><td>3</td><td>h</td><td>i</td></tr></table>",
       0,
       1,
       2,
       1,
       0},
      {"other spans declined",
       kNineCells,
       [](TableState& s) { s.SelectRange(0, 0, 0, 1, 1, 0, 0); },
       u"<table><tr><td colspan=2>1</td></tr></table>",
       nullptr,
       {IDCANCEL},
       false,
       kNineCells,
       0,
       0,
       0,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableState* s = Laid(c.body);
    c.select(*s);
    pl::ScriptedMessageBoxes boxes;
    // The answers are queued first because the warning box opens inside PreparePaste.
    for (int answer : c.answers) boxes.Answer(answer);
    TableCellSelector selector(s);
    int handled = 0;
    ::Run* caretCell = c.caretCellText ? At(c.caretCellText, 0).FindEnclosingTag(TAG_TD, false) : nullptr;
    const bool goesOn = selector.PreparePaste(Fragment(c.fragment), caretCell, handled);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(goesOn, c.pasted);
    ASSERT_EQ(boxes.Shown().size(), c.boxes);
    if (c.boxes) {
      // A warning offers Cancel, unlike the refusals, which have only an OK button.
      EXPECT_EQ(boxes.Shown()[0].type, MB_ICONEXCLAMATION | MB_OKCANCEL);
    }
    EXPECT_EQ(selector.FinishPaste(), c.pasted);
    const std::string body = Body();
    // The table is searched for within the body's source, so whatever surrounds it does not
    // matter.
    EXPECT_NE(body.find(c.after), std::string::npos) << body;
    if (!c.pasted) {
      // The box at a caret was selected by the plan itself and must be cleared. A selection the
      // user made is not touched by declining, so it is not checked here.
      if (c.caretCellText) {
        EXPECT_EQ(SelectedCount(*s), 0);
      }
      continue;
    }
    // The pasted block is selected at the next draw of the selection.
    EXPECT_EQ(s->rangePending, 1);
    // The edges come from the box after Validate has adjusted it: in the row span case top is 0
    // although the caret was in row 1.
    EXPECT_EQ(s->pendingTop, c.pendingTop);
    EXPECT_EQ(s->pendingLeft, c.pendingLeft);
    EXPECT_EQ(s->pendingBottom, c.pendingBottom);
    EXPECT_EQ(s->pendingRight, c.pendingRight);
  }
}

// The document's paste of copied cells at a caret goes through the planner
// inside one undoable step.
TEST_F(TableCellPaste, DocumentPasteOfCopiedCells) {
  Laid(kNineCells);
  const std::string before = Body();
  ::Run* fragment = Fragment(u"<table TLCOPYTYPE=\"CopyTableCell\"><tr><td>1</td><td>2</td></tr></table>");
  SelectionClipboard clipboard(*doc_);
  const RunPos caret = At(u"e", 0);
  // The caret is at row 1, column 1, so a fragment of one row and two columns replaces e and f and
  // leaves d.
  EXPECT_EQ(clipboard.PasteTableCells(RunRange(caret, caret, 1), fragment), 1);
  std::string body = Body();
  // Line breaks and blanks are removed so that the search does not depend on how the source is
  // laid out.
  std::erase_if(body, [](char ch) { return ch == '\n' || ch == ' '; });
  EXPECT_NE(body.find("<td>d</td><td>1</td><td>2</td></tr>"), std::string::npos) << body;
  // The attribute sits on the fragment's table element. Only cells are taken over, so it must not
  // reach the document.
  EXPECT_EQ(body.find("TLCOPYTYPE"), std::string::npos) << body;
  // A single Undo has to bring back the whole source, which shows that the paste made one step.
  Undo();
  EXPECT_EQ(Body(), before);
  // The undo changed the tree, so the page is laid out again. A caret cell unknown to the
  // selection's grid would be refused with a different text than the one expected below.
  Relayout(600);
  State(Table());

  // Past the table's end: refused with its text, and dealt with.
  pl::ScriptedMessageBoxes boxes;
  ::Run* tall = Fragment(u"<table TLCOPYTYPE=\"CopyTableCell\"><tr><td>1</td></tr><tr><td>2</td></tr></table>");
  // The cell h is in row 2, the last one, so a box two rows high would end at row 3.
  const RunPos last = At(u"h", 0);
  // The result is 1 here as well as for the paste that succeeded, so the unchanged source and the
  // box shown are what prove the refusal.
  EXPECT_EQ(clipboard.PasteTableCells(RunRange(last, last, 1), tall), 1);
  EXPECT_EQ(Body(), before);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(TableCellPasteText(kPastePastTableEndTextId).View()));
}

}  // namespace
