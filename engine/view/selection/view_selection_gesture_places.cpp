// Where a point puts the selection: the place a click of a unit makes in
// the item under it, whole lines in the margin, whole runs, and the carets
// of a drop and of an inserted file.
#include <algorithm>

#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/line_margin.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/selection_validation.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"

namespace {

// Units 1 and 3 hit-test as double and triple clicks. Any other unit, 0 and 2 included, is a plain
// click, so the probes SelectLineAt makes with unit 0 ask text for a place and not a word.
int TextHitKindForUnit(int unit) {
  if (unit == 1) return kHitDoubleClick;
  if (unit == 3) return kHitTripleClick;
  return kHitClick;
}

// An item with no start run holds nothing, which sends HitTestItemInto through the whole list
// instead.
bool ItemHolds(ViewItem* item, const RunPos& pos) {
  return item->start.run && item->ContainsPosition(const_cast<RunPos*>(&pos), 0);
}

// Inside an object element the element is the object, whichever of its
// items was hit.
bool InObjectElement(const Run* run) {
  // The walk starts at the run itself, so an object element's own run counts as inside it; a null
  // run gives false.
  for (const Run* at = run; at; at = at->parent)
    if (at->kind == RUN_OBJECT_ELEMENT) return true;
  return false;
}

// An end outside the hit item is mapped through the whole list.
bool MapThroughList(ViewSelectionController& target, const ViewItemCursor& cursor, const RunRange& range) {
  ViewBlockList* list = cursor.list;
  // An empty list is refused here because the last block index below would come out as -1.
  if (!list || list->BlockCount() == 0) return false;
  target.ResetViewSide();
  // The range is written before the mapping is tried, so after a false return target no longer
  // holds its old selection.
  target.range = range;
  return target.MapRunsToView(ViewItemRange(list, 0, 0, list->BlockCount() - 1, -1), false, nullptr);
}

}  // namespace

// Fills target from a hit on the cursor's item: the item gives two run positions, then their
// carets are either measured in the item or mapped through the list. Target may already be changed
// when this returns false, so callers that need the old state pass a scratch controller.
bool HitTestItemInto(CorvelView* view, const ViewItemCursor& cursor, POINT point, int unit,
                     ViewSelectionController& target) {
  ViewItem* item = cursor.GetItem();
  if (!item) return false;
  RunPos from;
  RunPos to;
  RECT fromRect{0, 0, 0, 0};
  RECT toRect{0, 0, 0, 0};
  bool object = false;
  bool rectsKnown = false;
  if (item->type == kItemText) {
    CClientDC32 dc(view);
    view->PrepareDC32(&dc, nullptr);
    const TextHit hit = static_cast<ViewItemText*>(item)->HitTest(&dc, view->GetStyleResolver(), point,
                                                                  TextHitKindForUnit(unit), false);
    if (!hit.start.run) return false;
    from = hit.start;
    // A hit with no end run is a caret, so both ends take the start.
    to = hit.end.run ? hit.end : hit.start;
    object = hit.object != 0;
  } else {
    ItemHit hit;
    if (item->HitTest(point, &hit) && hit.start.run) {
      from = hit.start;
      to = hit.end.run ? hit.end : hit.start;
      object = hit.object != 0;
      fromRect = hit.startCaret;
      toRect = hit.end.run ? hit.endCaret : hit.startCaret;
      // A start caret of no height counts as unknown, and both rectangles are then measured by
      // GetCaretRect further down.
      rectsKnown = fromRect.bottom > fromRect.top;
    } else if (item->IsObject()) {
      object = true;
    } else {
      // Before or after the item, by the half the point lies in.
      RECT r;
      item->GetAbsoluteRect(&r);
      // The middle itself counts as after: with left 10 and right 21 the integer middle is 15, so
      // x 15 lands after the item and x 14 before it.
      const bool after = point.x >= (r.left + r.right) / 2;
      from = after ? item->end : item->start;
      // An item without a position on that side gets one just outside its own run.
      if (!from.run) from.Set(item->run, after ? kOffsetAfter : kOffsetBefore);
      to = from;
    }
  }
  // An item that is an object by itself (a picture) was hit whole: its own
  // range is the selection.
  if (object && (from == to || InObjectElement(item->run))) {
    target.SelectObject(cursor, unit);
    return target.IsValid();
  }
  const RunRange range(from, to, 2);
  // Both ends must lie in this item, because the code below measures both carets in it and gives
  // start and end the same cursor.
  if (!ItemHolds(item, from) || !ItemHolds(item, to)) {
    if (!MapThroughList(target, cursor, range)) return false;
    target.unit = unit;
    return true;
  }
  ViewItemCursor at = cursor;
  if (!rectsKnown) {
    item->GetCaretRect(&fromRect, &at, &from);
    item->GetCaretRect(&toRect, &at, &to);
  }
  target.start = target.end = cursor;
  target.startCaret = fromRect;
  target.endCaret = toRect;
  target.range = range;
  target.startSet = target.endSet = 1;
  target.unit = unit;
  target.isRange = from == to ? 0 : 1;
  // Target may be reused, so an object left from an earlier selection must not stay beside a text
  // place.
  target.objectItem = nullptr;
  return true;
}

