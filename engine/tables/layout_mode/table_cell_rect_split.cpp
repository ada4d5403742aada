// Splitting and merging the cells of a layout table so that a box can be
// made over any rectangle of free cells, with the rectangles, widths and
// heights kept in step.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

unsigned FirstRow(const TableGridCell* cell) { return cell->row->index; }

void DropLayoutFlags(TableGridCell* cell) {
  cell->cellRun->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
  cell->cellRun->internalAttrs.Erase(ATTR_LAYOUT_CELL);
}

}  // namespace

// Drops the rectangles of cells that are no longer in the grid. Keys are compared as pointers and
// not followed, so this works after the cells themselves are gone.
void TableCellRectManager::DropStaleRects() {
  std::unordered_set<const TableGridCell*> live;
  for (const auto& row : grid_.rows)
    for (const auto& cell : row->cells) live.insert(cell.get());
  std::erase_if(rects_, [&](const auto& entry) { return !live.count(entry.first); });
}

// Writes the width of the cell's rectangle back to its column. A spanning cell gives no width for
// a single column, so it is skipped and counts as success. An autostretch column is set as
// autostretch again instead of being fixed at its present width.
bool TableCellRectManager::ReapplyColumnWidth(const TableGridCell* cell) {
  if (cell->colSpan != 1) return true;
  RECT r;
  if (!GetCellRect(cell, &r)) return false;
  if (static_cast<int>(cell->column) == Queries().FindAutostretchColumn())
    return SetColumnWidth(cell->column, true, 0, false, false);
  return SetColumnWidth(cell->column, false, r.right - r.left, false, false);
}

// The row counterpart of ReapplyColumnWidth: a cell over several rows is skipped, and a cell in
// one row sets that row's height from its rectangle.
bool TableCellRectManager::ReapplyRowHeight(const TableGridCell* cell) {
  if (cell->rowSpan != 1) return true;
  RECT r;
  if (!GetCellRect(cell, &r)) return false;
  return SetRowHeight(FirstRow(cell), r.bottom - r.top, false, false);
}

// Cuts one column off a spanning cell, the last one when atEnd is set and the first one otherwise.
// The given cell stays the left part, and the new cell is the right part. False after the grid
// split can mean that a width or height was not applied, with the split left in place.
bool TableCellRectManager::SplitCellColumns(TableGridCell* cell, bool atEnd, TableGridCell** first,
                                            TableGridCell** second) {
  RECT r;
  if (!cell || cell->colSpan < 2 || !GetCellRect(cell, &r)) return false;
  // The column edges are measured before the grid changes, because the new rectangles are worked
  // out from the old layout.
  int lastLeft = 0, lastRight = 0, firstLeft = 0, firstRight = 0;
  ColumnExtent(cell->LastColumn(), &lastLeft, &lastRight);
  ColumnExtent(cell->column, &firstLeft, &firstRight);
  const bool spacer = LayoutGridQueries::IsSpacerCell(*cell);
  TableGridRow* row = cell->row;
  const int at = row->Find(cell);
  if (!grid_.SplitColSpanOnce(cell, atEnd)) return false;
  // The new cell follows the old one in the same row, so the position found before the split leads
  // to it.
  TableGridCell* made = row->cells[static_cast<size_t>(at) + 1].get();
  if (spacer) {
    DropLayoutFlags(cell);
    DropLayoutFlags(made);
  }
  if (atEnd) {
    // With Spacing() at 4, a cell from 0 to 200 whose last column starts at 102 becomes 0 to 98
    // and 102 to 200.
    rects_[cell] = RECT{r.left, r.top, lastLeft - Spacing(), r.bottom};
    rects_[made] = RECT{lastLeft, r.top, r.right, r.bottom};
  } else {
    const int right = r.left + (firstRight - firstLeft);
    rects_[cell] = RECT{r.left, r.top, right, r.bottom};
    rects_[made] = RECT{right + Spacing(), r.top, r.right, r.bottom};
  }
  *first = cell;
  *second = made;
  // Both parts lie in the same rows, so the row height is reapplied from one of them.
  return ReapplyColumnWidth(cell) && ReapplyColumnWidth(made) && ReapplyRowHeight(cell);
}

