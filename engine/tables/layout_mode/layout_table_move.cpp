/*
 * Moves or deletes a table that is nested in a cell of an enclosing layout table. The two calls
 * that take both managers first ask ClassifyNestedTable how the table stands in its cell, and that
 * number picks the path. A table inline with other content has its cell split first, so the later
 * steps work on a cell that holds the table alone. Refusals and the spacer question come before
 * RunLayoutEdit, whose lambda makes the changes and answers false when a step fails.
 */
#include "engine/tables/layout_mode/layout_table_move.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/layout_boxes.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

// Runs the steps between BeginRangeEdit and CommitRangeEdit over the whole enclosing table. True
// needs both the steps and the commit to succeed; the steps are not run when the range cannot be
// opened.
template <class Steps>
bool OverEnclosingTable(TableCellRectManager& m, const Steps& steps) {
  RunRange span;
  span.SetRunSpan(m.Table(), m.Table());
  if (FAILED(m.Document().BeginRangeEdit(span))) return false;
  const bool ok = steps();
  // The commit stands left of && so that it runs even after failed steps; the other way round, a
  // failure would leave the range open.
  return SUCCEEDED(m.Document().CommitRangeEdit(span, 1, 0)) && ok;
}

bool IsEmptyRect(const RECT& r) { return r.right == r.left || r.bottom == r.top; }

// A row edge at y through the cell; the rows a spanning cell had to give up
// on either side are merged back, so the cell ends as exactly two cells.
bool SplitWholeAtY(TableCellRectManager& m, TableGridCell* cell, int y, bool aboveNew, TableGridCell** first,
                   TableGridCell** second) {
  // The old rectangle is read before the split because its corners are needed afterwards to find
  // the outermost pieces.
  RECT was;
  if (!m.GetCellRect(cell, &was) || !m.SplitAtY(cell, y, aboveNew, first, second)) return false;
  TableGridCell* top = m.CellAtPoint(was.left, was.top);
  if (top && top != *first && !(*first = m.MergeCells(top, *first))) return false;
  // Right and bottom are exclusive, so the last pixel is one less: a cell of 0,0,200,150 is probed
  // at 199,149.
  TableGridCell* bottom = m.CellAtPoint(was.right - 1, was.bottom - 1);
  if (bottom && bottom != *second && !(*second = m.MergeCells(*second, bottom))) return false;
  return true;
}

// Splits the containers from the run up to the holder's children at the
// run's start (or end); answers the first child of the holder after the
// split point, null when nothing follows.
Run* SplitUpTo(RunFactory& factory, Run* holder, Run* run, bool atEnd) {
  RunPos at{run, atEnd ? kOffsetAfter : kOffsetBefore};
  // Each split has to move the position outward, since nothing else in the loop changes it. A run
  // that is already a direct child of the holder needs no split.
  while (at.run && at.run->parent != holder)
    if (!factory.SplitAtPos(at, FALSE, nullptr)) return nullptr;
  if (!at.run) return nullptr;
  return at.offset == kOffsetAfter ? at.run->NextRaw() : at.run;
}

void MakeLayoutPart(Run* cell) {
  cell->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
  cell->internalAttrs.SetString(ATTR_LAYOUT_CELL, u"1");
  // Table cells centre their content vertically by default, which would shift it in a part taller
  // than its content.
  cell->SetAttribute(ATTR_VALIGN, u"top", nullptr);
}

}  // namespace

// For a cell from 0 to 150 with the table at 20 to 40, the first split gives 0-20 and 20-150, the
// second 20-40 and 40-150. A table edge that touches the cell's edge needs no split there, and two
// of the three part pointers then name the same cell.
bool SplitCellAroundTable(TableCellRectManager& outer, TableCellRectManager& inner, Run* outerCell,
                          TableGridCell** tableCell) {
  TableGridCell* cell = outer.FindCell(outerCell);
  RECT cellRect;
  const RECT tableRect = inner.TableRect();
  Run* table = inner.Table();
  if (!cell || !outer.GetCellRect(cell, &cellRect) || tableRect.top < cellRect.top ||
      tableRect.bottom > cellRect.bottom || !table || !table->parent)
    return false;
  outer.FillMissingCells();
  inner.FillMissingCells();
  RunFactory& factory = outer.Document().GetRunFactory();
  return OverEnclosingTable(outer, [&] {
    // The holder keeps the content out of the cell while the grid is split, and gives SplitUpTo
    // one ancestor to stop at.
    Run* holder = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    if (!holder) return false;
    while (Run* child = outerCell->UnlinkFirstChild()) holder->AppendChild(child);
    TableGridCell* upper = cell;
    TableGridCell* middle = cell;
    TableGridCell* lower = cell;
    bool ok = true;
    if (tableRect.top != cellRect.top) ok = SplitWholeAtY(outer, cell, tableRect.top, false, &upper, &middle);
    lower = middle;
    if (ok && tableRect.bottom != cellRect.bottom)
      ok = SplitWholeAtY(outer, middle, tableRect.bottom, true, &middle, &lower);
    Run* middleStart = ok ? SplitUpTo(factory, holder, table, false) : nullptr;
    // The table must have a first run, so a null middleStart fails. A null lowerStart is accepted,
    // as it is the answer when the table comes last.
    ok = ok && middleStart;
    Run* lowerStart = ok ? SplitUpTo(factory, holder, table, true) : nullptr;
    // The content goes back in order: before the table, the table, after.
    Run* part = upper->cellRun;
    // The target cell changes when the walk reaches the first run of the next part, so the order
    // of the runs is kept. The holder is empty by the time it is freed.
    while (Run* child = holder->UnlinkFirstChild()) {
      if (ok && child == middleStart) part = middle->cellRun;
      if (ok && child == lowerStart) part = lower->cellRun;
      part->AppendChild(child);
    }
    factory.Free(holder);
    if (!ok) return false;
    for (TableGridCell* p : {upper, middle, lower}) MakeLayoutPart(p->cellRun);
    *tableCell = middle;
    return true;
  });
}

