// A laid-out table read into its geometry.
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"

// A cell whose run is anything but an empty container counts at once. With a null run or an empty
// container, a cell marked empty counts unless its run is collapsible, and one not marked empty
// counts only if its run is collapsible or a layout cell.
bool CellCountsInGeometry(const ViewItemTableCell* cell) {
  if (!cell) return false;
  Run* run = cell->run;
  if (!run || run->IsEmptyContainer()) {
    const bool collapsible = run && run->GetAttribute(ATTR_PARA_COLLAPSIBLE, nullptr, false);
    const bool layoutCell = run && run->GetAttribute(ATTR_LAYOUT_CELL, nullptr, false);
    if (cell->empty && collapsible) return false;
    if (!cell->empty && !collapsible && !layoutCell) return false;
  }
  return true;
}

void FillTableGeometry(ViewItemTable* table, TableGeometry* geometry) {
  RECT outer;
  table->GetAbsoluteRect(&outer);
  geometry->Reset(outer, table->run, table);
  table->ForEachCell(
      [](ViewItemTableCell* cell, const RECT& slot, int row, int column, int, int, void* user) {
        // A slot without a cell is recorded too, uncounted and with a null run.
        static_cast<TableGeometry*>(user)->AddCellRect(slot, row, column, CellCountsInGeometry(cell) ? 1 : 0,
                                                       cell ? cell->run : nullptr);
        return 1;
      },
      geometry);
  POINT first{};
  table->GetGridOrigin(nullptr, nullptr, nullptr, &first);
  const POINT abs = table->AbsolutePos();
  std::vector<int> widths, heights;
  for (int j = 0; j < table->columnCount; ++j) widths.push_back(table->columns.At(j).width);
  for (int k = 0; k < table->RowCount(); ++k) heights.push_back(table->GetRow(k)->height);
  // Only the distance from the table's own edge to the first slot is added to the absolute
  // position: abs.x 100, rect.left 10 and first.x 13 start the columns at 103.
  geometry->SetBands(abs.x + first.x - table->rect.left, widths, abs.y + first.y - table->rect.top, heights,
                     table->spacingX, table->spacingY);
}
