// ViewItemTableColumns: the columns of a table's grid and the passes that
// give them widths: each column's minimum and maximum from its cells, spanned
// cells spread over the columns they cover by weight, widths and percents
// that cells agree on, and the fitting of the columns into the width the
// table has.
#pragma once

#include <memory>
#include <vector>

class ViewItemTable;
struct BlockLayoutContext;

class ViewItemTableColumns {
 public:
  struct Column {
    int minimumWidth = 0;
    int maximumWidth = 0;
    int minimumWeight = 0;
    int singleMaximum = 0;
    int width = 0;
    int resizeMinimum = 0;
    int widestMinimum = 1;
    int widestRow = -1;
    int percent = -1;
    int fixedWidth = -1;
  };

  explicit ViewItemTableColumns(ViewItemTable* owner) : table(owner) {}

  // Makes or drops columns to the table's column count.
  void EnsureCount(int count);
  int Count() const { return static_cast<int>(columns.size()); }
  Column& At(int i) { return *columns[static_cast<size_t>(i)]; }
  const Column& At(int i) const { return *columns[static_cast<size_t>(i)]; }

  // Per column: empty by the lenient test in a table without cell widths.
  // Both width passes take it, worked out once.
  std::vector<bool> EmptyColumns();
  void ComputeMinimumWidths(BlockLayoutContext* ctx, const std::vector<bool>& emptyColumns);
  void ComputeMaximumWidths(BlockLayoutContext* ctx, const std::vector<bool>& emptyColumns);
  // With singleOnly only single-column percents count (spanned ones are
  // ignored); otherwise percents of spanned cells spread over their columns.
  void ComputeSpecifiedWidths(bool singleOnly);
  void FitToWidth(int target);
  // which: 1 fixed columns, 0 columns without a fixed width.
  void ShareBetweenMinAndMax(int target, int which);
  void SpreadExtra(int extra);
  void ApplyPercentWidths();
  int SumMinimums() const;
  int SumMaximums() const;
  int SumWidths() const;

  ViewItemTable* table;
  std::vector<std::unique_ptr<Column>> columns;

 private:
  void SetResizeMinimumFromCell(Column& c);
};

// The shares of one amount spread over a run of columns.
struct ColumnShares {
  // mode 0: by minimum weight; 1: by single-column maximum; 2: percent
  // columns first, the rest by minimum weight over the others.
  void Spread(const ViewItemTableColumns& columns, int mode, int amount, int first, int count);
  int Share(int i) const { return i < static_cast<int>(shares.size()) ? shares[static_cast<size_t>(i)] : -1; }
  std::vector<int> shares;
};
