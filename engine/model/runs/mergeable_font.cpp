/*
 * Finds the FONT element standing just before a chain of single-child ancestors around a given
 * FONT, provided both carry the same attribute values; otherwise the answer is null.
 */
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"

namespace {

bool IsFont(const Run* run) { return run && run->kind == RUN_ELEMENT && run->tag == TAG_FONT; }

}  // namespace

Run* FindMergeableFont(Run* font) {
  if (!IsFont(font)) return nullptr;
  for (Run* up = font->GetParent(); up; up = up->GetParent()) {
    if (up->GetFirstChild() != up->GetLastChild()) return nullptr;
    if (Run* previous = up->GetPrevSibling())
      return IsFont(previous) && previous->attrs.SameValues(font->attrs) ? previous : nullptr;
  }
  return nullptr;
}
