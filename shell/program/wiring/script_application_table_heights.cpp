/*
 * Gives the formatting natives a way to convert the heights of a selected table to pixels or to
 * percent. Wiring stores one function pointer in the shared formatting neighbours and unwiring
 * sets it back to null; a call through it finds the table from the view's selection and passes the
 * work to TableSizeCommands.
 */
#include "shell/program/wiring/script_application_table_heights.h"

#include "engine/tables/items/table_size_commands.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/editing/formatting_natives.h"

namespace {

// The table the view shows selected as an object converts its heights as
// one edit over the view's selection.
void ConvertSelectedTableHeights(CView* view, bool toPixels) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  ViewSelectionController* selection = editing ? editing->GetViewSelection() : nullptr;
  ViewItem* item = selection ? selection->GetSelectedObjectItem() : nullptr;
  CorvelDoc* page = editing ? editing->GetCorvelDocument() : nullptr;
  // The type check must come before the static_cast below, which checks nothing itself.
  if (!item || !item->IsType(kItemTable) || !page) return;
  TableSizeCommands sizes(*page, *static_cast<ViewItemTable*>(item), editing->GetSelectionRange());
  if (toPixels)
    sizes.ConvertHeightsToPixels();
  else
    sizes.ConvertHeightsToPercent();
}

}  // namespace

void WireScriptTableHeights() { GetFormattingNeighbours().convertSelectedTableHeights = ConvertSelectedTableHeights; }

void UnwireScriptTableHeights() { GetFormattingNeighbours().convertSelectedTableHeights = nullptr; }
