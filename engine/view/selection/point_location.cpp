/*
 * Turns a page point into the item that answers for it. LocateAtPoint picks the layer's or the
 * page's list, LocateInBlockList finds the nearest item there and enters float boxes, and one of
 * the two table descents then moves the cursor into cells or settles it on a table. The cursor
 * carries the state between these steps, so its list must be set before the search begins. Further
 * tests use the same absolute rectangles to tell whether a point meets an item's handles, the
 * selection or a box's border.
 */
#include "engine/view/selection/point_location.h"

#include <climits>
#include <vector>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/boxes/view_item_float_box.h"
#include "engine/layout/forms/view_item_datagrid.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_border_hits.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"

namespace {

// How far around an item's edge its handles and border reach, and around a
// layer's rectangle its border band.
constexpr int kPointLocationBand = 3;
// The render flag under which an edge item's run is followed onto the
// next line.
constexpr int kRenderFollowsRuns = 0x20;

// Right and bottom edges are outside, so of two rectangles that touch at x = 100 just the
// right-hand one holds x = 100, and an empty rectangle holds nothing.
bool LocatedIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT LocatedItemRect(ViewItem* item) {
  RECT r{0, 0, 0, 0};
  item->GetAbsoluteRect(&r);
  return r;
}

// With top 10 and bottom 20, y = 9 and y = 20 both give 1, and y = 19 gives 0. The + 1 is needed
// because bottom itself already lies outside.
int VerticalDistanceTo(POINT p, const RECT& r) {
  if (p.y < r.top) return r.top - p.y;
  if (p.y >= r.bottom) return p.y - r.bottom + 1;
  return 0;
}

// The item's place on its line; an item alone on it is first and last.
struct LinePlace {
  bool first = false;
  bool last = false;
  bool Inner() const { return !first && !last; }
};

// The place right after at in its list: the next item of the block, or the
// first of the next block.
ViewItemCursor FollowingCursor(const ViewItemCursor& at) {
  // No check is made that a next block exists. The caller asks only after GetContinuation has
  // returned an item, so there is a place to go on to.
  if (at.item + 1 < at.list->Block(at.block)->ItemCount()) return ViewItemCursor{at.list, at.block, at.item + 1};
  return ViewItemCursor{at.list, at.block + 1, 0};
}

LinePlace PlaceOnLine(ViewItem* item, const ViewItemCursor& at) {
  if (item->placement != kPlacementInFlow) return LinePlace{true, true};
  return LinePlace{item->FirstIndexOnLine(&at) == at.item, item->LastIndexOnLine(&at) == at.item};
}

struct NearestCandidate {
  int block = -1;
  int item = -1;
  int measure = INT_MAX;
  int distance = INT_MAX;

  bool Found() const { return block >= 0; }
  void Offer(int b, int i, int m, int d) {
    // Vertical distance decides first and full distance breaks the tie. Against a held (3, 10), an
    // offer of (3, 8) wins, while (4, 0) and a second (3, 10) lose, so equal candidates keep the
    // earlier item.
    if (m > measure || (m == measure && d >= distance)) return;
    block = b;
    item = i;
    measure = m;
    distance = d;
  }
};

bool IsSelectedWhole(CorvelView* view, ViewItem* item) {
  ViewSelectionController* selection = view->GetViewSelection();
  return selection && SelectedObjectItem(*selection) == item;
}

// The content list of the cell of an editable table or data grid under the
// point; null for other items or between cells.
ViewBlockList* CellListAt(ViewItem* item, POINT point) {
  if (item->IsType(kItemTable)) {
    auto* table = static_cast<ViewItemTable*>(item);
    // The state's cell grid follows the table's layout only when asked.
    if (TableState* state = table->GetTableState(); state && (state->stale || state->SlotRows() != table->RowCount()))
      state->Refresh(table);
    ViewItemTableCell* cell = table->CellAtPoint(point);
    return cell ? cell->List() : nullptr;
  }
  if (item->IsType(kItemDatagrid)) return static_cast<ViewItemDatagrid*>(item)->FindBlockAtPoint(point);
  return nullptr;
}

// Steps 2 and 3: an item that claims the point, else the first whose
// rectangle holds it; -1 when none. A float stands over the lines that run
// beside it, whose items may reach under it: it claims the point first.
int ItemHoldingPoint(ViewBlock* block, POINT point) {
  const POINT origin = block->AbsolutePos();
  int claimed = -1;
  for (int i = 0; i < block->ItemCount(); ++i) {
    ViewItem* item = block->items[static_cast<size_t>(i)];
    if (!item->ContainsPoint(point.x - origin.x, point.y - origin.y)) continue;
    if (item->IsType(kItemFloatBox)) return i;
    if (claimed < 0) claimed = i;
  }
  if (claimed >= 0) return claimed;
  for (int i = 0; i < block->ItemCount(); ++i)
    if (LocatedIn(LocatedItemRect(block->items[static_cast<size_t>(i)]), point)) return i;
  return -1;
}

}  // namespace

