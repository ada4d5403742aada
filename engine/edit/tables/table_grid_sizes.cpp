// The size bookkeeping of the table grid: the widths of columns and heights
// of rows as the cells carry them, and their redistribution when cells go.
#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/edit/tables/table_grid_runs.h"
#include "engine/model/names/attr_ids.h"

namespace {

bool Listed(const CellIndexList& list, unsigned row, unsigned column) {
  return std::find(list.begin(), list.end(), CellIndices{row, column}) != list.end();
}

// A cell matches by its starting slot; a list naming another slot under its span does not match.
bool Listed(const CellIndexList& list, const TableGridCell& cell) { return Listed(list, cell.row->index, cell.column); }

int TableAttr(const Run* table, int attrId, int fallback) {
  const char16_t* text = table ? table->GetAttribute(attrId, nullptr, false) : nullptr;
  return text ? static_cast<int>(ReadDecimal(text)) : fallback;
}

// Merges one cell's size into the entry of a column or row, which keeps the largest number seen.
// An excluded cell still raises the size but is not listed, so Distribute can hand its size to the
// cells that stay.
void Collect(const TableGridModel& grid, int attrId, DimensionInfo& info, const TableGridCell* cell, bool excluded) {
  int value = 0, percent = 0;
  if (!cell || !TableGridModel::GetCellDimension(cell->cellRun, attrId, &value, &percent)) return;
  if (value > info.value) {
    // A percentage gives way to pixels only when the table has no size of its own.
    const bool keepPercent = info.isPercent == 1 && percent == 0 && grid.GetTableDimension(attrId, nullptr, nullptr);
    if (!keepPercent) {
      info.value = value;
      info.isPercent = percent;
      info.text = DecimalText(value);
      if (percent) info.text += u'%';
    }
  }
  // The starting slot is stored, not the visited one, so a cell with a rowSpan of 2 is listed once
  // in its column's entry.
  if (!excluded && !Listed(info.cells, *cell)) info.cells.push_back({cell->row->index, cell->column});
}

}  // namespace

void TableGridModel::CollectColumnWidth(DimensionInfos& infos, unsigned row, unsigned column, bool excluded) const {
  if (column >= infos.size()) infos.resize(column + 1);
  Collect(*this, ATTR_WIDTH, infos[column], CellAt(column, row), excluded);
}

void TableGridModel::CollectRowHeight(DimensionInfos& infos, unsigned row, unsigned column, bool excluded) const {
  if (row >= infos.size()) infos.resize(row + 1);
  Collect(*this, ATTR_HEIGHT, infos[row], CellAt(column, row), excluded);
}

void TableGridModel::CollectDimensions(int attrId, DimensionInfos& infos, const CellIndexList& excluded) const {
  // Entries already present are kept and merged with, which is why SumDimensions clears its list
  // first.
  infos.resize(attrId == ATTR_WIDTH ? columnCount : rowCount);
  for (const auto& row : rows)
    for (const auto& cell : row->cells)
      for (unsigned r = row->index; r < cell->EndRow(); ++r)
        for (unsigned c = cell->column; c <= cell->LastColumn(); ++c) {
          // Where spans overlap, a slot counts only for the cell the grid returns for it.
          if (CellAt(c, r) != cell.get()) continue;
          if (attrId == ATTR_WIDTH)
            CollectColumnWidth(infos, r, c, Listed(excluded, *cell));
          else
            CollectRowHeight(infos, r, c, Listed(excluded, *cell));
        }
}

// Returns 1 only when the table has a size that is not a percentage and no entry is other than
// pixels. Without such a table size it leaves before writing any output; with a mixed set it
// returns 0 but has already filled tableSize, sum and infos.
int TableGridModel::SumDimensions(int attrId, int* tableSize, int* sum, DimensionInfos* infos) const {
  const char16_t* text = tableRun ? tableRun->GetAttribute(attrId, nullptr, false) : nullptr;
  if (!text || std::u16string_view(text).find(u'%') != std::u16string_view::npos) return 0;
  if (tableSize) *tableSize = static_cast<int>(ReadDecimal(text));
  DimensionInfos fresh;
  DimensionInfos& collected = infos ? *infos : fresh;
  collected.clear();
  CollectDimensions(attrId, collected, {});
  int total = 0;
  bool allPixels = true;
  for (const DimensionInfo& info : collected) {
    if (info.isPercent == 0)
      total += info.value;
    else
      allPixels = false;
  }
  if (sum) *sum = total;
  return allPixels ? 1 : 0;
}

