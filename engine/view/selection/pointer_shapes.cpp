/*
 * Picks the mouse cursor for a page point by asking a fixed series of questions and stopping at
 * the first that gives an answer. SetCursorForPoint first settles the states that need no layout
 * lookup, then finds the item under the point, refines it for layer edges and table cells, and
 * carries that position through locks, rollovers, tabs, borders, drawing modes and the selection.
 * Besides the cursor, the pass also switches or ends the view's rollover target. The order
 * matters, because later questions count on the earlier ones having returned.
 */
#include "engine/view/selection/pointer_shapes.h"

#include <initializer_list>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/outlines/outline_collection.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/box_rollover.h"
#include "engine/view/selection/line_margin.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/rollover_target.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "foundation/drawing/dc32.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"

namespace {

constexpr int kBorderTolerance = 3;

// The layer and table mode sets do not overlap. DrawingShape treats a mode outside this set as a
// table mode, so its callers test both sets first.
bool IsLayerDrawingMode(int mode) { return mode == 1 || mode == 3 || mode == 4; }
bool IsTableDrawingMode(int mode) { return mode == 2 || mode == 8; }

// Accepts null. A true result is what makes the cast to ViewItemTable in SetCursorForPoint valid.
bool IsEditableTable(ViewItem* item) { return item && item->IsType(kItemTable); }

// A region's name tab may be drawn by the list under the point, by the list
// holding the table around it or by the page's: each is asked, innermost
// first.
bool HitTestTabAroundPoint(std::initializer_list<ViewBlockList*> lists, POINT point, int* key, Run** region) {
  // Remembers just the list asked last, so neighbours that are equal are asked once: for A, A, B
  // the calls are A, then B. Outside a table the first two lists are usually the same one.
  ViewBlockList* asked = nullptr;
  for (ViewBlockList* list : lists) {
    if (!list || list == asked) continue;
    asked = list;
    if (HitTestOutlineTab(list, point, key, region)) return true;
  }
  return false;
}

// The drawing tools' shape: refused over a layer while layers are kept
// apart, or where the layout table takes no new cell.
int DrawingShape(CorvelView* view, int mode, POINT point) {
  // A layer may be drawn over another one unless the view constrains them; the layer lookup runs
  // only in that case.
  if (IsLayerDrawingMode(mode))
    return view->AreLayersConstrained() && view->GetLayerManager()->IsOverLayer(point.x, point.y) ? kCursorRefused
                                                                                                  : kCursorDraw;
  return view->CanDrawAt(point, view->TableGeometryAtPoint(point)) ? kCursorDraw : kCursorRefused;
}

// The place a click at the point would make, through the item.
bool ScratchRangeAt(CorvelView* view, ViewItem* item, POINT point, RunRange* out) {
  if (item->IsType(kItemText)) {
    // Text is hit-tested with a device context prepared by the view, which the other items do not
    // need.
    CClientDC32 dc(view);
    view->PrepareDC32(&dc, nullptr);
    const TextHit hit =
        static_cast<ViewItemText*>(item)->HitTest(&dc, view->GetStyleResolver(), point, kHitClick, false);
    if (!hit.start.run) return false;
    // A hit without an end run is a single place, so the start serves as both ends: a hit at
    // offset 5 gives the range 5 to 5 in the same run.
    out->Set(hit.start.run, hit.start.offset, hit.end.run ? hit.end.run : hit.start.run,
             hit.end.run ? hit.end.offset : hit.start.offset, 2);
    return true;
  }
  ItemHit hit;
  if (!item->HitTest(point, &hit) || !hit.start.run) return false;
  out->Set(hit.start.run, hit.start.offset, hit.end.run ? hit.end.run : hit.start.run,
           hit.end.run ? hit.end.offset : hit.start.offset, 2);
  return true;
}

// Content of a page made from a template that the user may not edit;
// a whole locked object under the point is not locked content.
bool IsPointLocked(CorvelView* view, ViewItem* item, POINT point) {
  CorvelDoc* doc = view->GetCorvelDocument();
  LockedRegionQueries* locks = doc ? doc->GetLockedRegionSet() : nullptr;
  // Outside templates and their instances nothing counts as locked, and the hit test below is
  // skipped.
  if (!locks || !item || (!doc->IsTemplate() && !doc->IsTemplateInstance())) return false;
  RunRange range;
  if (!ScratchRangeAt(view, item, point, &range)) return false;
  // Both tests are needed: the first alone would also refuse a whole locked object, which the user
  // can still point at.
  return locks->RangeMeetsLockedRegion(range) && !locks->FindLockedObjectAtRange(&range, false);
}

// The first item of the layer whose tab or border band takes the point.
bool LayerEdgeCursor(CorvelView* view, POINT point, ViewItemCursor* cursor) {
  CorvelViewLayerManager* layers = view->GetLayerManager();
  CVLMLayerNode* selected = layers->FindPrimaryNode();
  CVLMLayerNode* hit = nullptr;
  // The selected layer is asked first and wins over a layer lying above it. It alone answers for
  // its tab; another layer answers just for its border.
  if (selected && (selected->IsOnTab(point.x, point.y) || selected->IsOnBorder(point.x, point.y))) {
    hit = selected;
  } else if (CVLMLayerNode* over = layers->TopmostLayerAt(point.x, point.y, kBorderTolerance, false);
             over && over != selected && over->IsOnBorder(point.x, point.y)) {
    hit = over;
  }
  // A layer without a box, a list or blocks has no first item to point at, so the caller's cursor
  // is left untouched.
  ViewBlockList* list = hit && hit->box ? hit->box->List() : nullptr;
  if (!list || list->BlockCount() == 0) return false;
  cursor->Set(list, 0, 0);
  return true;
}

// A floating panel's frame over the point shows its own cursors.
bool IsUnderFloatingPanel(CorvelView* view, POINT page) {
  const POINT scroll = view->GetScrollPosition();
  // Page to client: with the view scrolled down by 300, page y 500 is client y 200. ClientToScreen
  // then adds the window's place.
  POINT screen{page.x - scroll.x, page.y - scroll.y};
  ::ClientToScreen(view->m_hWnd, &screen);
  // The window at the point may be a control deep inside a panel, so its parents are walked too.
  // FromHandlePermanent finds only windows that already have a CWnd and creates no temporary ones.
  for (HWND hwnd = ::WindowFromPoint(screen); hwnd; hwnd = ::GetParent(hwnd))
    if (CWnd* window = CWnd::FromHandlePermanent(hwnd); window && ViewIsPanelFrame(window)) return true;
  return false;
}

// A new target takes the rollover: the one before it hears that it ended.
void SwitchRollover(CorvelView* view, RolloverMixin* target, POINT point) {
  RolloverMixin* current = view->GetRolloverTarget();
  // Moving within the same target must not end it, or its feedback would be taken down on each
  // mouse move.
  if (current && current != target) current->OnRolloverEnd(point, view);
  view->SetRolloverTarget(target);
}

bool OnFormBorder(ViewBlockList* list, POINT point) {
  // A missing list or root box means there is no form border here.
  ViewItemBox* root = list ? list->RootBox() : nullptr;
  return root && root->FindBoxAt(point, {TAG_FORM}, kBorderTolerance, true, false);
}

}  // namespace

