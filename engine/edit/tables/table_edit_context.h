// Table edit contexts: one grid operation on the table around the selection
// (or a given table), run inside the document's edit bracket so that it is
// one undoable step. The context builds the table's grid, finds the current
// cell, performs the operation and places the caret.
#pragma once

#include "engine/edit/contexts/edit_context.h"
#include "engine/edit/tables/table_grid_model.h"

enum class TableEditKind {
  kInsertRows,
  kInsertColumns,
  kDeleteRow,
  kDeleteColumn,
  kMergeDown,
  kMergeAcross,
  kSplitUp,
  kSplitAcross,
  kTrimRows,
  kTrimColumns,
  kExtendRows,
  kExtendColumns,
};

// The innermost TABLE element around the position, or null.
Run* EnclosingTable(const RunPos& pos);

class TableEditContext : public BaseEditContext {
 public:
  // Locating form: the table and cell around the range's start.
  TableEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range);
  // Table form: the given table, for the contexts that set a row or column
  // count.
  TableEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, Run* table, unsigned count);

  const TableGridModel& Grid() const { return grid_; }

 protected:
  // The caret at the start of the content of the nearest cell to the grid
  // position, or just after the table when there is none.
  void CaretAtCell(unsigned column, unsigned row);
  void SelectTable();
  // Frees the table, the caret where it stood.
  void RemoveTable();
  // An edit that may remove the whole table: the runs on either side of it
  // join up when it goes (blank text merges, white space moves into the
  // block before), so the edit's snapshot takes them in too.
  void AffectNeighboursOfTable();

  TableGridModel grid_;
  Run* table_ = nullptr;
  TableGridCell* cell_ = nullptr;
  TableGridRow* row_ = nullptr;
  unsigned column_ = 0;
  unsigned rowIndex_ = 0;
  unsigned count_ = 0;
};

class InsertTableRowContext final : public TableEditContext {
 public:
  InsertTableRowContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                        CorvelRunManager* runManager, const RunRange& range, unsigned count, bool before,
                        bool caretToFirstColumn);
  HRESULT Apply() override;

 private:
  bool before_;
  bool caretToFirstColumn_;
};

class InsertTableColumnContext final : public TableEditContext {
 public:
  InsertTableColumnContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                           CorvelRunManager* runManager, const RunRange& range, unsigned count, bool before);
  HRESULT Apply() override;

 private:
  bool before_;
};

// Deletes the current row or column; the last one takes the table with it.
class DeleteTableLineContext final : public TableEditContext {
 public:
  DeleteTableLineContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                         CorvelRunManager* runManager, const RunRange& range, bool column);
  HRESULT Apply() override;

 private:
  bool column_line_;
};

// Merges the current cell with the cells below it (down) or to its right.
class MergeCellContext final : public TableEditContext {
 public:
  MergeCellContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range, bool down);
  HRESULT Apply() override;

 private:
  bool down_;
};

// Splits the current cell into rows (up) or columns (across): with a count,
// into count more parts; without, one span less.
class SplitCellContext final : public TableEditContext {
 public:
  SplitCellContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range, bool rows, bool withCount, unsigned count);
  HRESULT Apply() override;

 private:
  bool rows_;
  bool withCount_;
};

// Removes rows or columns at the end of a table (trim) or adds them (extend).
class TableCountContext final : public TableEditContext {
 public:
  TableCountContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                    CorvelRunManager* runManager, Run* table, unsigned count, bool rows, bool extend);
  HRESULT Apply() override;

 private:
  bool rows_;
  bool extend_;
};
