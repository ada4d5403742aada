/*
 * Builds a grid of rows and cells from a table's run tree and keeps the two in step while the
 * table is edited. A walk over the table's content makes the nodes and gives each cell the first
 * column left free by row spans from above; lookups and extent measures then work on those
 * indexes. Inserting, detaching and deleting change the lists and, where asked, the runs, but do
 * not renumber, so Renumber must follow before indexes and columns are relied on. Nodes only point
 * to their runs, which are freed separately through the factory.
 */
#include "engine/edit/tables/table_grid_model.h"

#include <algorithm>

#include "engine/edit/tables/table_grid_runs.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

// Skips leading blanks, reads an optional sign and digits, and stops at the first other character,
// so "12px" gives 12. Null or text without digits gives 0.
long ReadDecimal(const char16_t* text) {
  if (!text) return 0;
  while (*text == u' ' || *text == u'\t' || *text == u'\r' || *text == u'\n') ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    if (value > LONG_MAX) value = LONG_MAX;
  }
  return negative ? -static_cast<long>(value) : static_cast<long>(value);
}

// Missing, zero and negative spans count as 1, and large ones are cut to the cap: with a cap of
// 1000, "5000" gives 1000.
unsigned ReadCellSpan(const char16_t* text, unsigned cap) {
  const long value = ReadDecimal(text);
  if (value <= 0) return 1;
  return static_cast<unsigned long>(value) > cap ? cap : static_cast<unsigned>(value);
}

unsigned TableGridCell::EndRow() const { return row ? row->index + rowSpan : rowSpan; }
bool TableGridCell::CoversRow(unsigned r) const { return row && row->index <= r && r < EndRow(); }

int TableGridRow::Find(const TableGridCell* cell) const {
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].get() == cell) return static_cast<int>(i);
  return -1;
}

// ---- construction ----

void TableGridModel::Init(ICorvelRunFactory* runFactory, bool keepHeight) {
  Clear();
  factory = runFactory;
  keepTableHeight = keepHeight;
  tableRun = nullptr;
}

// Drops the nodes only: tableRun stays set and no run is freed here, unlike in ReleaseTable.
void TableGridModel::Clear() {
  rows.clear();
  rowCount = columnCount = 0;
  currentRow_ = nullptr;
  lastCell_ = nullptr;
}

void TableGridModel::ReleaseTable() {
  if (tableRun && factory) {
    tableRun->Detach();
    factory->Free(tableRun);
  }
  tableRun = nullptr;
  Clear();
}

int TableGridModel::BuildFromTable(Run* table, bool expandedTablesMode) {
  expandedTables = expandedTablesMode;
  if (!IsTableElement(table, TAG_TABLE)) return 0;
  tableRun = table;
  headerRows_ = nextBodyIndex_ = rowsAdded_ = 0;
  currentRow_ = nullptr;
  lastCell_ = nullptr;
  rows.clear();
  rowCount = columnCount = 0;
  const char16_t* spacing = table->GetAttribute(ATTR_CELLSPACING, nullptr, false);
  cellSpacing = spacing ? static_cast<int>(ReadDecimal(spacing)) : 2;
  bool failed = false;
  WalkContent(table, TAG_TABLE, &failed);
  currentRow_ = nullptr;
  return failed ? 0 : 1;
}

void TableGridModel::WalkContent(Run* container, int groupTag, bool* failed) {
  for (Run* run = container->FirstChildRaw(); run && !*failed; run = run->NextRaw()) {
    if (!run->IsTagged()) continue;
    switch (run->tag) {
      // Captions, nested tables and the content of cells are not entered, so the cells of an inner
      // table do not end up in this grid.
      case TAG_CAPTION:
      case TAG_TABLE: break;
      case TAG_TD:
      case TAG_TH:
        if (!AppendCell(run, container->tag)) *failed = true;
        break;
      case TAG_TR:
        if (!AppendRow(run, groupTag)) {
          *failed = true;
          break;
        }
        if (run->IsContainer()) WalkContent(run, groupTag, failed);
        // Ends the row, so that a cell found later outside a TR starts a row of its own instead of
        // joining this one.
        currentRow_ = nullptr;
        break;
      default:
        // Other containers pass on their own tag, which tells AppendRow whether a row belongs to
        // the head, the body or the foot.
        if (run->IsContainer()) WalkContent(run, run->tag, failed);
        break;
    }
  }
}

