/*
 * Measures a table's cells and turns the results into column widths. Single-column cells set a
 * column's figures directly, while ColumnShares splits what a spanned cell needs over the columns
 * it covers. The Column records are the shared state, so order matters: EnsureCount first, then
 * minimums, then maximums, which spans raise to at least the minimums, and then spanned percents,
 * which are weighed by single-cell maximums. The fitting methods set width from these fields.
 */
#include "engine/tables/items/table_columns.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/lines/block_layout_context.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "foundation/drawing/dc32.h"

namespace {

struct SpannedCell {
  ViewItemTableCell* cell;
  int column;
  int span;
};

// Cells that start in a column, with their effective spans.
template <typename Fn>
void ForCellsInColumn(ViewItemTable* table, int column, Fn fn) {
  for (int k = 0; k < table->RowCount(); ++k)
    if (ViewItemTableCell* cell = table->GetCell(k, column)) fn(cell, k, cell->GetEffectiveColumnSpan(column));
}

// Every cell where it starts, row by row: cells lie row by row in memory, so
// the passes over a large table read each row's cells together.
template <typename Fn>
void ForCellsByRow(ViewItemTable* table, Fn fn) {
  for (int k = 0; k < table->RowCount(); ++k) {
    const ViewItemTableRow* row = table->GetRow(k);
    for (int j = 0; j < table->columnCount; ++j)
      if (ViewItemTableCell* cell = row->CellAt(j)) fn(cell, k, j, cell->GetEffectiveColumnSpan(j));
  }
}

// A column nothing widens is a space wide, in the table's own font.
int ColumnSpaceWidth(ViewItemTable* table, BlockLayoutContext* ctx) {
  if (!ctx || !ctx->dc) return 4;
  return MeasureSpaceAt(ctx, RunPos{table->run, kOffsetInsideStart});
}

// Type -1 means no size is given, and a given 0 is treated the same.
bool TableHasCellWidths(ViewItemTable* table) {
  for (auto& row : table->rows)
    for (auto& cell : row->cells) {
      if (!cell) continue;
      if (cell->specifiedWidth.type != -1 && cell->specifiedWidth.value != 0) return true;
    }
  return false;
}

}  // namespace

// Surviving columns keep their values, and shrinking drops them from the right. Each Column is
// allocated by itself, so references to it outlive growth of the vector.
void ViewItemTableColumns::EnsureCount(int count) {
  while (Count() < count) columns.push_back(std::make_unique<Column>());
  if (Count() > count) columns.resize(static_cast<size_t>(count));
}

int ViewItemTableColumns::SumMinimums() const {
  int sum = 0;
  for (auto& c : columns) sum += c->minimumWidth;
  return sum;
}

int ViewItemTableColumns::SumMaximums() const {
  int sum = 0;
  for (auto& c : columns) sum += c->maximumWidth;
  return sum;
}

int ViewItemTableColumns::SumWidths() const {
  int sum = 0;
  for (auto& c : columns) sum += c->width;
  return sum;
}

// A width on one cell turns the test off for the whole table. Otherwise a column counts as empty
// until a non-blank cell is found starting in it, so one where no cell starts stays empty.
std::vector<bool> ViewItemTableColumns::EmptyColumns() {
  std::vector<bool> empty(static_cast<size_t>(Count()), false);
  if (TableHasCellWidths(table)) return empty;
  std::fill(empty.begin(), empty.end(), true);
  ForCellsByRow(table, [&](ViewItemTableCell* cell, int, int j, int) {
    if (!cell->blankOrEmpty) empty[static_cast<size_t>(j)] = false;
  });
  return empty;
}

// Uses table-wide values alone. With padding 1, cell border 1 and spacing 3: 10 - 2 = 8, less 2
// for the border is 6, plus 3, plus 1 to make odd spacing even, is 10.
void ViewItemTableColumns::SetResizeMinimumFromCell(Column& c) {
  int value = std::max(2, 10 - 2 * table->paddingX);
  if (table->cellBorderX == 1) value = std::max(1, value - 2);
  c.resizeMinimum = value + table->spacingX + (table->spacingX & 1);
}

