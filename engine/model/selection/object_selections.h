// The kinds of object-selection data that selection iteration takes apart:
// table cells (the tables subsystem), numbered items (the editing view) and
// graphic objects (the layout). Their subsystems derive the real states from
// these.
#pragma once

#include <vector>

#include "engine/model/selection/selection_state.h"

// A selection of table cells: a grid of rows and columns, a cell existing
// where no span covers it.
class ViewItemTableState : public SelectionState {
 public:
  bool EnumeratesSubSelections() const override { return true; }
  bool IsCellGrid() const override { return true; }

  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  virtual bool CellExists(int row, int column) const = 0;
  virtual bool IsCellSelected(int row, int column) const = 0;
  // The run of a cell, or none.
  virtual Run* GetCellRun(int row, int column) const = 0;

  // ---- marks; the view shows what changes ----
  virtual void MarkCell(int row, int column, bool mark) = 0;
  virtual void UpdateAllCells(bool mark, bool redraw) = 0;
  // Lines inserted before the marks: count empty rows at the start of the
  // row list, or count empty cells at the start of every row.
  virtual void GrowRowsAtStart(int count) = 0;
  virtual void GrowColumnsAtStart(int count) = 0;
};

// True when the selected cells form one rectangular block: at least one cell
// is selected and every cell inside their bounds is.
bool TableCellBlockTest(const ViewItemTableState* cells);

// A selection of numbered items (list entries of the editing view).
class NumberedItemSelection : public SelectionState {
 public:
  bool EnumeratesSubSelections() const override { return true; }
  bool IsNumberedItems() const override { return true; }

  virtual int ItemCount() const = 0;
  virtual bool IsItemSelected(int index) const = 0;
  // The run of an item, or none.
  virtual Run* GetItemRun(int index) const = 0;
};

// A selection of graphic objects: one run or a list of runs.
class MultiObjectSelection : public SelectionState {
 public:
  bool IsMultiObject() const override { return true; }

  // The run when the selection is of one object, else none.
  virtual Run* GetSingleRun() const = 0;
  virtual void GetRuns(std::vector<Run*>& out) const = 0;
};