// Orders the rows as head, body, foot whatever their order in the tree. If a foot row comes first,
// then a body row, then a head row, each is inserted at 0 in front of the earlier ones, which
// gives head 0, body 1, foot 2. A null rowRun stands for a row whose cells have no TR around them.
TableGridRow* TableGridModel::AppendRow(Run* rowRun, int groupTag) {
  auto row = std::make_unique<TableGridRow>();
  row->grid = this;
  row->rowRun = rowRun;
  unsigned n;
  if (groupTag == TAG_THEAD) {
    n = headerRows_++;
    ++nextBodyIndex_;
  } else if (groupTag == TAG_TFOOT) {
    n = rowsAdded_;
  } else {
    n = nextBodyIndex_++;
  }
  ++rowsAdded_;
  ++rowCount;
  n = std::min<unsigned>(n, static_cast<unsigned>(rows.size()));
  TableGridRow* added = row.get();
  rows.insert(rows.begin() + n, std::move(row));
  for (size_t i = n; i < rows.size(); ++i) rows[i]->index = static_cast<unsigned>(i);
  currentRow_ = added;
  return added;
}

TableGridCell* TableGridModel::AppendCell(Run* cellRun, int groupTag) {
  if (!currentRow_ && !AppendRow(nullptr, groupTag)) return nullptr;
  TableGridRow* row = currentRow_;
  std::unique_ptr<TableGridCell> cell = InitCell(row, cellRun);
  TableGridCell* added = cell.get();
  row->cells.push_back(std::move(cell));
  row->width = PlaceCell(row, added, row->width);
  lastCell_ = added;
  columnCount = std::max(columnCount, row->width);
  return added;
}

// Finds the first column from start on where the cell overlaps no cell reaching down from above,
// and returns the column after the cell. If a cell with a row span of 2 holds column 0 of row 0,
// the first cell of row 1 moves from 0 to 1. The rows above must be placed already.
unsigned TableGridModel::PlaceCell(TableGridRow* row, TableGridCell* cell, unsigned start) const {
  unsigned c = start;
  const int position = RowPosition(row);
  for (bool moved = true; moved;) {
    moved = false;
    const unsigned last = c + cell->colSpan - 1;
    for (int i = position - 1; i >= 0 && !moved; --i) {
      for (const auto& other : rows[i]->cells) {
        if (other->column > last) break;
        if (other->LastColumn() >= c && other->EndRow() > row->index) {
          c = other->LastColumn() + 1;
          // A move to the right can run into a cell of a row that was already checked, so the scan
          // starts again from the nearest row above.
          moved = true;
          break;
        }
      }
    }
  }
  cell->column = c;
  return c + cell->colSpan;
}

// Works from the top down, because PlaceCell relies on the indexes and columns of the rows above.
// Afterwards a row's index equals its position in rows.
unsigned TableGridModel::Renumber() {
  rowCount = columnCount = 0;
  for (auto& row : rows) {
    row->index = rowCount++;
    row->width = 0;
    for (auto& cell : row->cells) row->width = PlaceCell(row.get(), cell.get(), row->width);
    columnCount = std::max(columnCount, row->width);
  }
  return rowCount;
}

// ---- lookups ----

TableGridRow* TableGridModel::RowAt(unsigned index) const {
  // Searches by index, which can differ from the position in rows until Renumber has run, for
  // example after DeleteRowNode.
  for (const auto& row : rows)
    if (row->index == index) return row.get();
  return nullptr;
}

int TableGridModel::RowPosition(const TableGridRow* row) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].get() == row) return static_cast<int>(i);
  return -1;
}

