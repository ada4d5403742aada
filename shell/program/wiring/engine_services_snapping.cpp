/*
 * Lends the box geometry dotted frames and grid snapping through three entries of
 * RectTransformServices. The brush is made at the first paint and kept in one static holder for
 * later ones; unwiring empties the holder, and a later wiring starts afresh.
 */
#include "shell/program/wiring/engine_services_snapping.h"

#include <memory>

#include "engine/model/selection/rect_transform_services.h"
#include "engine/tables/decorators/table_outline_drawing.h"
#include "engine/view/view/corvel_view.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"

namespace {

// The dotted brush of normal mode, shared by every frame drawn.
struct SnappingPatternBrush {
  CBitmap bitmap;
  CBrush brush;
};

std::unique_ptr<SnappingPatternBrush>& SnappingPattern() {
  static std::unique_ptr<SnappingPatternBrush> pattern;
  return pattern;
}

void SnappingPatternBlt(HDC dc, const RECT& r, DWORD rop) {
  std::unique_ptr<SnappingPatternBrush>& pattern = SnappingPattern();
  if (!pattern) {
    pattern = std::make_unique<SnappingPatternBrush>();
    // On failure the half-made holder is dropped, so this frame stays unpainted and the next paint
    // tries again.
    if (!MakeTableOutlineBrush(false, &pattern->bitmap, &pattern->brush)) {
      pattern.reset();
      return;
    }
  }
  // The caller's brush goes back afterwards, so the shared one is not left selected when it is
  // deleted.
  HGDIOBJ old = ::SelectObject(dc, pattern->brush.GetSafeHandle());
  ::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
  ::SelectObject(dc, old);
}

}  // namespace

void WireSnappingNeighbours() {
  RectTransformServices& rects = GetRectTransformServices();
  rects.patternBlt = SnappingPatternBlt;
  // The key state alone decides; the view is not looked at.
  rects.snappingAllowed = [](CorvelView*) { return CorvelView::IsAltUp(); };
  rects.snapToGridAndGuides = [](CorvelView* view, LayoutTable*, POINT& point) {
    if (view) view->SnapPointToGrid(&point);
  };
}

void UnwireSnappingNeighbours() {
  RectTransformServices& rects = GetRectTransformServices();
  rects.patternBlt = nullptr;
  rects.snappingAllowed = nullptr;
  rects.snapToGridAndGuides = nullptr;
  SnappingPattern().reset();
}