// minimumWidth holds measured content, while minimumWeight also counts fixed widths and decides
// how spans are split. Spanned cells wait until the single-column ones have set those weights.
void ViewItemTableColumns::ComputeMinimumWidths(BlockLayoutContext* ctx, const std::vector<bool>& empty) {
  for (auto& c : columns) {
    c->minimumWidth = c->minimumWeight = c->widestMinimum = 0;
    c->widestRow = -1;
  }
  std::vector<SpannedCell> spanned;
  ForCellsByRow(table, [&](ViewItemTableCell* cell, int k, int j, int span) {
    cell->GetMinimumWidth(ctx, empty[static_cast<size_t>(j)]);
    if (span > 1) {
      spanned.push_back({cell, j, span});
      return;
    }
    Column& c = At(j);
    const int m = cell->minimumWidth;
    const int f = cell->GetFixedWidth();
    c.minimumWidth = std::max(c.minimumWidth, m);
    c.minimumWeight = std::max({c.minimumWeight, m, f});
    if (m > c.widestMinimum) {
      c.widestMinimum = m;
      c.widestRow = k;
    }
    SetResizeMinimumFromCell(c);
  });
  // Each spanned cell spreads over the columns as the earlier ones left
  // them: column by column, top to bottom.
  std::stable_sort(spanned.begin(), spanned.end(),
                   [](const SpannedCell& a, const SpannedCell& b) { return a.column < b.column; });
  const int insets = table->DefaultLeftInset() + table->DefaultRightInset();
  for (auto& c : columns) {
    if (c->minimumWidth != 0) continue;
    c->minimumWidth = 1;
    c->minimumWeight = std::max(c->minimumWeight, 1);
    c->widestMinimum = std::max(c->widestMinimum, 1);
    c->resizeMinimum = c->widestMinimum - insets;
  }
  if (spanned.empty()) return;
  // Mode 2 below needs percents. Spanned ones are left out, since spreading them takes
  // singleMaximum, which the maximum pass sets.
  ComputeSpecifiedWidths(true);
  const int spacing = table->spacingX;
  for (const SpannedCell& s : spanned) {
    // Spacing inside the span already carries part of the cell. A minimum of 100 over 3 columns
    // with spacing 2 leaves 96, or 32 each at equal weights; adding the spacing back to all but
    // the last gives 34, 34 and 32, again 100.
    const int amount = std::max(0, s.cell->minimumWidth - (s.span - 1) * spacing);
    ColumnShares shares;
    shares.Spread(*this, 2, amount, s.column, s.span);
    for (int i = 0; i < s.span; ++i) {
      Column& c = At(s.column + i);
      int share = shares.Share(i);
      if (share >= 0 && i < s.span - 1) share += spacing;
      c.minimumWidth = std::max(c.minimumWidth, share);
      c.resizeMinimum = c.widestMinimum - insets;
    }
  }
}

