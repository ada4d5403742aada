/*
 * Turns a point into the selection a click there makes. HitTestTable tries the widget's rectangle
 * first and the table's edges after it, and builds the answer as a caret or as the whole table.
 * The item's HitTest supplies the widget and copies the answer into the caller's record.
 */
#include "engine/tables/items/table_hit.h"

#include "engine/tables/items/view_item_table.h"

namespace {

TableHit Caret(ViewItemTable& table, const RECT& r, bool after) {
  TableHit hit;
  hit.kind = after ? TableHit::kCaretAfter : TableHit::kCaretBefore;
  const int offset = after ? kOffsetAfter : kOffsetBefore;
  hit.range.Set(table.run, offset, table.run, offset, 1);
  const int x = after ? r.right : r.left;
  hit.first = RECT{x, r.top, x, r.bottom};
  hit.second = hit.first;
  return hit;
}

TableHit Whole(ViewItemTable& table, const RECT& r) {
  TableHit hit;
  hit.kind = TableHit::kObject;
  hit.range.SetRunSpan(table.run, table.run);
  hit.first = RECT{r.left, r.top, r.left, r.bottom};
  hit.second = RECT{r.right, r.top, r.right, r.bottom};
  return hit;
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

TableHit HitTestTable(ViewItemTable& table, POINT p, const RECT* widget) {
  RECT r;
  table.GetAbsoluteRect(&r);
  // The widget's x range wins at any height, before its y range is tried, and both hold in layout
  // mode too.
  if (widget && !Inside(r, p)) {
    if (p.x >= widget->left && p.x <= widget->right) return Whole(table, r);
    if (p.y >= widget->top && p.y <= widget->bottom) return Caret(table, r, true);
  }
  const bool layoutMode = table.InLayoutMode();
  if (!layoutMode && p.x < r.left) return Caret(table, r, false);
  // With the bottom at 100, y 105 still takes the table and 106 does not. A point above the table
  // takes it as well.
  if (!layoutMode && (p.x >= r.right || p.y > r.bottom + kTableBelowSelectSlop)) return Caret(table, r, true);
  return Whole(table, r);
}

int ViewItemTable::HitTest(const POINT& pt, ItemHit* out) {
  if (!out || !run) return 0;
  RECT w;
  const RECT* widgetRect = widget ? widget->GetAbsoluteRect(&w) : nullptr;
  const TableHit hit = HitTestTable(*this, pt, widgetRect);
  out->objectKind = 2;
  out->object = hit.kind == TableHit::kObject ? 1 : 0;
  out->start = hit.range.start;
  out->end = hit.range.end;
  out->startCaret = hit.first;
  out->endCaret = hit.second;
  return 1;
}