// Cuts one row off a spanning cell, the last one when atEnd is set and the first one otherwise.
// The given cell stays the upper part.
bool TableCellRectManager::SplitCellRows(TableGridCell* cell, bool atEnd, TableGridCell** first,
                                         TableGridCell** second) {
  RECT r;
  if (!cell || cell->rowSpan < 2 || !GetCellRect(cell, &r)) return false;
  int lastTop = 0, lastBottom = 0, firstTop = 0, firstBottom = 0;
  RowExtent(cell->EndRow() - 1, &lastTop, &lastBottom);
  RowExtent(FirstRow(cell), &firstTop, &firstBottom);
  const unsigned column = cell->column;
  // Worked out before the split shortens the span. EndRow is one past the last row: for a cell in
  // rows 2 to 4 it is 5, so the new cell starts in row 4 with atEnd and in row 3 without.
  const unsigned madeRow = atEnd ? cell->EndRow() - 1 : FirstRow(cell) + 1;
  if (!grid_.SplitRowSpanOnce(cell, atEnd)) return false;
  // The new cell belongs to another row, so it is looked up by row and column and not as a
  // neighbour in the list.
  TableGridCell* made = TableGridModel::CellAtColumn(grid_.RowAt(madeRow), column);
  if (!made || made == cell) return false;
  if (atEnd) {
    rects_[cell] = RECT{r.left, r.top, r.right, lastTop - Spacing()};
    rects_[made] = RECT{r.left, lastTop, r.right, r.bottom};
  } else {
    const int bottom = r.top + (firstBottom - firstTop);
    rects_[cell] = RECT{r.left, r.top, r.right, bottom};
    rects_[made] = RECT{r.left, bottom + Spacing(), r.right, r.bottom};
  }
  *first = cell;
  *second = made;
  return ReapplyRowHeight(cell) && ReapplyRowHeight(made) && ReapplyColumnWidth(cell);
}

// Splits a cell into cells of one row and one column. Columns come off the right and each is cut
// into rows at once; the first column is cut last. A cell of 3 columns and 2 rows takes 5 splits
// and ends as 6 cells. A failure leaves the splits made so far.
bool TableCellRectManager::SplitToUnits(Run* cellRun) {
  TableGridCell* cell = FindCell(cellRun);
  if (!cell) return false;
  TableGridCell* a = nullptr;
  TableGridCell* b = nullptr;
  while (cell->colSpan > 1) {
    if (!SplitCellColumns(cell, true, &a, &b)) return false;
    TableGridCell* part = b;
    while (part->rowSpan > 1)
      if (!SplitCellRows(part, true, &a, &b)) return false;
  }
  while (cell->rowSpan > 1)
    if (!SplitCellRows(cell, true, &a, &b)) return false;
  return true;
}

// Adds a grid column to the right of the cell's first column and returns the new cell in it.
// Rectangles and widths are left to the caller, SplitAtX.
TableGridCell* TableCellRectManager::DivideColumn(TableGridCell* cell) {
  Run* td = doc_.GetRunFactory().CreateElement(TAG_TD, nullptr, nullptr);
  if (!td) return nullptr;
  const unsigned c = cell->column;
  // The other cells covering this column widen by one, so that their rows fill the added column
  // without a new cell. This must come before the insertion, while column numbers are still the
  // old ones.
  for (const auto& row : grid_.rows)
    for (const auto& other : row->cells)
      if (other.get() != cell && other->CoversColumn(c)) TableGridModel::SetColSpan(*other, other->colSpan + 1);
  auto node = std::make_unique<TableGridCell>();
  node->cellRun = td;
  node->column = c + 1;
  TableGridModel::SetRowSpan(*node, cell->rowSpan);
  TableGridCell* made = grid_.InsertCellAfter(cell->row, std::move(node), cell);
  grid_.Renumber();
  return made;
}

