/*
 * Keeps a selection in two forms, a run range in the document and item cursors with caret
 * rectangles in the layout, and draws it as a system caret or as highlighted blocks. MapRunsToView
 * derives the second form from the first, and startSet, endSet and endPending record how far that
 * has come. While layout is unfinished the end may rest on the last laid-out item, and
 * FollowPendingEnd moves it on later. Painting can draw the caret into its buffer instead, and a
 * timer then hands over to the system caret. The remaining methods compare selections and measure
 * distances.
 */
#include "engine/view/selection/view_selection_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/boxes/view_item_float_box.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/caret.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The outermost object element (run kind 7) around the run, or null.
Run* OutermostObjectElement(Run* run) {
  Run* found = nullptr;
  // The climb goes on to the root and each match replaces the one before, so nested objects yield
  // the outer one; the run itself counts too.
  for (Run* r = run; r; r = r->parent)
    if (r->kind == RUN_OBJECT_ELEMENT) found = r;
  return found;
}

// The cursor of the first (or last) item in the list whose run is the
// element; false when the list shows none.
bool FindItemOfRun(ViewBlockList* list, Run* element, bool last, ViewItemCursor* out) {
  bool found = false;
  for (int b = 0; b < list->BlockCount(); ++b) {
    ViewBlock* block = list->Block(b);
    for (int i = 0; i < block->ItemCount(); ++i) {
      if (block->items[static_cast<size_t>(i)]->run != element) continue;
      out->Set(list, b, i);
      found = true;
      // Without this early return the scan runs to the end of the list and each later match
      // overwrites the cursor. With no match the caller's cursor is left untouched.
      if (!last) return true;
    }
  }
  return found;
}

}  // namespace

void SelectionSnapshot::Clear() {
  range = RunRange();
  startCursor.Clear();
  endCursor.Clear();
  startRect = endRect = RECT{0, 0, 0, 0};
}

// The run ranges are not compared: two snapshots with the same cursors and rectangles are equal
// even if their runs differ.
bool SelectionSnapshot::Equals(const SelectionSnapshot& other) const {
  return startCursor.Equals(other.startCursor) && endCursor.Equals(other.endCursor) &&
         SameRect(startRect, other.startRect) && SameRect(endRect, other.endRect);
}

void ViewSelectionController::Reset() {
  start.Clear();
  end.Clear();
  // Type 0 makes MapRunsToView refuse the range until a new one is set.
  range.SetType(0);
  marginSelection = 0;
  goalX = -1;
  startCaret = endCaret = RECT{0, 0, 0, 0};
  startSet = endSet = 0;
  endPending = 0;
  shown = 0;
  unit = 0;
  isRange = 0;
  currentTable = nullptr;
  anchorState.Clear();
  bufferedCaretRect = RECT{0, 0, 0, 0};
}

// Drops the layout side and the anchor but leaves the run range alone, so MapRunsToView can place
// the same range again.
void ViewSelectionController::ResetViewSide() {
  start.Clear();
  end.Clear();
  startSet = endSet = 0;
  endPending = 0;
  anchorState.Clear();
}

void ViewSelectionController::Clear(CorvelView* view) {
  // The order matters: Hide needs the shown flag and the cursors, and erasing the bar needs its
  // rectangle, all of which Reset wipes.
  if (shown) Hide(view, false);
  EraseBufferedCaret(view);
  Reset();
}

// One list stands for both ends. Show and Hide likewise walk from start.block to end.block within
// start.list, so both cursors have to lie in the same list.
ViewBlockList* ViewSelectionController::GetBlockList() const {
  return start.IsValid() && end.IsValid() ? start.list : nullptr;
}

int ViewSelectionController::Show(CorvelView* view, bool force) {
  // Force skips only the test for an active selection; a frozen display still stops the call.
  if (!force && !view->IsSelectionActive()) return 0;
  if (displayFrozen) return displayFrozen;
  EraseBufferedCaret(view);
  if (!IsValid()) return 0;
  // Show and Hide make the same highlight call on the blocks, so this flag is what keeps the two
  // paired: one Show, then one Hide.
  if (shown) return shown;
  if (!isRange) {
    POINT at{startCaret.left, startCaret.top};
    view->DocToClientPoints(&at, 1);
    ::CreateCaret(view->m_hWnd, nullptr, 2, startCaret.bottom - startCaret.top);
    ::SetCaretPos(at.x, at.y);
    ::ShowCaret(view->m_hWnd);
  } else {
    view->ReleaseCaret();
    CClientDC32 dc(view);
    view->PrepareDC32(&dc, nullptr);
    // The block count bounds the loop as well, so an end block beyond the list's current length is
    // not asked for.
    for (int b = start.block; b <= end.block && b < start.list->BlockCount(); ++b)
      start.list->Block(b)->HighlightSelectionNow(&dc, this, b, start.list);
  }
  TellTableDecorator(view, true);
  shown = 1;
  return shown;
}

