// The table whose header bar shows: the one that holds the selection.
#include "engine/layout/items/view_item.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/selection/selection_validation.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

void ViewSelectionController::UpdateCurrentTable(CorvelView* view) {
  // The return comes before currentTable is touched, so the field keeps its earlier table while
  // the view is in layout mode.
  if (view->InLayoutMode()) {
    view->InvalidateAll();
    return;
  }
  if (!view->ShowsTableWidths() || view->HidesAllVisualAids()) {
    currentTable = nullptr;
    return;
  }
  Run* table = nullptr;
  // A table selected as an object wins over the table enclosing the range start, so selecting a
  // nested table picks the inner one.
  if (ViewItem* object = GetSelectedObjectItem(); object && object->type == kItemTable)
    table = object->run;
  else if (range.start.run)
    table = range.start.FindEnclosingTag(TAG_TABLE, false);
  if (table == currentTable) return;
  auto erase = GetViewSelectionServices().invalidateHeaderBar;
  // Both bars are invalidated, the old one to vanish and the new one to appear; either may be
  // null.
  for (Run* shown : {currentTable, table}) {
    if (!shown) continue;
    if (erase)
      erase(view, shown);
    else
      view->InvalidateHeaderBar(shown);
  }
  currentTable = table;
}