// Tries an item holding the point, then the last item if the point is below, then an edge item
// beside the point, the nearest inner item, and last the nearest edge item. Both results start at
// 0, so an early return still leaves a defined place.
void FindNearestItem(CorvelView* view, POINT point, ViewBlockList* list, int* blockIndex, int* itemIndex) {
  *blockIndex = 0;
  *itemIndex = 0;
  if (!list || list->BlockCount() == 0) return;
  int below = 0;
  const int found =
      list == view->GetBlockList() ? view->FindBlockAtY(point.y, &below, true) : list->FindBlockAtY(point.y, &below);
  if (found < 0 || found >= list->BlockCount()) return;
  *blockIndex = found;
  ViewBlock* block = list->Block(found);
  if (block->ItemCount() == 0) return;
  if (const int holding = ItemHoldingPoint(block, point); holding >= 0) {
    *itemIndex = holding;
    return;
  }
  if (below) {
    *itemIndex = block->ItemCount() - 1;
    return;
  }
  // The nearest line may belong to a neighbouring block. With five blocks, found = 4 searches 3
  // and 4, and found = 2 searches 1 to 3.
  const int firstBlock = found > 0 ? found - 1 : found;
  const int lastBlock = found + 1 < list->BlockCount() ? found + 1 : found;
  NearestCandidate inner;
  NearestCandidate edge;
  const bool followRuns = (view->GetRenderFlags() & kRenderFollowsRuns) != 0;
  for (int b = firstBlock; b <= lastBlock; ++b) {
    ViewBlock* searched = list->Block(b);
    for (int i = 0; i < searched->ItemCount(); ++i) {
      ViewItemCursor at{list, b, i};
      ViewItem* item = searched->items[static_cast<size_t>(i)];
      LinePlace place = PlaceOnLine(item, at);
      // Taken before the run is followed: an item on the edge of its own line stays out of the
      // inner search even when its run goes on in the middle of the next line.
      const bool onEdge = !place.Inner();
      // A run going on past the line's edge is tested where it goes on.
      if (onEdge && followRuns)
        if (ViewItem* next = item->GetContinuation(at)) {
          at = FollowingCursor(at);
          item = next;
          place = PlaceOnLine(item, at);
        }
      const RECT r = LocatedItemRect(item);
      const int measure = VerticalDistanceTo(point, r);
      const int distance = ViewSelectionController::DistanceToRect(point, r);
      if (!onEdge)
        inner.Offer(b, i, measure, distance);
      else if ((place.first && point.x < r.left) || (place.last && point.x >= r.right))
        edge.Offer(at.block, at.item, measure, distance);
    }
  }
  // A line level with the point wins outright; otherwise the edge must be strictly nearer in
  // height. With no inner item, inner.measure is INT_MAX, so an edge candidate wins here.
  if (edge.Found() && (edge.measure == 0 || edge.measure < inner.measure)) {
    *blockIndex = edge.block;
    *itemIndex = edge.item;
    return;
  }
  // The neighbour on the same line takes over when the point lies beyond its far side. If the
  // previous item covers x 40 to 60 and the inner one 60 to 100, x = 30 moves to the previous item
  // while x = 50 stays. The shift is one item at most.
  if (inner.Found()) {
    ViewBlock* holder = list->Block(inner.block);
    const int line = holder->items[static_cast<size_t>(inner.item)]->line;
    int chosen = inner.item;
    if (inner.item > 0) {
      ViewItem* previous = holder->items[static_cast<size_t>(inner.item - 1)];
      if (previous->line == line && point.x < LocatedItemRect(previous).left) chosen = inner.item - 1;
    }
    if (chosen == inner.item && inner.item + 1 < holder->ItemCount()) {
      ViewItem* next = holder->items[static_cast<size_t>(inner.item + 1)];
      if (next->line == line && point.x >= LocatedItemRect(next).right) chosen = inner.item + 1;
    }
    *blockIndex = inner.block;
    *itemIndex = chosen;
    return;
  }
  // Reached when neither search found a candidate, for instance between two one-item lines. Edge
  // items now compete by distance alone, measured at their own place without following runs.
  NearestCandidate any;
  for (int b = firstBlock; b <= lastBlock; ++b) {
    ViewBlock* searched = list->Block(b);
    for (int i = 0; i < searched->ItemCount(); ++i) {
      ViewItem* item = searched->items[static_cast<size_t>(i)];
      if (PlaceOnLine(item, ViewItemCursor{list, b, i}).Inner()) continue;
      const RECT r = LocatedItemRect(item);
      any.Offer(b, i, VerticalDistanceTo(point, r), ViewSelectionController::DistanceToRect(point, r));
    }
  }
  if (!any.Found()) return;
  *blockIndex = any.block;
  *itemIndex = any.item;
}

