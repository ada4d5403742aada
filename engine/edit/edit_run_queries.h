// Questions the edit commands ask of runs.
#pragma once

#include "engine/model/runs/run.h"
#include "platform/base/strings/cstring.h"

// The attribute's text; empty when the run has none.
inline CString AttributeOf(const Run* run, int attrId) {
  CString value;
  run->GetAttributeInto(attrId, u"", value, false);
  return value;
}

inline bool IsAncestorOf(const Run* ancestor, const Run* run) {
  for (const Run* up = run ? run->parent : nullptr; up; up = up->parent)
    if (up == ancestor) return true;
  return false;
}
