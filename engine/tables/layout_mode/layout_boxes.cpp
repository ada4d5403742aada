/*
 * Turns rectangles of a layout table into layout cells and back into free cells, and builds the
 * move, resize, draw, delete and dissolve edits on those two operations. A move lifts the content
 * into a holder run, clears the old cell, cuts and merges the grid at the new rectangle and pours
 * the holder into it. The TableCellRectManager carries the grid and the lifted boxes between these
 * steps, so lifting must come before clearing. Failures inside the steps return false through
 * OverTable to RunLayoutEdit, which rolls back.
 */
#include "engine/tables/layout_mode/layout_boxes.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

// One document change over the table's span around the steps, so the
// recorded edit can take every change back.
template <class Steps>
bool OverTable(TableCellRectManager& m, const Steps& steps) {
  RunRange span;
  span.SetRunSpan(m.Table(), m.Table());
  if (FAILED(m.Document().BeginRangeEdit(span))) return false;
  // The commit stands before ok in the return so that && cannot skip it: a range edit that was
  // begun is closed even when the steps failed, and RunLayoutEdit can then roll back the whole.
  const bool ok = steps();
  return SUCCEEDED(m.Document().CommitRangeEdit(span, 1, 0)) && ok;
}

// The holder's content and its attributes other than the sizes go into the
// cell; the holder is freed.
void PutBoxInto(CorvelDoc& doc, Run* holder, Run* cell) {
  while (Run* child = holder->UnlinkFirstChild()) cell->AppendChild(child);
  // Sizes and spans belong to the old place; copied along, they would overwrite those of the new
  // cell. The remaining attributes do win over the cell's: a VALIGN the box had replaces the top
  // that CreateLayoutCell wrote.
  for (int size : {ATTR_WIDTH, ATTR_HEIGHT, ATTR_COLSPAN, ATTR_ROWSPAN}) holder->RemoveAttribute(size);
  const AttrEntry* cursor = holder->attrs.entries;
  int id = 0;
  int valueId = 0;
  std::vector<int> ids;
  while (AttrList::NextEntry(cursor, &id, &valueId)) ids.push_back(id);
  for (int attr : ids)
    if (const char16_t* text = holder->GetAttribute(attr, nullptr, false)) cell->SetAttribute(attr, text, nullptr);
  cell->internalAttrs.MergeFrom(holder->internalAttrs);
  doc.GetRunFactory().Free(holder);
}

// The boxes before from were put down and their holders freed by PutBoxInto, so starting lower
// would free them twice.
void FreeHolders(TableCellRectManager& m, size_t from) {
  const auto& boxes = m.Boxes();
  for (size_t i = from; i < boxes.size(); ++i) m.Document().GetRunFactory().Free(boxes[i].holder);
  m.ClearBoxes();
}

}  // namespace

TableGridCell* CreateLayoutCell(TableCellRectManager& m, const RECT& rect) {
  m.FillMissingCells();
  int stretchLeft = 0, stretchRight = 0;
  // Read before the first cut, since the splits and the merge alter the columns.
  const bool stretched = m.GetAutostretchBounds(rect, &stretchLeft, &stretchRight);
  // Each pass cuts one cell along one edge and searches again, because a piece may still cross
  // another edge. One free cell 0,0,200,90 under the rectangle 20,10,120,50 is cut at x 20, x 120,
  // y 10 and y 50. The counter ends a search that does not settle.
  for (int splits = 0;; ++splits) {
    RECT r;
    TableGridCell* cell = m.FindPartlyOverlappingCell(rect, &r);
    if (!cell) break;
    if (splits > 4096 || !m.Queries().IsCellFree(*cell)) return nullptr;
    TableGridCell* first = nullptr;
    TableGridCell* second = nullptr;
    bool ok = false;
    if (r.left < rect.left)
      ok = m.SplitAtX(cell, rect.left, true, r.right == rect.right, &first, &second);
    else if (r.right > rect.right)
      ok = m.SplitAtX(cell, rect.right, false, false, &first, &second);
    else if (r.top < rect.top)
      ok = m.SplitAtY(cell, rect.top, true, &first, &second);
    else if (r.bottom > rect.bottom)
      ok = m.SplitAtY(cell, rect.bottom, false, &first, &second);
    if (!ok) return nullptr;
  }
  // Right and bottom are exclusive, so the last covered cell is found one pixel inside: (119, 49)
  // for the rectangle 20,10,120,50.
  TableGridCell* merged =
      m.MergeCells(m.CellAtPoint(rect.left, rect.top), m.CellAtPoint(rect.right - 1, rect.bottom - 1));
  if (!merged) return nullptr;
  Run* run = merged->cellRun;
  run->SetAttribute(ATTR_VALIGN, u"top", nullptr);
  run->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
  run->internalAttrs.SetString(ATTR_LAYOUT_CELL, u"1");
  if (stretched) m.RestoreAutostretch(stretchLeft, stretchRight);
  return merged;
}

