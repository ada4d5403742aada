// Line alignment from ALIGN on the run and its ancestors.
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

int ViewBlockList::GetAlignment(Run* run) {
  int value = 1;
  for (Run* r = run; r; r = r->GetParent()) {
    if (!r->IsTagged()) continue;
    const int tag = MapThirdPartyTag(r->tag);
    // CSS text-align decides over the tag and its ALIGN.
    if (const int css = resolver ? resolver->GetTextAlign(r) : 0) return css;
    const int given = ParseAlignValue(r->GetAttribute(ATTR_ALIGN, nullptr, false));
    if (tag == TAG_CAPTION) return given ? given : 3;
    if (tag == TAG_CENTER) return 3;
    if (tag == TAG_TH) {
      if (given) return given;
      value = 3;
      continue;
    }
    if (tag == TAG_TABLE) {
      if (r != run) return value;
      if (given) return given;
      continue;
    }
    if ((tag == TAG_DIV || (tag >= TAG_H1 && tag <= TAG_H6) || tag == TAG_P || tag == TAG_TD || tag == TAG_TR ||
         tag == TAG_PSEUDO_XLAYERDIVREL || tag == TAG_PSEUDO_XLAYERDIV) &&
        given)
      return given;
  }
  return value;
}
