/*
 * Finds the table selected in an editing view and offers it to the script natives as a cell
 * selection or as a row and column count. ViewSelectedTable lets the view complete its selection,
 * looks for the table's state and binds it to one shared adapter, through which the natives then
 * mark cells.
 */
#include "shell/program/wiring/script_api_frame_tables.h"

#include "engine/model/selection/object_selections.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/script_selection.h"

namespace {

// The natives hold the answer only for the call; the view repaints each mark.
class ViewTableCells final : public ITableCellSelection {
 public:
  // Keeps plain pointers and owns neither object, so the view and the table state must outlive the
  // use of the answer. The counting and marking methods use them unchecked and need Bind to have
  // run first.
  ITableCellSelection* Bind(CorvelView* view, ViewItemTableState* cells) {
    view_ = view;
    cells_ = cells;
    return this;
  }
  int RowCount() const override { return cells_->RowCount(); }
  int ColumnCount() const override { return cells_->ColumnCount(); }
  void DeselectAllCells() override {
    cells_->UpdateAllCells(false, true);
    view_->Invalidate(FALSE);
  }
  void AddCellToSelection(int row, int column) override {
    cells_->MarkCell(row, column, true);
    view_->Invalidate(FALSE);
  }

 private:
  CorvelView* view_ = nullptr;
  ViewItemTableState* cells_ = nullptr;
};

// The table item of the object selection, translated or not.
ViewItemTable* SelectedTableItem(CorvelView& view) {
  ViewItem* object = view.GetViewSelection()->GetSelectedObjectItem();
  // The type tag is checked before the static_cast, which makes no check of its own.
  return object && object->type == kItemTable ? static_cast<ViewItemTable*>(object) : nullptr;
}

}  // namespace

ITableCellSelection* ViewSelectedTable(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  if (!editing) return nullptr;
  // A selection just set names its object once the view has laid it out.
  CompleteViewSelection(editing);
  ViewItemTableState* cells = nullptr;
  // The range's own object selection is asked first; the view's selected table item is the
  // fallback when that gives no table state.
  if (const RunRange& range = *editing->GetSelectionRange(); range.QuerySelectedObject(0))
    cells = dynamic_cast<ViewItemTableState*>(range.GetObjectSelectionData(0));
  if (ViewItemTable* table = cells ? nullptr : SelectedTableItem(*editing)) cells = table->GetTableState();
  // One adapter serves all calls: a later successful call binds it anew, and a pointer kept from
  // an earlier call then speaks for the newer table.
  static ViewTableCells answer;
  return cells ? answer.Bind(editing, cells) : nullptr;
}

bool ViewSelectedTableExtents(CView* view, int& columns, int& rows) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  ViewItemTable* table = editing ? SelectedTableItem(*editing) : nullptr;
  // GetGridSize takes the rows first, the slot the columns first; swapping the arguments here
  // would exchange the two counts without a compile error.
  return table && table->GetGridSize(&rows, &columns);
}
