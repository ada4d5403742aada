/*
 * Turns a width request for a column, a cell or the whole table into one recorded edit.
 * "autostretch" and "current-width" both go through SwitchColumnAutostretch, which works inside
 * the edit RunLayoutEdit opens and finally drops a spacer row that has lost its purpose. Decimal
 * values take another path: they become a rectangle with a moved right edge for the resize
 * functions. Current widths come from the manager's column extents, so the manager has to be built
 * from an up-to-date layout.
 */
#include "engine/tables/layout_mode/layout_column_widths.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/layout_boxes.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/layout_table_resize.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "engine/tables/table_decimal.h"

namespace {

// The width is the measured extent, not the WIDTH attribute, which for a stretching column says
// "100%" and gives no pixels.
int CurrentWidth(const TableCellRectManager& m, unsigned column) {
  int left = 0;
  int right = 0;
  m.ColumnExtent(column, &left, &right);
  return right - left;
}

// A spacer row left without an autostretch column to hold open goes, with
// its spacer images.
void DropSpacerRowIfUnused(TableCellRectManager& m) {
  TableGridModel& grid = m.Grid();
  if (grid.rowCount == 0 || m.Queries().FindAutostretchColumn() != -1) return;
  const unsigned last = grid.rowCount - 1;
  if (!m.Queries().IsSpacerRow(last)) return;
  // A cell that turns up again for a later column has no image by then and is skipped.
  for (unsigned c = 0; c < grid.columnCount; ++c) {
    TableGridCell* cell = grid.CellAt(c, last);
    Run* image = cell ? GetSpacerImage(cell->cellRun) : nullptr;
    if (!image) continue;
    // Unlinked before it is freed, so that the tree never points at a freed run.
    image->Unlink();
    m.Document().GetRunFactory().Free(image);
    cell->cellRun->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
    cell->cellRun->internalAttrs.Erase(ATTR_LAYOUT_CELL);
  }
  // Only a row that carries no column's width may go.
  for (unsigned c = 0; c < grid.columnCount; ++c) {
    TableGridCell* cell = grid.CellAt(c, last);
    // The row then stays, but its spacer images are already gone.
    if (cell && cell->cellRun->GetAttribute(ATTR_WIDTH, nullptr, false)) return;
  }
  m.DeleteRow(last, false);
}

// The changes of one column's autostretch switch, inside an open edit.
bool SwitchColumnAutostretch(TableCellRectManager& m, unsigned column, bool on) {
  CorvelDoc& doc = m.Document();
  Run* table = m.Table();
  RunRange span;
  // The span takes in the whole table because the switch may write to several columns and to the
  // table's own WIDTH.
  span.SetRunSpan(table, table);
  if (FAILED(doc.BeginRangeEdit(span))) return false;
  m.FillMissingCells();
  bool ok = true;
  if (on) {
    // Other stretching columns are fixed first, so that just one is left. If column 1 stretches at
    // 60 px and column 0 is switched on, column 1 gets 60 and then column 0 gets 100%. The first
    // failure stops the loop.
    for (unsigned c = 0; c < m.Grid().columnCount && ok; ++c)
      if (c != column && m.Queries().IsAutostretchColumn(c))
        ok = m.SetColumnWidth(c, false, CurrentWidth(m, c), false, false);
    ok = ok && m.SetColumnWidth(column, true, 0, false, false);
    if (ok) table->SetAttribute(ATTR_WIDTH, u"100%", nullptr);
  } else {
    ok = m.SetColumnWidth(column, false, CurrentWidth(m, column), false, false);
    // A pixel width is written only once no column stretches; until then the table keeps the WIDTH
    // it has. A nested table's WIDTH is left alone here.
    if (ok && m.Queries().FindAutostretchColumn() == -1 && !m.IsNested())
      table->SetAttribute(ATTR_WIDTH, Decimal(m.ComputeTableWidth()), nullptr);
  }
  // Comes after the switch, because the check looks for an autostretch column as the grid now
  // stands.
  if (ok) DropSpacerRowIfUnused(m);
  // The commit stands first in the condition so that the open range edit is closed even when a
  // step has failed.
  return SUCCEEDED(doc.CommitRangeEdit(span, 1, 0)) && ok;
}

// One to six digits and nothing else: no sign, blank, unit or percent sign. The largest value,
// 999999, fits an int.
bool IsDecimal(const CString& value) {
  const std::u16string_view text = value.View();
  if (text.empty() || text.size() > 6) return false;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

LayoutEditOutcome SetColumnAutostretchIn(TableCellRectManager& m, unsigned column, bool on) {
  // Only switching on asks for confirmation. A refusal is reported as kDone with no edit started,
  // so the caller has nothing more to do.
  if (on && !m.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  if (column >= m.Grid().columnCount) return LayoutEditOutcome::kFailed;
  return RunLayoutEdit(
      m.Document(), m.Table(), on ? kOpcodeMakeColumnAutostretch : kOpcodeMakeColumnFixed,
      [&] { return SwitchColumnAutostretch(m, column, on); }, m.Table());
}

LayoutEditOutcome SetLayoutTableWidth(TableCellRectManager& m, const CString& value) {
  if (value != u"current-width" && !m.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  if (value == u"autostretch") {
    // Without a column, columnCount - 1 below would wrap round to a huge unsigned index.
    if (m.Grid().columnCount == 0) return LayoutEditOutcome::kFailed;
    return RunLayoutEdit(
        m.Document(), m.Table(), kOpcodeTableWidthAutostretch,
        [&] { return SwitchColumnAutostretch(m, m.Grid().columnCount - 1, true); }, m.Table());
  }
  if (value == u"current-width") {
    return RunLayoutEdit(
        m.Document(), m.Table(), kOpcodeTableWidthCurrent,
        [&] {
          m.FillMissingCells();
          // Each pass fixes one column; the bound keeps a column that will
          // not take a fixed width from holding the loop.
          for (unsigned pass = 0; pass < m.Grid().columnCount; ++pass) {
            // Searched afresh on each pass, since the pass before has changed which columns
            // stretch.
            const int c = m.Queries().FindAutostretchColumn();
            if (c == -1) return true;
            if (!SwitchColumnAutostretch(m, static_cast<unsigned>(c), false)) return false;
          }
          // Reached when the passes run out. A column that still stretches makes the step fail,
          // and the edit with it.
          return m.Queries().FindAutostretchColumn() == -1;
        },
        m.Table());
  }
  if (!IsDecimal(value)) return LayoutEditOutcome::kFailed;
  RECT rect = m.TableRect();
  // Only the right edge moves: with left at 10, "150" puts right at 160.
  rect.right = rect.left + static_cast<int>(ReadDecimal(value));
  return ResizeLayoutTable(m, rect);
}

LayoutEditOutcome SetLayoutCellWidth(TableCellRectManager& m, Run* cellRun, const CString& value) {
  TableGridCell* cell = m.FindCell(cellRun);
  RECT rect;
  if (!cell || !m.GetCellRect(cell, &rect)) return LayoutEditOutcome::kFailed;
  if (value != u"current-width" && !m.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  // Taken before the edit starts, so that the steps below need not read the cell while the grid
  // changes under them.
  const unsigned first = cell->column;
  const unsigned last = cell->LastColumn();
  if (value == u"autostretch") {
    // A cell covering several columns makes just its first one stretch; columns 0 to 1 give column
    // 0.
    return RunLayoutEdit(
        m.Document(), m.Table(), kOpcodeCellWidthAutostretch, [&] { return SwitchColumnAutostretch(m, first, true); },
        m.Table());
  }
  if (value == u"current-width") {
    return RunLayoutEdit(
        m.Document(), m.Table(), kOpcodeCellWidthCurrent,
        [&] {
          // LastColumn is inclusive. The columns are fixed one after another, and a failure part
          // way fails the whole edit.
          for (unsigned c = first; c <= last; ++c)
            if (!SwitchColumnAutostretch(m, c, false)) return false;
          return true;
        },
        m.Table());
  }
  if (!IsDecimal(value)) return LayoutEditOutcome::kFailed;
  rect.right = rect.left + static_cast<int>(ReadDecimal(value));
  return MoveResizeLayoutCell(m, cellRun, rect, kOpcodeResizeLayoutCell);
}