// Returns 1 only when a shown selection was taken down. When it stops early for a frozen display
// or a view that should show no highlight, the shown flag stays as it was.
int ViewSelectionController::Hide(CorvelView* view, bool force) {
  if (!force && !view->ShouldShowSelectionHighlight()) return 0;
  if (displayFrozen) return displayFrozen;
  EraseBufferedCaret(view);
  if (!IsValid() || !shown) return 0;
  if (!isRange) {
    view->ReleaseCaret();
  } else {
    CClientDC32 dc(view);
    view->PrepareDC32(&dc, nullptr);
    for (int b = start.block; b <= end.block && b < start.list->BlockCount(); ++b)
      start.list->Block(b)->HighlightSelectionNow(&dc, this, b, start.list);
  }
  TellTableDecorator(view, false);
  shown = 0;
  return 1;
}

// The layout decorator outlines the layout cell the selection starts in.
void ViewSelectionController::TellTableDecorator(CorvelView* view, bool shown) {
  TableDecorator* decorator = view->GetTableDecorator();
  ViewTableDecorations* decorations = view->GetTableDecorations();
  if (!decorator || !decorations) return;
  // The parameter hides the member of the same name. Show and Hide both call this before they
  // change the member, so the argument, not the member, tells the new state.
  if (shown) {
    decorator->OnSelectionShown(range.start.run, nullptr, *decorations);
  } else {
    decorator->OnSelectionHidden(range.start.run, nullptr, *decorations);
  }
}

UINT ViewSelectionController::BlinkPeriod() { return BlinkPeriodFor(::GetCaretBlinkTime()); }

UINT ViewSelectionController::BlinkPeriodFor(UINT blinkTime) {
  // Three quarters in whole milliseconds: 530 gives 1590 >> 2 = 397. A blink time of 0 or 1 comes
  // out as 0 and takes 375, three quarters of 500.
  const UINT period = (blinkTime * 3) >> 2;
  return period ? period : 375;
}

namespace {

// Swaps the buffered bar for the system caret about three quarters of a
// blink after the paint that drew it.
void CALLBACK OnBlinkTimer(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  CorvelView* view = CorvelView::CastToCorvelView(CWnd::FromHandlePermanent(hwnd));
  if (!view) return;
  ViewSelectionController* selection = view->GetViewSelection();
  // A timer message already queued can still arrive after the timer was killed; blinkTimer is 0 by
  // then, so the late tick is dropped here.
  if (!selection || selection->blinkTimer != id) return;
  // Windows timers repeat, so killing it on the first tick makes it fire once per painted bar.
  selection->KillBlinkTimer(view);
  // The bar the paint put on screen goes before the system caret comes.
  selection->EraseBufferedCaret(view);
  // Pending layout goes first so that Show works with the selection as it stands afterwards;
  // UpdateWindow then paints any invalid area at once.
  if (view->NeedsLayoutForVisibleArea()) {
    view->OnUpdate(nullptr, 0, nullptr);
    selection->Show(view, false);
    view->UpdateWindow();
  } else {
    selection->Show(view, false);
  }
}

}  // namespace

void ViewSelectionController::DrawCaretIntoBuffer(CorvelView* view, CDC32* buffer) {
  view->ReleaseCaret();
  // Were this left at 1, the Show called by the timer would return before it creates the system
  // caret.
  shown = 0;
  KillBlinkTimer(view);
  // Erasing uses this copy, so the same pixels are inverted back even if startCaret has moved
  // since the paint.
  bufferedCaretRect = startCaret;
  bufferedCaretRect.right = bufferedCaretRect.left + 2;
  buffer->InvertRectLogical(bufferedCaretRect);
  bufferedCaret = 1;
  blinkTimer = ::SetTimer(view->m_hWnd, kBlinkTimerId, BlinkPeriod(), &OnBlinkTimer);
}

