// The drawing tools in the design view: a press starts a rubber band where
// a layer or a layout cell may go, a drag stretches it (snapped to the
// layout tables, the grid and the page's content edges) and the release
// inserts what was drawn. An item that moves or resizes itself with the
// mouse (a layer, an image handle) is tracked the same way, the view
// scrolling a line at a time when the pointer leaves it.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/cell_base.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/view/drop/view_drop_support.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/pointer_shapes.h"
#include "engine/view/selection/selection_gestures.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"

namespace {

// The bottom of the page area a drawing may start in without a layout
// table.
constexpr int kDrawingPageBottom = 32000;
// The border test that finds a place for a new cell in a layout table.
constexpr int kNewCellBorderReach = 5;
// A value of trackingMode_. Like mode 2 it draws with the table's rubber band, but only in this
// mode may a drawing start on a cell's border.
constexpr int kDrawLayoutTable = 8;
// Where a tracked item was last moved to: a move to the same point is
// ignored.
POINT lastTrackingPoint{INT32_MIN, INT32_MIN};

// The right and bottom edges lie outside: in a rectangle from 0,0 to 10,10 the point 9,9 is inside
// and 10,9 is not. An empty rectangle holds no point.
bool DrawingPointIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Collects in document order and does not go down into a table it has found, so a table in a cell
// of another is left out while one inside a DIV is taken.
void CollectTopLevelTables(Run* run, std::vector<Run*>& out) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!child->IsContainer()) continue;
    if (child->tag == TAG_TABLE)
      out.push_back(child);
    else
      CollectTopLevelTables(child, out);
  }
}

}  // namespace

bool CorvelView::CanDrawAt(POINT point, const TableGeometry* table) {
  if (!table) {
    const POINT origin = blockList_->AbsolutePos();
    // As wide as the content or the window, whichever is wider, so a narrow page can still be
    // drawn on across the whole view.
    const RECT page{origin.x, origin.y, origin.x + std::max(blockList_->contentWidth, pageSize_.cx),
                    kDrawingPageBottom};
    return DrawingPointIn(page, point);
  }
  int row = -1;
  int column = -1;
  // Asked before the cells: a point within reach of a border may also lie in a counted cell, and
  // the next test would refuse it.
  if (trackingMode_ == kDrawLayoutTable && table->CellBorderAt(point, row, column, kNewCellBorderReach, true))
    return true;
  // Free cells of a layout table are room to draw in, not cells.
  if (table->CellAtPoint(point, row, column, false) && table->IsCellCounted(row, column)) return false;
  // Layers stand in the way only while they are constrained, and this is asked only for points
  // over a table.
  return !(AreLayersConstrained() && layers_->IsOverLayer(point.x, point.y));
}

