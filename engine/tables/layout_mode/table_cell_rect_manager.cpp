/*
 * Pairs a layout table's grid with the pixel rectangles of its cells and turns size changes into
 * WIDTH and HEIGHT attributes. Build comes first: it fills the grid from the table run and the
 * rectangle map from the laid-out geometry, and nearly all other methods read those two. Column
 * and row extents are derived from the rectangles, and the table width and the autostretch lookups
 * from the extents. The writers change runs in the document, add a spacer row or column when no
 * cell can carry a size, and touch the map only on request or when they add or delete cells.
 */
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/table_decimal.h"

namespace {}  // namespace

TableCellRectManager::TableCellRectManager(CorvelDoc& doc, int minCellHeight)
    : doc_(doc), minCellHeight_(minCellHeight) {}

// Starts from an empty map, so a second call drops the rectangles and boxes of the first. Each
// geometry cell is matched to its grid node by a position just inside its run.
bool TableCellRectManager::Build(Run* table, const TableGeometry& geometry) {
  rects_.clear();
  boxes_.clear();
  cellsCompleted_ = false;
  // The table's HEIGHT is the user's: row insertions must not raise it.
  grid_.Init(&doc_.GetRunFactory(), true);
  table_ = table;
  if (!grid_.BuildFromTable(table)) return false;
  grid_.cellSpacing = geometry.EffectiveSpacing();
  tableRect_ = geometry.outerRect;
  GeometryCellIterator cells(&geometry, true, false, true);
  RECT rect;
  Run* run = nullptr;
  while (cells.Next(rect, run)) {
    if (!run || run == table) continue;
    RunPos inside;
    inside.Set(run, kOffsetInsideStart);
    TableGridCell* cell = grid_.CellAtPosition(inside);
    if (!cell) return false;
    // Empty cells lay out without width; their slot is their column and
    // row bands.
    const unsigned lastColumn = cell->LastColumn();
    // EndRow is exclusive: a cell starting in row 1 with a rowspan of 2 ends at 3 and covers row 2
    // last.
    const unsigned lastRow = cell->EndRow() - 1;
    if ((rect.right <= rect.left || rect.bottom <= rect.top) && lastColumn < geometry.columnBounds.size() &&
        lastRow < geometry.rowBounds.size())
      rect = RECT{geometry.columnBounds[cell->column].first, geometry.rowBounds[cell->row->index].first,
                  geometry.columnBounds[lastColumn].last, geometry.rowBounds[lastRow].last};
    rects_[cell] = rect;
  }
  const char16_t* border = table->GetAttribute(ATTR_BORDER, nullptr, false);
  // Without a BORDER attribute the border counts as 0 in the table width.
  border_ = border ? static_cast<int>(ReadDecimal(border)) : 0;
  inset_ = LayoutTableInset(table);
  return true;
}

// The walk begins at the parent, so the table does not count itself. It reads table_, which is
// null until Build has run.
bool TableCellRectManager::IsNested() const {
  for (const Run* run = table_->parent; run; run = run->parent)
    if (run->IsTagged() && run->tag == TAG_TABLE) return true;
  return false;
}

TableGridCell* TableCellRectManager::FindCell(Run* cellRun) const {
  if (!cellRun) return nullptr;
  RunPos inside;
  inside.Set(cellRun, kOffsetInsideStart);
  TableGridCell* cell = grid_.CellAtPosition(inside);
  // The lookup goes by position, so it may answer with a cell for a run that is not itself a cell;
  // the comparison turns that into null.
  return cell && cell->cellRun == cellRun ? cell : nullptr;
}

TableGridCell* TableCellRectManager::CellAtPoint(int x, int y) const {
  // Grid order, so the answer does not depend on the map's.
  for (const auto& row : grid_.rows)
    for (const auto& cell : row->cells) {
      RECT r;
      // Rectangles are half open: a cell from 10 to 50 holds x = 49 but not x = 50. Cells without
      // a rectangle are passed over.
      if (GetCellRect(cell.get(), &r) && r.left <= x && x < r.right && r.top <= y && y < r.bottom) return cell.get();
    }
  return nullptr;
}

bool TableCellRectManager::GetCellRect(const TableGridCell* cell, RECT* rect) const {
  const auto found = rects_.find(cell);
  // The caller's rectangle stays untouched when there is none to give.
  if (found == rects_.end()) return false;
  *rect = found->second;
  return true;
}

