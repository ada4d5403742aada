// Column widths by the list's layout mode, row heights, and the cells laid
// out at their columns' widths.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/view_item_table.h"

// Needs the final column widths, and sets the cell heights that ComputeRowHeights reads, so it has
// to run between the two. A spanning cell is laid out at the sum of its columns: widths 40 and 60
// give 100.
void ViewItemTable::LayoutCells(BlockLayoutContext* ctx) {
  // Row by row, as the cells lie in memory.
  for (auto& row : rows)
    for (int j = 0; j < columnCount; ++j) {
      ViewItemTableCell* cell = row->CellAt(j);
      if (!cell) continue;
      int w = 0;
      const int span = cell->GetEffectiveColumnSpan(j);
      for (int c = j; c < j + span; ++c) w += columns.At(c).width;
      cell->LayoutAtWidth(ctx, w);
    }
}

// Modes 0 and 1 only measure the grid, by its minimum or maximum widths, and return without
// setting the columns' widths here. Other modes choose widths that suit contentWidth and lay the
// cells out at them. Grid widths are one spacing more than the sum of the columns.
void ViewItemTable::ComputeColumnWidths(BlockLayoutContext* ctx) {
  columns.EnsureCount(columnCount);
  const int spacing = spacingX;
  const int available = contentWidth;
  // A table without an owner list is laid out in full, not just measured.
  const int mode = ownerList ? ownerList->mode : 3;
  const std::vector<bool> emptyColumns = columns.EmptyColumns();
  if (mode == 0 || mode == 1) {
    columns.ComputeMinimumWidths(ctx, emptyColumns);
    minimumGridWidth = spacing + columns.SumMinimums();
    gridWidth = minimumGridWidth;
    if (mode == 1) {
      columns.ComputeMaximumWidths(ctx, emptyColumns);
      maximumGridWidth = spacing + columns.SumMaximums();
      gridWidth = maximumGridWidth;
    }
    gridWidth = AtLeastGivenWidth(gridWidth);
    return;
  }
  columns.ComputeMinimumWidths(ctx, emptyColumns);
  minimumGridWidth = spacing + columns.SumMinimums();
  // Even the minimums fill or exceed the room, so the columns stay at them and the grid may be
  // wider than contentWidth.
  if (minimumGridWidth >= available) {
    for (auto& c : columns.columns) c->width = c->minimumWidth;
    LayoutCells(ctx);
    gridWidth = minimumGridWidth;
    return;
  }
  columns.ComputeMaximumWidths(ctx, emptyColumns);
  maximumGridWidth = spacing + columns.SumMaximums();
  if (maximumGridWidth > available) {
    columns.ComputeSpecifiedWidths(false);
    // The extra spacing is no column's, so it comes off first: 300 available with a spacing of 4
    // leaves 296 for the columns.
    columns.FitToWidth(available - spacing);
    if (columns.SumWidths() < columns.SumMaximums()) columns.ShareBetweenMinAndMax(available - spacing, 0);
  } else {
    // Only a table with a width type takes up the spare room. This comes before the loop, which
    // overwrites each width with the maximum, so extra room counts only if it is in the maximums
    // by then.
    if (widthType != -1) columns.SpreadExtra(available - maximumGridWidth);
    for (auto& c : columns.columns) c->width = c->maximumWidth;
    columns.ComputeSpecifiedWidths(false);
  }
  // Percent widths are the last change to the columns; the cells' layout and gridWidth both depend
  // on the result.
  columns.ApplyPercentWidths();
  LayoutCells(ctx);
  gridWidth = spacing + columns.SumWidths();
}

// Gives the narrowest and widest outer widths while the surrounding list is in mode 1. It returns
// nullopt in other modes, and for a table with a float side, alignment, side margins or a caption.
std::optional<TableOuterWidths> ViewItemTable::MeasureOuterWidths(BlockLayoutContext* ctx) {
  resolver = ctx->resolver;
  ownerList = ctx->list;
  renderFlags = ctx->renderFlags;
  if (!ownerList || ownerList->mode != 1) return std::nullopt;
  // The cell around the table asks again whenever its own measures go, as
  // an edit beside the table empties them: the answer stays on the table's
  // run until an edit inside the table or a new resolver empties its cache.
  LayoutViewCache* cache = GetOrCreateViewCache(run, true);
  if (cache && !cache->tableWidths) cache->tableWidths = std::make_unique<TableWidthsRecord>();
  TableWidthsRecord::Widths scratch;
  // There is one record for each state of ShowsExpandedTables, so switching the view doesn't reuse
  // the other state's widths. Without a cache the scratch record is used and the table is measured
  // on each call.
  TableWidthsRecord::Widths& kept =
      cache ? cache->tableWidths->byExpanded[View() && View()->ShowsExpandedTables() ? 1 : 0] : scratch;
  if (!kept.measured) {
    // The mark is set before the outcome is known, so a table found not measurable is remembered
    // as well.
    kept.measured = true;
    ReadFormatAndGrid(ctx);
    kept.measurable = !(floatSide || alignment || margins.left || margins.right || caption);
    if (kept.measurable) {
      // The maximum widths' pass works out the minimums on its way.
      ComputeColumnWidths(ctx);
      // Borders lie outside the grid: with 1 pixel on each side, a grid from 80 to 200 gives 82
      // and 202, if no given width raises them.
      const int sides = borders.left + borders.right;
      kept.narrowest = AtLeastGivenWidth(minimumGridWidth) + sides;
      kept.widest = gridWidth + sides;
    }
  }
  if (!kept.measurable) return std::nullopt;
  return TableOuterWidths{kept.narrowest, kept.widest};
}