// Inverting the same rectangle a second time restores the pixels. The flag allows one such
// inversion for each bar drawn; another would bring the bar back.
void ViewSelectionController::EraseBufferedCaret(CorvelView* view) {
  if (!bufferedCaret) return;
  KillBlinkTimer(view);
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  dc.InvertRectLogical(bufferedCaretRect);
  bufferedCaret = 0;
}

void ViewSelectionController::RestoreCaretAfterPaint(CorvelView* view) {
  if (!IsCaret() || !shown) return;
  POINT at{startCaret.left, startCaret.top};
  view->DocToClientPoints(&at, 1);
  ::CreateCaret(view->m_hWnd, nullptr, 2, startCaret.bottom - startCaret.top);
  ::SetCaretPos(at.x, at.y);
  ::ShowCaret(view->m_hWnd);
  // Stores both ends in the anchor snapshot, whereas CaptureAnchor writes only its start fields.
  Capture(anchorState);
}

void ViewSelectionController::KillBlinkTimer(CorvelView* view) {
  if (!blinkTimer) return;
  ::KillTimer(view->m_hWnd, blinkTimer);
  blinkTimer = 0;
}

// Fills the run side and the layout side together, so no mapping is needed afterwards. Nothing is
// drawn, and the anchor snapshot is left as it was.
void ViewSelectionController::SetCaret(const ViewItemCursor& cursor, const RECT& rect, Run* run, int offset) {
  start = end = cursor;
  startCaret = endCaret = rect;
  range.Set(run, offset, run, offset, 2);
  unit = 0;
  isRange = 0;
  startSet = endSet = 1;
  endPending = 0;
  marginSelection = 0;
}

void ViewSelectionController::SelectObject(const ViewItemCursor& cursor, int selectUnit) {
  ViewItem* item = cursor.GetItem();
  if (!item) return;
  start = end = cursor;
  unit = selectUnit;
  // An object element may show as several items. With its items at 3 and 5, start lands on 3, end
  // on 5 and endFound is true. With a single item both land on it and endFound is false, which
  // leads to the caret case below.
  Run* element = OutermostObjectElement(item->run);
  bool startFound = false;
  bool endFound = false;
  if (element) {
    startFound = FindItemOfRun(cursor.list, element, false, &start);
    endFound = startFound && FindItemOfRun(cursor.list, element, true, &end) && !end.Equals(start);
  }
  if (!startFound) start = cursor;
  ViewItem* first = start.GetItem();
  startSet = endSet = 1;
  endPending = 0;
  range.SetType(2);
  range.start.Set(first->run, kOffsetBefore);
  first->GetAbsoluteRect(&startCaret);
  if (endFound) {
    ViewItem* last = end.GetItem();
    range.end.Set(last->run, kOffsetAfter);
    last->GetAbsoluteRect(&endCaret);
    isRange = 1;
  } else {
    // A caret before the item.
    startCaret.right = startCaret.left;
    range.end = range.start;
    end = start;
    endCaret = startCaret;
    isRange = 0;
  }
}

bool ViewSelectionController::FindItemFor(const ViewItemRange& items, const RunPos& pos, ViewItemCursor* out) {
  ViewItemCursor at = items.start;
  ViewBlockList* list = at.list;
  if (!list || list->BlockCount() == 0) return false;
  // Negative indices leave the range open. An end of block 4, item -1 becomes item 6 when that
  // block has 7 items; a negative start becomes 0.
  if (at.block < 0) at.block = 0;
  if (at.item < 0) at.item = 0;
  ViewItemCursor last = items.end;
  if (last.block < 0 || last.block >= list->BlockCount()) last.block = list->BlockCount() - 1;
  if (last.item < 0) last.item = std::max(list->Block(last.block)->ItemCount() - 1, 0);
  // No item of the blocks before the one holding pos can hold it: the walk
  // starts there, so a caret costs the same on a long page as on a short one.
  const int holding = list->FindBlockHolding(pos);
  if (holding < 0 || holding > last.block) return false;
  // Only a jump forward is allowed: when the holding block comes before the start of the range,
  // the walk begins at the given start.
  if (holding > at.block) at.Set(list, holding, 0);
  ScopedRunCursor rc;
  bool found = false;
  for (;;) {
    ViewItem* item = at.GetItem();
    // Items in dirty blocks count as misses, so a position held only there is not found.
    if (item && !list->Block(at.block)->dirty && item->start.run &&
        rc->LocateRange(RunRange(item->start, item->end, 2), pos, true)) {
      // The later of two items that both hold the position.
      *out = at;
      // Where one item ends and the next begins both may match, so the walk goes one item further
      // before it settles.
      found = true;
    } else if (found) {
      // The first miss after a match ends the walk; a further match beyond such a gap is not
      // considered.
      return true;
    }
    // The test for the last cursor comes after the item was examined, so the range includes its
    // last item.
    if (at.Equals(last) || !at.Next()) break;
  }
  return found;
}