void ViewItemTableColumns::ComputeMaximumWidths(BlockLayoutContext* ctx, const std::vector<bool>& empty) {
  for (auto& c : columns) c->maximumWidth = c->singleMaximum = 0;
  std::vector<SpannedCell> spanned;
  ForCellsByRow(table, [&](ViewItemTableCell* cell, int, int j, int span) {
    cell->GetMaximumWidth(ctx, empty[static_cast<size_t>(j)]);
    if (span > 1) {
      spanned.push_back({cell, j, span});
      return;
    }
    Column& c = At(j);
    c.maximumWidth = std::max(c.maximumWidth, cell->maximumWidth);
    c.singleMaximum = c.maximumWidth;
  });
  const int space = ColumnSpaceWidth(table, ctx);
  for (auto& c : columns)
    if (c->maximumWidth == 0) c->maximumWidth = c->singleMaximum = space;
  if (spanned.empty()) return;
  // Shares go by the single-cell maximums, which spreading leaves alone, and
  // only ever widen: the cells' order does not matter.
  const int spacing = table->spacingX;
  for (const SpannedCell& s : spanned) {
    // A maximum of 210 over 2 columns with spacing 2 leaves 208, which single maximums of 60 and
    // 20 split into 156 and 52.
    const int amount = std::max(0, s.cell->maximumWidth - (s.span - 1) * spacing);
    ColumnShares shares;
    shares.Spread(*this, 1, amount, s.column, s.span);
    for (int i = 0; i < s.span; ++i)
      At(s.column + i).maximumWidth = std::max(At(s.column + i).maximumWidth, shares.Share(i));
  }
  // Keeps maximum less minimum from going negative, as ShareBetweenMinAndMax takes it for the room
  // to grow.
  for (auto& c : columns) c->maximumWidth = std::max(c->maximumWidth, c->minimumWidth);
}

// A column's percent is the largest its cells ask for; -1 means none. With singleOnly false, spans
// are weighed by singleMaximum, so ComputeMaximumWidths must have run.
void ViewItemTableColumns::ComputeSpecifiedWidths(bool singleOnly) {
  for (auto& c : columns) {
    c->percent = -1;
    c->fixedWidth = -1;
  }
  for (int j = 0; j < Count(); ++j) {
    int candidate = -1;
    bool conflict = false;
    ForCellsInColumn(table, j, [&](ViewItemTableCell* cell, int, int span) {
      const TableSize& size = cell->specifiedWidth;
      if (size.type == 0) {
        if (candidate == -1)
          candidate = size.value;
        else if (size.value != candidate)
          conflict = true;
      } else if (size.type == 1) {
        conflict = true;
        if (!singleOnly) {
          ColumnShares shares;
          shares.Spread(*this, 1, size.value, j, span);
          for (int i = 0; i < span; ++i) {
            Column& c = At(j + i);
            c.percent = std::max(c.percent, shares.Share(i));
            c.fixedWidth = -1;
          }
        } else if (span == 1) {
          At(j).percent = std::max(At(j).percent, size.value);
          At(j).fixedWidth = -1;
        }
      }
    });
    // Cells of 50 and 50 give 50; 50 and 60, or 50 and a percent, give -1.
    At(j).fixedWidth = candidate != -1 && !conflict ? candidate : -1;
  }
  int sum = 0;
  int last = -1;
  for (int j = 0; j < Count(); ++j)
    if (At(j).percent > 0) {
      sum += At(j).percent;
      last = j;
    }
  // Larger totals are scaled to 100, with the last column taking what truncation loses: 80 and 60
  // become 57 and 43.
  if (sum <= 100) return;
  int others = 0;
  for (int j = 0; j < last; ++j) {
    Column& c = At(j);
    if (c.percent <= 0) continue;
    c.percent = static_cast<int>(std::trunc(100.0 / sum * c.percent));
    others += c.percent;
  }
  At(last).percent = 100 - others;
}

// Fixed widths are granted when the needs meet the target, or fall short of it while some column
// is not fixed. With insets of 4, a fixed 100 and a plain minimum of 50 need 154, so a target of
// 300 gives 104 and 50 and leaves the rest unassigned. In other cases the fixed columns are made
// to absorb the difference.
void ViewItemTableColumns::FitToWidth(int target) {
  const int insets = table->DefaultLeftInset() + table->DefaultRightInset();
  int sum = 0;
  bool allFixed = true;
  std::vector<int> fixedFull(static_cast<size_t>(Count()), -1);
  for (int j = 0; j < Count(); ++j) {
    Column& c = At(j);
    if (c.fixedWidth >= 0)
      fixedFull[static_cast<size_t>(j)] = c.fixedWidth + insets;
    else
      allFixed = false;
    c.width = c.minimumWidth;
    sum += std::max(c.minimumWidth, fixedFull[static_cast<size_t>(j)]);
  }
  if (sum != target && (sum >= target || allFixed)) {
    ShareBetweenMinAndMax(target, 1);
    return;
  }
  for (int j = 0; j < Count(); ++j)
    if (fixedFull[static_cast<size_t>(j)] > At(j).minimumWidth) At(j).width = fixedFull[static_cast<size_t>(j)];
}

