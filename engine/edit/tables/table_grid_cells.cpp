// Merging a cell with the cells below it or to its right, and splitting a
// cell that spans several rows or columns or into more than it spans. Merged
// cells take the content of what they absorb; sizes are shared out so that
// the table keeps its shape.
#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/edit/tables/table_grid_runs.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

// The cells of the rows with index up to lastRow, in row and column order.
std::vector<TableGridCell*> CellsUpTo(const TableGridModel& grid, unsigned lastRow) {
  // The pointers are copied out of the rows so that the merges can insert, move and absorb cells
  // while they walk; parts inserted on the way are not visited. Stopping at the first later row
  // relies on the rows being in index order.
  std::vector<TableGridCell*> cells;
  for (const auto& row : grid.rows) {
    if (row->index > lastRow) break;
    for (const auto& cell : row->cells) cells.push_back(cell.get());
  }
  return cells;
}

// A copy of the cell without content, covering the given rows and columns.
std::unique_ptr<TableGridCell> PartOf(const TableGridModel& grid, const TableGridCell& cell, unsigned firstColumn,
                                      unsigned lastColumn, unsigned rowSpan) {
  std::unique_ptr<TableGridCell> part = grid.CloneCell(cell, false);
  if (!part) return nullptr;
  part->column = firstColumn;
  TableGridModel::SetColSpan(*part, lastColumn - firstColumn + 1);
  TableGridModel::SetRowSpan(*part, rowSpan);
  return part;
}

TableGridCell* PreviousInRow(const TableGridCell* cell) {
  const int at = cell->row->Find(cell);
  return at > 0 ? cell->row->cells[at - 1].get() : nullptr;
}

// The larger size of two as text, noted while cells are absorbed.
struct LargestSize {
  int value = -1;
  std::u16string text;
  void Note(const Run* run, int attrId) {
    int size = 0;
    if (!TableGridModel::GetCellDimension(run, attrId, &size, nullptr) || size <= value) return;
    value = size;
    text = run->GetAttribute(attrId, u"", false);
  }
  void ApplyTo(Run* run, int attrId) const {
    if (value < 0) return;
    int own = 0;
    // A run that already has a size at least as large keeps it.
    if (TableGridModel::GetCellDimension(run, attrId, &own, nullptr) && own >= value) return;
    run->SetAttribute(attrId, text.c_str(), nullptr);
  }
};

}  // namespace

// Moves the children one by one to the end of the target's content and frees the emptied run. The
// absorbed node is destroyed as well, because the pointer returned by DetachCellNode is dropped,
// so the caller must not touch it afterwards. Spans and columns are left for the merges to set.
void TableGridModel::AbsorbCell(TableGridCell* target, TableGridCell* absorbed) {
  Run* run = absorbed->cellRun;
  run->Detach();
  while (Run* child = run->FirstChildRaw()) {
    child->Unlink();
    target->cellRun->AppendChild(child);
  }
  target->cellRun->internalAttrs.Erase(ATTR_OMIT_START_TAG);
  factory->Free(run);
  DetachCellNode(absorbed);
}

namespace {

// Moves the cell node and its run into the row, in column order.
bool MoveIntoRow(TableGridModel& grid, TableGridCell* cell, unsigned rowIndex) {
  // The row is looked up before anything is detached, so a missing row leaves the cell where it
  // was. The cell's column must already be right, because it decides the place in the new row.
  TableGridRow* target = grid.RowAt(rowIndex);
  if (!target) return false;
  std::unique_ptr<TableGridCell> node = grid.DetachCellNode(cell);
  node->cellRun->Detach();
  grid.InsertCellSorted(target, std::move(node));
  return true;
}

bool InsertPart(TableGridModel& grid, std::unique_ptr<TableGridCell> part, TableGridRow* row, TableGridCell* after) {
  if (!part) return false;
  grid.InsertCellAfter(row, std::move(part), after);
  return true;
}

bool InsertPartSorted(TableGridModel& grid, std::unique_ptr<TableGridCell> part, unsigned rowIndex) {
  TableGridRow* row = grid.RowAt(rowIndex);
  if (!part || !row) {
    // The node does not free its run, so a part that finds no row has its run freed here.
    if (part) grid.factory->Free(part->cellRun);
    return false;
  }
  grid.InsertCellSorted(row, std::move(part));
  return true;
}

}  // namespace