// The left edge comes from a cell that starts in the column and the right edge from one that ends
// in it. They may be different cells, since a spanning cell supplies at most one of the two.
void TableCellRectManager::ColumnExtent(unsigned column, int* left, int* right) const {
  const TableGridCell* leftCell = nullptr;
  const TableGridCell* rightCell = nullptr;
  for (unsigned r = 0; r < grid_.rowCount && !(leftCell && rightCell); ++r) {
    const TableGridCell* cell = grid_.CellAt(column, r);
    if (!cell || !rects_.count(cell)) continue;
    if (!leftCell && cell->column == column) leftCell = cell;
    if (!rightCell && cell->LastColumn() == column) rightCell = cell;
  }
  // No cell ends here, so the cell with the smallest colspan among those starting here gives the
  // right edge. With a single colspan 2 cell from 0 to 100, column 0 reads 0 to 100, while column
  // 1 has no starting cell and reads 0 to 0.
  if (leftCell && !rightCell)
    for (unsigned r = 0; r < grid_.rowCount; ++r) {
      const TableGridCell* cell = grid_.CellAt(column, r);
      if (cell && rects_.count(cell) && cell->column == column && (!rightCell || cell->colSpan < rightCell->colSpan))
        rightCell = cell;
    }
  if (!leftCell || !rightCell) {
    *left = *right = 0;
    return;
  }
  *left = rects_.at(leftCell).left;
  *right = rects_.at(rightCell).right;
}

// The same search turned by a quarter: the top comes from a cell starting in the row, the bottom
// from one whose span ends there.
void TableCellRectManager::RowExtent(unsigned row, int* top, int* bottom) const {
  const TableGridCell* topCell = nullptr;
  const TableGridCell* bottomCell = nullptr;
  for (unsigned c = 0; c < grid_.columnCount && !(topCell && bottomCell); ++c) {
    const TableGridCell* cell = grid_.CellAt(c, row);
    if (!cell || !rects_.count(cell)) continue;
    const unsigned first = cell->row ? cell->row->index : 0;
    if (!topCell && first == row) topCell = cell;
    if (!bottomCell && first + cell->rowSpan - 1 == row) bottomCell = cell;
  }
  // When every starting cell goes on below, the one with the smallest rowspan gives the bottom, so
  // the extent reaches past this row.
  if (topCell && !bottomCell)
    for (unsigned c = 0; c < grid_.columnCount; ++c) {
      const TableGridCell* cell = grid_.CellAt(c, row);
      if (cell && rects_.count(cell) && cell->row && cell->row->index == row &&
          (!bottomCell || cell->rowSpan < bottomCell->rowSpan))
        bottomCell = cell;
    }
  if (!topCell || !bottomCell) {
    *top = *bottom = 0;
    return;
  }
  *top = rects_.at(topCell).top;
  *bottom = rects_.at(bottomCell).bottom;
}

// One spacing stands before the first column and one after each. Columns of 40 and 60 with spacing
// 2 and no border give 2 + 42 + 62 = 106.
int TableCellRectManager::ComputeTableWidth() const {
  int width = Spacing() + 2 * border_;
  for (unsigned c = 0; c < grid_.columnCount; ++c) {
    int left = 0;
    int right = 0;
    ColumnExtent(c, &left, &right);
    width += right - left + Spacing();
  }
  return width;
}

bool TableCellRectManager::GetAutostretchBounds(const RECT& rect, int* left, int* right) const {
  const int column = Queries().FindAutostretchColumn();
  if (column < 0) return false;
  ColumnExtent(static_cast<unsigned>(column), left, right);
  // The comparisons are strict and each edge is tested alone. A column from 100 to 300 and a
  // rectangle from 150 to 400 give 150 to 300, because 400 lies outside the column.
  if (*left < rect.left && rect.left < *right) *left = rect.left;
  if (*left < rect.right && rect.right < *right) *right = rect.right;
  return true;
}

int TableCellRectManager::ColumnAtSpan(int x1, int x2) const {
  for (unsigned c = 0; c < grid_.columnCount; ++c) {
    int left = 0, right = 0;
    ColumnExtent(c, &left, &right);
    if (x1 >= left && right >= x2) return static_cast<int>(c);
    // Extents are taken to run from left to right, so once a column starts beyond the span no
    // later one can hold it.
    if (left > x2) break;
  }
  return -1;
}