TableGridCell* TableGridModel::CellAt(unsigned column, unsigned row) const {
  for (const auto& r : rows) {
    if (r->index > row) break;
    for (const auto& cell : r->cells)
      if (cell->CoversColumn(column) && cell->CoversRow(row)) return cell.get();
  }
  return nullptr;
}

TableGridCell* TableGridModel::CellAtColumn(const TableGridRow* row, unsigned column) {
  if (!row) return nullptr;
  for (const auto& cell : row->cells)
    if (cell->CoversColumn(column)) return cell.get();
  return nullptr;
}

TableGridCell* TableGridModel::CellAtPosition(const RunPos& pos) const {
  if (!pos.run) return nullptr;
  for (const auto& row : rows) {
    if (row->rowRun && pos.IsWithin(row->rowRun) <= 0 && pos.run != row->rowRun) continue;
    for (const auto& cell : row->cells)
      if (pos.run == cell->cellRun || pos.IsWithin(cell->cellRun) > 0) return cell.get();
  }
  return nullptr;
}

TableGridCell* TableGridModel::NearestCell(unsigned column, unsigned row) const {
  // Goes left along the row, then up one row and back to the original column. From column 1, row 1
  // the order is (1,1), (0,1), (1,0), (0,0) as column and row. The tests for 0 come before the
  // decrement, since an unsigned value would wrap round.
  for (unsigned r = row;; --r) {
    for (unsigned c = column;; --c) {
      if (TableGridCell* cell = CellAt(c, r)) return cell;
      if (c == 0) break;
    }
    if (r == 0) return nullptr;
  }
}

namespace {

bool Overlaps(const TableGridCell& cell, unsigned firstColumn, unsigned lastColumn) {
  return cell.column <= lastColumn && cell.LastColumn() >= firstColumn;
}

bool ReachesRows(const TableGridCell& cell, unsigned firstRow, unsigned lastRow) {
  return cell.row->index <= lastRow && cell.EndRow() > firstRow;
}

}  // namespace

// Counts from the given row to the end of the shortest cell covering it, or gives 0 when no cell
// does. Rows above the given one are left out: a cell in rows 1 to 4 has an extent of 3 from row
// 2.
unsigned TableGridModel::MinRowExtent(unsigned row, unsigned firstColumn, unsigned lastColumn) const {
  unsigned best = 0;
  for (const auto& r : rows)
    for (const auto& cell : r->cells)
      if (cell->CoversRow(row) && Overlaps(*cell, firstColumn, lastColumn)) {
        const unsigned extent = cell->EndRow() - row;
        if (best == 0 || extent < best) best = extent;
      }
  return best;
}

unsigned TableGridModel::MaxRowExtent(unsigned row, unsigned firstColumn, unsigned lastColumn) const {
  unsigned best = 0;
  for (const auto& r : rows)
    for (const auto& cell : r->cells)
      if (cell->CoversRow(row) && Overlaps(*cell, firstColumn, lastColumn)) best = std::max(best, cell->EndRow() - row);
  return best;
}

unsigned TableGridModel::MinColumnExtent(unsigned column, unsigned firstRow, unsigned lastRow) const {
  unsigned best = 0;
  for (const auto& r : rows)
    for (const auto& cell : r->cells)
      if (cell->CoversColumn(column) && ReachesRows(*cell, firstRow, lastRow)) {
        const unsigned extent = cell->LastColumn() - column + 1;
        if (best == 0 || extent < best) best = extent;
      }
  return best;
}

unsigned TableGridModel::MaxColumnExtent(unsigned column, unsigned firstRow, unsigned lastRow) const {
  unsigned best = 0;
  for (const auto& r : rows)
    for (const auto& cell : r->cells)
      if (cell->CoversColumn(column) && ReachesRows(*cell, firstRow, lastRow))
        best = std::max(best, cell->LastColumn() - column + 1);
  return best;
}

