// The source format of a tag as a document's tag libraries refine the rules'
// own: no end tag means no content, and the line-break counts they give.
#pragma once

#include "engine/model/tag_rules/tag_format.h"

class HTMLTagRules;
struct TagLibraryScope;

// Without a scope, the rules' own format.
TagFormat TagFormatInScope(const HTMLTagRules& rules, int tagId, const TagLibraryScope* scope);
