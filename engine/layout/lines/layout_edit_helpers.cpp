/*
 * Carries news of an edit to the caches kept on runs, tests runs for live content, and finds the
 * block that both ends of a range share. Edits travel two ways: the range's end containers and
 * their ancestors get OnAncestorEdit with range and opcode, while runs visited by a walker get
 * OnEdit with the opcode alone. Both walker callbacks work through their user pointer, one reading
 * the opcode from it, the other leaving its answer there.
 */
#include "engine/layout/lines/layout_edit_helpers.h"

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_data.h"

namespace {

void TellAncestorsOfEdit(Run* from, const RunRange& range, int opcode) {
  for (Run* run = from; run; run = run->GetParent()) {
    if (ViewCache* cache = run->GetViewCache()) cache->OnAncestorEdit(range, opcode);
    if (SelectionRunData* data = run->GetSelectionData()) data->OnAncestorEdit(range, opcode);
  }
}

Run* NearestBlock(const RunPos& pos) {
  for (Run* run = pos.GetContainer(); run; run = run->GetParent())
    if (run->IsTagged() && run->IsBlockElement(true)) return run;
  return nullptr;
}

bool IsLayerOrPseudoLayerTag(int tag) {
  return tag == TAG_ILAYER || tag == TAG_LAYER || tag == TAG_PSEUDO_XLAYERDIVREL || tag == TAG_PSEUDO_XLAYERDIV ||
         tag == TAG_PSEUDO_XLAYERSPANREL || tag == TAG_PSEUDO_XLAYERSPAN;
}

}  // namespace

void NotifyRunCachesOfEdit(const RunPos range[2], int opcode) {
  const RunRange r(range[0], range[1], 1);
  Run* first = range[0].GetContainer();
  Run* last = range[1].GetContainer();
  TellAncestorsOfEdit(first, r, opcode);
  // Skipped when both ends share a container. With different containers, the ancestors they have
  // in common are told twice.
  if (last != first) TellAncestorsOfEdit(last, r, opcode);
}

int NotifyRunOfEdit(RunWalker*, Run* run, int, int, void* user) {
  // A walk started without a user value reports opcode 0.
  const int opcode = user ? *static_cast<const int*>(user) : 0;
  if (ViewCache* cache = run->GetViewCache()) cache->OnEdit(opcode);
  if (SelectionRunData* data = run->GetSelectionData()) data->OnEdit(opcode);
  return kWalkContinue;
}

int NestedLayoutLiveCheck(RunWalker*, Run* run, int kind, int leaving, void* user) {
  // Elements are judged on entry only, so none is tested twice.
  if (leaving || (kind != RUN_ELEMENT && kind != RUN_EMPTY_TAG)) return kWalkContinue;
  auto* check = static_cast<NestedLiveCheck*>(user);
  if (run->tag == TAG_INPUT || run->tag == TAG_SELECT || run->tag == TAG_TEXTAREA) {
    check->answer = 0;
    return kWalkStop;
  }
  const bool layer = IsLayerOrPseudoLayerTag(run->tag) || IsAbsoluteLayer(run) || IsRelativeLayer(run);
  if (!layer) return kWalkContinue;
  // A layer counts as dead content only while the view shows it as a layer
  // with a layout of its own.
  auto* cache = dynamic_cast<LayoutViewCache*>(run->GetViewCache());
  // All four conditions must hold; without a view, any layer counts as live.
  if (check->view && check->view->AcceptsLayer(run) && cache && cache->nestedLayout) return kWalkContinue;
  check->answer = 0;
  return kWalkStop;
}

SelectionRunData* GetSelectionDataSafe(Run* run) { return run ? run->GetSelectionData() : nullptr; }

Run* CommonBlockOfRange(const RunRange* range) {
  if (!range) return nullptr;
  Run* a = NearestBlock(range->start);
  Run* b = NearestBlock(range->end);
  // Nearest blocks are compared without climbing further, so a range from one paragraph into the
  // next gives null even inside one BODY.
  return a == b ? a : nullptr;
}