// A row counts as full when the spans of its own cells add up to columnCount. With 3 columns, one
// of them held by a cell from above, the row's own spans give 2 and the search goes up. An index
// past the last row is returned as it is, and UINT_MAX means that no full row was found.
unsigned TableGridModel::FullRowAtOrAbove(unsigned row) const {
  for (unsigned r = row;; --r) {
    const TableGridRow* found = RowAt(r);
    if (!found) return r;
    unsigned spans = 0;
    for (const auto& cell : found->cells) spans += cell->colSpan;
    if (spans == columnCount) return r;
    if (r == 0) return UINT_MAX;
  }
}

// Finds the nearest column edge at or before the given one that no cell crosses. If the only
// spanning cell covers columns 1 and 2, a request for 2 gives 1. The left edge, 0, is the last
// resort.
unsigned TableGridModel::ColumnBoundaryAtOrBefore(unsigned column) const {
  for (unsigned k = column; k > 0; --k)
    if (MaxColumnExtent(k - 1, 0, kAllRows) <= 1) return k;
  return 0;
}

int TableGridModel::MatchesShape(const TableGridModel& other, unsigned rowOffset, unsigned columnOffset) const {
  unsigned r = rowOffset;
  for (const auto& otherRow : other.rows) {
    const TableGridRow* mine = RowAt(r++);
    if (!mine) return 1;
    unsigned c = columnOffset;
    for (const auto& otherCell : otherRow->cells) {
      const TableGridCell* cell = CellAtColumn(mine, c++);
      if (!cell || cell->rowSpan != otherCell->rowSpan || cell->colSpan != otherCell->colSpan) return 1;
    }
  }
  return 0;
}

void TableGridModel::SpanSummary(unsigned* total, unsigned* widest) const {
  unsigned sum = 0, most = 0;
  for (const auto& row : rows) {
    unsigned smallest = 0, spans = 0;
    for (const auto& cell : row->cells) {
      if (smallest == 0 || cell->rowSpan < smallest) smallest = cell->rowSpan;
      spans += cell->colSpan;
    }
    if (row->width != 0) sum += smallest;
    most = std::max(most, spans);
  }
  if (total) *total = sum;
  if (widest) *widest = most;
}

// ---- cells and rows ----

std::unique_ptr<TableGridCell> TableGridModel::InitCell(TableGridRow* row, Run* cellRun) const {
  auto cell = std::make_unique<TableGridCell>();
  cell->row = row;
  cell->cellRun = cellRun;
  cell->colSpan = ReadCellSpan(cellRun->GetAttribute(ATTR_COLSPAN, nullptr, false), kMaxColSpan);
  cell->rowSpan = ReadCellSpan(cellRun->GetAttribute(ATTR_ROWSPAN, nullptr, false), kMaxRowSpan);
  return cell;
}

// The new run is not in the tree and the node is in no row's list, although it carries the row,
// column and spans of its source. The caller has to insert the run or free it.
std::unique_ptr<TableGridCell> TableGridModel::CloneCell(const TableGridCell& cell, bool deep) const {
  if (!factory) return nullptr;
  Run* clone = nullptr;
  if (FAILED(factory->Clone(cell.cellRun, &clone, deep ? TRUE : FALSE)) || !clone) return nullptr;
  auto node = std::make_unique<TableGridCell>();
  node->row = cell.row;
  node->cellRun = clone;
  node->column = cell.column;
  node->colSpan = cell.colSpan;
  node->rowSpan = cell.rowSpan;
  return node;
}

namespace {

int WriteSpan(Run* run, int attrId, unsigned n) {
  // A span of 1 is the default in HTML, so the attribute is removed instead of written. The result
  // is 0 only when n is 0.
  if (n < 2) {
    run->RemoveAttribute(attrId);
  } else {
    const std::u16string text = DecimalText(n);
    run->SetAttribute(attrId, text.c_str(), nullptr);
  }
  run->internalAttrs.Erase(ATTR_OMIT_START_TAG);
  return n < 2 ? static_cast<int>(n) : 1;
}

}  // namespace

