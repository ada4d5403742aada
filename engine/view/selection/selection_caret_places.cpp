/*
 * Matches the caret rectangle of the selection's moving end against the edge rectangles of
 * laid-out items, and hands each match to the caller as a run position. The walk starts at that
 * end's item, compares left edges going forward, then right edges going backward, and stops once
 * the callback returns true.
 */
#include "engine/view/selection/selection_caret_places.h"

#include "engine/layout/items/view_item.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/view_selection_controller.h"
#include "platform/win/paint/rect.h"

bool SelectionCaretPlaces::EndMoves() const { return selection_.range.type == 1; }

bool SelectionCaretPlaces::CaretAtAnchor() const {
  if (!selection_.IsValid()) return false;
  return EqualRect(&selection_.startCaret, &selection_.endCaret) != 0;
}

const RunRange& SelectionCaretPlaces::RememberedRange() const { return selection_.range; }

RunPos SelectionCaretPlaces::PlaceOf(ViewItem* item, bool atStart) const {
  RunPos place;
  if (atStart)
    item->GetStartPos(&place);
  else
    item->GetEndPos(&place);
  Run* run = item->run;
  if (!run || place.run != run || !run->IsPositionedElement()) return place;
  if (selection_.range.start.IsWithin(run) <= 0) return place;
  // The selection already starts inside this element, so the outer side of its edge would lead out
  // of it.
  if (place.offset == kOffsetBefore) place.offset = kOffsetInsideStart;
  if (place.offset == kOffsetAfter) place.offset = kOffsetInsideEnd;
  return place;
}

void SelectionCaretPlaces::ForEachPlaceAtCaret(const std::function<bool(const RunPos&)>& take) const {
  if (!selection_.IsValid()) return;
  const ViewItemCursor& current = EndMoves() ? selection_.end : selection_.start;
  const RECT& caret = EndMoves() ? selection_.endCaret : selection_.startCaret;
  if (!current.IsValid()) return;
  // Items meet the caret on its own line only: the scan ends at the first
  // item wholly below it (forward) or above it (backward).
  ViewItemCursor at = current;
  for (ViewItem* item = at.GetItem(); item; item = at.Next()) {
    RECT box;
    item->GetAbsoluteRect(&box);
    // An item without height does not end the scan: with a caret bottom of 116, a box from 116 to
    // 130 stops it, one from 116 to 116 is passed over.
    if (box.top >= caret.bottom && box.bottom > box.top) break;
    RECT edge;
    item->GetLeftEdgeRect(&edge);
    if (EqualRect(&edge, &caret) && take(PlaceOf(item, true))) return;
  }
  // Restarts at the same item, whose right edge is still uncompared.
  at = current;
  for (ViewItem* item = at.GetItem(); item; item = at.Prev()) {
    RECT box;
    item->GetAbsoluteRect(&box);
    if (box.bottom <= caret.top && box.bottom > box.top) break;
    RECT edge;
    item->GetRightEdgeRect(&edge);
    if (EqualRect(&edge, &caret) && take(PlaceOf(item, false))) return;
  }
}
