#include "engine/markup/tags/tag_format_in_scope.h"

#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/tag_rules/html_tag_rules.h"

TagFormat TagFormatInScope(const HTMLTagRules& rules, int tagId, const TagLibraryScope* scope) {
  TagFormat format = rules.GetTagFormat(tagId);
  if (scope) {
    if (const TagInfo* tag = GetTagLibraryRegistry().GetTagInfo(*scope, tagId)) {
      if (!tag->HasEndTag()) format.flags |= kTagFormatEmpty;
      tag->ApplyFormat(format);
    }
  }
  return format;
}