void ViewSelectionController::CaretRectFor(const ViewItemCursor& at, const RunPos& pos, RECT* out) {
  ViewItem* item = at.GetItem();
  ViewItemCursor cursor = at;
  item->GetCaretRect(out, &cursor, &pos);
}

bool ViewSelectionController::MapRunsToView(const ViewItemRange& items, bool show, CorvelView* view) {
  NestedWalkModeScope walk(1);
  ViewBlockList* list = items.start.list;
  if (!list || !range.type) return false;
  // A caret after a BR shows at the start of the next line.
  if (range.start == range.end && range.start.run && range.start.run->tag == TAG_BR &&
      range.start.run->kind == RUN_EMPTY_TAG && range.start.offset == kOffsetAfter && range.start.run->NextRaw()) {
    range.start.Set(range.start.run->NextRaw(), kOffsetBefore);
    range.end = range.start;
  }
  {
    ScopedRunCursor rc;
    const RunRange span(list->start, list->end, 2);
    for (const RunPos* p : {&range.start, &range.end}) {
      // Both ends have to lie strictly inside the list: a position equal to the list's own start
      // or end is refused like one outside it.
      if (!rc->LocateRange(span, *p, true) || *p == list->start || *p == list->end) return false;
    }
  }
  // A start found by an earlier call is kept. If that call failed to find the end, the next one
  // resumes with the end alone.
  if (!startSet) {
    if (!FindItemFor(items, range.start, &start)) return false;
    // Inside a float box (or another item with a list of its own) the
    // position maps into that list.
    ViewItem* item = start.GetItem();
    // A position just before or after the item's own run belongs to the outer list, so the item is
    // then treated as a unit and not entered.
    const bool onItsEdge =
        range.start.run == item->run && (range.start.offset == kOffsetBefore || range.start.offset == kOffsetAfter);
    ViewBlockList* nested = onItsEdge ? nullptr : item->FindNestedList(list, &range.start);
    if (nested && nested != list && nested->BlockCount() > 0) {
      // A selection that starts in the nested list cannot end outside it, so the end is cut back
      // to just inside the item's end.
      if (!nested->RangeContains(&range.end, 1)) range.end.Set(item->run, kOffsetInsideEnd);
      start.Clear();
      const ViewItemRange whole(nested, 0, 0, nested->BlockCount() - 1, -1);
      // startSet is still 0 here, so the recursive call looks for the start afresh in the nested
      // list, and can descend further from there.
      return MapRunsToView(whole, show, view);
    }
    CaretRectFor(start, range.start, &startCaret);
    startSet = 1;
    isRange = range.IsCollapsed() ? 0 : 1;
  }
  marginSelection = 0;
  if (range.IsCollapsed()) {
    end = start;
    endCaret = startCaret;
    endSet = 1;
    endPending = 0;
    CaptureAnchor();
    // When nothing is drawn here the selection is still marked shown, because
    // RestoreCaretAfterPaint creates the caret only for one so marked.
    if (show && view)
      Show(view, false);
    else
      shown = 1;
    return true;
  }
  // The search for the end begins at the start's item, so an end that lies in an earlier item is
  // not found and the mapping fails with startSet kept.
  ViewItemRange rest(start, items.end);
  if (!FindItemFor(rest, range.end, &end)) return false;
  CaretRectFor(end, range.end, &endCaret);
  SettleMappedEnd(false, show, view);
  return true;
}

namespace {

// The last item of the list's laid-out blocks, or an invalid cursor.
ViewItemCursor LastLaidOutItem(ViewBlockList* list) {
  // Blocks without items are passed over: with cursor 4 and blocks 4 and 3 empty, the last item of
  // block 2 is the answer if it has one.
  for (int b = list->cursor; b >= 0; --b)
    if (const int items = list->Block(b)->ItemCount(); items > 0) return ViewItemCursor{list, b, items - 1};
  return ViewItemCursor{};
}

}  // namespace