int TableGridModel::SetColSpan(TableGridCell& cell, unsigned n) {
  cell.colSpan = n;
  return WriteSpan(cell.cellRun, ATTR_COLSPAN, n);
}

int TableGridModel::SetRowSpan(TableGridCell& cell, unsigned n) {
  cell.rowSpan = n;
  return WriteSpan(cell.cellRun, ATTR_ROWSPAN, n);
}

// False means that the attribute is absent; one without digits gives true and a value of 0. Blanks
// are trimmed first so that the percent sign is found at the end: " 50% " gives 50 and an
// isPercent of 1.
bool TableGridModel::GetCellDimension(const Run* run, int attrId, int* value, int* isPercent) {
  const char16_t* text = run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
  if (!text) return false;
  std::u16string trimmed(text);
  auto blank = [](char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; };
  while (!trimmed.empty() && blank(trimmed.back())) trimmed.pop_back();
  size_t first = 0;
  while (first < trimmed.size() && blank(trimmed[first])) ++first;
  trimmed.erase(0, first);
  if (isPercent) *isPercent = !trimmed.empty() && trimmed.back() == u'%' ? 1 : 0;
  if (value) *value = static_cast<int>(std::clamp<long>(ReadDecimal(trimmed.c_str()), INT_MIN, INT_MAX));
  return true;
}

bool TableGridModel::GetTableDimension(int attrId, int* value, int* isPercent) const {
  return GetCellDimension(tableRun, attrId, value, isPercent);
}

void TableGridModel::SetCellDimension(Run* run, int attrId, long value, bool percent) {
  std::u16string text = DecimalText(value);
  if (percent) text += u'%';
  run->SetAttribute(attrId, text.c_str(), nullptr);
}

// Puts the cell at the same place in the run tree and in the node list; a null after means first.
// In a row without a TR run the cell is placed by its neighbours, so its run enters the tree only
// if the row already has a cell.
TableGridCell* TableGridModel::InsertCellAfter(TableGridRow* row, std::unique_ptr<TableGridCell> cell,
                                               TableGridCell* after) {
  TableGridCell* added = cell.get();
  cell->row = row;
  const int at = after ? row->Find(after) + 1 : 0;
  Run* run = added->cellRun;
  run->Detach();
  if (after) {
    run->InsertAfterSibling(after->cellRun);
  } else if (row->rowRun) {
    row->rowRun->InsertFirstChild(run);
  } else if (!row->cells.empty()) {
    run->InsertBeforeSibling(row->cells.front()->cellRun);
  }
  run->internalAttrs.Erase(ATTR_OMIT_START_TAG);
  if (row->rowRun) row->rowRun->internalAttrs.Erase(ATTR_OMIT_START_TAG);
  row->cells.insert(row->cells.begin() + at, std::move(cell));
  return added;
}

// Needs the row's cells in column order and the new cell's column set. With cells at columns 0 and
// 3, a new one at 1 goes between them; an existing cell at the same column ends up after the new
// one.
TableGridCell* TableGridModel::InsertCellSorted(TableGridRow* row, std::unique_ptr<TableGridCell> cell) {
  TableGridCell* after = nullptr;
  for (const auto& existing : row->cells) {
    if (existing->column >= cell->column) break;
    after = existing.get();
  }
  return InsertCellAfter(row, std::move(cell), after);
}

// Takes out the node only and leaves the run in the tree. The caller owns the result, and dropping
// it destroys the node.
std::unique_ptr<TableGridCell> TableGridModel::DetachCellNode(TableGridCell* cell) {
  TableGridRow* row = cell->row;
  const int at = row->Find(cell);
  if (at < 0) return nullptr;
  std::unique_ptr<TableGridCell> node = std::move(row->cells[at]);
  row->cells.erase(row->cells.begin() + at);
  return node;
}

void TableGridModel::TakeCellsFrom(TableGridRow* row, TableGridRow* other) {
  while (!other->cells.empty()) {
    std::unique_ptr<TableGridCell> cell = std::move(other->cells.front());
    other->cells.erase(other->cells.begin());
    cell->cellRun->Detach();
    InsertCellSorted(row, std::move(cell));
  }
}