int TableGridModel::MergeDown(TableGridCell* cell, bool keepSizes) {
  if (!factory || !cell) return 0;
  const unsigned r = cell->row->index, c1 = cell->column, c2 = cell->LastColumn();
  const unsigned n = r + cell->rowSpan;
  // The merge goes down only as far as the shortest cell directly below. Take a two-column cell in
  // row 0 above cells with row spans 1 and 3: n, d and last are all 1, the first cell is absorbed,
  // and the second keeps its content and starts again in row 2 with a span of 2.
  const unsigned d = MinRowExtent(n, c1, c2);
  if (d == 0) return 0;
  const unsigned last = n + d - 1;
  DimensionInfos heights;
  CellIndexList excluded;
  if (keepSizes) {
    heights.resize(rowCount);
    excluded.push_back({r, c1});
    for (unsigned row = r; row < n; ++row) CollectRowHeight(heights, row, c1, true);
  }
  LargestSize width;
  for (TableGridCell* x : CellsUpTo(*this, last)) {
    // What remains are the cells that reach into rows n to last and overlap columns c1 to c2; each
    // is cut, moved or absorbed.
    if (x == cell || x->EndRow() <= n || x->column > c2 || x->LastColumn() < c1) continue;
    const unsigned xRow = x->row->index, xFirst = x->column, xLast = x->LastColumn();
    // This cell goes on below the merged area. Its overhangs to the left and right become empty
    // clones that end at last, while the cell itself, with its content and full width, restarts in
    // row last + 1.
    if (x->EndRow() - 1 > last) {
      if (xFirst < c1 &&
          !InsertPart(*this, PartOf(*this, *x, xFirst, c1 - 1, last - xRow + 1), x->row, PreviousInRow(x)))
        return 0;
      if (xLast > c2 && !InsertPart(*this, PartOf(*this, *x, c2 + 1, xLast, last - xRow + 1), x->row, x)) return 0;
      SetRowSpan(*x, x->EndRow() - 1 - last);
      if (!MoveIntoRow(*this, x, last + 1)) return 0;
    } else if (xFirst < c1) {
      if (xLast > c2 && !InsertPart(*this, PartOf(*this, *x, c2 + 1, xLast, x->rowSpan), x->row, x)) return 0;
      SetColSpan(*x, c1 - xFirst);
    } else if (xLast > c2) {
      x->column = c2 + 1;
      SetColSpan(*x, xLast - c2);
    } else {
      if (keepSizes) {
        for (unsigned row = xRow; row < x->EndRow(); ++row) CollectRowHeight(heights, row, xFirst, true);
        excluded.push_back({xRow, xFirst});
      }
      width.Note(x->cellRun, ATTR_WIDTH);
      AbsorbCell(cell, x);
    }
  }
  if (keepSizes) CollectDimensions(ATTR_HEIGHT, heights, excluded);
  SetRowSpan(*cell, cell->rowSpan + d);
  width.ApplyTo(cell->cellRun, ATTR_WIDTH);
  if (keepSizes) DistributeHeights(heights, excluded, -1);
  // Absorbed and moved cells leave old columns and widths behind, so these are worked out again
  // from the row order.
  Renumber();
  return 1;
}

int TableGridModel::MergeAcross(TableGridCell* cell, bool keepSizes) {
  if (!factory || !cell) return 0;
  const unsigned r1 = cell->row->index, r2 = cell->EndRow() - 1, c = cell->column;
  const unsigned n = c + cell->colSpan;
  // Only as many columns are merged as the narrowest neighbour covers from n on; 0 means that
  // nothing lies to the right. For a one-row cell in row 0 with a one-column neighbour of row span
  // 3, d is 1, but the neighbour is not absorbed: it shrinks to 2 rows and moves to row 1 with its
  // content.
  const unsigned d = MinColumnExtent(n, r1, r2);
  if (d == 0) return 0;
  const unsigned last = n + d - 1;
  DimensionInfos widths;
  CellIndexList excluded;
  if (keepSizes) {
    widths.resize(columnCount);
    excluded.push_back({r1, c});
    for (unsigned column = c; column < n; ++column) CollectColumnWidth(widths, r1, column, true);
  }
  LargestSize height;
  for (TableGridCell* x : CellsUpTo(*this, r2)) {
    if (x == cell || x->EndRow() <= r1 || x->column > last || x->LastColumn() < n) continue;
    const unsigned xRow = x->row->index, xEnd = x->EndRow(), xFirst = x->column, xLast = x->LastColumn();
    // This cell goes on to the right of the merged area. Empty clones take its columns up to last
    // above r1 and below r2, and the cell itself keeps its full height but only the columns after
    // last.
    if (xLast > last) {
      if (xRow < r1 && !InsertPart(*this, PartOf(*this, *x, xFirst, last, r1 - xRow), x->row, PreviousInRow(x)))
        return 0;
      if (xEnd - 1 > r2 && !InsertPartSorted(*this, PartOf(*this, *x, xFirst, last, xEnd - 1 - r2), r2 + 1)) return 0;
      x->column = last + 1;
      SetColSpan(*x, xLast - last);
    } else if (xRow < r1) {
      if (xEnd - 1 > r2 && !InsertPartSorted(*this, PartOf(*this, *x, xFirst, xLast, xEnd - 1 - r2), r2 + 1)) return 0;
      SetRowSpan(*x, r1 - xRow);
    } else if (xEnd - 1 > r2) {
      SetRowSpan(*x, xEnd - 1 - r2);
      if (!MoveIntoRow(*this, x, r2 + 1)) return 0;
    } else {
      if (keepSizes) {
        for (unsigned column = xFirst; column <= xLast; ++column) CollectColumnWidth(widths, xRow, column, true);
        excluded.push_back({xRow, xFirst});
      }
      height.Note(x->cellRun, ATTR_HEIGHT);
      AbsorbCell(cell, x);
    }
  }
  if (keepSizes) CollectDimensions(ATTR_WIDTH, widths, excluded);
  SetColSpan(*cell, cell->colSpan + d);
  height.ApplyTo(cell->cellRun, ATTR_HEIGHT);
  if (keepSizes) DistributeWidths(widths, excluded, -1);
  Renumber();
  return 1;
}