// Works in passes that build on each other: single-row cells set the rows, spanning cells stretch
// them, the totals are taken, and spare height is shared out. The cells are fitted last, when the
// rows no longer change.
void ViewItemTable::ComputeRowHeights(BlockLayoutContext*) {
  const int spacing = spacingY;
  for (auto& row : rows) {
    row->height = row->tallestBaseline = row->tallestContent = row->fixedHeight = 0;
    row->tallestColumn = -1;
  }
  for (int k = 0; k < RowCount(); ++k) {
    ViewItemTableRow& row = *rows[static_cast<size_t>(k)];
    // Only baseline cells line up on the row's first baseline: other rows
    // spare reaching into every cell's first line.
    bool baselineRow = false;
    for (int j = 0; j < columnCount && !baselineRow; ++j)
      if (ViewItemTableCell* cell = row.CellAt(j)) baselineRow = cell->verticalAlignment == kVAlignBaseline;
    for (int j = 0; j < columnCount; ++j) {
      ViewItemTableCell* cell = row.CellAt(j);
      if (!cell) continue;
      if (baselineRow) row.tallestBaseline = std::max(row.tallestBaseline, cell->GetFirstBaseline());
      // A cell over several rows counts for the baseline but not for this row's height; the next
      // pass deals with it.
      if (cell->GetEffectiveRowSpan(k) != 1) continue;
      row.height = std::max(row.height, cell->height);
      if (cell->height - spacing > row.tallestContent) {
        row.tallestContent = cell->height - spacing;
        row.tallestColumn = j;
      }
      const TableSize& h = cell->specifiedHeight;
      if (h.type == 0) {
        // Row heights include the spacing, so a specified 40 with a spacing of 2 asks for 42.
        // Taller content still wins, as this only raises the height.
        row.height = std::max(row.height, h.value + spacing);
        row.fixedHeight = 1;
      }
    }
  }
  for (int k = 0; k < RowCount(); ++k) {
    ViewItemTableRow& row = *rows[static_cast<size_t>(k)];
    if (!row.hasRowSpan) continue;
    for (int j = 0; j < columnCount; ++j) {
      ViewItemTableCell* cell = row.CellAt(j);
      const int n = cell ? cell->GetEffectiveRowSpan(k) : 1;
      if (n <= 1) continue;
      int sum = 0;
      for (int r = k; r < k + n; ++r) sum += rows[static_cast<size_t>(r)]->height;
      const int excess = cell->height - sum;
      // What a spanning cell lacks goes to the last row it covers: a cell of 65 over rows of 20
      // and 30 makes the second 45. Later cells already see the taller row.
      if (excess > 0) rows[static_cast<size_t>(k + n - 1)]->height += excess;
    }
  }
  gridHeight = spacing;
  minimumContentHeight = spacing;
  for (auto& row : rows) {
    gridHeight += row->height;
    // Taken before spare height is shared out, so stretching to contentHeight doesn't raise this
    // minimum.
    minimumContentHeight += row->fixedHeight ? row->height : spacing + row->tallestContent;
  }
  if (gridHeight < contentHeight) DistributeRowHeight(false);
  // The first call closes the whole gap if some row isn't fixed, so fixed rows grow only when
  // there is no other kind.
  if (gridHeight < contentHeight) DistributeRowHeight(true);
  SetCellsHeight();
}

// Shares the missing height in proportion to the rows' heights, the last eligible row taking what
// is left. With spacing 2, rows of 20 and 30 and a contentHeight of 104, the gap is 52: the first
// gains 20, the last 32, and 2 + 40 + 62 is 104.
void ViewItemTable::DistributeRowHeight(bool includeFixed) {
  std::vector<ViewItemTableRow*> eligible;
  long long sum = spacingY;
  for (auto& row : rows)
    if (includeFixed || !row->fixedHeight) {
      eligible.push_back(row.get());
      sum += row->height;
    }
  if (eligible.empty()) return;
  // Rows without height and no spacing would make the sum 0; the divisor is kept at 1 or more.
  const long long d = std::max<long long>(1, sum);
  const int difference = contentHeight - gridHeight;
  int given = 0;
  for (size_t i = 0; i + 1 < eligible.size(); ++i) {
    const int add = static_cast<int>(eligible[i]->height * static_cast<long long>(difference) / d);
    eligible[i]->height += add;
    given += add;
  }
  eligible.back()->height += difference - given;
  gridHeight = spacingY;
  for (auto& row : rows) gridHeight += row->height;
}

// Must follow the last change to the row heights, since each cell is fitted to the height its row
// has now.
void ViewItemTable::SetCellsHeight() {
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (cell) cell->ClampToRowHeight(row->height);
}