// The content is freed, so a caller that wants to keep it lifts it first. Merging can remove rows
// and columns; look cells up again afterwards instead of keeping a TableGridCell pointer.
bool ClearLayoutCell(TableCellRectManager& m, Run* cellRun) {
  if (!m.FindCell(cellRun)) return false;
  m.Document().GetRunFactory().FreeChildren(cellRun);
  m.FillMissingCells();
  m.ResetCellForLayout(cellRun);
  return m.SplitToUnits(cellRun) && m.MergeEmptyRowsAndColumns();
}

bool RecreateBoxes(TableCellRectManager& source, TableCellRectManager& target, const RECT& offsets) {
  // A copy, since a move passes one manager as both source and target, and work on the target must
  // not disturb the list being walked.
  const std::vector<TableCellRectManager::BoxInfo> boxes = source.Boxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const RECT& b = boxes[i].rect;
    // Each edge has its own offset, so one call can move and resize: 50,30,200,90 with offsets
    // -30,-20,-80,-40 becomes 20,10,120,50.
    const RECT rect{b.left + offsets.left, b.top + offsets.top, b.right + offsets.right, b.bottom + offsets.bottom};
    TableGridCell* cell = target.GrowTableToFit(rect) ? CreateLayoutCell(target, rect) : nullptr;
    if (!cell) {
      FreeHolders(source, i);
      return false;
    }
    PutBoxInto(target.Document(), boxes[i].holder, cell->cellRun);
  }
  source.ClearBoxes();
  target.TrimSpacers(true);
  return true;
}

bool MoveResizeLayoutCellSteps(TableCellRectManager& m, Run* cellRun, const RECT& rect) {
  TableGridCell* cell = m.FindCell(cellRun);
  RECT old;
  if (!cell || !m.GetCellRect(cell, &old)) return false;
  const RECT offsets{rect.left - old.left, rect.top - old.top, rect.right - old.right, rect.bottom - old.bottom};
  int stretchLeft = 0, stretchRight = 0;
  const bool stretched = m.GetAutostretchBounds(rect, &stretchLeft, &stretchRight);
  return OverTable(m, [&] {
    m.ClearBoxes();
    if (!m.AddBox(cell) || !ClearLayoutCell(m, cellRun) || !RecreateBoxes(m, m, offsets)) return false;
    if (stretched) m.RestoreAutostretch(stretchLeft, stretchRight);
    return true;
  });
}

LayoutEditOutcome MoveResizeLayoutCell(TableCellRectManager& m, Run* cellRun, const RECT& rect, int opcode) {
  if (rect.right == rect.left || rect.bottom == rect.top) return LayoutEditOutcome::kDone;
  if (!m.FindCell(cellRun)) return LayoutEditOutcome::kFailed;
  // A false answer ends the command before an edit is opened. It counts as done, so the caller
  // does not go on to its ordinary action.
  if (!m.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  return RunLayoutEdit(
      m.Document(), m.Table(), opcode, [&] { return MoveResizeLayoutCellSteps(m, cellRun, rect); }, m.Table());
}

LayoutEditOutcome DrawLayoutCell(TableCellRectManager& m, const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return LayoutEditOutcome::kNotApplicable;
  if (!m.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  return RunLayoutEdit(
      m.Document(), m.Table(), kOpcodeDrawLayoutCell,
      [&] {
        return OverTable(m, [&] {
          if (!m.GrowTableToFit(rect) || !CreateLayoutCell(m, rect)) return false;
          m.TrimSpacers(false);
          return true;
        });
      },
      m.Table());
}

LayoutEditOutcome DeleteLayoutCell(TableCellRectManager& m, Run* cellRun) {
  if (!m.FindCell(cellRun)) return LayoutEditOutcome::kFailed;
  if (!m.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  return RunLayoutEdit(
      m.Document(), m.Table(), kOpcodeDeleteLayoutCells,
      [&] {
        return OverTable(m, [&] {
          if (!ClearLayoutCell(m, cellRun)) return false;
          m.TrimSpacers(false);
          return true;
        });
      },
      m.Table());
}

NestedRemoval RemoveNestedLayoutTable(TableCellRectManager& outer, TableCellRectManager& inner) {
  Run* table = inner.Table();
  Run* cell = nullptr;
  if (ClassifyNestedTable(table, &cell) != 1 || !outer.FindCell(cell)) return NestedRemoval::kNotApplicable;
  if (outer.Spacing() != 0) return NestedRemoval::kSpacingRefused;
  const LayoutEditOutcome outcome = RunLayoutEdit(
      outer.Document(), outer.Table(), kOpcodeRemoveNestedLayoutTable,
      [&] {
        return OverTable(outer, [&] {
          inner.FillMissingCells();
          if (!inner.AddAllBoxes()) {
            FreeHolders(inner, 0);
            return false;
          }
          // The boxes now live in inner's holders. Unlinking the table before freeing it keeps
          // ClearLayoutCell from freeing it again among the cell's children. From here on inner
          // serves only for its boxes, as its table run is gone.
          table->Unlink();
          outer.Document().GetRunFactory().Free(table);
          if (!ClearLayoutCell(outer, cell)) {
            FreeHolders(inner, 0);
            return false;
          }
          return RecreateBoxes(inner, outer, RECT{0, 0, 0, 0});
        });
      },
      outer.Table());
  return outcome == LayoutEditOutcome::kDone ? NestedRemoval::kDone : NestedRemoval::kFailed;
}
