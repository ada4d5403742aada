/*
 * Builds a tag's format in layers: the built-in format, then the empty flag of a third-party tag
 * for which the DTD has no rule of its own, and last the tag library's changes if a scope is
 * given.
 */
#include "engine/markup/html_tag_rules.h"
#include "engine/markup/tag_library_list.h"
#include "engine/markup/third_party_tag_lookup.h"

TagFormat HTMLTagRules::GetTagFormat(int tagId, const TagLibraryScope* scope) const {
  TagFormat format = BuiltInTagFormat(tagId);
  if (!dtd_->HasOwnRule(tagId)) {
    if (const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(tagId); spec && spec->emptyTag)
      format.flags |= kTagFormatEmpty;
  }
  if (scope) {
    if (const TagInfo* tag = GetTagLibraryRegistry().GetTagInfo(*scope, tagId)) {
      if (!tag->HasEndTag()) format.flags |= kTagFormatEmpty;
      tag->ApplyFormat(format);
    }
  }
  return format;
}