// Expects width to equal minimumWidth on entry for the eligible columns. With minimums of 50,
// maximums of 150 and 100 and a target of 160, the slack is 150 and 60 is missing: the first gets
// 50 + 100 * 60 / 150 = 90 and the last takes the remaining 70, so the total is exact.
void ViewItemTableColumns::ShareBetweenMinAndMax(int target, int which) {
  auto eligible = [&](const Column& c) { return which == 1 ? c.fixedWidth >= 0 : c.fixedWidth < 0; };
  int last = -1;
  long long slack = 0;
  for (int j = 0; j < Count(); ++j)
    if (eligible(At(j))) {
      last = j;
      slack += At(j).maximumWidth - At(j).width;
    }
  if (last < 0) return;
  const int t = SumWidths();
  const double d = slack < 1 ? 1.0 : static_cast<double>(slack);
  for (int j = 0; j < last; ++j) {
    Column& c = At(j);
    if (!eligible(c)) continue;
    c.width = c.minimumWidth + static_cast<int>(std::trunc((c.maximumWidth - c.minimumWidth) * (target - t) / d));
  }
  int others = 0;
  for (int j = 0; j < Count(); ++j)
    if (j != last) others += At(j).width;
  At(last).width = target - others;
}

// Raises maximumWidth, not width, in proportion to the maximums, and passes over columns where a
// fixed-width cell starts unless no others can share. Division rounds down and the last column
// takes the rest: 10 over three maximums of 30 adds 3, 3 and 4.
void ViewItemTableColumns::SpreadExtra(int extra) {
  std::vector<int> open;
  open.reserve(static_cast<size_t>(Count()));
  long long sum = 0;
  std::vector<bool> fixedColumn(static_cast<size_t>(Count()), false);
  ForCellsByRow(table, [&](ViewItemTableCell* cell, int, int j, int) {
    if (cell->GetFixedWidth() > 0) fixedColumn[static_cast<size_t>(j)] = true;
  });
  for (int j = 0; j < Count(); ++j) {
    if (!fixedColumn[static_cast<size_t>(j)]) {
      open.push_back(j);
      sum += At(j).maximumWidth;
    }
  }
  if (open.empty() || sum == 0) {
    open.clear();
    sum = 0;
    for (int j = 0; j < Count(); ++j) {
      open.push_back(j);
      sum += At(j).maximumWidth;
    }
  }
  if (open.empty()) return;
  int given = 0;
  for (size_t i = 0; i + 1 < open.size() && sum > 0; ++i) {
    const int add = static_cast<int>(static_cast<long long>(extra) * At(open[i]).maximumWidth / sum);
    At(open[i]).maximumWidth += add;
    given += add;
  }
  At(open.back()).maximumWidth += extra - given;
}

