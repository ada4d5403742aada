/*
 * Forwards drawing, keyboard and snapping requests through one shared table of function pointers,
 * so this code needs no direct call into the subsystems that do the work. Each wrapper looks up
 * its slot at call time and does nothing, or answers false or 0, while the slot is null.
 */
#include "engine/model/selection/rect_transform_services.h"

RectTransformServices& GetRectTransformServices() {
  // Built on the first call, so an owner can install its function during static initialisation,
  // whatever the order of the source files.
  static RectTransformServices services;
  return services;
}

void ServiceDrawRectangle(HDC dc, const RECT& r, const DrawPen& pen, const DrawBrush& brush, int rop2) {
  if (auto draw = GetRectTransformServices().drawRectangle) draw(dc, r, pen, brush, rop2);
}

void ServicePatternBlt(HDC dc, const RECT& r, DWORD rop) {
  if (auto blt = GetRectTransformServices().patternBlt) blt(dc, r, rop);
}

bool ServiceIsKeyDown(int virtualKey) {
  auto down = GetRectTransformServices().isKeyDown;
  return down && down(virtualKey);
}

bool ServiceSnappingAllowed(CorvelView* view) {
  auto allowed = GetRectTransformServices().snappingAllowed;
  return allowed && allowed(view);
}

// The point is both input and output; callers go on with whatever it holds afterwards.
void ServiceSnapToGridAndGuides(CorvelView* view, LayoutTable* table, POINT& point) {
  if (auto snap = GetRectTransformServices().snapToGridAndGuides) snap(view, table, point);
}

bool ServiceObjectSnappingOn(CorvelView* view) {
  auto on = GetRectTransformServices().objectSnappingOn;
  return on && on(view);
}

int ServiceViewMode(CorvelView* view) {
  auto mode = GetRectTransformServices().viewMode;
  return mode ? mode(view) : 0;
}

void ServiceCollectObjectEdges(CorvelView* view, LayoutTable* table, const void* excluded, bool objectMode) {
  if (auto collect = GetRectTransformServices().collectObjectEdges) collect(view, table, excluded, objectMode);
}

void ServiceAdjustEdgeMovements(CorvelView* view, EdgeMovements& movements, const RECT& box, bool objectMode) {
  if (auto adjust = GetRectTransformServices().adjustEdgeMovements) adjust(view, movements, box, objectMode);
}

void ServiceSnapPointToTableCells(LayoutTable* table, LONG x, LONG y, POINT& point) {
  if (auto snap = GetRectTransformServices().snapPointToTableCells) snap(table, x, y, point);
}
