// Line alignment from ALIGN on the run and its ancestors.
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// What one run of the walk up decides: an answer, or 0 to go on with *value
// as it now stands (3 below a TH: centred).
int AlignmentStep(Run* r, bool first, ViewStyleResolver* resolver, int* value) {
  if (!r->IsTagged()) return 0;
  const int tag = MapThirdPartyTag(r->tag);
  // CSS text-align decides over the tag and its ALIGN.
  if (const int css = resolver ? resolver->GetTextAlign(r) : 0) return css;
  const int given = ParseAlignValue(r->GetAttribute(ATTR_ALIGN, nullptr, false));
  if (tag == TAG_CAPTION) return given ? given : 3;
  if (tag == TAG_CENTER) return 3;
  if (tag == TAG_TH) {
    if (given) return given;
    *value = 3;
    return 0;
  }
  if (tag == TAG_TABLE) return first ? given : *value;
  if ((tag == TAG_DIV || (tag >= TAG_H1 && tag <= TAG_H6) || tag == TAG_P || tag == TAG_TD || tag == TAG_TR ||
       tag == TAG_PSEUDO_XLAYERDIVREL || tag == TAG_PSEUDO_XLAYERDIV) &&
      given)
    return given;
  return 0;
}

std::uintptr_t AlignmentKey(Run* r, int value) { return reinterpret_cast<std::uintptr_t>(r) | (value == 3 ? 1 : 0); }

}  // namespace

int ViewBlockList::GetAlignment(Run* run) {
  int value = 1;
  if (!run) return value;
  if (const int answer = AlignmentStep(run, true, resolver, &value)) return answer;
  if (alignmentPasses_ == 0) {
    for (Run* r = run->GetParent(); r; r = r->GetParent())
      if (const int answer = AlignmentStep(r, false, resolver, &value)) return answer;
    return value;
  }
  // Lines under the same ancestors ask the same walk again and again.
  alignmentWalk_.clear();
  int answer = 0;
  for (Run* r = run->GetParent(); r && !answer; r = r->GetParent()) {
    const std::uintptr_t key = AlignmentKey(r, value);
    auto known = alignmentAbove_.find(key);
    if (known != alignmentAbove_.end()) {
      answer = known->second;
      break;
    }
    alignmentWalk_.push_back(key);
    answer = AlignmentStep(r, false, resolver, &value);
  }
  if (!answer) answer = value;
  for (const std::uintptr_t key : alignmentWalk_) alignmentAbove_.emplace(key, answer);
  return answer;
}
