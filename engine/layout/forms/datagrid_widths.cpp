/*
 * Computes the column widths of a data grid in whole pixels. ComputeDatagridWidths first settles
 * the cases that percent and fixed widths don't touch: the two measuring modes, and room too small
 * for the minimums. Otherwise it gathers the template widths, gives the columns a first width and
 * lets the percents redistribute that total. The steps hand their results on in the columns
 * themselves, so order matters: percents are collected before they are applied, and widths are set
 * before they are shared out.
 */
#include "engine/layout/forms/datagrid_widths.h"

#include <algorithm>

namespace {

int ColumnSpacing(const std::vector<DatagridColumnSizes>& c) {
  return c.empty() ? 0 : kDatagridColumnSpace * (static_cast<int>(c.size()) - 1);
}

template <class Get>
int SumWithSpacing(const std::vector<DatagridColumnSizes>& c, Get get) {
  int sum = ColumnSpacing(c);
  for (const DatagridColumnSizes& col : c) sum += get(col);
  return sum;
}

int SumWidths(const std::vector<DatagridColumnSizes>& c) {
  return SumWithSpacing(c, [](const DatagridColumnSizes& col) { return col.width; });
}

bool HasFixed(const DatagridColumnSizes& c) { return c.fixed >= 0; }

// Gives fixed columns their fixed width, or their minimum if larger, and the others their minimum.
// When that overshoots the target, or falls short with no free column to take the slack, the fixed
// columns are shared out instead.
void FitToWidth(std::vector<DatagridColumnSizes>& columns, int target) {
  bool anyFree = false;
  int total = ColumnSpacing(columns);
  for (DatagridColumnSizes& c : columns) {
    c.width = c.minimum;
    total += c.fixed > c.minimum ? c.fixed : c.minimum;
    if (!HasFixed(c)) anyFree = true;
  }
  if (total != target && (total > target || !anyFree)) {
    ShareBetweenMinAndMax(columns, true, target);
    return;
  }
  for (DatagridColumnSizes& c : columns)
    if (c.fixed > c.minimum) c.width = c.fixed;
}

// Adds the difference to the columns the test admits, the j-th of n getting
// d / (n - j), never going below its minimum; the difference is counted again
// after each column. Answers what is left.
template <class Admit>
int Spread(std::vector<DatagridColumnSizes>& columns, int total, Admit admit) {
  int n = 0;
  for (const DatagridColumnSizes& c : columns)
    if (admit(c)) ++n;
  int j = 0;
  for (DatagridColumnSizes& c : columns) {
    if (!admit(c)) continue;
    const int d = total - SumWidths(columns);
    if (d == 0) break;
    // Dividing by the columns still to come spreads the truncation: 10 over three columns goes out
    // as 3, 3 and 4.
    c.width = std::max(c.minimum, c.width + d / (n - j));
    ++j;
  }
  return total - SumWidths(columns);
}

}  // namespace

void CollectDatagridPercents(std::vector<DatagridColumnSizes>& columns) {
  int sum = 0;
  for (DatagridColumnSizes& c : columns) {
    bool fixedCleared = false;
    // A percent, or a second fixed width that differs, rules out a fixed width for the rest of the
    // list: 50, 60, 50 ends as none.
    for (const DatagridColumnSizes::CssWidth& w : c.cssWidths) {
      if (w.percent) {
        c.percent = std::max(c.percent, w.value);
        c.fixed = -1;
        fixedCleared = true;
      } else if (!fixedCleared) {
        if (c.fixed < 0) {
          c.fixed = w.value;
        } else if (c.fixed != w.value) {
          c.fixed = -1;
          fixedCleared = true;
        }
      }
    }
    if (c.percent > 0) sum += c.percent;
  }
  if (sum <= 100) return;
  int last = -1;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i)
    if (columns[static_cast<size_t>(i)].percent > 0) last = i;
  int others = 0;
  for (int i = 0; i < last; ++i) {
    DatagridColumnSizes& c = columns[static_cast<size_t>(i)];
    if (c.percent <= 0) continue;
    // Truncated shares can't pass 100 together, so the last percent column takes the remainder: 80
    // and 60 become 57 and 43.
    c.percent = static_cast<int>(100.0 / sum * c.percent);
    others += c.percent;
  }
  columns[static_cast<size_t>(last)].percent = 100 - others;
}

