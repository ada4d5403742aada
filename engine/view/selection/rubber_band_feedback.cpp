/*
 * Draws and moves the frame of a layer or cell being dragged out, and turns the finished band into
 * document content. Each TrackResizeFeedback call erases the old frame, scrolls, then draws the
 * new one, and EndResizeFeedback erases the last frame and inserts the layer. FinishDrawnCell is
 * the separate way out for table cells. The scroller and the finisher are shared by all views and
 * have a default when null.
 */
#include "engine/view/selection/rubber_band_feedback.h"

#include <algorithm>
#include <cstdlib>

#include "engine/document/core/corvel_doc.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/layout_mode/layout_boxes.h"
#include "engine/tables/layout_mode/table_cell_rect_manager.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/paint/rect.h"

namespace {

void (*rubberBandScroller)(CorvelView* view, POINT point) = nullptr;
DrawnCellFinisher drawnCellFinisher = nullptr;

// Orders the edges for code that needs left below right and top below bottom; a band dragged up or
// left has them swapped.
RECT NormalisedBand(const RECT& band) {
  return RECT{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
              std::max(band.top, band.bottom)};
}

POINT TrackedCorner(CorvelView* view, POINT point) {
  view->ConstrainDrawingPoint(&point, view->GetTrackedTableGeometry());
  return point;
}

void ShowBandSize(CorvelView* view, const RECT& band) {
  CFrameWnd* frame = view->GetParentFrame();
  if (!frame) return;
  CString text;
  // The band is not normalised, so the differences can be negative: top 100 and bottom 75 must
  // show as 25.
  text.Format(u"%d x %d", std::abs(band.right - band.left), std::abs(band.bottom - band.top));
  frame->SetMessageText(text);
}

}  // namespace

void SetDrawnCellFinisher(DrawnCellFinisher finisher) { drawnCellFinisher = finisher; }

void FinishDrawnCell(CorvelView* view, const RECT& band, POINT release, TableGeometry* table, bool layoutTable) {
  // An installed finisher replaces the default completely, for cells and for whole layout tables.
  if (drawnCellFinisher) {
    drawnCellFinisher(view, band, release, table, layoutTable);
    return;
  }
  // A drawn cell lands in the layout table the band was kept inside; the
  // manager works on the rectangles of the view's last layout of it.
  CorvelDoc* doc = view->GetCorvelDocument();
  if (layoutTable || !table || !table->tableRun || !doc) return;
  TableCellRectManager manager(*doc, 0);
  // If the rectangles cannot be built, nothing has been changed yet and the drawn cell is dropped.
  if (!manager.Build(table->tableRun, *table)) return;
  DrawLayoutCell(manager, NormalisedBand(band));
}

void SetRubberBandScroller(void (*scrollToPoint)(CorvelView* view, POINT point)) { rubberBandScroller = scrollToPoint; }

void DrawInvertedFrame(CDC32* dc, int left, int top, int right, int bottom) {
  // R2_NOT inverts the screen whatever the pen's colour. The previous mode is put back, because
  // the caller goes on using the same context.
  const int previous = dc->SetROP2(R2_NOT);
  dc->MoveTo(left, top);
  dc->LineTo(right, top);
  dc->LineTo(right, bottom);
  dc->LineTo(left, bottom);
  dc->LineTo(left, top);
  dc->SetROP2(previous);
}

void TrackResizeFeedback(CorvelView* view, CDC32* dc, POINT point, RubberBand& band) {
  const RECT old = band.rect;
  const POINT corner = TrackedCorner(view, point);
  RECT next{old.left, old.top, corner.x, corner.y};
  // The table is asked with ordered edges, but next itself keeps the anchor in left/top, so the
  // drag can still cross over it.
  if (TableGeometry* table = view->GetTrackedTableGeometry(); table && !table->CanPlaceRect(NormalisedBand(next))) {
    const bool cornerStayed = corner.x == old.right && corner.y == old.bottom;
    next = cornerStayed ? RECT{corner.x, corner.y, corner.x, corner.y} : RECT{old.left, old.top, old.left, old.top};
  }
  const bool changed = !::EqualRect(&old, &next);
  // The old frame has to go before the scroll, while its pixels are still where they were drawn.
  // An unchanged band is not redrawn, as a single extra pass would erase it.
  if (changed) DrawInvertedFrame(dc, old.left, old.top, old.right, old.bottom);
  // A copy, so a scroller that adjusts its point does not move the band.
  POINT shown{next.right, next.bottom};
  if (rubberBandScroller)
    rubberBandScroller(view, shown);
  else
    view->ScrollToPointWithItem(dc, &shown);
  band.rect = next;
  if (changed) DrawInvertedFrame(dc, next.left, next.top, next.right, next.bottom);
  ShowBandSize(view, next);
}

void EndResizeFeedback(CorvelView* view, CDC32* dc, POINT point, RubberBand& band) {
  const RECT last = band.rect;
  // Drawing the last frame once more erases it, so this relies on the frame being on screen
  // exactly as band.rect says.
  DrawInvertedFrame(dc, last.left, last.top, last.right, last.bottom);
  // The layer's far corner comes from the release point, not from the last tracked corner, and is
  // constrained in the same way.
  const POINT corner = TrackedCorner(view, point);
  band.active = 0;
  if (CorvelViewLayerManager* layers = view->GetLayerManager())
    layers->InsertDrawnLayer(POINT{last.left, last.top}, corner);
  band.rect = RECT{0, 0, 0, 0};
}
