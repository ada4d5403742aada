/*
 * Holds what table decoration shares between the modes, and the factory that picks the layout or
 * the normal decorator. RedrawHighlight borrows the view's client DC around the virtual
 * DrawHighlight; the other helpers only query the view and the geometry.
 */
#include "engine/tables/decorators/table_decorator.h"

#include <new>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/rect_transformer.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_decorator_layout.h"
#include "engine/tables/decorators/table_decorator_normal.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"

void TableDecorator::RedrawHighlight(TableDecorationHost& view, ViewItemTable& table) {
  CDC32* dc = view.GetClientDC();
  // With no DC there is nothing to give back, so the release is skipped too.
  if (!dc) return;
  DrawHighlight(dc, table, view);
  view.ReleaseClientDC(dc);
}

TableGeometry* TableDecorator::GetTableGeometry(ViewItemTable& table, TableDecorationHost& view) {
  return table.run ? view.FindTableGeometry(table.run) : nullptr;
}

bool TableDecorator::IsOverTableBody(POINT p, ViewItemTable& table, const TableGeometry* geometry,
                                     TableDecorationHost& view) {
  if (view.IsMouseTracking()) return false;
  // Handles exist only on a table selected as an object; otherwise the answer is true without
  // testing whether the point lies in the table.
  if (!geometry || !table.run || !view.IsRunSelectedAsObject(table.run)) return true;
  // A top-level table shows only its three outer handles.
  const bool topLevel = !table.run->FindAncestorWithTag(TAG_TABLE);
  const RectScaler scaler(geometry->GetGridRect(false), topLevel);
  return scaler.HitTest(geometry->GetGridRect(false), p) == kNoHandle;
}

std::unique_ptr<TableDecorator> CreateTableDecorator(bool layoutMode) {
  if (layoutMode) return std::unique_ptr<TableDecorator>(new (std::nothrow) TableDecoratorLayout());
  return std::unique_ptr<TableDecorator>(new (std::nothrow) TableDecoratorNormal());
}
