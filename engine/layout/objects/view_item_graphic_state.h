// ViewItemGraphicState: the hotspot selection of an image's client-side map
// (see ImageMapSelection) and the moves of the selected hotspots to the
// front or the back of the map.
#pragma once

#include <vector>

#include "engine/model/selection/image_map_selection.h"
#include "platform/base/strings/cstring.h"

class ImageMapHotspots;

class ViewItemGraphicState : public ImageMapSelection {
 public:
  ViewItemGraphicState() = default;
  ~ViewItemGraphicState() override;
  ViewItemGraphicState(const ViewItemGraphicState&) = delete;
  ViewItemGraphicState& operator=(const ViewItemGraphicState&) = delete;

  // "back" or "front" (case ignored) with a map and a selection.
  bool CanArrange(const CString& how) const;
  // "back" moves the selected areas behind the others, "front" before them,
  // keeping their order; the map's lock-marked stretches and template
  // markup stay where they are. The caller brackets the change as an edit.
  void Arrange(const CString& how);

  // The editing view's map that this state is bound to; null when unbound.
  ImageMapHotspots* display = nullptr;
};

// The children of a MAP that take part in hotspot editing: those outside
// lock-marked stretches that are no template markup, in order.
std::vector<Run*> UnlockedMapChildren(Run* map);
