/*
 * Links the document's merge and paste commands for cells to a TableCellSelector built over the
 * table's selection state. The merge side makes a selector for one question and drops it, while
 * the paste side keeps its selector from Prepare until Finish or Abandon, since the plan lives
 * inside it.
 */
#include "engine/tables/cells/table_cell_commands.h"

#include <memory>

#include "engine/edit/paste/selection_clipboard.h"
#include "engine/edit/tables/table_cell_marks.h"
#include "engine/tables/cells/table_cell_selector.h"
#include "engine/tables/cells/table_state.h"

namespace {

class SelectorMergePlanner : public ITableCellMergePlanner {
 public:
  int Plan(const ViewItemTableState& cells, int* colSpanIncreases, int* rowSpanIncreases) override {
    // The selector needs a mutable state, hence the cast. A selection of another type gives -1,
    // distinct from 0 for a block that cannot merge.
    auto* state = dynamic_cast<TableState*>(const_cast<ViewItemTableState*>(&cells));
    if (!state) return -1;
    const TableCellSelector selector(state);
    return selector.GetMergeExtent(*colSpanIncreases, *rowSpanIncreases) ? 1 : 0;
  }
};

// Keeps the selector of a planned paste until the paste is finished.
class SelectorCellPaster : public ITableCellPaster {
 public:
  bool Prepare(Run* fragmentRoot, SelectionState* cells, Run* table, Run* targetCell, bool* handled) override {
    selector_.reset();
    TableState* state = cells ? dynamic_cast<TableState*>(cells) : TableState::OfRun(table);
    if (!state) return false;
    selector_ = std::make_unique<TableCellSelector>(state);
    int dealt = 0;
    // Selected cells take precedence: the target cell is passed on only when there is no
    // selection.
    const bool goesOn = selector_->PreparePaste(fragmentRoot, cells ? nullptr : targetCell, dealt);
    *handled = dealt != 0;
    if (!goesOn) selector_.reset();
    return goesOn;
  }
  bool Finish() override {
    const bool result = selector_ && selector_->FinishPaste();
    selector_.reset();
    return result;
  }
  void Abandon() override { selector_.reset(); }

 private:
  std::unique_ptr<TableCellSelector> selector_;
};

}  // namespace

void InstallTableCellCommands() {
  static SelectorMergePlanner planner;
  static SelectorCellPaster paster;
  // The function statics outlive this call, so the registered pointers stay valid.
  SetTableCellMergePlanner(&planner);
  SetTableCellPaster(&paster);
}