// Applies only when the start is mapped, the end is not and the list is still incomplete. The
// layout end is provisional; range.end keeps the true position for FollowPendingEnd to look up.
bool ViewSelectionController::PlaceEndAtLaidOutEdge(ViewBlockList* list, bool show, CorvelView* view) {
  if (!startSet || endSet || list->complete || start.list != list || range.IsCollapsed()) return false;
  const ViewItemCursor last = LastLaidOutItem(list);
  // Layout that has not reached the start's item gives no usable end.
  if (!last.IsValid() || last.Less(start)) return false;
  end = last;
  ViewItem* item = end.GetItem();
  CaretRectFor(end, item->end, &endCaret);
  SettleMappedEnd(true, show, view);
  return true;
}

void ViewSelectionController::SettleMappedEnd(bool pending, bool show, CorvelView* view) {
  endSet = 1;
  endPending = pending ? 1 : 0;
  CaptureAnchor();
  if (show && view)
    Show(view, false);
  else if (view && view->HasFocus())
    shown = 1;
}

// While layout grows there are three outcomes: range.end is found and the end settles; the list is
// complete without it, so the end is unset and the result is false; or the end moves to the newest
// laid-out item and stays pending. If cursor goes from 10 to 14, the end follows to block 14.
bool ViewSelectionController::FollowPendingEnd(ViewBlockList* list) {
  if (!endPending || start.list != list) return true;
  ViewItemCursor found;
  if (FindItemFor(ViewItemRange(start, ViewItemCursor{list, list->cursor, -1}), range.end, &found)) {
    end = found;
    CaretRectFor(end, range.end, &endCaret);
    endPending = 0;
  } else if (list->complete) {
    endSet = 0;
    endPending = 0;
    return false;
  } else if (const ViewItemCursor last = LastLaidOutItem(list); last.IsValid()) {
    end = last;
    CaretRectFor(end, end.GetItem()->end, &endCaret);
  }
  CaptureAnchor();
  return true;
}

bool ViewSelectionController::BeginMotion(CorvelView* view) {
  // Layout is carried on towards the real end first, so that the motion does not start from a
  // provisional one.
  if (endPending) view->LayOutToSelectionEnd();
  if (!IsValid()) return false;
  CaptureAnchor();
  return true;
}

// True means that this call did the mapping; a selection that was already valid gives false as
// well.
bool ViewSelectionController::MapIfUnmapped(const ViewItemRange& items, CorvelView* view) {
  if (!items.start.list || IsValid()) return false;
  return MapRunsToView(items, true, view);
}

namespace {

// A floated empty element (a picture) is laid out in a float box whose
// list holds the element's own item; the box only places it on its line, so
// the object selected is that item.
ViewItem* ElementInOwnFloat(ViewItem* item) {
  if (!item->IsType(kItemFloatBox) || !item->run || item->run->kind != RUN_EMPTY_TAG) return item;
  ViewBlockList* list = static_cast<ViewItemFloatBox*>(item)->GetContentList();
  ViewItem* inner = nullptr;
  for (int b = 0; list && b < list->BlockCount(); ++b) {
    for (ViewItem* candidate : list->Block(b)->items) {
      if (candidate->run != item->run) continue;
      // A second item of the same run makes the choice ambiguous, so the float box itself is
      // returned.
      if (inner) return item;
      inner = candidate;
    }
  }
  return inner ? inner : item;
}

}  // namespace

ViewItem* ViewSelectionController::GetSelectedObjectItem() const {
  if (!IsValid()) return nullptr;
  ViewItemCursor from = start;
  ViewItemCursor to = end;
  ViewItem* first = from.GetItem();
  ViewItem* last = to.GetItem();
  if (!first || !last) return nullptr;
  if (first == last) {
    if (isRange) return ElementInOwnFloat(first);
    // A caret selects nothing by itself, but for these two item types its item is still reported.
    return first->type == kItemText || first->type == 19 ? first : nullptr;
  }
  // An end that only touches an item's edge does not include that item. For a range from the end
  // of text A to the start of text B with a picture between them, both cursors step inward and
  // meet on the picture.
  if (RunPos::SameNormalized(range.start, first->end) && from.Next()) first = from.GetItem();
  if (RunPos::SameNormalized(range.end, last->start) && to.Prev()) last = to.GetItem();
  // One object laid out as several items still counts as one; its first item stands for it.
  if (first != last && first->run == last->run && first->type == last->type &&
      (first->type == kItemObject || first->type == 19))
    return first;
  return first == last ? ElementInOwnFloat(first) : nullptr;
}