LayoutEditOutcome MoveTableIntoNewCell(TableCellRectManager& outer, Run* table, const RECT& rect) {
  if (!table || !table->parent) return LayoutEditOutcome::kFailed;
  // Declining the spacer question counts as handled, and nothing has been changed at this point.
  if (!outer.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  return RunLayoutEdit(
      outer.Document(), outer.Table(), kOpcodeMoveNestedLayoutTable,
      [&] {
        const bool moved = OverEnclosingTable(outer, [&] {
          // The table's cell keeps its other content, so the new cell is
          // made before the table leaves: a failure loses nothing.
          if (!outer.GrowTableToFit(rect)) return false;
          TableGridCell* cell = CreateLayoutCell(outer, rect);
          if (!cell) return false;
          table->Unlink();
          cell->cellRun->InsertFirstChild(table);
          // The alignment made the table float beside its old neighbours; kept, it would still
          // float in the new cell.
          table->RemoveAttribute(ATTR_ALIGN);
          return true;
        });
        return moved && SUCCEEDED(EnsureLayoutTable(outer.Document(), table));
      },
      outer.Table());
}

// Standing 0 fails, 1 moves the cell itself, 2 hands over to MoveTableIntoNewCell, and 3 splits
// the cell and moves the table's part.
LayoutEditOutcome MoveLayoutTable(TableCellRectManager& outer, TableCellRectManager& inner, const RECT& rect) {
  Run* table = inner.Table();
  Run* cell = nullptr;
  const int standing = table ? ClassifyNestedTable(table, &cell) : 0;
  if (standing == 0 || !outer.Table()) return LayoutEditOutcome::kFailed;
  if (standing == 2) return MoveTableIntoNewCell(outer, table, rect);
  if (IsEmptyRect(rect)) return LayoutEditOutcome::kDone;
  // The cell is looked up before the spacer question, so nobody is asked about a move that cannot
  // go ahead.
  if (!outer.FindCell(cell)) return LayoutEditOutcome::kFailed;
  if (!outer.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  return RunLayoutEdit(
      outer.Document(), outer.Table(), kOpcodeMoveNestedLayoutTable,
      [&] {
        Run* moving = cell;
        if (standing == 3) {
          TableGridCell* part = nullptr;
          if (!SplitCellAroundTable(outer, inner, cell, &part)) return false;
          // From here the cell to move is the table's part, which need not be the cell that was
          // classified.
          moving = part->cellRun;
        }
        return MoveResizeLayoutCellSteps(outer, moving, rect) && SUCCEEDED(EnsureLayoutTable(outer.Document(), table));
      },
      outer.Table());
}

LayoutEditOutcome DeleteNestedLayoutTable(TableCellRectManager& outer, TableCellRectManager& inner) {
  Run* table = inner.Table();
  Run* cell = nullptr;
  const int standing = table ? ClassifyNestedTable(table, &cell) : 0;
  // Standing 0 and 2 answer kNotApplicable rather than kFailed, so a caller can tell that this
  // kind of deletion does not fit the table.
  if (standing != 1 && standing != 3) return LayoutEditOutcome::kNotApplicable;
  if (!outer.Table() || !outer.FindCell(cell)) return LayoutEditOutcome::kFailed;
  if (!outer.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  return RunLayoutEdit(
      outer.Document(), outer.Table(), kOpcodeDeleteLayoutTable,
      [&] {
        Run* clearing = cell;
        if (standing == 3) {
          TableGridCell* part = nullptr;
          if (!SplitCellAroundTable(outer, inner, cell, &part)) return false;
          clearing = part->cellRun;
        }
        return OverEnclosingTable(outer, [&] { return ClearLayoutCell(outer, clearing); });
      },
      outer.Table());
}