// Adds a grid row below the cell's last row, holding one new cell of the same column span.
// Rectangles and heights are left to the caller, SplitAtY.
TableGridCell* TableCellRectManager::DivideRow(TableGridCell* cell) {
  const unsigned last = cell->EndRow() - 1;
  TableGridRow* reference = grid_.RowAt(last);
  Run* tr = doc_.GetRunFactory().CreateElement(TAG_TR, nullptr, nullptr);
  Run* td = tr ? doc_.GetRunFactory().CreateElement(TAG_TD, nullptr, nullptr) : nullptr;
  if (!reference || !td) {
    if (tr) doc_.GetRunFactory().Free(tr);
    return nullptr;
  }
  // Cells reaching past the row grow with the insertion; those ending at it
  // grow afterwards, so that only the divided cell gets a part below.
  std::vector<TableGridCell*> ending;
  // Gathered before the insertion, while row numbers still fit. When a cell in row 2 is divided, a
  // neighbour that ends in row 2 is later extended into the new row 3.
  for (const auto& row : grid_.rows)
    for (const auto& other : row->cells)
      if (other.get() != cell && other->EndRow() == last + 1) ending.push_back(other.get());
  auto row = std::make_unique<TableGridRow>();
  row->grid = &grid_;
  row->rowRun = tr;
  auto node = std::make_unique<TableGridCell>();
  node->cellRun = td;
  node->column = cell->column;
  TableGridModel::SetColSpan(*node, cell->colSpan);
  TableGridCell* made = grid_.InsertCellAfter(row.get(), std::move(node), nullptr);
  if (!grid_.InsertRow(std::move(row), reference, true, nullptr)) return nullptr;
  for (TableGridCell* other : ending) TableGridModel::SetRowSpan(*other, other->rowSpan + 1);
  grid_.Renumber();
  return made;
}

// Splits a cell so that an edge falls at x. With leftOfNew, x is the left edge of the right part;
// without it, x is the right edge of the left part. The spacing lies on the other side of x. Cells
// split on the way are not joined again on failure.
bool TableCellRectManager::SplitAtX(TableGridCell* cell, int x, bool leftOfNew, bool atRightEdge, TableGridCell** first,
                                    TableGridCell** second) {
  RECT r;
  if (!cell || !GetCellRect(cell, &r)) return false;
  // The part on the spacing side must have room for the spacing itself.
  if (leftOfNew ? x - r.left < Spacing() : r.right - x < Spacing()) return false;
  // Existing column borders are tried first. Each pass splits one column off and ends the search
  // if the border is exactly at x; otherwise it goes on in the part that holds x. A new grid
  // column is added when no border fits.
  while (cell->colSpan > 1 && r.left < x && x < r.right) {
    TableGridCell* a = nullptr;
    TableGridCell* b = nullptr;
    if (!SplitCellColumns(cell, leftOfNew, &a, &b)) return false;
    ResetCellForLayout(a->cellRun);
    ResetCellForLayout(b->cellRun);
    RECT ra, rb;
    GetCellRect(a, &ra);
    GetCellRect(b, &rb);
    if ((leftOfNew && rb.left == x) || (!leftOfNew && ra.right == x)) {
      *first = a;
      *second = b;
      return true;
    }
    cell = x < rb.left ? a : b;
    GetCellRect(cell, &r);
  }
  // These are read before DivideColumn, since the division renumbers columns and the flags are
  // dropped after it.
  const unsigned column = cell->column;
  const bool stretched = Queries().IsAutostretchColumn(column);
  const bool spacer = LayoutGridQueries::IsSpacerCell(*cell);
  TableGridCell* made = DivideColumn(cell);
  if (!made) return false;
  if (spacer) {
    DropLayoutFlags(cell);
    DropLayoutFlags(made);
  }
  ResetCellForLayout(cell->cellRun);
  ResetCellForLayout(made->cellRun);
  // With Spacing() at 4, cutting 0 to 200 at 100 gives 0 to 96 and 100 to 200 with leftOfNew, and
  // 0 to 100 and 104 to 200 without.
  const RECT left{r.left, r.top, leftOfNew ? x - Spacing() : x, r.bottom};
  const RECT right{leftOfNew ? x : x + Spacing(), r.top, r.right, r.bottom};
  rects_[cell] = left;
  rects_[made] = right;
  // Only one half can inherit autostretch: the left one when atRightEdge is set, otherwise the
  // right one.
  const bool leftStretches = stretched && atRightEdge;
  const bool rightStretches = stretched && !atRightEdge;
  if (!SetColumnWidth(column, leftStretches, left.right - left.left, false, false) ||
      !SetColumnWidth(column + 1, rightStretches, right.right - right.left, false, false) || !ReapplyRowHeight(cell))
    return false;
  // Free cells that now span both halves keep one column each.
  for (unsigned row = 0; row < grid_.rowCount;) {
    TableGridCell* other = grid_.CellAt(column, row);
    if (!other) {
      ++row;
      continue;
    }
    const unsigned next = other->EndRow();
    const bool freeWide =
        other->colSpan > 1 && Queries().IsCellFree(*other) && !LayoutGridQueries::IsSpacerCell(*other);
    const bool spacerCell = LayoutGridQueries::IsSpacerCell(*other) && Queries().IsSpacerRow(FirstRow(other));
    // DivideColumn widened these cells. Free cells and the cells of a spacer row are split again,
    // so that each new column has a cell of its own there; occupied cells keep the wider span.
    if (other != cell && other->column == column && other->colSpan > 1 && (freeWide || spacerCell)) {
      TableGridCell* a = nullptr;
      TableGridCell* b = nullptr;
      if (!SplitCellColumns(other, true, &a, &b)) return false;
    }
    row = next;
  }
  *first = cell;
  *second = made;
  return true;
}

