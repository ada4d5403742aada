// Whether an element may hold an attribute's value, told without a call:
// whole-page style passes ask it of every element before reading the value.
#pragma once

#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/value_pool.h"

// False only where Run::GetAttribute surely answers the default: the run has
// no markup attributes and no translated value of this one.
inline bool MayHaveAttribute(const Run& run, int attrId) {
  if (run.attrs.entries) return true;
  return !run.internalAttrs.IsEmpty() && run.internalAttrs.GetValueId(GetTranslatedAttrId(attrId)) != kNoValue;
}
