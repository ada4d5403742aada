// ViewItemGraphicState: the hotspot selection of an image's client-side map
// (which AREA elements are selected, in the order they were selected) and
// the moves of the selected hotspots to the front or the back of the map.
#pragma once

#include <vector>

#include "engine/model/selection/selection_state.h"
#include "platform/base/cstring.h"

class ViewItemGraphicState : public SelectionState {
 public:
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  int GetRange(RunRange* out) const override;

  bool HasSelection() const { return !selectedAreas.empty(); }
  bool IsSelected(Run* area) const;
  void SetSelected(Run* area, int on);
  void Clear();
  // "back" or "front" (case ignored) with a map and a selection.
  bool CanArrange(const CString& how) const;
  // "back" moves the selected areas behind the others, "front" before them,
  // keeping their order; the map's lock-marked stretches and template
  // markup stay where they are. The caller brackets the change as an edit.
  void Arrange(const CString& how);

  std::vector<Run*> selectedAreas;
  Run* mapRun = nullptr;
};
