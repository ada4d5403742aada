// The names of the built-in tags and attributes, indexed by id.
#pragma once

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

extern const char16_t* const kBuiltInTagNames[kBuiltInTagCount];
extern const char16_t* const kBuiltInAttrNames[kBuiltInAttrCount];