// Widths must be set beforehand, since their sum d is the base of the share. With minimums 20 and
// 30, maximums 100 and 200 and target 196, s is 302 and d is 52: the first column gets 20 + 144 *
// 80 / 250 = 66, the last 196 - 68 = 128.
void ShareBetweenMinAndMax(std::vector<DatagridColumnSizes>& columns, bool fixedGroup, int target) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i)
    if (HasFixed(columns[static_cast<size_t>(i)]) == fixedGroup) last = i;
  if (last < 0) return;
  const int s = SumWithSpacing(columns, [](const DatagridColumnSizes& c) { return c.maximum; });
  const int d = SumWidths(columns);
  for (int i = 0; i < last; ++i) {
    DatagridColumnSizes& c = columns[static_cast<size_t>(i)];
    if (HasFixed(c) != fixedGroup) continue;
    c.width =
        c.minimum + static_cast<int>(static_cast<double>(target - d) * (c.maximum - c.minimum) / std::max(1, s - d));
  }
  int others = 0;
  const int count = static_cast<int>(columns.size());
  for (int i = 0; i < count; ++i)
    if (i != last) others += columns[static_cast<size_t>(i)].width + (i == count - 1 ? 0 : kDatagridColumnSpace);
  columns[static_cast<size_t>(last)].width = target - others;
}

// A percent counts against the current sum, spacing included: 25 of 202 gives 50. Columns without
// a percent absorb the difference first; the percent columns change only if some remains.
void ApplyDatagridPercents(std::vector<DatagridColumnSizes>& columns) {
  const int total = SumWidths(columns);
  for (DatagridColumnSizes& c : columns)
    if (c.percent >= 0) c.width = std::max(c.minimum, static_cast<int>(c.percent * total * 0.01));
  if (SumWidths(columns) == total) return;
  int left = Spread(columns, total, [](const DatagridColumnSizes& c) { return c.percent < 0; });
  if (left != 0) left = Spread(columns, total, [](const DatagridColumnSizes&) { return true; });
  // Anything left here is negative, from columns held at their minimum; each column in turn gives
  // up what it can.
  for (DatagridColumnSizes& c : columns) {
    if (left == 0) break;
    c.width = std::max(c.minimum, c.width + left);
    left = total - SumWidths(columns);
  }
}

int ComputeDatagridWidths(std::vector<DatagridColumnSizes>& columns, int mode, int innerWidth, int widthType) {
  const int lines = 2 * kDatagridLine;
  const int sumMin = SumWithSpacing(columns, [](const DatagridColumnSizes& c) { return c.minimum; });
  const int sumMax = SumWithSpacing(columns, [](const DatagridColumnSizes& c) { return c.maximum; });
  if (mode == 0 || mode == 1) {
    int grid = (mode == 0 ? sumMin : sumMax) + lines;
    // Only the reported grid width grows; the columns keep their measured widths.
    if (grid < innerWidth && widthType == 0) grid = innerWidth;
    for (DatagridColumnSizes& c : columns) c.width = mode == 0 ? c.minimum : c.maximum;
    return grid;
  }
  if (sumMin + lines >= innerWidth) {
    for (DatagridColumnSizes& c : columns) c.width = c.minimum;
    return sumMin + lines;
  }
  if (sumMax + lines > innerWidth) {
    CollectDatagridPercents(columns);
    FitToWidth(columns, innerWidth - kDatagridLine);
    if (SumWidths(columns) < sumMax) ShareBetweenMinAndMax(columns, false, innerWidth - lines);
  } else {
    for (DatagridColumnSizes& c : columns) c.width = c.maximum;
    int maxima = 0;
    for (const DatagridColumnSizes& c : columns) maxima += c.maximum;
    if (widthType != -1 && !columns.empty() && maxima > 0) {
      const int extra = innerWidth - (sumMax + lines);
      int given = 0;
      for (size_t i = 0; i + 1 < columns.size(); ++i) {
        // The 64-bit product keeps large widths from overflowing. The last column takes the
        // truncated pixels: 194 extra over maximums 100 and 200 goes out as 64 and 130.
        const int share = static_cast<int>(static_cast<long long>(extra) * columns[i].maximum / maxima);
        columns[i].width += share;
        given += share;
      }
      columns.back().width += extra - given;
    }
    CollectDatagridPercents(columns);
  }
  ApplyDatagridPercents(columns);
  return SumWidths(columns) + lines;
}
