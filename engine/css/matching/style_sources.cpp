#include "engine/css/matching/style_sources.h"

#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_tree_walk.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

bool IsOrInside(const Run* run, int tag) {
  for (; run; run = run->GetParent()) {
    if (run->IsTagged() && run->tag == tag) return true;
  }
  return false;
}

// The attributes rules read besides STYLE: the selectors' class and id.
bool CarriesStyleInput(const Run& run) {
  if (run.GetAttribute(ATTR_STYLE, nullptr, false) || run.GetAttribute(ATTR_CLASS, nullptr, false) ||
      run.GetAttribute(ATTR_CLASS_LOWER, nullptr, false) || run.GetAttribute(ATTR_ID, nullptr, false))
    return true;
  // A run that lost its STYLE attribute still holds the old declarations.
  const StyleRunRecord* record = FindStyleRunRecord(run);
  return record && record->HoldsStyleSource();
}

}  // namespace

int FindStyleSourcesInRange(const RunRange& range) {
  NestedWalkModeScope mode(1);
  if (IsOrInside(range.start.run, TAG_STYLE) || IsOrInside(range.end.run, TAG_STYLE)) return 1;
  int result = 0;
  // The styles inside a restyled element follow its own: its whole subtree
  // is marked, once.
  bool covered = false;
  Run* coveredUntil = nullptr;
  ForEachRunInRange(range, [&](Run* run) {
    if (covered && run == coveredUntil) covered = false;
    if (!run->IsTagged()) return true;
    // A STYLE or LINK element anywhere (not only in HEAD) brings or takes
    // away a sheet.
    if (run->tag == TAG_STYLE || run->tag == TAG_LINK) {
      result = 1;
      return false;
    }
    if (!CarriesStyleInput(*run)) return true;
    result = 2;
    if (!covered) {
      ForEachRunInSubtree(run, [](Run* inner) {
        if (StyleRunRecord* record = FindStyleRunRecord(*inner)) record->MarkForRefresh();
        return true;
      });
      covered = true;
      coveredUntil = NextRunAfterSubtree(run);
    }
    return true;
  });
  return result;
}

int HasStyleDataWalkStep(Run* run, void* user) {
  if (run->kind != RUN_EMPTY_TAG && run->kind != RUN_ELEMENT) return 1;
  const StyleRunRecord* record = FindStyleRunRecord(*run);
  if (!record || !record->HoldsStyleSource()) return 1;
  *static_cast<DWORD*>(user) |= 2;
  return 0;
}
