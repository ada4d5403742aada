// What the table commands read from the marked cells of a table selection:
// the bounds of the marks, the cell next to which lines are inserted, and
// the plan of a merge of the marked block into its top-left cell.
#pragma once

struct Run;
class ViewItemTableState;

struct CellMarkBounds {
  int top = 0;
  int left = 0;
  int bottom = -1;
  int right = -1;
};

int CountMarkedCells(const ViewItemTableState& cells);
// False when no cell is marked.
bool GetCellMarkBounds(const ViewItemTableState& cells, CellMarkBounds* bounds);
// False when the run is no cell of the grid.
bool LocateCellRun(const ViewItemTableState& cells, const Run* run, int* row, int* column);
// The marked cell on the first (before) or last marked row (rows) or column
// (columns) nearest the top left of the marks; none without marks.
Run* GetInsertionCell(const ViewItemTableState& cells, bool rows, bool before);

// How many times the top-left marked cell grows across, then down, to cover
// the marked block: false when fewer than two cells are marked, the marks
// are no rectangle, or a marked cell reaches beyond it.
bool PlanCellMerge(const ViewItemTableState& cells, int* colSpanIncreases, int* rowSpanIncreases);

// The table library's own merge test and extent for the selection states it
// keeps: 1 or 0 for those, -1 for a state it does not know. Installed, it
// answers before the plan above.
class ITableCellMergePlanner {
 public:
  virtual ~ITableCellMergePlanner() = default;
  virtual int Plan(const ViewItemTableState& cells, int* colSpanIncreases, int* rowSpanIncreases) = 0;
};
void SetTableCellMergePlanner(ITableCellMergePlanner* planner);
