// ImageMapSelection: the selection state of an image selected whole, with
// the hotspots (AREA elements of its client-side map) selected in it, in the
// order they were selected. A paste onto the image can hand it the areas of
// a copied map, which it then adds to the image's own map.
#pragma once

#include <vector>

#include "engine/model/selection/selection_state.h"
#include "platform/base/strings/cstring.h"

class ICorvelRunFactory;

class ImageMapSelection : public SelectionState {
 public:
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool IsImageSelection() const override { return true; }
  bool HasSeveralParts() const override { return !selectedAreas.empty(); }
  // The map element, when the image has one.
  int GetRange(RunRange* out) const override;

  bool HasSelection() const { return !selectedAreas.empty(); }
  bool IsSelected(Run* area) const;
  void SetSelected(Run* area, int on);
  void Clear();
  // Every AREA of the map is selected (and it has one).
  bool AllAreasSelected() const;

  // Takes the areas of a pasted fragment that is one MAP holding AREAs
  // (blank text and comments beside it aside); mapName gets the map's NAME.
  // False, with nothing taken, for any other content.
  bool TakePastedMap(Run* fragment, CString& mapName);
  // Copies of the taken areas go to the end of mapRun and become the
  // selection; the fragment stays its owner's. The number of areas added.
  int AddTakenAreas(ICorvelRunFactory& factory);

  std::vector<Run*> selectedAreas;
  Run* mapRun = nullptr;

 private:
  std::vector<Run*> takenAreas_;
};
