// What the view keeps of its tables: the geometry per laid-out table (the
// table under a point answers from it without walking view items; nested
// tables lie inside their outer table's rectangle, so the innermost holding
// the point wins), the header bars and the switches that show them.
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/view_table_decorations.h"

namespace {

bool GeometryHolds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool GeometryInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

void CorvelView::ForgetTableItem(const ViewItemTable* table) {
  ForgetHoverTable(table);
  if (!tableGeometries_) return;
  for (auto it = tableGeometries_->begin(); it != tableGeometries_->end();) {
    if (it->second->table != table) {
      ++it;
      continue;
    }
    if (trackedTableGeometry_ == it->second.get()) trackedTableGeometry_ = nullptr;
    it = tableGeometries_->erase(it);
  }
}

TableGeometry* CorvelView::TableGeometryAtPoint(POINT point) {
  if (!tableGeometries_) return nullptr;
  for (TableHeaderBar* bar : tableDecorations_->Bars().Bars())
    if (bar->PointInBar(point))
      if (TableGeometry* geometry = GetTableGeometry(bar->tableRun)) return geometry;
  TableGeometry* innermost = nullptr;
  for (auto& [run, geometry] : *tableGeometries_) {
    if (!GeometryHolds(geometry->outerRect, point)) continue;
    if (!innermost || GeometryInside(geometry->outerRect, innermost->outerRect)) innermost = geometry.get();
  }
  return innermost;
}

void CorvelView::SetShowTableWidths(bool on) {
  if (showTableWidths_ == static_cast<int>(on)) return;
  showTableWidths_ = on ? 1 : 0;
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
  layoutInset_ = LayoutTableHeaderInset(true, on, hideAllVisualAids_ != 0);
  if (ready_) RebuildView(false);
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
  if (selectionManager_) selectionManager_->MarkDirty();
}
