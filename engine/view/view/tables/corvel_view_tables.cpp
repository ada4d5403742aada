// What the view keeps of its tables: the geometry per laid-out table (the
// table under a point answers from it without walking view items; nested
// tables lie inside their outer table's rectangle, so the innermost holding
// the point wins), the header bars and the switches that show them.
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"

namespace {

// Right and bottom are outside, so a point on the shared edge of two adjoining tables belongs to
// only one of them.
bool GeometryHolds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Edges may coincide here, so equal rectangles count as inside each other.
bool GeometryInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// Drops what the view holds for a table item that is going away. The hover and the waiting list
// are cleared first, because they may name the table even when it has no geometry.
void CorvelView::ForgetTableItem(const ViewItemTable* table) {
  ForgetHoverTable(table);
  // A table that goes is not moved later.
  std::erase(pendingTableUpdates_, table);
  // A table's geometry is only ever filled under the table's own run.
  if (!tableGeometries_ || !table) return;
  const auto it = tableGeometries_->find(table->run);
  // The same run may already have a geometry filled by a newer item. That one is left alone, and
  // only the geometry that names this very item is erased.
  if (it == tableGeometries_->end() || it->second->table != table) return;
  // The tracked pointer does not own the geometry, so it has to be cleared before the erase
  // destroys what it points to.
  if (trackedTableGeometry_ == it->second.get()) trackedTableGeometry_ = nullptr;
  tableGeometries_->erase(it);
}

TableGeometry* CorvelView::TableGeometryAtPoint(POINT point) {
  if (!tableGeometries_) return nullptr;
  // The header bars are asked before the rectangles, so a point on a bar answers with that bar's
  // table even where another table's rectangle holds it. A bar whose table has no geometry is
  // passed over.
  for (TableHeaderBar* bar : tableDecorations_->Bars().Bars())
    if (bar->PointInBar(point))
      if (TableGeometry* geometry = GetTableGeometry(bar->tableRun)) return geometry;
  TableGeometry* innermost = nullptr;
  for (auto& [run, geometry] : *tableGeometries_) {
    if (!GeometryHolds(geometry->outerRect, point)) continue;
    // The order of the map does not matter. With an outer table from 0 to 300 and a nested one
    // from 20 to 120 in both directions, the point (50, 50) ends at the nested one: it replaces
    // the outer if met later, and the outer cannot replace it.
    if (!innermost || GeometryInside(geometry->outerRect, innermost->outerRect)) innermost = geometry.get();
  }
  return innermost;
}

void CorvelView::SetShowTableWidths(bool on) {
  if (showTableWidths_ == static_cast<int>(on)) return;
  showTableWidths_ = on ? 1 : 0;
  // In layout mode the value is only stored, since the bars there follow the layout header switch.
  if (layoutMode_) return;
  tableDecorations_->Bars().SetShowBars(on);
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
  if (selectionManager_) selectionManager_->MarkDirty();
}

void CorvelView::SetShowLayoutTableHeaders(bool on) {
  if (showLayoutTableHeaders_ == static_cast<int>(on)) return;
  showLayoutTableHeaders_ = on ? 1 : 0;
  if (!layoutMode_) return;
  tableDecorations_->Bars().SetShowBars(on);
  // The inset depends on the hidden visual aids too, so it is worked out again from both switches
  // before the decorations are refreshed.
  layoutInset_ = LayoutTableHeaderInset(true, on, hideAllVisualAids_ != 0);
  RefreshLayoutDecorations();
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
  if (selectionManager_) selectionManager_->MarkDirty();
}

TableHeaderBar* CorvelView::FindHeaderBar(const Run* tableRun) { return tableDecorations_->Bars().Find(tableRun); }

void CorvelView::RemoveHeaderBar(const Run* tableRun) { tableDecorations_->RemoveHeaderBar(tableRun); }

void CorvelView::InvalidateHeaderBar(const Run* tableRun) {
  tableDecorations_->Bars().Invalidate(tableRun, *tableDecorations_);
}

void CorvelView::AddHeaderBar(std::unique_ptr<TableHeaderBar> bar) {
  tableDecorations_->RegisterHeaderBar(std::move(bar));
}

// Brings the geometry of each table in the list up to date, then goes down into the cells' own
// lists, so nested tables follow their outer one. A null list ends the descent.
void CorvelView::RefreshTableGeometries(ViewBlockList* list) {
  if (!list) return;
  for (ViewBlock* block : list->blocks) {
    for (ViewItem* item : block->items) {
      if (!item->IsType(kItemTable)) continue;
      auto* table = static_cast<ViewItemTable*>(item);
      table->UpdateTableGeometry();
      // A row's slots need not all hold a cell, so an empty one is skipped.
      for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->GetRow(r)->SlotCount(); ++c)
          if (ViewItemTableCell* cell = table->GetRow(r)->CellAt(c)) RefreshTableGeometries(cell->List());
    }
  }
}

// Answers only for the current selection, and only when its selected object is a table with
// selected cells. Both results stay at -1 otherwise. The bounds include their ends: rows 1 to 2
// and columns 0 to 2 give spans of 2 and 3.
bool CorvelView::GetSelectedTableCellRange(const RunRange& range, int* rowSpan, int* columnSpan) {
  *rowSpan = -1;
  *columnSpan = -1;
  // The address is compared first, which spares comparing the contents when the caller passes the
  // selection's own range.
  if (&range != &selection_->range && !(range == selection_->range)) return false;
  ViewItem* object = SelectedObjectItem(*selection_);
  if (!object || !object->IsType(kItemTable)) return false;
  TableState* cells = static_cast<ViewItemTable*>(object)->GetTableState();
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!cells || !cells->GetSelectionBounds(top, left, bottom, right)) return false;
  *rowSpan = bottom - top + 1;
  *columnSpan = right - left + 1;
  return true;
}

ViewItem* CorvelView::ItemAtClientPoint(POINT client, ViewItemCursor* out) {
  if (!selection_->IsValid()) return nullptr;
  const POINT scroll = GetScrollPosition();
  // Items are located in page coordinates: the client point (10, 20) in a view scrolled down by
  // 300 is (10, 320) on the page.
  const POINT page{client.x + scroll.x, client.y + scroll.y};
  ViewItemCursor cursor;
  Run* layerRun = nullptr;
  LocateAtPoint(this, page, &cursor, &layerRun, false);
  ViewItem* item = cursor.GetItem();
  // A point on the table's handles means the table itself, so the search goes down into its cells
  // only when no handle is hit.
  if (item && item->IsType(kItemTable) && !HitsItemHandles(item, page)) {
    DescendIntoTable(this, page, &cursor);
    if (cursor.GetItem()) item = cursor.GetItem();
  }
  if (out) *out = cursor;
  return item;
}