void TableGridModel::DeleteCellNode(TableGridCell* cell, bool freeRun) {
  std::unique_ptr<TableGridCell> node = DetachCellNode(cell);
  if (node && freeRun && factory) {
    node->cellRun->Detach();
    factory->Free(node->cellRun);
  }
}

// With a TR run, that run alone is detached and freed; without one, each cell's run is freed by
// itself. The spans of cells reaching in from above and the indexes of later rows are not
// adjusted.
void TableGridModel::DeleteRowNode(TableGridRow* row, bool freeRuns) {
  const int at = RowPosition(row);
  if (at < 0) return;
  std::unique_ptr<TableGridRow> node = std::move(rows[at]);
  rows.erase(rows.begin() + at);
  if (freeRuns && factory) {
    if (node->rowRun) {
      node->rowRun->Detach();
      factory->Free(node->rowRun);
    } else {
      for (auto& cell : node->cells) {
        cell->cellRun->Detach();
        factory->Free(cell->cellRun);
      }
    }
  }
}

// The clone is not added to rows. It has a TR run even when the source has none, and its cells are
// copied with their content. A failed cell copy frees that TR and gives null.
std::unique_ptr<TableGridRow> TableGridModel::CloneRow(const TableGridRow& row, bool withCells) {
  if (!factory) return nullptr;
  auto clone = std::make_unique<TableGridRow>();
  clone->grid = this;
  clone->index = row.index;
  if (row.rowRun) {
    if (FAILED(factory->Clone(row.rowRun, &clone->rowRun, FALSE)) || !clone->rowRun) return nullptr;
  } else {
    clone->rowRun = factory->CreateElement(TAG_TR, nullptr, nullptr);
    if (!clone->rowRun) return nullptr;
  }
  if (withCells) {
    for (const auto& cell : row.cells) {
      std::unique_ptr<TableGridCell> copy = CloneCell(*cell, true);
      if (!copy) {
        factory->Free(clone->rowRun);
        return nullptr;
      }
      InsertCellAfter(clone.get(), std::move(copy), clone->cells.empty() ? nullptr : clone->cells.back().get());
    }
  }
  return clone;
}

// ---- inherited attributes ----

namespace {

const char16_t* ValueOf(const Run* run, int attrId) {
  return run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
}

bool SameValue(const char16_t* a, const char16_t* b) { return a && b && std::u16string_view(a) == b; }

}  // namespace

void TableGridModel::RemoveIfInherited(int attrId, Run* run, const Run* rowRun, const Run* table) {
  const char16_t* own = ValueOf(run, attrId);
  if (!own) return;
  if (SameValue(own, ValueOf(rowRun, attrId)) || SameValue(own, ValueOf(table, attrId))) run->RemoveAttribute(attrId);
}

void TableGridModel::CopyIfMissing(int attrId, Run* run, const Run* rowRun, const Run* table) {
  if (ValueOf(run, attrId)) return;
  const char16_t* value = ValueOf(rowRun, attrId);
  if (!value) value = ValueOf(table, attrId);
  if (!value) return;
  const std::u16string copy(value);
  run->SetAttribute(attrId, copy.c_str(), nullptr);
}

void TableGridModel::PushDownInherited(bool rowsOnly) {
  for (auto& row : rows) {
    // With rowsOnly the table's values go to the TR runs. Otherwise each cell takes a missing
    // value from its row first, and from the table only for attributes marked fromTable.
    if (rowsOnly) {
      if (!row->rowRun) continue;
      for (const InheritedTableAttr& attr : kInheritedTableAttrs)
        if (attr.fromTable) CopyIfMissing(attr.attrId, row->rowRun, nullptr, tableRun);
      continue;
    }
    for (auto& cell : row->cells)
      for (const InheritedTableAttr& attr : kInheritedTableAttrs)
        CopyIfMissing(attr.attrId, cell->cellRun, row->rowRun, attr.fromTable ? tableRun : nullptr);
  }
}
