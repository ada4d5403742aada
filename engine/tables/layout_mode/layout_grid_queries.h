// What the grid of a layout table says about its rows and columns: empty,
// free and spacer cells, the autostretch column (the first whose first
// WIDTH going down is "100%"), and the spacer row and spacer column that
// carry widths and heights no other cell can carry.
#pragma once

#include "platform/base/strings/cstring.h"

struct TableGridCell;
struct TableGridModel;

class LayoutGridQueries {
 public:
  explicit LayoutGridQueries(const TableGridModel& grid);

  static bool IsEmptyCell(const TableGridCell& cell);
  static bool IsFlaggedCell(const TableGridCell& cell);
  static bool IsSpacerCell(const TableGridCell& cell);

  bool IsAutostretchColumn(unsigned column) const;
  // The first autostretch column from the left, or -1.
  int FindAutostretchColumn() const;
  bool IsSpacerRow(unsigned row) const;
  bool IsSpacerColumn(unsigned column) const;
  bool IsRowEmpty(unsigned row, bool allowFlagged) const;
  bool IsColumnEmpty(unsigned column, bool allowFlagged, bool allowSpacer) const;
  // A free cell, or a spacer cell of the spacer row.
  bool IsCellFree(const TableGridCell& cell) const;

 private:
  template <class Fn>
  bool AllCovering(bool byRow, unsigned index, const Fn& test) const;

  const TableGridModel& grid_;
  CString spacerRowHeight_;
};
