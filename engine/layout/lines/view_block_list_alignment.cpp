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
  if (tag == TAG_CENTER) return 3;
  // ALIGN is read only from the tags it aligns the lines of.
  const bool readsAlign = tag == TAG_CAPTION || tag == TAG_TH || (tag == TAG_TABLE && first) || tag == TAG_DIV ||
                          (tag >= TAG_H1 && tag <= TAG_H6) || tag == TAG_P || tag == TAG_TD || tag == TAG_TR ||
                          tag == TAG_PSEUDO_XLAYERDIVREL || tag == TAG_PSEUDO_XLAYERDIV;
  if (!readsAlign) return tag == TAG_TABLE ? *value : 0;
  const int given = ParseAlignValue(r->GetAttribute(ATTR_ALIGN, nullptr, false));
  if (tag == TAG_CAPTION) return given ? given : 3;
  if (tag == TAG_TH) {
    if (given) return given;
    *value = 3;
    return 0;
  }
  return given;
}

}  // namespace

int ViewBlockList::GetAlignment(Run* run) {
  int value = 1;
  if (!run) return value;
  // Only a table's own step differs from the walk up; the walk keeps what
  // it finds for elements, so an element asked again answers at once.
  Run* from = run;
  if (!run->IsTagged() || MapThirdPartyTag(run->tag) == TAG_TABLE) {
    if (const int answer = AlignmentStep(run, true, resolver, &value)) return answer;
    from = run->GetParent();
  }
  // Lines under the same ancestors, in this list and in every list nested
  // in them, ask the same walk again and again.
  alignmentWalk_.clear();
  int answer = 0;
  for (Run* r = from; r && !answer; r = r->GetParent()) {
    signed char* kept = resolver ? resolver->KeptAlignmentFrom(r, value == 3) : nullptr;
    if (kept && *kept) {
      answer = *kept;
      break;
    }
    if (kept) alignmentWalk_.push_back(kept);
    answer = AlignmentStep(r, false, resolver, &value);
  }
  if (!answer) answer = value;
  for (signed char* kept : alignmentWalk_) *kept = static_cast<signed char>(answer);
  return answer;
}