// Probes the line's first item at its left and its last item at its right, then joins the start of
// one hit to the end of the other. Nothing is returned, and target is written only once both
// probes succeed, so callers have to check target afterwards.
void SelectLineAt(CorvelView* view, const ViewItemCursor& cursor, int unit, ViewSelectionController& target) {
  ViewItemCursor first = cursor;
  ViewItemCursor last = cursor;
  first.ToLineStart(1);
  last.ToLineEnd();
  if (ViewItem* item = first.GetItem(); item && item->IsObject()) {
    ViewSelectionController object;
    object.SelectObject(first, unit);
    if (object.IsValid()) first = object.start;
  }
  if (ViewItem* item = last.GetItem(); item && item->IsObject()) {
    ViewSelectionController object;
    object.SelectObject(last, unit);
    // When the last object can't be selected as a range, the end falls back to the first item's
    // cursor, and the selection covers only that item's part of the line.
    last = object.IsValid() && object.isRange ? object.end : first;
  }
  ViewItem* firstItem = first.GetItem();
  ViewItem* lastItem = last.GetItem();
  if (!firstItem || !lastItem) return;
  ViewSelectionController scratch;
  RECT blockRect;
  firstItem->GetAbsoluteRect(&blockRect);
  const POINT origin{first.GetBlock() ? first.GetBlock()->AbsolutePos().x : blockRect.left, blockRect.top};
  if (!HitTestItemInto(view, first, origin, 0, scratch)) return;
  RECT lastRect;
  lastItem->GetAbsoluteRect(&lastRect);
  ViewSelectionController ending;
  // The right edge is never left of the middle, so an item that answers no hit itself yields the
  // place after it.
  if (!HitTestItemInto(view, last, POINT{lastRect.right, lastRect.top}, 0, ending)) return;
  target.start = scratch.start;
  target.startCaret = scratch.startCaret;
  target.range.start = scratch.range.start;
  target.end = ending.end;
  target.endCaret = ending.endCaret;
  target.range.end = ending.range.end;
  target.range.SetType(2);
  target.startSet = target.endSet = 1;
  target.unit = unit;
  target.isRange = target.range.start == target.range.end ? 0 : 1;
}

// With caretInside the result is a caret just inside firstRun; lastRun then goes unused but must
// still be non-null. Null runs leave the old selection alone, while a later failure comes after it
// was cleared.
bool SelectRuns(CorvelView* view, Run* firstRun, Run* lastRun, bool caretInside) {
  ViewSelectionController* selection = view->GetViewSelection();
  if (!firstRun || !lastRun) return false;
  NestedWalkModeScope walk(1);
  selection->Clear(view);
  const RunPos start{firstRun, caretInside ? kOffsetInsideStart : kOffsetBefore};
  const RunPos end = caretInside ? start : RunPos{lastRun, kOffsetAfter};
  const RunRange range(start, end, 2);
  view->SelectRangeInNestedWalkMode(false, 0, range, false, false);
  if (!selection->start.IsValid()) return false;
  // The requested ends replace whatever range the call above left, so Validate starts from exactly
  // these runs.
  selection->range.Set(start.run, start.offset, end.run, end.offset, 2);
  selection->Validate(view, 0, true);
  selection->UpdateCurrentTable(view);
  selection->settled = 1;
  view->SetOwnDrag(false);
  view->ForgetTrackedItem();
  selection->noAutoScroll = 0;
  selection->goalX = -1;
  selection->CaptureAnchor();
  selection->Show(view, false);
  return true;
}

ViewItem* ItemUnderPoint(CorvelView* view, POINT point) {
  NestedWalkModeScope walk(1);
  ViewItemCursor cursor;
  Run* layer = nullptr;
  LocateAtPoint(view, point, &cursor, &layer, true);
  return cursor.GetItem();
}

