// ViewCaretPlaces: what keeping a selection out of locked regions asks of
// the editing view whose selection moved: whether its caret stands still,
// the range it remembers, and the places its laid-out items give where the
// caret is drawn. A locked stretch that shows nothing of its own (the tags
// around an editable region) lays out at the same spot as its editable
// neighbour, and only the view knows that they meet there.
#pragma once

#include <functional>

#include "engine/model/positions/run_pos.h"

class ViewCaretPlaces {
 public:
  virtual ~ViewCaretPlaces() = default;

  // The selection's moving end is drawn where its other end is: it shows as
  // a caret.
  virtual bool CaretAtAnchor() const = 0;
  // The selection's range as the view keeps it.
  virtual const RunRange& RememberedRange() const = 0;
  // Hands take the places of the items at the caret: scanning forward from
  // the view's current item, the start of each item whose left edge is the
  // caret's rectangle, then scanning backward, the end of each item whose
  // right edge is. The scan stops when take answers true.
  virtual void ForEachPlaceAtCaret(const std::function<bool(const RunPos&)>& take) const = 0;
};
