/*
 * Aligns, resizes and restacks the selected areas of an image map as edits of the document.
 * GetHotspotSelection comes first and gathers the selection, the map run and the view's image map
 * object that the other functions rely on. For alignment and sizing the image map object computes
 * new coordinates and WriteAreaCoords stores them; restacking moves the area runs within the map.
 * Either way the change sits between BeginEdit and EndEdit as one step.
 */
#include "engine/view/commands/hotspot_arranging.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/image_map_selection.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/paint/view_image_maps.h"

namespace {

constexpr int kOpcodeAlignHotspots = 57;
constexpr int kOpcodeArrangeHotspots = 58;
constexpr int kOpcodeSameWidthHotspots = 59;
constexpr int kOpcodeSameHeightHotspots = 60;

bool IsAreaRun(const Run* run) { return IsRunTag(run, TAG_AREA); }

// The changed areas' COORDS as one step over the map.
void WriteAreaCoords(CorvelView& view, Run* map, const std::vector<ViewImageMap::AreaCoords>& changed,
                     const EditDescriptor& descriptor) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc || changed.empty()) return;
  // Copied before anything changes, because the same range is handed to both the start of the edit
  // and its commit.
  const RunRange selection = *view.GetSelectionRange();
  if (FAILED(doc->BeginEdit(selection, descriptor))) return;
  RunRange span;
  // Both ends are the map run, so the range edit covers all areas at once, however many changed.
  span.SetRunSpan(map, map);
  doc->BeginRangeEdit(span);
  for (const ViewImageMap::AreaCoords& area : changed) area.area->SetAttribute(ATTR_COORDS, area.coords, nullptr);
  doc->CommitRangeEdit(selection, 1, 0);
  doc->EndEdit();
}

}  // namespace

bool GetHotspotSelection(CorvelView& view, HotspotSelection* out) {
  auto* selection = dynamic_cast<ImageMapSelection*>(view.GetSelectionRange()->GetObjectSelectionData(0));
  if (!selection || !selection->HasSelection() || !selection->mapRun) return false;
  // NAME is preferred and ID is the fallback; a map with neither cannot be looked up, and the
  // selection is then reported as absent.
  const char16_t* name = selection->mapRun->GetAttribute(ATTR_NAME, nullptr, false);
  if (!name) name = selection->mapRun->GetAttribute(ATTR_ID, nullptr, false);
  ViewImageMap* imageMap = name ? view.FindImageMap(CString(name)) : nullptr;
  if (!imageMap) return false;
  *out = HotspotSelection{selection, selection->mapRun, imageMap};
  return true;
}

int SelectedHotspotCount(const HotspotSelection& hotspots) {
  return static_cast<int>(hotspots.selection->selectedAreas.size());
}

bool MapHasAreas(const HotspotSelection& hotspots) {
  for (Run* child = hotspots.map->FirstChildRaw(); child; child = child->NextRaw())
    if (IsAreaRun(child)) return true;
  return false;
}

void AlignHotspots(CorvelView& view, const HotspotSelection& hotspots, const CString& side) {
  std::vector<ViewImageMap::AreaCoords> changed;
  // When the image map object reports no change, no edit is begun.
  if (!hotspots.imageMap->AlignAreas(*hotspots.selection, side, &changed)) return;
  EditDescriptor descriptor(kOpcodeAlignHotspots);
  descriptor.FormatScript(1, {side});
  WriteAreaCoords(view, hotspots.map, changed, descriptor);
}

void MakeHotspotsSameSize(CorvelView& view, const HotspotSelection& hotspots, bool width) {
  std::vector<ViewImageMap::AreaCoords> changed;
  if (!hotspots.imageMap->MakeSameSize(*hotspots.selection, width, &changed)) return;
  WriteAreaCoords(view, hotspots.map, changed,
                  EditDescriptor(width ? kOpcodeSameWidthHotspots : kOpcodeSameHeightHotspots));
}

void ArrangeHotspots(CorvelView& view, const HotspotSelection& hotspots, bool front) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return;
  // The selected areas are collected before the first is unlinked, so the walk over the siblings
  // is not disturbed by the moves.
  std::vector<Run*> selected;
  Run* anchor = nullptr;  // the unselected area the selected ones go before (front) or after (back)
  for (Run* child = hotspots.map->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!IsAreaRun(child)) continue;
    // For front the first unselected area stays the anchor; for back each later one replaces it,
    // leaving the last.
    if (hotspots.selection->IsSelected(child))
      selected.push_back(child);
    else if (!front || !anchor)
      anchor = child;
  }
  // With every area selected there is no anchor and the order could not change, so no step is
  // recorded.
  if (selected.empty() || !anchor) return;
  const RunRange selection = *view.GetSelectionRange();
  EditDescriptor descriptor(kOpcodeArrangeHotspots);
  descriptor.FormatScript(1, {front ? u"front" : u"back"});
  if (FAILED(doc->BeginEdit(selection, descriptor))) return;
  RunRange span;
  span.SetRunSpan(hotspots.map, hotspots.map);
  doc->BeginRangeEdit(span);
  Run* previous = anchor;
  // The selected areas keep their own order. For front each goes before the same anchor: a b c
  // with b and c selected becomes b a c, then b c a. For back the insertion point moves along: c a
  // b with c and a selected becomes a b c, then b c a. Inserting after the fixed anchor would
  // reverse them.
  for (Run* area : selected) {
    area->Unlink();
    if (front) {
      area->InsertBeforeSibling(anchor);
    } else {
      area->InsertAfterSibling(previous);
      previous = area;
    }
  }
  doc->CommitRangeEdit(selection, 1, 0);
  doc->EndEdit();
}
