/*
 * Turns a finished border drag into sizes using plain numbers, with no state and no access to a
 * table. AddCellWidthUnit folds the cells' units into one value, ChooseResizeCommit uses that
 * value to pick what is written, and the other functions work out the numbers for rows, columns or
 * the whole table. Results are whole numbers, so much of the percent code deals with rounding.
 */
#include "engine/tables/decorators/table_border_resize.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Halves round away from zero, so 150 of 400, which is 37.5, gives 38. A total of zero or less
// gives 0 instead of a division.
int RoundPercent(double part, double total) {
  return total > 0 ? static_cast<int>(std::lround(100.0 * part / total)) : 0;
}

}  // namespace

int AddCellWidthUnit(int units, bool percent) {
  if (units == kCellWidthsNone) return percent ? kCellWidthsPercent : kCellWidthsPixels;
  const int other = percent ? kCellWidthsPixels : kCellWidthsPercent;
  // The same unit again and an already mixed value both come back unchanged.
  return units == other ? kCellWidthsMixed : units;
}

ResizeChoice ChooseResizeCommit(int type, int tableUnit, int cellUnits, bool shift) {
  using C = ResizeCommit;
  using W = TableWidthChange;
  const bool percentCells = cellUnits == kCellWidthsPercent;
  switch (type) {
    case kDragRowBorder:
    case kDragBottomEdge: return {C::kRowHeight, W::kKeep};
    case kDragColumnBorder:
      // Percent columns with Shift widen the table with them.
      if ((tableUnit == kTableWidthPercent && cellUnits == kCellWidthsNone) || percentCells)
        return {C::kPercentColumns, shift ? W::kSet : W::kKeep};
      if (tableUnit == kTableWidthNone) return {C::kPixelColumns, W::kKeep};
      return {C::kPixelColumns, shift ? W::kSet : W::kKeep};
    // Shift has no say at the right edge; the units alone decide. Where the table has a WIDTH,
    // mixed cell units cause it to be removed.
    case kDragRightEdge:
      if (tableUnit == kTableWidthNone)
        return percentCells ? ResizeChoice{C::kTableWidthPercent, W::kKeep} : ResizeChoice{C::kPixelColumns, W::kKeep};
      if (tableUnit == kTableWidthPercent) {
        if (cellUnits == kCellWidthsMixed) return {C::kPixelColumns, W::kRemove};
        if (cellUnits == kCellWidthsPixels) return {C::kPixelColumns, W::kSet};
        return {C::kTableWidthPercent, W::kKeep};
      }
      if (percentCells) return {C::kTableWidthPixels, W::kKeep};
      if (cellUnits == kCellWidthsMixed) return {C::kPixelColumns, W::kRemove};
      return {C::kPixelColumns, W::kSet};
    default: return {};
  }
}

std::vector<int> PlanPixelColumns(const std::vector<int>& widths, const std::vector<int>& minimums, int column,
                                  int delta, bool shift) {
  std::vector<int> result = widths;
  // A negative column becomes a huge index, so the one check below rejects both ends.
  const auto c = static_cast<size_t>(column);
  if (c >= widths.size()) return result;
  auto minimumOf = [&](size_t i) { return i < minimums.size() ? minimums[i] : 0; };
  result[c] = std::max(minimumOf(c), widths[c] + delta);
  // The neighbour gets what is left of the pair: widths 120 and 80 with delta -200 and minimum 10
  // give 10 and 190. Where the neighbour itself is held at its minimum, the total grows.
  if (!shift && c + 1 < widths.size())
    result[c + 1] = std::max(minimumOf(c + 1), widths[c + 1] + widths[c] - result[c]);
  return result;
}

std::vector<int> PlanPercentColumns(const std::vector<int>& widths, const std::vector<int>& minimums, int column,
                                    int delta, bool shift) {
  const size_t count = widths.size();
  const auto c = static_cast<size_t>(column);
  if (count == 0 || c >= count) return {};
  const double total = std::accumulate(widths.begin(), widths.end(), 0.0) + (shift ? delta : 0);
  const int newWidth = std::max(c < minimums.size() ? minimums[c] : 0, widths[c] + delta);
  std::vector<int> percents(count);
  for (size_t i = 0; i < count; ++i) percents[i] = RoundPercent(widths[i], total);
  if (shift) percents[c] = RoundPercent(newWidth, total);
  const int sum = std::accumulate(percents.begin(), percents.end(), 0);
  // With Shift the total uses the full delta while the dragged column is held at its minimum, so
  // shares can pass 100 and are scaled back. Widths 120 and 80 with minimum 5 and delta -150 at
  // column 0 give 10 and 160, then 6 and 94.
  if ((sum != 100 || shift) && sum > 0)
    for (int& p : percents) p = RoundPercent(p, sum);
  if (!shift) {
    const int dragged = RoundPercent(newWidth, total);
    if (c + 1 < count) percents[c + 1] = std::max(0, percents[c + 1] + percents[c] - dragged);
    percents[c] = dragged;
  }
  // Rounding leaves the odd point or two: the dragged column takes it, and
  // never goes below nothing.
  const int rest = 100 - std::accumulate(percents.begin(), percents.end(), 0);
  percents[c] += rest;
  if (percents[c] < 0) {
    // Only when the next column could not give way: take it from the others.
    int owed = -percents[c];
    percents[c] = 0;
    // The shares add up to 100 with the negative one counted in, so the others hold enough to pay
    // it off.
    for (size_t i = 0; i < count && owed > 0; ++i) {
      const int taken = std::min(owed, percents[i]);
      percents[i] -= taken;
      owed -= taken;
    }
  }
  return percents;
}

// A band above the row's top counts as height 0, so the result is at least 2.
int RowHeightAttribute(int bandTop, int rowTop) { return std::max(0, bandTop - rowTop) + 2; }

int TableWidthPercent(int currentWidth, int delta, int containerWidth, bool insideCellOrLayer) {
  // A width dragged below zero stops at 0, and a container without width also gives 0.
  const int p = RoundPercent(std::max(0, currentWidth + delta), containerWidth);
  return p > 100 && insideCellOrLayer ? 100 : p;
}