namespace {

// Shares the size of a split cell between its two parts: the part alone in
// its row (column) takes the size of its neighbours there, the other the
// rest; pixel sizes lose the spacing between the parts from the first part.
void ShareSize(TableGridModel& grid, int attrId, int size, int percent, TableGridCell* alone, TableGridCell* other,
               bool allowanceFromOther) {
  int e = -1;
  for (const auto& row : grid.rows)
    for (const auto& cell : row->cells) {
      if (cell.get() == alone) continue;
      // A spanning cell's size covers more than the one row or column in question, so only cells
      // with a span of 1 count.
      const bool neighbour = attrId == ATTR_HEIGHT ? cell->row == alone->row && cell->rowSpan == 1
                                                   : cell->colSpan == 1 && cell->column == alone->column;
      int value = 0, unit = 0;
      if (neighbour && TableGridModel::GetCellDimension(cell->cellRun, attrId, &value, &unit) && unit == percent)
        e = std::max(e, value);
    }
  // Without a usable neighbour the size is halved, and also when the neighbour is larger than the
  // whole, which would leave the other part a negative share. With a size of 100 and a neighbour
  // of 30, the part alone gets 30 and the other 70, before the spacing is taken off.
  if (e < 0 || e > size) e = size / 2;
  int otherShare = size - e, aloneShare = e;
  if (!percent) (allowanceFromOther ? otherShare : aloneShare) -= grid.SpacingAllowance();
  TableGridModel::SetCellDimension(other->cellRun, attrId, otherShare, percent);
  TableGridModel::SetCellDimension(alone->cellRun, attrId, aloneShare, percent);
}

}  // namespace

// Splits off one row and leaves the content in the cell. For a cell in row 2 with a span of 3, a
// new bottom part goes to row 4 with a span of 1 and the cell keeps 2 rows; otherwise the new part
// starts in row 3 with a span of 2 and the cell keeps only its first row.
int TableGridModel::SplitRowSpanOnce(TableGridCell* cell, bool bottomPartNew) {
  if (!factory || !cell || cell->rowSpan < 2) return 0;
  int h = 0, percent = 0;
  const bool sized = GetCellDimension(cell->cellRun, ATTR_HEIGHT, &h, &percent);
  std::unique_ptr<TableGridCell> clone = CloneCell(*cell, false);
  if (!clone) return 0;
  TableGridCell* made = clone.get();
  const unsigned s = cell->rowSpan, r = cell->row->index;
  SetRowSpan(*made, bottomPartNew ? 1 : s - 1);
  // The part goes in before the cell is shortened, so a failure here leaves the cell's span as it
  // was.
  if (!InsertPartSorted(*this, std::move(clone), bottomPartNew ? r + s - 1 : r + 1)) return 0;
  SetRowSpan(*cell, bottomPartNew ? s - 1 : 1);
  TableGridCell* alone = bottomPartNew ? made : cell;
  TableGridCell* other = bottomPartNew ? cell : made;
  Renumber();
  if (sized) ShareSize(*this, ATTR_HEIGHT, h, percent, alone, other, bottomPartNew);
  return 1;
}

