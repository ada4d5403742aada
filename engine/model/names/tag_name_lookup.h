// The tag-name lookups the engine calls where a name or an id is all it has.
#pragma once

#include "engine/model/names/tag_registry.h"

// Case is ignored; a name not yet known is registered and gets a new id.
inline CORVEL_TAG_ID LookupTagId(const char16_t* name) { return TagNameToId(name, false); }
inline const char16_t* LookupTagName(CORVEL_TAG_ID id) { return TagIdToName(id); }
