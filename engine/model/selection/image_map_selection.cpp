/*
 * Tracks which AREA runs of an image's map are selected and carries areas from a pasted map into
 * it. TakePastedMap checks the fragment and remembers its areas, then AddTakenAreas clones them
 * into mapRun and selects the clones. Runs are held as plain pointers, so the fragment must stay
 * alive between the two calls.
 */
#include "engine/model/selection/image_map_selection.h"

#include <algorithm>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

bool IsArea(const Run* run) { return run->IsTagged() && run->tag == TAG_AREA; }

// Blank text and comments may stand beside a copied map.
bool IsFiller(const Run* run) {
  return (run->kind == RUN_TEXT && run->tag == TEXT_BLANK) || run->kind == RUN_DIRECTIVE;
}

// Gathers areas in document order at any depth, without looking inside an area.
void CollectAreas(Run* parent, std::vector<Run*>& out) {
  for (Run* run = parent->FirstChildRaw(); run; run = run->NextRaw()) {
    if (IsArea(run))
      out.push_back(run);
    else if (run->IsContainer())
      CollectAreas(run, out);
  }
}

}  // namespace

int ImageMapSelection::GetRange(RunRange* out) const {
  if (!mapRun) return 0;
  out->Set(mapRun, kOffsetBefore, mapRun, kOffsetAfter, 2);
  return 1;
}

bool ImageMapSelection::IsSelected(Run* area) const {
  return std::find(selectedAreas.begin(), selectedAreas.end(), area) != selectedAreas.end();
}

void ImageMapSelection::SetSelected(Run* area, int on) {
  auto at = std::find(selectedAreas.begin(), selectedAreas.end(), area);
  // An area is added once at most, at the end, so the selection order holds.
  if (on && at == selectedAreas.end()) selectedAreas.push_back(area);
  if (!on && at != selectedAreas.end()) selectedAreas.erase(at);
}

void ImageMapSelection::Clear() {
  selectedAreas.clear();
  takenAreas_.clear();
  mapRun = nullptr;
}

bool ImageMapSelection::AllAreasSelected() const {
  if (!mapRun) return false;
  std::vector<Run*> areas;
  CollectAreas(mapRun, areas);
  return !areas.empty() && std::all_of(areas.begin(), areas.end(), [&](Run* area) { return IsSelected(area); });
}

bool ImageMapSelection::TakePastedMap(Run* fragment, CString& mapName) {
  takenAreas_.clear();
  if (!fragment) return false;
  Run* map = nullptr;
  for (Run* run = fragment->FirstChildRaw(); run; run = run->NextRaw()) {
    if (IsFiller(run)) continue;
    // Rejects a second map as well as any content that is neither a map nor filler.
    if (map || !run->IsTagged() || run->tag != TAG_MAP) return false;
    map = run;
  }
  if (!map) return false;
  std::vector<Run*> areas;
  CollectAreas(map, areas);
  if (areas.empty()) return false;
  takenAreas_ = std::move(areas);
  mapName.Empty();
  map->GetAttributeInto(ATTR_NAME, u"", mapName, false);
  return true;
}

int ImageMapSelection::AddTakenAreas(ICorvelRunFactory& factory) {
  if (!mapRun || takenAreas_.empty()) return 0;
  std::vector<Run*> added;
  for (Run* area : takenAreas_) {
    Run* copy = nullptr;
    // An area that cannot be cloned is skipped: three taken with one failure gives 2.
    if (FAILED(factory.Clone(area, &copy, TRUE)) || !copy) continue;
    mapRun->AppendChild(copy);
    added.push_back(copy);
  }
  takenAreas_.clear();
  // If nothing could be added, the previous selection stays. The taken areas are dropped either
  // way, so a second call returns 0.
  if (!added.empty()) selectedAreas = added;
  return static_cast<int>(added.size());
}