// Lets the tables, the grid and the page's edges compete for the point. Each candidate is measured
// from the unsnapped point, and the result for an axis is handed on to the next candidate, so
// snaps do not add up.
void CorvelView::SnapRubberBandPoint(const TableGeometry* table, POINT* point, int mode) {
  const POINT unsnapped = *point;
  int snappedX = 0;
  int snappedY = 0;
  if (table) table->SnapPointToCells(*point, mode == kDrawLayoutTable, snappedX, snappedY, true, true);
  // The page's other tables are tried only if the point's own table, if there is one, moved it on
  // neither axis.
  if (!table || (!snappedX && !snappedY)) {
    std::vector<Run*> tables;
    if (document_) CollectTopLevelTables(document_->GetRootRun(), tables);
    std::vector<const TableGeometry*> others;
    for (Run* run : tables)
      if (const TableGeometry* geometry = GetTableGeometry(run); geometry && geometry != table)
        others.push_back(geometry);
    if (!others.empty()) SnapPointToTables(*point, others, snappedX, snappedY);
  }
  if (SnapsToGrid()) {
    const POINT grid{grid_.SnapX(unsnapped.x), grid_.SnapY(unsnapped.y)};
    snappedX = SnapIfCloser(reinterpret_cast<int*>(&point->x), grid.x, unsnapped.x, kSnapDistanceX, snappedX);
    snappedY = SnapIfCloser(reinterpret_cast<int*>(&point->y), grid.y, unsnapped.y, kSnapDistanceY, snappedY);
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  GetPageMargins(&left, &top, &right, &bottom);
  const POINT origin = GetScrollPosition();
  // LONG and int have the same size on Windows but are different types, hence the casts.
  auto* x = reinterpret_cast<int*>(&point->x);
  auto* y = reinterpret_cast<int*>(&point->y);
  // The edges are those of the part in view. Scrolled to 100, with a window 800 wide and a right
  // margin of 20, the right edge lies at 880.
  snappedX = SnapIfCloser(x, origin.x + pageSize_.cx - right, unsnapped.x, kSnapDistanceX, snappedX);
  snappedY = SnapIfCloser(y, origin.y + pageSize_.cy - bottom, unsnapped.y, kSnapDistanceY, snappedY);
  snappedX = SnapIfCloser(x, origin.x + left, unsnapped.x, kSnapDistanceX, snappedX);
  SnapIfCloser(y, origin.y + top, unsnapped.y, kSnapDistanceY, snappedY);
  // Done last, so that no snap can leave the point inside the page's left or top margin.
  point->x = std::max<LONG>(point->x, left);
  point->y = std::max<LONG>(point->y, top);
}

// Scrolls by one line on each axis on which the point lies outside the window, and moves the point
// along so that it stays under the pointer. At position 0 with a window 600 high and lines of 20,
// a point at 610 scrolls the view to 20 and becomes 630. Returns 1 if the view scrolled.
int CorvelView::ScrollToPointWithItem(CDC32* dc, POINT* point) {
  const POINT old = GetScrollPosition();
  POINT origin = old;
  if (point->y >= old.y + pageSize_.cy) {
    origin.y += lineSize_.cy;
    point->y += lineSize_.cy;
  } else if (point->y < old.y) {
    origin.y -= lineSize_.cy;
    point->y -= lineSize_.cy;
  }
  if (point->x >= old.x + pageSize_.cx) {
    origin.x += lineSize_.cx;
    point->x += lineSize_.cx;
  } else if (point->x < old.x) {
    origin.x -= lineSize_.cx;
    point->x -= lineSize_.cx;
  }
  origin.x = std::max<LONG>(origin.x, 0);
  origin.y = std::max<LONG>(origin.y, 0);
  if (origin.x == old.x && origin.y == old.y) return 0;
  ViewDropEditHost host(*this);
  if (trackedItem_) {
    POINT asked = origin;
    if (!trackedItem_->MayScrollView(old, &asked, &host)) return 0;
    // The item may answer with an origin of its own. It counts only if it differs from both the
    // old position and the proposed one, and the point then moves by the difference: 20 proposed
    // and 50 asked for adds 30.
    const bool ownOrigin = (asked.x != old.x || asked.y != old.y) && (asked.x != origin.x || asked.y != origin.y);
    if (ownOrigin) {
      point->x += asked.x - origin.x;
      point->y += asked.y - origin.y;
      origin = asked;
    }
  }
  SIZE total = docExtent_;
  // Has to be worked out before the two lines below, after which the total always covers the
  // window.
  const bool grows = origin.x + pageSize_.cx > total.cx || origin.y + pageSize_.cy > total.cy;
  total.cx = std::max<LONG>(total.cx, origin.x + pageSize_.cx);
  total.cy = std::max<LONG>(total.cy, origin.y + pageSize_.cy);
  if (grows) {
    docExtent_ = total;
    if (trackedItem_) {
      trackedItem_->OnViewGrown(&host);
      trackingItemMoved_ = 1;
      trackingItemRun_ = trackedItem_->run;
    }
  }
  // The new extent is set before scrolling, so that a position past the page's old end lies within
  // the range.
  SetScrollSizes(MM_TEXT, total, pageSize_, lineSize_, false);
  ScrollToPosition(origin);
  if (dc) {
    // Read back, since the position reached may differ from the one asked for. The caller goes on
    // drawing with this context in page coordinates, so its origin has to follow.
    const POINT now = GetScrollPosition();
    dc->SetViewportOrg(-now.x, -now.y);
  }
  // Paints what the scroll uncovered now, before the caller draws its feedback on top.
  UpdateWindow();
  return 1;
}

ViewItem* CorvelView::ItemAt(int x, int y) {
  ViewItemCursor cursor;
  LocateAtPoint(this, POINT{x, y}, &cursor, nullptr, true);
  return cursor.GetItem();
}

int CorvelView::IsOverLockedItem(POINT point) {
  // A layer being dragged may pass over tables and cells alike.
  if (trackedItem_ && trackedItem_->IsType(kItemLayer)) return 0;
  ViewItemCursor at;
  LocateAtPoint(this, point, &at, nullptr, true);
  ViewItem* item = at.GetItem();
  if (item && item->IsType(kItemTable)) return 1;
  // An empty cell's list holds no item: the list names its cell.
  Run* run = item ? item->run : at.list && at.list->layoutCell ? at.list->layoutCell->GetCellRun() : nullptr;
  if (!run) return 0;
  Run* cell = run->IsTagged() && run->tag == TAG_TD ? run : run->FindAncestorWithTag(TAG_TD);
  // What counts is an empty TD that is not marked as a layout cell; for a point inside nested
  // tables, that is the nearest TD around it.
  return cell && IsCellContentEmpty(cell, 0, true) && !cell->GetAttribute(ATTR_LAYOUT_CELL, nullptr, false) ? 1 : 0;
}

void CorvelView::FreezeSelectionDisplay() {
  selection_->Hide(this, true);
  selection_->displayFrozen = 1;
}

void CorvelView::ThawSelectionDisplay() {
  selection_->displayFrozen = 0;
  selection_->shown = 0;
  selection_->Show(this, false);
}

void CorvelView::RefreshCursorShape() {
  POINT at{0, 0};
  ::GetCursorPos(&at);
  ::ScreenToClient(m_hWnd, &at);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Outside the client area the pointer's shape is not this view's to set.
  if (!ready_ || !DrawingPointIn(client, at)) return;
  SetCursorForPoint(this, ClientToPagePoint(at));
}

// Tells three cases apart: no table clears the hover, a table without a cell at the point is
// passed on with -1 for row and column, and a cell is passed on with both.
void CorvelView::UpdateLayoutTableHover(POINT point) {
  TableGeometry* geometry = TableGeometryAtPoint(point);
  int row = -1;
  int column = -1;
  if (!geometry || !geometry->CellAtPoint(point, row, column, false)) {
    SetHoverTable(geometry ? geometry->table : nullptr, -1, -1);
    return;
  }
  SetHoverTable(geometry->table, row, column);
}

void CorvelView::BeginTableDrawing(POINT page) {
  CClientDC32 dc(this);
  PrepareDC32(&dc, nullptr);
  int left = 0, top = 0, right = 0, bottom = 0;
  GetPageMargins(&left, &top, &right, &bottom);
  // Done before the table is looked up, so a press in the margin counts as one on its edge: with a
  // left margin of 10, a press at 3 starts at 10.
  page.x = std::max<LONG>(page.x, left);
  page.y = std::max<LONG>(page.y, top);
  TableGeometry* table = TableGeometryAtPoint(page);
  bool allowed = CanDrawAt(page, table);
  // The layout table's geometry is readied for drawing, and asked again.
  if (allowed && table && table->table && tableDecorator_) {
    tableDecorator_->PrepareGeometry(*table->table, *tableDecorations_);
    allowed = CanDrawAt(page, table);
  }
  if (!allowed) {
    OnCancelMode(0, 0);
    return;
  }
  // A layout table's drawing has to keep clear of the cells already in the table, any other
  // drawing of the layers.
  if (AreLayersConstrained() || InLayoutMode()) {
    if (trackingMode_ == kDrawLayoutTable)
      layers_->BuildCellObstacles(table, RECT{0, 0, 0, 0}, false);
    else
      layers_->BuildLayerObstacles(nullptr);
  }
  rubberBand_.rect = RECT{page.x, page.y, page.x, page.y};
  // The first frame is drawn even though it is empty, so that each later step finds one to take
  // away.
  DrawInvertedFrame(&dc, page.x, page.y, page.x, page.y);
  // Set only once the press has been accepted. TrackDrawing and EndDrawing ignore the table modes
  // without it, so a refused press draws and inserts nothing.
  rubberBand_.active = 1;
  FreezeSelectionDisplay();
  trackedTableGeometry_ = table;
}

void CorvelView::BeginLayerDrawing(POINT page) {
  CClientDC32 dc(this);
  PrepareDC32(&dc, nullptr);
  SnapPointToGrid(&page);
  // Unlike a table's drawing this one leaves rubberBand_.active alone, since TrackDrawing and
  // EndDrawing do not ask for it in the layer modes.
  const bool constrained = AreLayersConstrained() || InLayoutMode();
  if (constrained && layers_->IsOverLayerOrBorder(page.x, page.y)) {
    OnCancelMode(0, 0);
    return;
  }
  if (constrained) layers_->BuildLayerObstacles(nullptr);
  rubberBand_.rect = RECT{page.x, page.y, page.x, page.y};
  DrawInvertedFrame(&dc, page.x, page.y, page.x, page.y);
}

void CorvelView::TrackDrawing(CDC32* dc, POINT page) {
  const bool drawsTable = trackingMode_ == 2 || trackingMode_ == kDrawLayoutTable;
  if (drawsTable && !rubberBand_.active) return;
  TrackResizeFeedback(this, dc, page, rubberBand_);
}

void CorvelView::EraseRubberBand(CDC32* dc) {
  const RECT& r = rubberBand_.rect;
  // Drawing the same inverted frame a second time brings back the pixels beneath it.
  DrawInvertedFrame(dc, r.left, r.top, r.right, r.bottom);
}

bool CorvelView::EndDrawing(CDC32* dc, POINT page, RECT* drawn) {
  if (trackingMode_ == 1 || trackingMode_ == 3 || trackingMode_ == 4) {
    *drawn = rubberBand_.rect;
    EndResizeFeedback(this, dc, page, rubberBand_);
    // If what is selected after the insertion is a layer, the layer manager is told to select it
    // as well.
    if (ViewItem* object = selection_->GetSelectedObjectItem(); object && layers_->FindNode(object->run))
      layers_->SelectLayer(object->run, 0, false);
    return true;
  }
  if ((trackingMode_ == 2 || trackingMode_ == kDrawLayoutTable) && rubberBand_.active) {
    // Comes before the page changes: inverting again restores the pixels only while they are still
    // the ones the frame was drawn over.
    EraseRubberBand(dc);
    *drawn = rubberBand_.rect;
    const RECT& band = rubberBand_.rect;
    // A click without a drag leaves a band without width or height. It inserts nothing, but still
    // ends the drawing and returns true.
    if (band.left != band.right && band.top != band.bottom) {
      FinishDrawnCell(this, band, page, trackedTableGeometry_, trackingMode_ == kDrawLayoutTable);
      if (gestures_) gestures_->ButtonUp(this, POINT{band.right, band.bottom}, false);
    }
    InvalidateAll();
    // The band above is a reference to this rectangle, so it may be emptied only after its last
    // use.
    rubberBand_.rect = RECT{0, 0, 0, 0};
    return true;
  }
  return false;
}

bool CorvelView::BeginItemTracking(CDC32* dc, POINT page) {
  ViewItem* object = SelectedObjectItem(*selection_);
  if (!object) return false;
  ViewDropEditHost host(*this);
  POINT at = page;
  // The item gets a copy of the point, which it may change. The tracking fields are set only if it
  // accepts, so a refusal leaves the view as it was.
  if (!object->BeginTrack(dc, &at, &host)) return false;
  trackedItem_ = object;
  trackingItemRun_ = object->run;
  trackingItemMoved_ = 0;
  lastTrackingPoint = page;
  // With the capture the view goes on receiving mouse moves from outside its window, and those are
  // what make it scroll.
  SetCapture();
  return true;
}

bool CorvelView::BeginTrackingItem(CDC32* dc, ViewItem* item, POINT page, bool asTracked) {
  if (!item) return false;
  ViewDropEditHost host(*this);
  POINT at = page;
  if (!item->BeginTrack(dc, &at, &host)) return false;
  lastTrackingPoint = page;
  // Without asTracked the item has begun its tracking and the mouse is captured, but trackedItem_
  // stays as it was.
  if (asTracked) {
    trackedItem_ = item;
    trackingItemRun_ = item->run;
    trackingItemMoved_ = 0;
  }
  SetCapture();
  return true;
}

// Takes over an item without calling its BeginTrack.
void CorvelView::AdoptTrackedItem(ViewItem* item, POINT page) {
  if (!item) return;
  lastTrackingPoint = page;
  trackedItem_ = item;
  trackingItemRun_ = item->run;
  trackingItemMoved_ = 0;
  SetCapture();
}

void CorvelView::ForgetTrackedItem() {
  trackedItem_ = nullptr;
  trackingItemRun_ = nullptr;
  // A point that no pointer can reach, so the first move of the next gesture is not taken for a
  // repeated one.
  lastTrackingPoint = POINT{INT32_MIN, INT32_MIN};
}

void CorvelView::TrackItemTo(CDC32* dc, POINT page) {
  if (page.x == lastTrackingPoint.x && page.y == lastTrackingPoint.y) return;
  // Remembered before scrolling, which may change the point; the next move is compared with what
  // the mouse reported.
  lastTrackingPoint = page;
  ScrollToPointWithItem(dc, &page);
  ViewDropEditHost host(*this);
  trackedItem_->Track(dc, &page, &host);
}

bool CorvelView::EndFinishedTableGesture(CDC32* dc, POINT page) {
  const POINT press = selection_->pressPoint;
  if (!trackedItem_->IsType(kItemTable) || !trackedItem_->run || !trackedItem_->IsGestureFinished(press)) return false;
  ViewItem* item = trackedItem_;
  // The item is kept in a local and forgotten by the view first, so whatever EndTrack sets off
  // finds no item being tracked.
  ForgetTrackedItem();
  ViewDropEditHost host(*this);
  item->EndTrack(dc, &page, &host, 0);
  // The selection takes the gesture back from where it began.
  SetCursorForPoint(this, press);
  if (gestures_) gestures_->ButtonDown(this, press, false);
  return true;
}

void CorvelView::EndItemTracking(CDC32* dc, POINT page) {
  selection_->settled = 1;
  const int autoScroll = selection_->noAutoScroll;
  // Ending a layer's move must not scroll the view to the selection. The former setting is put
  // back at the end.
  if (layers_->FindNode(trackedItem_->run)) selection_->noAutoScroll = 1;
  ScrollToPointWithItem(dc, &page);
  ViewItem* item = trackedItem_;
  // Cleared only after the scroll above, which still consults the tracked item, and before
  // EndTrack.
  trackedItem_ = nullptr;
  trackingItemRun_ = nullptr;
  lastTrackingPoint = POINT{INT32_MIN, INT32_MIN};
  ViewDropEditHost host(*this);
  item->EndTrack(dc, &page, &host, 0);
  selection_->noAutoScroll = autoScroll;
}