// Writes without a bracket, so the caller must already have a document change open. If no column
// stretches yet, the target still becomes the autostretch column.
void TableCellRectManager::RestoreAutostretch(int x1, int x2) {
  const int current = Queries().FindAutostretchColumn();
  const int target = ColumnAtSpan(x1, x2);
  if (target == -1 || target == current) return;
  if (current != -1) {
    int left = 0, right = 0;
    ColumnExtent(static_cast<unsigned>(current), &left, &right);
    // The old column is pinned to the width it was laid out with; otherwise two columns would
    // claim 100%.
    SetColumnWidth(static_cast<unsigned>(current), false, right - left, false, false);
  }
  SetColumnWidth(static_cast<unsigned>(target), true, 0, false, false);
}

bool TableCellRectManager::Bracketed(bool bracket, const std::function<bool()>& change) {
  if (!bracket) return change();
  RunRange span;
  span.SetRunSpan(table_, table_);
  // If the edit cannot be opened, the change is not run at all.
  if (FAILED(doc_.BeginRangeEdit(span))) return false;
  const bool ok = change();
  // The commit stands on the left so that it runs even when the change failed. With ok first, the
  // short circuit would leave the edit open.
  return SUCCEEDED(doc_.CommitRangeEdit(span, 1, 0)) && ok;
}

bool TableCellRectManager::SetColumnWidth(unsigned column, bool autostretch, int width, bool bracket,
                                          bool updateRects) {
  return Bracketed(bracket, [&] {
    // The extent includes the inset on both sides but WIDTH does not: a width of 30 with an inset
    // of 4 is written as 22. The result never falls below 1.
    const CString text = autostretch ? CString(u"100%") : Decimal(std::max(1, width - 2 * inset_));
    bool carried = false;
    for (unsigned r = 0; r < grid_.rowCount;) {
      TableGridCell* cell = grid_.CellAt(column, r);
      if (!cell) {
        ++r;
        continue;
      }
      // Only the first cell covering this one column keeps a WIDTH. Spanning cells and later cells
      // lose theirs, so that no two cells can disagree.
      if (carried || cell->colSpan > 1) {
        cell->cellRun->RemoveAttribute(ATTR_WIDTH);
      } else {
        cell->cellRun->SetAttribute(ATTR_WIDTH, text, nullptr);
        carried = true;
      }
      if (updateRects && rects_.count(cell)) rects_[cell].right = rects_[cell].left + width;
      // Steps over the rows the cell spans. Meeting the carrying cell a second time would find
      // carried set and strip the WIDTH just written.
      r += cell->rowSpan;
    }
    // Only spanning cells cover the column, so a new last row has to carry the width.
    if (!carried && AddSpacerRow(static_cast<int>(column), text) < 0) return false;
    // The spacer images follow the new width.
    UpdateSpacerImages();
    return true;
  });
}

bool TableCellRectManager::SetRowHeight(unsigned row, int height, bool bracket, bool updateRects) {
  Bracketed(bracket, [&] {
    const CString text = Decimal(height);
    bool carried = false;
    for (unsigned c = 0; c < grid_.columnCount;) {
      TableGridCell* cell = grid_.CellAt(c, row);
      if (!cell) {
        ++c;
        continue;
      }
      Run* run = cell->cellRun;
      // Marks cells lower than the minimum height as collapsible, but leaves flagged cells alone.
      if (!LayoutGridQueries::IsFlaggedCell(*cell) && height < minCellHeight_)
        run->internalAttrs.SetString(ATTR_PARA_COLLAPSIBLE, u"1");
      // The height goes to the first cell of a single row, in full; unlike a width it is not
      // reduced by the inset.
      if (!carried && cell->rowSpan == 1) {
        run->SetAttribute(ATTR_HEIGHT, text, nullptr);
        carried = true;
      } else {
        run->RemoveAttribute(ATTR_HEIGHT);
      }
      if (updateRects && rects_.count(cell)) rects_[cell].bottom = rects_[cell].top + height;
      // Steps over the spanned columns so that the carrying cell is not visited again and
      // stripped.
      c += cell->colSpan;
    }
    if (!carried) AddSpacerColumn(static_cast<int>(row), text);
    return true;
  });
  return true;
}

void TableCellRectManager::SetTableWidth(bool bracket) {
  // A nested table, or one with an autostretch column, keeps whatever WIDTH it has.
  if (IsNested() || Queries().FindAutostretchColumn() != -1) return;
  Bracketed(bracket, [&] {
    table_->SetAttribute(ATTR_WIDTH, Decimal(ComputeTableWidth()), nullptr);
    return true;
  });
}