// The cursor is set before each test, so it ends on the nearest item of the innermost float, or on
// the float itself when that has no content list.
void LocateInBlockList(CorvelView* view, POINT point, ViewItemCursor* cursor) {
  NestedWalkModeScope walk(1);
  for (ViewBlockList* list = cursor->list; list;) {
    int block = 0;
    int item = 0;
    FindNearestItem(view, point, list, &block, &item);
    cursor->Set(list, block, item);
    ViewItem* found = cursor->GetItem();
    if (!found || found->type != kItemFloatBox || !LocatedIn(LocatedItemRect(found), point)) return;
    ViewBlockList* content = static_cast<ViewItemFloatBox*>(found)->GetContentList();
    // A float that returns the list just searched would loop forever, so that ends the walk.
    list = content != list ? content : nullptr;
  }
}

// Each round replaces the cursor only once a cell was found, so between cells it stays on the
// table or grid. Nested tables are entered one per round.
void DescendIntoTable(CorvelView* view, POINT point, ViewItemCursor* cursor) {
  NestedWalkModeScope walk(1);
  for (;;) {
    ViewItem* item = cursor->GetItem();
    if (!item || IsSelectedWhole(view, item)) return;
    ViewBlockList* cells = CellListAt(item, point);
    if (!cells) return;
    ViewItemCursor inside{cells, 0, 0};
    LocateInBlockList(view, point, &inside);
    *cursor = inside;
  }
}

void DescendIntoSelectedTable(CorvelView* view, POINT point, ViewItemCursor* cursor) {
  NestedWalkModeScope walk(1);
  ViewItemCursor at = *cursor;
  // Holds the deepest table passed so far; the cursor is overwritten at the end only if there is
  // one. With table B inside a cell of table A and the point on B's text, the loop records A, then
  // B, then stops at the text, and B is the answer.
  ViewItemCursor table;
  for (ViewItem* item = at.GetItem(); item; item = at.GetItem()) {
    if (IsSelectedWhole(view, item) && HitsItemHandles(item, point)) {
      if (item->IsType(kItemTable)) table = at;
      break;
    }
    if (!item->IsType(kItemTable) || !LocatedIn(LocatedItemRect(item), point)) break;
    table = at;
    ViewBlockList* cells = CellListAt(item, point);
    if (!cells) break;
    at.Set(cells, 0, 0);
    LocateInBlockList(view, point, &at);
  }
  if (table.IsValid()) *cursor = table;
}

void LocateAtPoint(CorvelView* view, POINT point, ViewItemCursor* cursor, Run** layerRun, bool intoTables) {
  NestedWalkModeScope walk(1);
  Run* run = nullptr;
  ViewBlockList* list = nullptr;
  if (CorvelViewLayerManager* layers = view->GetLayerManager()) {
    list = layers->LayerAt(point.x, point.y, &run);
    LayerAnchor anchor;
    POINT centre{0, 0};
    // GetLibraryItemAnchor gets the run by address and can change it. The anchor's list is used
    // only while a run remains; a null list falls back to the page's own below.
    if (list && run && layers->GetLibraryItemAnchor(&run, &anchor, &centre)) list = run ? anchor.list : nullptr;
  }
  if (!list) list = view->GetBlockList();
  if (layerRun) *layerRun = run;
  cursor->Set(list, 0, 0);
  LocateInBlockList(view, point, cursor);
  if (intoTables)
    DescendIntoTable(view, point, cursor);
  else
    DescendIntoSelectedTable(view, point, cursor);
}