void ShowPointerShape(int id) {
  // The program's own resources are tried first, then the system's. If neither has the id, the
  // cursor on screen stays as it is.
  HCURSOR cursor = ::LoadCursorW(AfxGetResourceHandle(), pl::MakeIntResource(static_cast<UINT>(id)));
  if (!cursor) cursor = ::LoadCursorW(nullptr, pl::MakeIntResource(static_cast<UINT>(id)));
  if (cursor) ::SetCursor(cursor);
}

void SetCursorForPoint(CorvelView* view, POINT point) {
  NestedWalkModeScope walk(1);
  CorvelDoc* doc = view->GetCorvelDocument();
  // These checks come before any lookup, so no item is searched for while an edit is open or
  // another window has the focus.
  if (doc && doc->GetEditDepth() > 0) return ShowPointerShape(kCursorBusy);
  if (::GetFocus() != view->m_hWnd) return ShowPointerShape(kCursorArrow);
  if (IsUnderFloatingPanel(view, point)) return;
  const int mode = ViewTrackingMode();
  // Runs before the early returns below, so the layout table hover follows the pointer even where
  // the margin or a tracked item ends the pass.
  if (IsTableDrawingMode(mode)) view->UpdateLayoutTableHover(point);
  ViewItemCursor cursor;
  Run* layerRun = nullptr;
  LocateAtPoint(view, point, &cursor, &layerRun, false);
  ViewItem* item = cursor.GetItem();
  // A point that belongs to a layer is never taken for the margin, even if the layer lies over it.
  // A drawing tool keeps its own shape in the margin.
  if (!layerRun && IsInLineMargin(view, cursor.list, point, item)) {
    if (IsLayerDrawingMode(mode) || IsTableDrawingMode(mode)) return ShowPointerShape(DrawingShape(view, mode, point));
    return ShowPointerShape(kCursorLineMargin);
  }
  if (view->GetTrackedItem()) return;
  CorvelViewLayerManager* layers = view->GetLayerManager();
  // A layer's edge replaces the item found by position, so everything below works on the layer's
  // first item.
  if (LayerEdgeCursor(view, point, &cursor)) item = cursor.GetItem();
  // The table answers for its own edges; elsewhere the item in its cell does.
  auto* table = IsEditableTable(item) ? static_cast<ViewItemTable*>(item) : nullptr;
  // Two positions are kept for now: cursor stays on the table for its edge test, while inside goes
  // down to the cell's content.
  ViewItemCursor inside = cursor;
  if (table) DescendIntoTable(view, point, &inside);
  // Kept because cursor may be replaced by inside further down, and the tab test still needs the
  // outer list.
  ViewBlockList* const located = cursor.list;
  // The lock is judged on the innermost item, since a table can hold locked and editable cells
  // side by side.
  const bool locked = IsPointLocked(view, inside.GetItem() ? inside.GetItem() : item, point);
  ViewTableDecorations* decorations = view->GetTableDecorations();
  if (decorations) {
    // Asked before the lock is acted on, so a header bar reacts over locked content too. The first
    // bar hit ends the pass without a ShowPointerShape call here.
    for (TableHeaderBar* bar : decorations->HeaderBars()) {
      if (!bar->HitTestEdge(point, *decorations)) continue;
      SwitchRollover(view, &decorations->Rollover(), point);
      decorations->Rollover().ShowBar(bar, point);
      return;
    }
  }
  bool isLayer = false;
  ViewItemBox* border = FindBorderBlockAt(view, cursor.list, point.x, point.y, &isLayer);
  bool rolloverShown = false;
  // A box border goes before a table edge, so one rollover at most is shown. Locked content starts
  // neither.
  if (!locked && border) {
    SwitchRollover(view, &BoxRollover(), point);
    BoxRollover().Show(border, point, view);
    rolloverShown = true;
  } else if (decorations && !locked && table && table->HitTestEdge(point)) {
    SwitchRollover(view, &decorations->Rollover(), point);
    decorations->Rollover().ShowTable(table, point);
    rolloverShown = true;
  }
  // With no rollover shown the point is not on an active edge, so the cell's content takes over
  // from the table. Otherwise the table stays the item and gives the cursor for its edge.
  if (table && !rolloverShown && inside.GetItem()) {
    cursor = inside;
    item = cursor.GetItem();
  }
  int key = 0;
  Run* region = nullptr;
  const bool onTab = HitTestTabAroundPoint({inside.list, located, view->GetBlockList()}, point, &key, &region);
  // A repeating region's tab carries its add and remove buttons: they stay
  // usable inside locked content.
  const bool onRepeatTab = onTab && region && region->IsTagged() && region->tag == TAG_QVTINSTANCE_REPEAT;
  if (locked && !onRepeatTab) return ShowPointerShape(kCursorRefused);
  // Nothing took the rollover in this pass, so the target left from an earlier move is told that
  // it ended and is then dropped.
  if (RolloverMixin* target = rolloverShown ? nullptr : view->GetRolloverTarget()) {
    target->OnRolloverEnd(point, view);
    view->SetRolloverTarget(nullptr);
  }
  ViewSelectionController* selection = view->GetViewSelection();
  ViewItem* object = SelectedObjectItem(*selection);
  // A repeating region's tab in locked content passes the refusal above and ends here with the
  // arrow. Past this line the point is therefore never locked.
  if ((item && object == item) || onTab) return ShowPointerShape(kCursorArrow);
  // A layer's border is left out here; its cursor comes from the item further down.
  if (OnFormBorder(cursor.list, point) || (border && !isLayer)) return ShowPointerShape(kCursorArrow);
  if (IsLayerDrawingMode(mode) || IsTableDrawingMode(mode)) return ShowPointerShape(DrawingShape(view, mode, point));
  if (object && (object == item || HitsItemHandles(object, point))) return ShowPointerShape(object->GetCursor(point));
  if (!item) return ShowPointerShape(kCursorArrow);
  int layerFlag = 0;
  // True only when there is a primary selection and its flag is set; layerFlag starts at zero for
  // the case where the call does not write it.
  const bool flaggedLayer = layers->GetPrimarySelection(&layerFlag) && layerFlag;
  // The arrow promises a drag of the selection. Over the item's handles, or with a flagged layer
  // selected, a press means something else, so the item's own cursor shows instead.
  if (IsPointInSelection(view, *selection, point, cursor) && !HitsItemHandles(item, point) && !flaggedLayer)
    return ShowPointerShape(kCursorArrow);
  ShowPointerShape(item->GetCursor(point));
}