int TableCellRectManager::AddSpacerRow(int column, const CString& widthText) {
  if (grid_.rowCount == 0 || !grid_.InsertRowWithNewCells(static_cast<int>(grid_.rowCount) - 1)) return -1;
  const unsigned added = grid_.rowCount - 1;
  int top = 0;
  int bottom = 0;
  RowExtent(added - 1, &top, &bottom);
  // The new row starts one spacing below the former last row: a bottom of 52 with spacing 2 gives
  // a top of 54.
  top = bottom + Spacing();
  const CString height = SpacerRowHeightText(table_);
  bool first = true;
  for (unsigned f = 0; f < grid_.columnCount; ++f) {
    TableGridCell* cell = grid_.CellAt(f, added);
    // A slot belonging to a cell that began further left was handled there.
    if (!cell || cell->column != f) continue;
    if (first) cell->cellRun->SetAttribute(ATTR_HEIGHT, height, nullptr);
    first = false;
    if (column >= 0 && f == static_cast<unsigned>(column)) cell->cellRun->SetAttribute(ATTR_WIDTH, widthText, nullptr);
    int left = 0;
    int right = 0;
    // Read before the new cell gets its own rectangle, so the extent comes from the rows above.
    ColumnExtent(f, &left, &right);
    rects_[cell] = RECT{left, top, right, top + 1};
  }
  return static_cast<int>(added);
}

int TableCellRectManager::AddSpacerColumn(int row, const CString& heightText) {
  if (grid_.columnCount == 0 || !grid_.InsertColumnWithNewCells(static_cast<int>(grid_.columnCount) - 1)) return -1;
  const unsigned added = grid_.columnCount - 1;
  int left = 0;
  int right = 0;
  ColumnExtent(added - 1, &left, &right);
  left = right + Spacing();
  bool first = true;
  for (unsigned e = 0; e < grid_.rowCount; ++e) {
    TableGridCell* cell = grid_.CellAt(added, e);
    // Handles a cell only in the row where it starts.
    if (!cell || !cell->row || cell->row->index != e) continue;
    if (first) cell->cellRun->SetAttribute(ATTR_WIDTH, u"1", nullptr);
    first = false;
    if (row >= 0 && e == static_cast<unsigned>(row)) cell->cellRun->SetAttribute(ATTR_HEIGHT, heightText, nullptr);
    int top = 0;
    int bottom = 0;
    RowExtent(e, &top, &bottom);
    rects_[cell] = RECT{left, top, left + 1, bottom};
  }
  // The table has grown by the new column and a spacing. This must follow the loop, because the
  // width is summed from the rectangles stored there.
  SetTableWidth(false);
  return static_cast<int>(added);
}

// Uses only the run and the minimum height, so it works without Build.
void TableCellRectManager::ResetCellForLayout(Run* cellRun) const {
  cellRun->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
  cellRun->internalAttrs.Erase(ATTR_LAYOUT_CELL);
  const char16_t* height = cellRun->GetAttribute(ATTR_HEIGHT, nullptr, false);
  if (height && ReadDecimal(height) < minCellHeight_) cellRun->internalAttrs.SetString(ATTR_PARA_COLLAPSIBLE, u"1");
  // The ids are collected first because removing an attribute while the cursor walks the list
  // would change the list under it.
  std::vector<int> drop;
  const AttrEntry* cursor = cellRun->attrs.entries;
  int id = 0;
  int valueId = 0;
  while (AttrList::NextEntry(cursor, &id, &valueId))
    if (id != ATTR_COLSPAN && id != ATTR_HEIGHT && id != ATTR_ROWSPAN && id != ATTR_WIDTH) drop.push_back(id);
  for (int id : drop) cellRun->RemoveAttribute(id);
}

void TableCellRectManager::DeleteRow(unsigned row, bool bracket) {
  TableGridRow* node = grid_.RowAt(row);
  if (!node) return;
  // The map is keyed by node address, so entries go before the grid frees the nodes. Cells
  // spanning further rows survive the deletion and keep their rectangles.
  for (const auto& r : grid_.rows)
    for (const auto& cell : r->cells)
      if (cell->CoversRow(row) && cell->rowSpan == 1) rects_.erase(cell.get());
  Bracketed(bracket, [&] { return grid_.DeleteRow(node) != 0; });
}

void TableCellRectManager::DeleteColumn(unsigned column, bool bracket) {
  if (column >= grid_.columnCount) return;
  // As for rows, only cells that lie wholly in the column lose their entry, and they lose it while
  // their nodes still exist.
  for (const auto& r : grid_.rows)
    for (const auto& cell : r->cells)
      if (cell->CoversColumn(column) && cell->colSpan == 1) rects_.erase(cell.get());
  Bracketed(bracket, [&] { return grid_.DeleteColumn(column) != 0; });
}