// Aims to keep the total g. With three columns of 100 and the first at 50 percent, it grows to 150
// and the other two shrink to 75 each.
void ViewItemTableColumns::ApplyPercentWidths() {
  const int g = SumWidths();
  std::vector<int> listed;
  listed.reserve(static_cast<size_t>(Count()));
  for (int j = 0; j < Count(); ++j) {
    Column& c = At(j);
    if (c.percent < 0) {
      listed.push_back(j);
      continue;
    }
    c.width = std::max(c.minimumWidth, static_cast<int>(std::trunc(c.percent * g * 0.01)));
  }
  auto evenOut = [&](const std::vector<int>& which) {
    for (size_t i = 0; i < which.size(); ++i) {
      const int diff = g - SumWidths();
      if (diff == 0) return;
      Column& c = At(which[i]);
      // The difference is taken anew each time, so what a column held at its minimum cannot give
      // passes to the ones after it.
      c.width = std::max(c.minimumWidth, c.width + diff / static_cast<int>(which.size() - i));
    }
  };
  if (SumWidths() != g) evenOut(listed);
  std::vector<int> all(static_cast<size_t>(Count()));
  for (int j = 0; j < Count(); ++j) all[static_cast<size_t>(j)] = j;
  if (SumWidths() != g) evenOut(all);
  // Later columns may have hit their minimum in the even pass, leaving a difference that earlier
  // ones can still take.
  for (int j = 0; j < Count() && SumWidths() != g; ++j) {
    Column& c = At(j);
    c.width = std::max(c.minimumWidth, c.width + (g - SumWidths()));
  }
}

// Writes one share per column, counted from first, and changes no column. A count of zero or less
// leaves the list empty, and Share then answers -1.
void ColumnShares::Spread(const ViewItemTableColumns& cols, int mode, int amount, int first, int count) {
  shares.assign(static_cast<size_t>(std::max(count, 0)), 0);
  if (count <= 0) return;
  auto column = [&](int i) -> const ViewItemTableColumns::Column& { return cols.At(first + i); };
  auto hasPercent = [&](int i) { return mode == 2 && column(i).percent >= 0; };
  auto weight = [&](int i) {
    switch (mode) {
      case 0: return column(i).minimumWeight;
      case 1: return column(i).singleMaximum;
      default: return hasPercent(i) ? 0 : column(i).minimumWeight;
    }
  };
  // Spreads c over the columns `which` accepts by weight; with remainder the
  // last of them takes what rounding leaves.
  auto spreadBy = [&](int c, auto which, bool remainder) {
    long long weightSum = 0;
    int n = 0;
    int lastIndex = -1;
    for (int i = 0; i < count; ++i)
      if (which(i)) {
        weightSum += weight(i);
        ++n;
        lastIndex = i;
      }
    if (n == 0) return;
    int running = 0;
    for (int i = 0; i < count; ++i) {
      if (!which(i)) continue;
      // Rounds to nearest but caps at what is left: 11 over three equal weights gives 4, 4 and 3.
      // If the weights sum to zero the split is even, which also avoids dividing by zero.
      int share = weightSum > 0 ? static_cast<int>((static_cast<long long>(c) * weight(i) + weightSum / 2) / weightSum)
                                : (c + n / 2) / n;
      share = std::min(share, c - running);
      if (remainder && i == lastIndex) share = c - running;
      shares[static_cast<size_t>(i)] = share;
      running += share;
    }
  };
  int percentTotal = 0;
  for (int i = 0; i < count; ++i)
    if (hasPercent(i)) percentTotal += column(i).percent;
  if (mode != 2 || percentTotal <= 0) {
    spreadBy(
        amount, [](int) { return true; }, false);
    return;
  }
  int running = 0;
  bool plainBefore = false;
  for (int i = 0; i < count; ++i) {
    if (!hasPercent(i)) {
      plainBefore = true;
      continue;
    }
    const int p = column(i).percent;
    // Percents above 100 in total are scaled against each other. For 200 over a 25 percent column
    // and plain ones weighing 10 and 30, the first gets 50 and the remaining 150 splits into 38
    // and 112.
    int share = percentTotal <= 100 ? static_cast<int>(std::floor(p * 0.01 * amount))
                                    : static_cast<int>(std::floor(static_cast<double>(p) / percentTotal * amount));
    // With no plain column to take the rest, the last percent column does.
    if (i == count - 1 && !plainBefore) share = amount - running;
    share = std::min(share, amount - running);
    shares[static_cast<size_t>(i)] = share;
    running += share;
  }
  spreadBy(
      amount - running, [&](int i) { return !hasPercent(i); }, true);
}
