/*
 * Answers questions about a table grid without changing it: which cells are free, which column
 * stretches, and whether the last row or column is only a spacer. The row and column tests share
 * AllCovering, which also visits cells that merely span into the line asked about. Cell state is
 * read from the runs at each call, but the spacer row's height is read once, at construction.
 */
#include "engine/tables/layout_mode/layout_grid_queries.h"

#include <string_view>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/layout_mode/layout_table_marks.h"

namespace {

// Returns a view into the caller's text, not a copy, so it lasts no longer than that text. Text of
// blanks alone comes back empty.
std::u16string_view Trimmed(std::u16string_view text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

const char16_t* Attr(const TableGridCell& cell, int attrId) {
  return cell.cellRun ? cell.cellRun->GetAttribute(attrId, nullptr, false) : nullptr;
}

bool IsFree(const TableGridCell& cell) {
  return LayoutGridQueries::IsEmptyCell(cell) && !LayoutGridQueries::IsFlaggedCell(cell);
}

}  // namespace

LayoutGridQueries::LayoutGridQueries(const TableGridModel& grid) : grid_(grid) {
  // A grid without a table run leaves the height at its initial value.
  if (grid_.tableRun) spacerRowHeight_ = SpacerRowHeightText(grid_.tableRun);
}

bool LayoutGridQueries::IsEmptyCell(const TableGridCell& cell) {
  return cell.cellRun && cell.cellRun->IsEmptyContainer();
}

bool LayoutGridQueries::IsFlaggedCell(const TableGridCell& cell) {
  const char16_t* flag = cell.cellRun ? cell.cellRun->internalAttrs.GetValue(ATTR_LAYOUT_CELL, u"") : nullptr;
  // Just the exact text "1" counts; a missing or different value means the cell is not flagged.
  return flag && std::u16string_view(flag) == u"1";
}

bool LayoutGridQueries::IsSpacerCell(const TableGridCell& cell) { return GetSpacerImage(cell.cellRun) != nullptr; }

// Stops at the first cell that fails the test. If no cell covers the index the answer is true, so
// a line without cells counts as empty.
template <class Fn>
bool LayoutGridQueries::AllCovering(bool byRow, unsigned index, const Fn& test) const {
  for (const auto& row : grid_.rows)
    for (const auto& cell : row->cells) {
      const bool covers = byRow ? cell->CoversRow(index) : cell->CoversColumn(index);
      if (covers && !test(*cell)) return false;
    }
  return true;
}

// The first cell starting in this column with a WIDTH that is not blank decides, from the top row
// down. "40" above "100%" gives false; a missing width above "100%" gives true. Cells spanning in
// from the left are not asked.
bool LayoutGridQueries::IsAutostretchColumn(unsigned column) const {
  for (const auto& row : grid_.rows)
    for (const auto& cell : row->cells) {
      if (cell->column != column) continue;
      const char16_t* width = Attr(*cell, ATTR_WIDTH);
      if (!width || Trimmed(width).empty()) continue;
      return Trimmed(width) == u"100%";
    }
  return false;
}

int LayoutGridQueries::FindAutostretchColumn() const {
  for (unsigned c = 0; c < grid_.columnCount; ++c)
    if (IsAutostretchColumn(c)) return static_cast<int>(c);
  return -1;
}

bool LayoutGridQueries::IsSpacerRow(unsigned row) const {
  // The zero check comes first because rowCount - 1 would wrap round on an empty grid.
  if (grid_.rowCount == 0 || row != grid_.rowCount - 1) return false;
  bool carries = false;
  const bool fits = AllCovering(true, row, [&](const TableGridCell& cell) {
    if (!IsFree(cell) && !IsSpacerCell(cell)) return false;
    const char16_t* height = Attr(cell, ATTR_HEIGHT);
    if (!height) return true;
    // Cells without a HEIGHT are accepted, but at least one must carry the spacer height;
    // otherwise an ordinary empty last row would pass as a spacer row.
    carries = true;
    return spacerRowHeight_ == height;
  });
  return fits && carries;
}

bool LayoutGridQueries::IsSpacerColumn(unsigned column) const {
  if (grid_.columnCount == 0 || column != grid_.columnCount - 1) return false;
  bool carries = false;
  const bool fits = AllCovering(false, column, [&](const TableGridCell& cell) {
    if (!IsFree(cell) && !IsSpacerCell(cell)) return false;
    const char16_t* width = Attr(cell, ATTR_WIDTH);
    if (!width) return true;
    carries = true;
    // Compared without trimming: "1" passes, "1px" or " 1" does not.
    return std::u16string_view(width) == u"1";
  });
  return fits && carries;
}

bool LayoutGridQueries::IsRowEmpty(unsigned row, bool allowFlagged) const {
  return AllCovering(true, row, [&](const TableGridCell& cell) {
    return IsEmptyCell(cell) && (allowFlagged || !IsFlaggedCell(cell));
  });
}

bool LayoutGridQueries::IsColumnEmpty(unsigned column, bool allowFlagged, bool allowSpacer) const {
  return AllCovering(false, column, [&](const TableGridCell& cell) {
    if (IsEmptyCell(cell) && (allowFlagged || !IsFlaggedCell(cell))) return true;
    // A cell holding a spacer image is not an empty container, so it needs this separate
    // allowance.
    return allowSpacer && IsSpacerCell(cell);
  });
}

bool LayoutGridQueries::IsCellFree(const TableGridCell& cell) const {
  if (IsFree(cell)) return true;
  // A spacer image makes a cell free only in the spacer row itself; elsewhere the cell counts as
  // occupied.
  return IsSpacerCell(cell) && cell.row && IsSpacerRow(cell.row->index);
}
