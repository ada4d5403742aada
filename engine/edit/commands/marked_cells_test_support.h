// A table selection for the tests of the selection commands: a grid of cell
// runs, row by row, with marks, attached to the TABLE run as the view would.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/object_selections.h"

class MarkedCells : public ViewItemTableState {
 public:
  // Without marks given every cell is marked; a null run is a place that a
  // span covers.
  explicit MarkedCells(std::vector<std::vector<::Run*>> grid, std::vector<bool> marked = {})
      : grid_(std::move(grid)), marked_(std::move(marked)) {
    if (marked_.empty()) marked_.assign(grid_.size() * (grid_.empty() ? 0 : grid_[0].size()), true);
  }
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  // Some cell is marked; a table selected whole has none.
  bool HasSeveralParts() const override {
    for (bool mark : marked_)
      if (mark) return true;
    return false;
  }
  int RowCount() const override { return static_cast<int>(grid_.size()); }
  int ColumnCount() const override { return grid_.empty() ? 0 : static_cast<int>(grid_[0].size()); }
  bool CellExists(int row, int column) const override { return grid_[row][column] != nullptr; }
  bool IsCellSelected(int row, int column) const override { return marked_[Index(row, column)]; }
  ::Run* GetCellRun(int row, int column) const override { return grid_[row][column]; }
  int GetRange(RunRange* out) const override {
    out->SetRunSpan(grid_[0][0], grid_.back().back());
    return 1;
  }
  void MarkCell(int row, int column, bool mark) override { marked_[Index(row, column)] = mark; }
  void UpdateAllCells(bool mark, bool) override { marked_.assign(marked_.size(), mark); }
  void GrowRowsAtStart(int count) override { grownRows += count; }
  void GrowColumnsAtStart(int count) override { grownColumns += count; }

  int grownRows = 0;
  int grownColumns = 0;

 private:
  size_t Index(int row, int column) const { return static_cast<size_t>(row * ColumnCount() + column); }
  std::vector<std::vector<::Run*>> grid_;
  std::vector<bool> marked_;
};

class CellSelectionData : public SelectionRunData {
 public:
  explicit CellSelectionData(SelectionState* state) : state_(state) {}
  ~CellSelectionData() override { delete state_; }
  SelectionState* GetActiveState() const override { return state_; }
  SelectionState* GetStoredState() const override { return state_; }

 private:
  SelectionState* state_;
};