namespace {

// The list a dropped thing goes into: the layer's under the point (a
// library item's outermost layer), else the page's.
ViewItemCursor DropCursorAt(CorvelView* view, POINT point, bool intoSelectedTable) {
  ViewItemCursor cursor;
  ViewBlockList* list = nullptr;
  if (CorvelViewLayerManager* layers = view->GetLayerManager()) {
    Run* layerRun = nullptr;
    list = layers->LayerAt(point.x, point.y, &layerRun);
    // The call receives layerRun by address, and the lookup uses the run it leaves there. If that
    // run has no block list, the inner layer's list stays.
    if (list && layers->GetLibraryItemAnchor(&layerRun, nullptr, nullptr))
      if (ViewBlockList* outer = layers->FindLayerBlock(layerRun)) list = outer;
  }
  if (!list) list = view->GetBlockList();
  cursor.Set(list, 0, 0);
  LocateInBlockList(view, point, &cursor);
  if (intoSelectedTable) DescendIntoSelectedTable(view, point, &cursor);
  DescendIntoTable(view, point, &cursor);
  return cursor;
}

// Places target at the point; false when nothing there takes a place.
// hitTested: the item placed a caret rather than being selected whole.
bool PlaceAtPoint(CorvelView* view, ViewSelectionController& target, POINT point, const ViewItemCursor& cursor,
                  bool* hitTested) {
  *hitTested = false;
  ViewItem* item = cursor.GetItem();
  if (!item) return false;
  // The margin is tested before the object case, so a margin point beside a picture selects the
  // line.
  if (IsInLineMargin(view, cursor.list, point, item)) {
    SelectLineAt(view, cursor, 2, target);
    return target.IsValid();
  }
  if (item->IsObject()) {
    target.SelectObject(cursor, 0);
    return target.IsValid();
  }
  *hitTested = true;
  return HitTestItemInto(view, cursor, point, 0, target);
}

// A place the item hit-tested moves to where the item lets a caret stand;
// a place outside the item is found through its whole list.
void SnapKeptPosition(CorvelView* view, ViewItemCursor* at, RECT* rect, RunPos* pos) {
  // If no caret can be found for the snapped position, pos gets its old value back, and the cursor
  // and rectangle stay as they were.
  ViewItem* item = at->GetItem();
  if (!item) return;
  const RunPos kept = *pos;
  item->SnapCaretPosition(pos, view->GetRenderFlags(), view->GetStyleResolver());
  if (*pos == kept) return;
  if (ItemHolds(item, *pos)) {
    item->GetCaretRect(rect, at, pos);
    return;
  }
  ViewSelectionController mapped;
  if (MapThroughList(mapped, *at, RunRange(*pos, *pos, 2)) && mapped.IsValid()) {
    *at = mapped.start;
    *rect = mapped.startCaret;
    return;
  }
  *pos = kept;
}

// To a caret at the end nearer the point.
void CollapseNearerEnd(CorvelView* view, ViewSelectionController& target, POINT point, bool hitTested) {
  // A caret has equal ends, so its start is taken without comparing distances.
  const bool nearStart = target.IsCaret() || target.IsPointNearerStart(point);
  ViewItemCursor at = nearStart ? target.start : target.end;
  RECT rect = nearStart ? target.startCaret : target.endCaret;
  RunPos pos = nearStart ? target.range.start : target.range.end;
  if (hitTested) SnapKeptPosition(view, &at, &rect, &pos);
  RunRange kept(pos, pos, 2);
  if (KeepInsideBody(view->GetCorvelDocument(), &kept)) pos = kept.start;
  if (target.IsCaret() && pos == target.range.start) return;
  target.SetCaret(at, rect, pos.run, pos.offset);
}

}  // namespace

// The cursor is located before Clear, while the selection is still in place for the selected-table
// step. If no place is found, the selection stays cleared.
void PlaceCaretAtPoint(CorvelView* view, POINT point) {
  NestedWalkModeScope walk(1);
  ViewSelectionController* selection = view->GetViewSelection();
  const ViewItemCursor cursor = DropCursorAt(view, point, true);
  selection->Clear(view);
  bool hitTested = false;
  if (!PlaceAtPoint(view, *selection, point, cursor, &hitTested)) return;
  selection->Validate(view, 0, true);
  selection->UpdateCurrentTable(view);
  if (!selection->IsValid()) return;
  CollapseNearerEnd(view, *selection, point, hitTested);
  selection->Show(view, false);
  selection->ScrollIntoView(view, false, false);
}

// Works in a scratch controller and copies to the drop selection, so the view's real selection is
// not touched. A return of 0 doesn't mean failure: it also covers no collapse asked for, a place
// that was already a caret, and no adjust service. Only a collapsed range that the service accepts
// gives 1.
int PlaceDropCaret(CorvelView* view, POINT point, bool collapse) {
  NestedWalkModeScope walk(1);
  ViewSelectionController* drop = view->GetDropSelection();
  const ViewItemCursor cursor = DropCursorAt(view, point, false);
  ViewSelectionController placed;
  bool hitTested = false;
  if (!PlaceAtPoint(view, placed, point, cursor, &hitTested)) return 0;
  placed.Validate(view, 0, true);
  drop->CopyFrom(placed);
  if (!collapse || drop->IsCaret() || !drop->IsValid()) return 0;
  CollapseNearerEnd(view, *drop, point, hitTested);
  auto adjust = GetViewSelectionServices().adjustRangeAtActiveContent;
  return adjust && adjust(view, &drop->range, 0) ? 1 : 0;
}