ViewItem* SelectedObjectItem(const ViewSelectionController& selection) {
  ViewItem* object = selection.GetSelectedObjectItem();
  return object && object->type != kItemText ? object : nullptr;
}

bool HitsItemHandles(ViewItem* item, POINT point) {
  if (!item || item->IsType(kItemText)) return false;
  if (item->IsType(kItemTable)) return HitTestBorders(*static_cast<ViewItemTable*>(item), point).code != kBorderHitNone;
  const RECT r = LocatedItemRect(item);
  const RECT outer{r.left - kPointLocationBand, r.top - kPointLocationBand, r.right + kPointLocationBand,
                   r.bottom + kPointLocationBand};
  // For an item from x = 100 to 200 the band covers 97 to 102 and 197 to 202. An item no more than
  // 6 pixels wide or high has an empty inner rectangle, so its whole area counts as handles.
  const RECT inner{r.left + kPointLocationBand, r.top + kPointLocationBand, r.right - kPointLocationBand,
                   r.bottom - kPointLocationBand};
  return LocatedIn(outer, point) && !LocatedIn(inner, point);
}

// Builds a caret at the point and compares it with the selection, then checks the item's rectangle
// as well, since a place inside the selected range can still lie beside the drawn item.
bool IsPointInSelection(CorvelView* view, const ViewSelectionController& selection, POINT point,
                        const ViewItemCursor& cursor) {
  if (!selection.IsValid() || selection.IsCaret() || cursor.list != selection.start.list) return false;
  ViewItem* item = cursor.GetItem();
  if (!item) return false;
  NestedWalkModeScope walk(1);
  ViewSelectionController scratch;
  scratch.start = cursor;
  scratch.end = cursor;
  scratch.startSet = scratch.endSet = 1;
  if (item->IsType(kItemText)) {
    CClientDC32 dc(view);
    view->PrepareDC32(&dc, nullptr);
    auto* text = static_cast<ViewItemText*>(item);
    const RunPos at = text->PositionAtPoint(&dc, view->GetStyleResolver(), point);
    text->GetCaretRect(&scratch.startCaret, &cursor, &at);
  } else {
    ItemHit hit;
    if (item->HitTest(point, &hit)) {
      scratch.startCaret = hit.startCaret;
    } else {
      const RECT r = LocatedItemRect(item);
      scratch.startCaret = RECT{point.x, r.top, point.x, r.bottom};
    }
  }
  scratch.endCaret = scratch.startCaret;
  if (scratch.IsBefore(selection) || scratch.IsAfter(selection)) return false;
  // The end items count only as far as the selection's carets: an item from x = 40 to 300 that
  // holds both ends, at 80 and 150, is narrowed to 80 to 150.
  RECT r = LocatedItemRect(item);
  if (cursor.Equals(selection.start)) r.left = selection.startCaret.left;
  if (cursor.Equals(selection.end)) r.right = selection.endCaret.right;
  if (LocatedIn(r, point)) return true;
  ViewItem* next = item->GetContinuation(cursor);
  return next && LocatedIn(LocatedItemRect(next), point);
}

// A layer wins over the page's list, but only if its content has a root box; otherwise the list is
// searched with isLayer left false.
ViewItemBox* FindBorderBlockAt(CorvelView* view, ViewBlockList* list, int x, int y, bool* isLayer) {
  if (isLayer) *isLayer = false;
  if (CorvelViewLayerManager* layers = view->GetLayerManager()) {
    CVLMLayerNode* node = layers->TopmostLayerAt(x, y, kPointLocationBand, false);
    ViewBlockList* content = node && node->box ? node->box->List() : nullptr;
    if (content && content->RootBox()) {
      if (isLayer) *isLayer = true;
      return content->RootBox();
    }
  }
  if (!list || !list->RootBox()) return nullptr;
  const POINT at{x, y};
  ViewItemBox* found = list->RootBox()->FindBoxAt(at, {}, kPointLocationBand, true, true);
  // A box answers before the boxes inside it: go on down to the innermost.
  for (bool deeper = found != nullptr; deeper;) {
    deeper = false;
    for (ViewItemBase* child : found->Children()) {
      if (child->baseKind != 1) continue;
      if (ViewItemBox* inner = static_cast<ViewItemBox*>(child)->FindBoxAt(at, {}, kPointLocationBand, true, true)) {
        // The first child that answers is taken and the search restarts from its children, so
        // where siblings overlap the earlier one wins.
        found = inner;
        deeper = true;
        break;
      }
    }
  }
  return found;
}
