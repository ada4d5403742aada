// The editing view's answer to the locked regions' question of where its
// laid-out items meet the caret: read from the selection's view side, the
// item cursors and caret rectangles of its two ends.
#pragma once

#include "engine/model/runs/view_caret_places.h"

class ViewItem;
class ViewSelectionController;

class SelectionCaretPlaces final : public ViewCaretPlaces {
 public:
  explicit SelectionCaretPlaces(const ViewSelectionController& selection) : selection_(selection) {}

  bool CaretAtAnchor() const override;
  const RunRange& RememberedRange() const override;
  void ForEachPlaceAtCaret(const std::function<bool(const RunPos&)>& take) const override;

 private:
  // The end that moves: a range of type 1 moves its end, any other its start.
  bool EndMoves() const;
  // The item's start (end); inside a positioned element that holds the
  // selection's start, the inner side of that element's edge.
  RunPos PlaceOf(ViewItem* item, bool atStart) const;

  const ViewSelectionController& selection_;
};
