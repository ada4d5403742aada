// The editing view's selection of table cells: an anchor cell and an end
// cell of one table's grid, with a leading word for its users.
#pragma once

class TableState;

// A cell of a table's grid of rows and cells; the empty position has no
// grid and both indices -1.
struct TableCellPos {
  TableState* grid = nullptr;
  int row = -1;
  int column = -1;
  bool operator==(const TableCellPos&) const = default;
};

struct TableCellSelection {
  // Zeroed: no user has set it yet.
  int leading = 0;
  TableCellPos anchor;
  TableCellPos end;
  bool operator==(const TableCellSelection&) const = default;
};