// The vertical counterpart of SplitAtX: with aboveNew, y is the top of the lower part, otherwise
// the bottom of the upper part. Existing row borders are used before a new row is added.
bool TableCellRectManager::SplitAtY(TableGridCell* cell, int y, bool aboveNew, TableGridCell** first,
                                    TableGridCell** second) {
  RECT r;
  if (!cell || !GetCellRect(cell, &r)) return false;
  if (aboveNew ? y - r.top < Spacing() : r.bottom - y < Spacing()) return false;
  while (cell->rowSpan > 1 && r.top < y && y < r.bottom) {
    TableGridCell* a = nullptr;
    TableGridCell* b = nullptr;
    if (!SplitCellRows(cell, aboveNew, &a, &b)) return false;
    ResetCellForLayout(a->cellRun);
    ResetCellForLayout(b->cellRun);
    RECT ra, rb;
    GetCellRect(a, &ra);
    GetCellRect(b, &rb);
    if ((aboveNew && rb.top == y) || (!aboveNew && ra.bottom == y)) {
      *first = a;
      *second = b;
      return true;
    }
    cell = y < rb.top ? a : b;
    GetCellRect(cell, &r);
  }
  TableGridCell* made = DivideRow(cell);
  if (!made) return false;
  ResetCellForLayout(cell->cellRun);
  ResetCellForLayout(made->cellRun);
  // With Spacing() at 2, cutting 0 to 50 at 20 with aboveNew gives 0 to 18 and 20 to 50, so the
  // row heights become 18 and 30.
  const RECT upper{r.left, r.top, r.right, aboveNew ? y - Spacing() : y};
  const RECT lower{r.left, aboveNew ? y : y + Spacing(), r.right, r.bottom};
  rects_[cell] = upper;
  rects_[made] = lower;
  if (!SetRowHeight(FirstRow(cell), upper.bottom - upper.top, false, false) ||
      !SetRowHeight(FirstRow(made), lower.bottom - lower.top, false, false) || !ReapplyColumnWidth(cell))
    return false;
  const unsigned row = FirstRow(cell);
  for (unsigned c = 0; c < grid_.columnCount;) {
    TableGridCell* other = grid_.CellAt(c, row);
    if (!other) {
      ++c;
      continue;
    }
    const unsigned next = other->column + other->colSpan;
    // DivideRow stretched the neighbours over the new row. Free ones starting in this row are
    // split again, while occupied ones keep their longer span.
    if (other != cell && FirstRow(other) == row && other->rowSpan > 1 && Queries().IsCellFree(*other)) {
      TableGridCell* a = nullptr;
      TableGridCell* b = nullptr;
      if (!SplitCellRows(other, true, &a, &b)) return false;
    }
    c = next;
  }
  *first = cell;
  *second = made;
  return true;
}

