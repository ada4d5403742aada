/*
 * Resizes a layout table by handing the distance each edge moved to the manager's row and column
 * steps. The four steps run in one range edit inside one recorded edit, and the first that fails
 * stops the rest.
 */
#include "engine/tables/layout_mode/layout_table_resize.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/layout_table_marks.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"

namespace {

// The default layout table's marker and layout-group attribute go.
void DropDefaultTableMarks(CorvelDoc& doc, Run* table) {
  if (Run* marker = FindLayoutMarker(table, kDefaultLayoutTableMarker)) {
    marker->Unlink();
    doc.GetRunFactory().Free(marker);
  }
  // A negative id means that the name is not known, so there is no attribute to remove.
  const int group = AttrNameToIdIgnoringCase(u"qv:layoutgroup", false);
  if (group >= 0) table->RemoveAttribute(group);
}

}  // namespace

LayoutEditOutcome ResizeLayoutTable(TableCellRectManager& manager, const RECT& rect) {
  CorvelDoc& doc = manager.Document();
  Run* table = manager.Table();
  const RECT old = manager.TableRect();
  if (!manager.ConfirmSpacers()) return LayoutEditOutcome::kDone;
  return RunLayoutEdit(
      doc, table, kOpcodeResizeLayoutTable,
      [&] {
        RunRange span;
        span.SetRunSpan(table, table);
        if (FAILED(doc.BeginRangeEdit(span))) return false;
        manager.FillMissingCells();
        // Outward is positive on every side: a top going from 10 to 0 gives 10, a bottom going
        // from 100 to 80 gives -20.
        const bool resized =
            manager.ResizeRows(true, old.top - rect.top) && manager.ResizeRows(false, rect.bottom - old.bottom) &&
            manager.ResizeColumns(true, old.left - rect.left) && manager.ResizeColumns(false, rect.right - old.right);
        if (resized) DropDefaultTableMarks(doc, table);
        return SUCCEEDED(doc.CommitRangeEdit(span, 1, 0)) && resized;
      },
      table);
}