int TableGridModel::SplitColSpanOnce(TableGridCell* cell, bool rightPartNew) {
  if (!factory || !cell || cell->colSpan < 2) return 0;
  int w = 0, percent = 0;
  const bool sized = GetCellDimension(cell->cellRun, ATTR_WIDTH, &w, &percent);
  std::unique_ptr<TableGridCell> clone = CloneCell(*cell, false);
  if (!clone) return 0;
  TableGridCell* made = clone.get();
  const unsigned s = cell->colSpan;
  SetColSpan(*made, rightPartNew ? 1 : s - 1);
  SetColSpan(*cell, rightPartNew ? s - 1 : 1);
  InsertCellAfter(cell->row, std::move(clone), cell);
  // The clone still has the column of the original. ShareSize compares columns, so they must be
  // renumbered first.
  Renumber();
  TableGridCell* alone = rightPartNew ? made : cell;
  TableGridCell* other = rightPartNew ? cell : made;
  if (sized) ShareSize(*this, ATTR_WIDTH, w, percent, alone, other, rightPartNew);
  return 1;
}

// Uses up the rows the cell already spans, then inserts rows for the parts still wanted. With a
// span of 2 and a count of 3, one split brings the span to 1 and two rows are added.
int TableGridModel::SplitIntoRows(TableGridCell* cell, unsigned count) {
  if (!factory || !cell) return 0;
  unsigned n = count;
  for (; n > 0 && cell->rowSpan > 1; --n)
    if (!SplitRowSpanOnce(cell, true)) return 0;
  int h = 0, percent = 0;
  const bool sized = GetCellDimension(cell->cellRun, ATTR_HEIGHT, &h, &percent);
  const unsigned added = n;
  for (; n > 0; --n) {
    if (!InsertRowBelow(cell->row->index)) return 0;
    for (auto& node : RowAt(cell->row->index + 1)->cells) SetRowSpan(*node, 1);
    Renumber();
  }
  if (added) {
    const unsigned r = cell->row->index;
    std::vector<TableGridCell*> others;
    // The other cells of the row should not appear split, so each is merged down through the added
    // rows. They are collected first because MergeDown changes the rows and destroys the cells it
    // absorbs.
    for (const auto& row : rows)
      for (const auto& other : row->cells)
        if (other.get() != cell && other->CoversRow(r)) others.push_back(other.get());
    for (TableGridCell* other : others)
      for (unsigned k = 0; k < added && other->EndRow() - 1 < r + added; ++k)
        if (!MergeDown(other, false)) return 0;
  }
  if (sized) {
    const int allowance = percent ? 0 : SpacingAllowance();
    // The second part takes what is left, so an odd pixel is not lost: a height of 41 with an
    // allowance of 2 gives 19 to the cell and 20 to the one below.
    const int half = (h - allowance) / 2;
    SetCellDimension(cell->cellRun, ATTR_HEIGHT, half, percent);
    if (TableGridCell* below = CellAt(cell->column, cell->EndRow()))
      SetCellDimension(below->cellRun, ATTR_HEIGHT, h - allowance - half, percent);
  }
  return 1;
}

int TableGridModel::SplitIntoColumns(TableGridCell* cell, unsigned count, bool splitPercentWidths) {
  if (!factory || !cell) return 0;
  unsigned n = count;
  for (; n > 0 && cell->colSpan > 1; --n)
    if (!SplitColSpanOnce(cell, true)) return 0;
  int w = 0, percent = 0;
  const bool sized = GetCellDimension(cell->cellRun, ATTR_WIDTH, &w, &percent);
  unsigned added = 0;
  for (; n > 0; --n, ++added)
    if (!InsertColumnAfter(cell->column + added)) return 0;
  if (added) {
    const unsigned c = cell->column;
    std::vector<TableGridCell*> others;
    for (const auto& row : rows) {
      if (row.get() == cell->row) continue;
      TableGridCell* other = CellAtColumn(row.get(), c);
      // Takes the cells that start in column c and end within the added columns; one that reaches
      // further covers them already.
      if (other && other->column >= c && other->LastColumn() <= c + added) others.push_back(other);
    }
    for (TableGridCell* other : others)
      for (unsigned k = 0; k < added && other->LastColumn() < c + added; ++k)
        if (!MergeAcross(other, false)) return 0;
  }
  if (sized && (!percent || splitPercentWidths)) {
    const int allowance = percent ? 0 : SpacingAllowance();
    const int half = (w - allowance) / 2;
    SetCellDimension(cell->cellRun, ATTR_WIDTH, half, percent);
    const int at = cell->row->Find(cell);
    if (at >= 0 && at + 1 < static_cast<int>(cell->row->cells.size()))
      SetCellDimension(cell->row->cells[at + 1]->cellRun, ATTR_WIDTH, w - allowance - half, percent);
  }
  return 1;
}