// Merges the rectangle of cells from a at the top left to b at the bottom right into a and returns
// it. Each row is first merged across, then the rows are merged down. Null after the first merge
// means the grid is left partly merged.
TableGridCell* TableCellRectManager::MergeCells(TableGridCell* a, TableGridCell* b) {
  RECT ra, rb;
  if (!a || !b || !GetCellRect(a, &ra) || !GetCellRect(b, &rb)) return nullptr;
  const unsigned firstColumn = a->column, lastColumn = b->LastColumn();
  const unsigned firstRow = FirstRow(a), lastRow = b->EndRow() - 1;
  std::vector<bool> stretched;
  // Recorded first, because merging changes the cells that the query looks at.
  for (unsigned c = firstColumn; c <= lastColumn; ++c) stretched.push_back(Queries().IsAutostretchColumn(c));
  int widest = ra.right - ra.left;
  for (unsigned row = firstRow; row <= lastRow; ++row) {
    TableGridCell* x = grid_.CellAt(firstColumn, row);
    // A cell that starts in an earlier row has been merged already, and one that starts in an
    // earlier column is not part of the area.
    if (!x || FirstRow(x) != row || x->column != firstColumn) continue;
    RECT rx;
    if (!GetCellRect(x, &rx)) return nullptr;
    int width = rx.right - rx.left;
    while (x->LastColumn() < lastColumn) {
      TableGridCell* next = grid_.CellAt(x->LastColumn() + 1, row);
      RECT rn;
      if (!next || !GetCellRect(next, &rn)) return nullptr;
      // The gap between two cells becomes part of the merged cell: widths of 98 and 98 with a
      // spacing of 4 make 200.
      width += rn.right - rn.left + Spacing();
      // The entry goes before the merge takes the cell in; DropStaleRects then clears entries for
      // other cells that vanished.
      rects_.erase(next);
      if (!grid_.MergeAcross(x, false)) return nullptr;
      DropStaleRects();
    }
    widest = std::max(widest, width);
  }
  int height = ra.bottom - ra.top;
  while (a->EndRow() - 1 < lastRow) {
    TableGridCell* next = grid_.CellAt(firstColumn, a->EndRow());
    RECT rn;
    if (!next || !GetCellRect(next, &rn)) return nullptr;
    height += rn.bottom - rn.top + Spacing();
    rects_.erase(next);
    if (!grid_.MergeDown(a, false)) return nullptr;
    DropStaleRects();
  }
  rects_[a] = RECT{ra.left, ra.top, ra.left + widest, ra.top + height};
  for (unsigned c = firstColumn; c <= lastColumn && c < grid_.columnCount; ++c) {
    int left = 0, right = 0;
    ColumnExtent(c, &left, &right);
    if (stretched[c - firstColumn])
      SetColumnWidth(c, true, 0, false, false);
    else if (right - left != 0)
      SetColumnWidth(c, false, right - left, false, false);
  }
  for (unsigned row = firstRow; row <= lastRow && row < grid_.rowCount; ++row) {
    int top = 0, bottom = 0;
    RowExtent(row, &top, &bottom);
    if (bottom - top != 0) SetRowHeight(row, bottom - top, false, false);
  }
  return a;
}

// Finds the first cell that overlaps the rectangle without lying wholly inside it, which includes
// a cell that surrounds it. Edges that just touch do not count: a cell starting at 100 does not
// meet a rectangle ending at 100. cellRect is written on a hit only.
TableGridCell* TableCellRectManager::FindPartlyOverlappingCell(const RECT& rect, RECT* cellRect) const {
  for (const auto& row : grid_.rows)
    for (const auto& cell : row->cells) {
      RECT r;
      if (!GetCellRect(cell.get(), &r)) continue;
      const bool meets = std::max(r.left, rect.left) < std::min(r.right, rect.right) &&
                         std::max(r.top, rect.top) < std::min(r.bottom, rect.bottom);
      const bool inside = r.left >= rect.left && r.right <= rect.right && r.top >= rect.top && r.bottom <= rect.bottom;
      if (meets && !inside) {
        *cellRect = r;
        return cell.get();
      }
    }
  return nullptr;
}