bool ViewSelectionController::IsBefore(const ViewSelectionController& other) const {
  // Item order decides first; within one shared item the horizontal caret positions do.
  if (end.Less(other.start)) return true;
  if (end.Equals(other.start) && endCaret.right < other.startCaret.left) return true;
  return endCaret.right == other.startCaret.left && startCaret.right < endCaret.right;
}

bool ViewSelectionController::IsAfter(const ViewSelectionController& other) const {
  if (start.Greater(other.end)) return true;
  if (start.Equals(other.end) && startCaret.left > other.endCaret.right) return true;
  return startCaret.left == other.endCaret.right && endCaret.left > startCaret.left;
}

bool ViewSelectionController::Contains(const ViewSelectionController& other) const {
  if (other.start.Less(start)) return false;
  if (other.start.Equals(start)) {
    if (other.startCaret.right < startCaret.left) return false;
    // When the carets just touch, the range type decides. With this start at x 100 and the other's
    // right edge at 100, type 1 refuses and type 2 accepts; at the end edge it is the other way
    // round.
    if (other.startCaret.right == startCaret.left && range.type == 1) return false;
  }
  if (other.end.Greater(end)) return false;
  if (other.end.Equals(end)) {
    if (other.endCaret.left > endCaret.right) return false;
    if (other.endCaret.left == endCaret.right && range.type == 2) return false;
  }
  return true;
}

void ViewSelectionController::CompareEnds(const ViewSelectionController& other, int* startOrder, int* endOrder) const {
  // Gives -1, 0 or 1 by item order, then by x within the same item: left edges 40 and 55 give -1.
  // Starts compare left edges, ends right edges.
  auto order = [](const ViewItemCursor& a, const ViewItemCursor& b, int ax, int bx) {
    if (a.Less(b)) return -1;
    if (b.Less(a)) return 1;
    return ax < bx ? -1 : (ax > bx ? 1 : 0);
  };
  *startOrder = order(start, other.start, startCaret.left, other.startCaret.left);
  *endOrder = order(end, other.end, endCaret.right, other.endCaret.right);
}

bool ViewSelectionController::Equals(const ViewSelectionController& other) const {
  // Compares the layout side and the anchor; the run range and the state flags play no part.
  return start.Equals(other.start) && end.Equals(other.end) && SameRect(startCaret, other.startCaret) &&
         SameRect(endCaret, other.endCaret) && anchorState.Equals(other.anchorState);
}

bool ViewSelectionController::IsPointNearerStart(POINT point) const {
  auto distance = [&](int x, int y) {
    const double dx = point.x - x;
    const double dy = point.y - y;
    // Cutting to whole units makes near distances tie: 12.1 and 12.9 both become 12, and a tie
    // counts as nearer the start.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
  };
  const int toEnd = std::min(distance(endCaret.left, endCaret.top), distance(endCaret.left, endCaret.bottom));
  const int toStart = std::min(distance(startCaret.left, startCaret.top), distance(startCaret.left, startCaret.bottom));
  return toEnd >= toStart;
}

// Zero inside the rectangle. The right and bottom edges lie outside it, hence the added 1: with
// right at 100, x 99 gives 0 and x 100 gives 1. Off a corner the distance is diagonal: 3 across
// and 4 down give 5.
int ViewSelectionController::DistanceToRect(POINT point, const RECT& rect) {
  int dy = 0;
  if (point.y < rect.top)
    dy = rect.top - point.y;
  else if (point.y >= rect.bottom)
    dy = point.y - rect.bottom + 1;
  int dx = 0;
  if (point.x < rect.left)
    dx = rect.left - point.x;
  else if (point.x >= rect.right)
    dx = point.x - rect.right + 1;
  if (dy == 0) return dx;
  if (dx == 0) return dy;
  // Multiplying as doubles keeps large coordinates from overflowing int.
  return static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

void ViewSelectionController::Capture(SelectionSnapshot& into) const {
  into.range = range;
  into.startCursor = start;
  into.endCursor = end;
  into.startRect = startCaret;
  into.endRect = endCaret;
}

void ViewSelectionController::CaptureAnchor() {
  // For type 1 the anchor is the range's end, otherwise its start. Either way it goes into the
  // snapshot's start fields, and the snapshot's end fields are not written.
  if (range.type == 1) {
    anchorState.range.start = range.end;
    anchorState.startCursor = end;
    anchorState.startRect = endCaret;
  } else {
    anchorState.range.start = range.start;
    anchorState.startCursor = start;
    anchorState.startRect = startCaret;
  }
  anchorState.range.SetType(2);
}
