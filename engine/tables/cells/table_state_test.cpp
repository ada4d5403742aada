#include <gtest/gtest.h>

#include "engine/document/regions/doc_region_guard.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/cells/table_cell_selector.h"
#include "engine/tables/items/table_test_page.h"

namespace {

using TableSelection = TableTestPage;

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

int CountTags(::Run* top, int tag) {
  int n = 0;
  for (::Run* run = top->GetFirstChild(); run; run = run->GetNextSibling()) {
    if (run->IsTagged() && run->tag == tag) ++n;
    if (run->IsContainer()) n += CountTags(run, tag);
  }
  return n;
}

const char* const kGrid3x3 =
    "<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr>"
    "<tr><td>g</td><td>h</td><td>i</td></tr></table>";

TEST_F(TableSelection, SpannedSlotsAndBounds) {
  Lay("<table><tr><td colspan=\"2\">a</td></tr><tr><td>b</td><td>c</td></tr></table>");
  TableState* s = State(Table());
  ASSERT_EQ(s->SlotRows(), 2);
  EXPECT_EQ(s->SlotColumns(0), 2);
  EXPECT_EQ(s->GetCell(0, 1), nullptr);
  s->SelectRow(0, 1, 1, 1);
  EXPECT_TRUE(s->IsCellSelected(0, 0));
  EXPECT_TRUE(s->IsCellSelected(0, 1));
  int top, left, bottom, right;
  ASSERT_TRUE(s->GetSelectionBounds(top, left, bottom, right));
  EXPECT_EQ(top, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(bottom, 0);
  EXPECT_EQ(right, 1);
  EXPECT_TRUE(s->IsSelectionRectangular(top, left, bottom, right));
  EXPECT_TRUE(s->CanDeleteSelection());
}

TEST_F(TableSelection, ScatteredCellsAreNoRectangle) {
  Lay(kGrid3x3);
  TableState* s = State(Table());
  s->MarkCell(0, 2, true);
  s->MarkCell(1, 0, true);
  int top, left, bottom, right;
  ASSERT_TRUE(s->GetSelectionBounds(top, left, bottom, right));
  EXPECT_EQ(left, 2);
  EXPECT_FALSE(s->IsSelectionRectangular(top, left, bottom, right));
  EXPECT_FALSE(s->CanCopySelection());
  EXPECT_FALSE(s->CanDeleteSelection());
  // The rows and columns of a block.
  s->ClearSelection();
  s->SelectRange(2, 2, 1, 0, 1, 1, 0);
  int columns = 0, whole = 0;
  EXPECT_TRUE(s->SelectionIsWholeRows(whole, 0));
  EXPECT_EQ(whole, 0);
  EXPECT_FALSE(s->SelectionIsWholeColumns(columns));
  EXPECT_TRUE(s->CanCopySelection());
  s->UpdateAllCells(true, false);
  EXPECT_TRUE(s->SelectionIsWholeRows(whole, 0));
  EXPECT_EQ(whole, 1);
  EXPECT_FALSE(s->CanCopySelection());
}

TEST_F(TableSelection, OneColumnRowsCountOnlyAsRows) {
  Lay("<table><tr><td>a</td></tr><tr><td>b</td></tr></table>");
  TableState* s = State(Table());
  s->MarkCell(0, 0, true);
  EXPECT_FALSE(s->IsRowSelected(0, 0));
  EXPECT_TRUE(s->IsRowSelected(0, 1));
  s->ClearSelection();
  s->SelectRow(0, 1, 1, 1);
  EXPECT_TRUE(s->IsRowSelected(0, 0));
}

TEST_F(TableSelection, MovesByKeyAndFindsCoveringCells) {
  Lay("<table><tr><td rowspan=\"2\">a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>");
  TableState* s = State(Table());
  struct Case {
    int row, column, key, wrap;
    int toRow, toColumn;
  } cases[] = {
      {1, 2, kKeyRight, 1, 0, 0},  // from the last cell round to the first
      {1, 1, kKeyLeft, 0, 0, 0},   // into a/s span: a
      {0, 1, kKeyDown, 0, 1, 1},  {0, 0, kKeyUp, 0, 0, 0}, {0, 0, kKeyLeft, 1, 1, 2},
  };
  for (const Case& c : cases) {
    int row = c.row, column = c.column;
    s->MoveCellByKey(row, column, c.key, 1, c.wrap);
    EXPECT_EQ(row, c.toRow) << c.row << "," << c.column << " key " << c.key;
    EXPECT_EQ(column, c.toColumn) << c.row << "," << c.column << " key " << c.key;
  }
}

TEST_F(TableSelection, TheTableMovesByKeyThroughItsState) {
  Lay(kGrid3x3);
  ViewItemTable* t = Table();
  EXPECT_EQ(t->CellByKey(t->GetRow(2), t->GetCell(2, 2), kKeyRight, 1), t->GetCell(0, 0));
  EXPECT_EQ(t->CellByKey(t->GetRow(0), t->GetCell(0, 0), kKeyDown, 1), t->GetCell(1, 0));
  EXPECT_EQ(t->CellByKey(t->GetRow(0), t->GetCell(1, 0), kKeyDown, 1), nullptr);  // not that row's cell
  State(t);
  EXPECT_EQ(t->CellAtPoint(Centre(t->GetTableState()->GetCellRect(1, 2))), t->GetCell(1, 2));
  EXPECT_EQ(t->RowAtPoint(Centre(t->GetTableState()->GetCellRect(2, 0))), t->GetRow(2));
}

TEST_F(TableSelection, LayoutModeLeavesEmptyCellsOut) {
  Lay("<table><tr><td>a</td><td><a name=\"n\"></a></td><td>c</td></tr></table>");
  view_.layoutMode = true;
  ViewItemTable* t = Table();
  EXPECT_EQ(t->NextCell(0, 0), t->GetCell(0, 2));
  EXPECT_EQ(t->PreviousCell(0, 2), t->GetCell(0, 0));
  EXPECT_EQ(t->CellByKey(t->GetRow(0), t->GetCell(0, 0), kKeyRight, 1), nullptr);
  TableState* s = State(t);
  EXPECT_EQ(s->includeEmptyCells, 0);
  s->UpdateAllCells(true, true);
  EXPECT_TRUE(s->IsCellSelected(0, 0));
  EXPECT_FALSE(s->IsCellSelected(0, 1));
  view_.layoutMode = false;
  EXPECT_EQ(t->NextCell(0, 0), t->GetCell(0, 1));
}

TEST_F(TableSelection, TheSelectionOutlivesTheTableItem) {
  Lay(kGrid3x3);
  TableState* s = State(Table());
  s->MarkCell(1, 1, true);
  ::Run* e = Table()->GetCell(1, 1)->run;
  list_.reset();  // the items go, the page stays
  EXPECT_EQ(s->GetCell(1, 1), nullptr);
  EXPECT_TRUE(s->IsCellSelected(1, 1));
  Relayout(600);
  EXPECT_EQ(TableState::OfRun(Table()->run), s);
  EXPECT_EQ(s->GetCellRun(1, 1), e);
  EXPECT_TRUE(s->IsCellSelected(1, 1));
}

TEST_F(TableSelection, MarksGrowthAndTrimming) {
  Lay(kGrid3x3);
  TableState* s = State(Table());
  int row, column, value;
  EXPECT_FALSE(s->GetMark(row, column, value));
  s->SetMark(1, -1, 7);
  ASSERT_TRUE(s->GetMark(row, column, value));
  EXPECT_EQ(value, 7);
  s->ClearMark();
  EXPECT_FALSE(s->GetMark(row, column, value));

  s->MarkCell(0, 0, true);
  EXPECT_TRUE(s->HasSingleSelectedCell());
  int whole = 0, rows = 0;
  EXPECT_FALSE(s->CountSelectedWholeRows(whole, rows, 0));
  EXPECT_EQ(rows, 1);
  // Rows and columns added in front keep the marks on their cells.
  s->InsertEmptyRows(1);
  s->InsertEmptyColumns(2);
  EXPECT_EQ(s->SlotRows(), 4);
  EXPECT_TRUE(s->IsCellSelected(1, 2));
  s->TrimGrid(2, 3);
  EXPECT_EQ(s->SlotRows(), 2);
  EXPECT_EQ(s->SlotColumns(1), 3);
  EXPECT_EQ(s->RowCount(), 2);
  // A range past the grid adds slots without cells and leaves the counts.
  Relayout(600);
  s = State(Table());
  s->ClearSelection();
  s->SelectRange(2, 2, 4, 3, 1, 0, 0);
  EXPECT_EQ(s->RowCount(), 3);
  EXPECT_GE(s->SlotRows(), 5);
  EXPECT_EQ(s->Slot(4, 0).rowHeight, 1);
  EXPECT_TRUE(s->IsCellSelected(2, 2));
}

TEST_F(TableSelection, FragmentsAndMovesBetweenCells) {
  Lay(kGrid3x3 + std::string("<table><tr><td>p</td></tr></table>"));
  UseDocumentFactory();
  TableState* s = State(Table(0));
  s->SelectRange(0, 0, 1, 1, 1, 0, 0);
  CString error;
  ::Run* fragment = s->CopySelection(error, true);
  ASSERT_NE(fragment, nullptr);
  EXPECT_TRUE(s->AcceptFragment(fragment));  // and frees it
  s->MarkCell(2, 2, true);
  ::Run* other = s->CopySelection(error, false);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(s->AcceptFragment(other));
  s->FreeRun(other);

  TableCellSelector selector(s);
  const RECT a = s->GetCellRect(0, 0);
  const RECT b = s->GetCellRect(0, 1);
  const RECT area{0, 0, 2000, 2000};
  EXPECT_TRUE(selector.MovedToAnotherCell(area, Centre(a), Centre(b)));
  EXPECT_FALSE(selector.MovedToAnotherCell(area, Centre(a), POINT{a.left + 1, a.top + 1}));
  EXPECT_FALSE(selector.MovedToAnotherCell(RECT{0, 0, 1, 1}, Centre(a), Centre(b)));
}

TEST_F(TableSelection, HitTests) {
  Lay("<table cellspacing=\"6\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  ViewItemTable* t = Table();
  TableState* s = State(t);
  int row = -1, column = -1;
  ASSERT_TRUE(s->CellAtPoint(Centre(s->GetCellRect(1, 0)), row, column, 1, 0));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 0);
  // Below and right of the table: the last cell.
  ASSERT_TRUE(s->CellAtPoint(POINT{t->rect.right + 50, t->rect.bottom + 50}, row, column, 0, 0));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  // In the spacing between a and b: nothing exactly, a or b inflated.
  const RECT a = s->GetCellRect(0, 0);
  const POINT gap{a.right + 2, (a.top + a.bottom) / 2};
  EXPECT_FALSE(s->CellAtPoint(gap, row, column, 1, 0));
  EXPECT_TRUE(s->CellAtPoint(gap, row, column, 1, 3));
  EXPECT_TRUE(s->RowAtY(Centre(s->GetCellRect(1, 1)), row));
  EXPECT_EQ(row, 1);
  EXPECT_TRUE(s->ColumnAtX(Centre(s->GetCellRect(1, 1)), column));
  EXPECT_EQ(column, 1);
  EXPECT_TRUE(s->PointNearCell(POINT{a.left - 10, a.top}, 0, 0, SIZE{20, 10}));
  EXPECT_FALSE(s->PointNearCell(POINT{a.left - 30, a.top}, 0, 0, SIZE{20, 10}));
}

// Locks the regions of the named cell runs.
class CellLocks : public LockedRegionQueries {
 public:
  explicit CellLocks(std::vector<::Run*> locked) : locked_(std::move(locked)) {}
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  bool CollectIntersecting(const RunRange& range, std::vector<::Run*>*) const override {
    return std::find(locked_.begin(), locked_.end(), range.start.run) != locked_.end();
  }

 private:
  std::vector<::Run*> locked_;
};

TEST_F(TableSelection, LockedCellsStayUnselected) {
  Lay(kGrid3x3);
  ViewItemTable* t = Table();
  struct Guard : DocRegionGuard {
    explicit Guard(::Run* cell) : set({cell}) {}
    void Rebuild(::Run*) override {}
    bool HasLockedRegions() const override { return true; }
    void NoteRangeChange(const RunRange&, int, int) override {}
    void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
    LockedRegionQueries* Regions() override { return &set; }
    CellLocks set;
  };
  doc_->SetRegionGuard(std::make_unique<Guard>(t->GetCell(1, 1)->run));
  TableState* s = State(t);
  s->SelectRange(0, 0, 2, 2, 1, 1, 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(s->IsCellSelected(r, c), !(r == 1 && c == 1)) << r << "," << c;
  EXPECT_EQ(s->Slot(1, 1).togglePending, 0);
}

TEST_F(TableSelection, CopiesKeepOnlyTheSelectedPart) {
  struct Case {
    int top, left, bottom, right;
    const char* copyType;
    int cells;
  } cases[] = {
      {0, 0, 0, 2, "CopyTableRow", 3},
      {0, 0, 2, 2, "CopyTableRow", 9},
      {0, 1, 2, 1, "CopyTableColumn", 3},
      {1, 1, 2, 2, "CopyTableCell", 4},
  };
  for (const Case& c : cases) {
    Lay(kGrid3x3);
    UseDocumentFactory();
    TableState* s = State(Table());
    s->SelectRange(c.top, c.left, c.bottom, c.right, 1, 0, 0);
    CString error;
    ::Run* copy = s->CopySelection(error, true);
    ASSERT_NE(copy, nullptr) << c.copyType;
    EXPECT_EQ(CString(copy->GetAttribute(ATTR_TLCOPYTYPE, u"", false)), CString(c.copyType));
    EXPECT_EQ(CountTags(copy, TAG_TD), c.cells) << c.copyType;
    s->FreeRun(copy);
    // The page itself is untouched.
    EXPECT_EQ(CountTags(doc_->GetBodyRun(), TAG_TD), 9);
  }
  TableState* s = State(Table());
  s->ClearSelection();
  s->MarkCell(0, 0, true);
  s->MarkCell(2, 2, true);
  CString error;
  EXPECT_EQ(s->CopySelection(error, true), nullptr);
  EXPECT_FALSE(error.IsEmpty());
}

TEST_F(TableSelection, DeletingRowsMovesTheSelection) {
  Lay(kGrid3x3);
  UseDocumentFactory();
  ViewItemTable* t = Table();
  ::Run* aboveFirst = t->GetCell(1, 0)->run;
  TableState* s = State(t);
  s->SelectRow(2, 1, 1, 1);
  ASSERT_TRUE(s->CanDeleteSelection());
  RunRange next;
  ASSERT_TRUE(s->DeleteSelection(next));
  EXPECT_EQ(next.start.run, aboveFirst);
  EXPECT_EQ(next.start.offset, 1);
  EXPECT_EQ(next.end.run, aboveFirst);
  EXPECT_EQ(CountTags(doc_->GetBodyRun(), TAG_TR), 2);
  EXPECT_EQ(CountTags(doc_->GetBodyRun(), TAG_TD), 6);
  EXPECT_FALSE(s->HasSelection());

  // A column in the middle: the selection moves to the column right of it.
  Lay(kGrid3x3);
  UseDocumentFactory();
  t = Table();
  ::Run* right = t->GetCell(0, 2)->run;
  s = State(t);
  s->SelectColumn(1, 1);
  ASSERT_TRUE(s->DeleteSelection(next));
  EXPECT_EQ(next.start.run, right);
  EXPECT_EQ(CountTags(doc_->GetBodyRun(), TAG_TD), 6);
  // A single cell is neither whole rows nor whole columns.
  Relayout(600);
  s = State(Table());
  s->MarkCell(0, 0, true);
  EXPECT_FALSE(s->DeleteSelection(next));
  EXPECT_EQ(CountTags(doc_->GetBodyRun(), TAG_TD), 6);
}

TEST_F(TableSelection, HistoryCopiesCompareByTheSelectedCells) {
  Lay(kGrid3x3);
  TableState* s = State(Table());
  s->MarkCell(0, 0, true);
  s->MarkCell(0, 1, true);
  std::unique_ptr<SelectionState> saved(s->CopyForHistory());
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(s->IsSameSelection(saved.get()));
  s->MarkCell(1, 1, true);
  EXPECT_FALSE(s->IsSameSelection(saved.get()));
  // Two live states never compare equal.
  EXPECT_FALSE(s->IsSameSelection(s));
  // A restored copy goes onto the run; the history keeps its own.
  saved->RebindCopy(Table()->run);
  TableState* restored = TableState::OfRun(Table()->run);
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored, saved.get());
  EXPECT_TRUE(restored->IsCellSelected(0, 1));
  EXPECT_FALSE(restored->IsCellSelected(1, 1));
}

TEST_F(TableSelection, DrawingChangesTwiceDrawsNothingTheSecondTime) {
  Lay(kGrid3x3);
  TableState* s = State(Table());
  s->MarkCell(0, 0, true);
  s->MarkCell(1, 1, true);
  EXPECT_TRUE(s->DrawSelectionChanges(&dc_.dc));
  EXPECT_FALSE(s->DrawSelectionChanges(&dc_.dc));
  EXPECT_TRUE(s->DrawSelection(&dc_.dc));
  // A deferred range replaces the selection at the next draw.
  s->SelectRange(2, 0, 2, 2, 1, 0, 1);
  EXPECT_TRUE(s->IsCellSelected(0, 0));
  s->DrawSelectionChanges(&dc_.dc);
  EXPECT_FALSE(s->IsCellSelected(0, 0));
  EXPECT_TRUE(s->IsCellSelected(2, 1));
}

TEST_F(TableSelection, RunRangesInAndOut) {
  Lay(kGrid3x3);
  ViewItemTable* t = Table();
  TableState* s = State(t);
  RunRange range;
  range.Set(t->GetCell(0, 1)->run, 0, t->GetCell(1, 0)->run, -1, 2);
  EXPECT_TRUE(s->SelectCellsInRunRange(range, 1));
  EXPECT_FALSE(s->IsCellSelected(0, 0));
  EXPECT_TRUE(s->IsCellSelected(0, 1));
  EXPECT_TRUE(s->IsCellSelected(0, 2));
  EXPECT_TRUE(s->IsCellSelected(1, 0));
  EXPECT_FALSE(s->IsCellSelected(1, 1));
  RunRange back;
  ASSERT_TRUE(s->GetRunRange(back));
  EXPECT_EQ(back.start.run, t->GetCell(0, 1)->run);
  EXPECT_EQ(back.end.run, t->GetCell(1, 0)->run);
  // A gap in reading order has no single range.
  s->MarkCell(2, 2, true);
  EXPECT_FALSE(s->GetRunRange(back));
  RunRange corner;
  EXPECT_TRUE(s->GetSelectionCornerRange(corner, 0, 1));
  EXPECT_EQ(corner.start.run, t->GetCell(1, 0)->run);
}

TEST_F(TableSelection, DragsSelectBlocksRowsAndColumns) {
  Lay(kGrid3x3);
  TableState* s = State(Table());
  TableCellSelector selector(s);
  ASSERT_TRUE(selector.BeginTrack(Centre(s->GetCellRect(0, 0)), kTrackCells, 1, 0, 0));
  selector.Track(Centre(s->GetCellRect(1, 1)), false);
  EXPECT_TRUE(selector.EndTrack());
  int top, left, bottom, right;
  ASSERT_TRUE(s->IsSelectionRectangular(top, left, bottom, right));
  EXPECT_EQ(bottom, 1);
  EXPECT_EQ(right, 1);
  EXPECT_FALSE(s->IsCellSelected(2, 2));

  ASSERT_TRUE(selector.BeginTrack(Centre(s->GetCellRect(0, 0)), kTrackRows, 0, 0, 0));
  selector.Track(Centre(s->GetCellRect(1, 0)), false);
  selector.EndTrack();
  int whole = 0;
  EXPECT_TRUE(s->SelectionIsWholeRows(whole, 0));
  EXPECT_TRUE(s->IsRowSelected(1, 0));
  EXPECT_FALSE(s->IsRowSelected(2, 0));

  ASSERT_TRUE(selector.BeginTrack(Centre(s->GetCellRect(0, 2)), kTrackColumns, 0, 0, 0));
  selector.EndTrack();
  int columns = 0;
  EXPECT_TRUE(s->SelectionIsWholeColumns(columns));
  EXPECT_EQ(columns, 1);
  EXPECT_FALSE(s->IsCellSelected(0, 0));

  // Shift with an arrow key grows the block from its corner, as one step.
  s->ClearSelection();
  s->MarkCell(0, 0, true);
  TableCellSelector keys(s);
  POINT at{};
  EXPECT_TRUE(keys.ExtendByKey(kKeyRight, 1, true, at));
  EXPECT_TRUE(s->IsCellSelected(0, 1));
  EXPECT_EQ(at.x, s->GetCellRect(0, 1).right);
  EXPECT_FALSE(keys.ExtendByKey(kKeyRight, 1, false, at));
}

}  // namespace