// Spacing also lies outside the first and last row: three rows summing to 60 with spacing 2 and
// border 1 give 60 + 2 * 4 + 1 * 2 = 70.
int TableGridModel::TotalHeight(int sum) const {
  const int border = TableAttr(tableRun, ATTR_BORDER, 1);
  return sum + cellSpacing * static_cast<int>(rowCount + 1) + border * 2;
}

// Each column adds padding on both sides, plus one pixel of cell border per side unless the table
// border is 0. Two columns summing to 100 with spacing 2, border 1 and padding 1 give 100 + 6 + (1
// + 2 * 2) * 2 = 116.
int TableGridModel::TotalWidth(int sum) const {
  const int border = TableAttr(tableRun, ATTR_BORDER, 1);
  const int padding = TableAttr(tableRun, ATTR_CELLPADDING, 1);
  const int columns = static_cast<int>(columnCount);
  return sum + cellSpacing * (columns + 1) + (border + ((border != 0 ? 1 : 0) + padding) * columns) * 2;
}

void TableGridModel::RaiseTableSize(int attrId) {
  int tableSize = 0, sum = 0;
  if (!SumDimensions(attrId, &tableSize, &sum, nullptr)) return;
  const int total = attrId == ATTR_WIDTH ? TotalWidth(sum) : TotalHeight(sum);
  // The table only grows: a declared 100 against a total of 116 becomes 116, while 120 stays.
  if (tableSize < total) SetCellDimension(tableRun, attrId, total, false);
}

namespace {

// Writes recorded sizes back on the cells that stay; widths go by column,
// heights by row.
template <class CoverFirst, class ReferenceCell>
void Distribute(const DimensionInfos& infos, int attrId, const CellIndexList& excluded, const TableGridModel& grid,
                const CoverFirst& firstSingleCell, const ReferenceCell& referenceCell) {
  for (unsigned i = 0; i < infos.size(); ++i) {
    const DimensionInfo& info = infos[i];
    // Any mark but -1 means a size to write as it stands; -1 means an amount to add to the
    // reference cell's own size.
    if (info.isPercent != -1) {
      // The list is empty when, for instance, the size came only from excluded cells; a cell
      // spanning just this column or row then takes it over.
      if (info.cells.empty()) {
        if (TableGridCell* cell = firstSingleCell(i)) cell->cellRun->SetAttribute(attrId, info.text.c_str(), nullptr);
      } else {
        for (const CellIndices& at : info.cells)
          if (TableGridCell* cell = grid.CellAt(at.column, at.row))
            cell->cellRun->SetAttribute(attrId, info.text.c_str(), nullptr);
      }
      continue;
    }
    TableGridCell* cell = referenceCell(i);
    if (!cell || Listed(excluded, *cell)) continue;
    std::u16string text = info.text;
    int value = 0, percent = 0;
    // A reference cell of 40 with an entry value of 15 becomes 55. A cell without a size takes the
    // entry's text, and an empty text leaves the attribute alone.
    if (TableGridModel::GetCellDimension(cell->cellRun, attrId, &value, &percent)) {
      text = DecimalText(static_cast<long>(value) + info.value);
      if (info.isPercent == 1) text += u'%';
    }
    if (!text.empty()) cell->cellRun->SetAttribute(attrId, text.c_str(), nullptr);
  }
}

}  // namespace

void TableGridModel::DistributeWidths(const DimensionInfos& infos, const CellIndexList& excluded, int referenceRow) {
  auto first = [&](unsigned column) -> TableGridCell* {
    // Rows are searched top down, passing over wider cells because their size covers more than
    // this column.
    for (const auto& row : rows)
      for (const auto& cell : row->cells)
        if (cell->column == column && cell->colSpan == 1 && !Listed(excluded, *cell)) return cell.get();
    return nullptr;
  };
  auto reference = [&](unsigned column) -> TableGridCell* {
    // A negative referenceRow means there is no reference cell, so entries marked -1 are skipped.
    return referenceRow < 0 ? nullptr : CellAt(column, static_cast<unsigned>(referenceRow));
  };
  Distribute(infos, ATTR_WIDTH, excluded, *this, first, reference);
}

void TableGridModel::DistributeHeights(const DimensionInfos& infos, const CellIndexList& excluded,
                                       int referenceColumn) {
  auto first = [&](unsigned row) -> TableGridCell* {
    const TableGridRow* found = RowAt(row);
    if (!found) return nullptr;
    for (const auto& cell : found->cells)
      if (cell->rowSpan == 1 && !Listed(excluded, *cell)) return cell.get();
    return nullptr;
  };
  auto reference = [&](unsigned row) -> TableGridCell* {
    return referenceColumn < 0 ? nullptr : CellAt(static_cast<unsigned>(referenceColumn), row);
  };
  Distribute(infos, ATTR_HEIGHT, excluded, *this, first, reference);
}
