// An element's display class as layout reads it: what CSS display makes of
// the element, kept in the run's view cache until an edit reaches it.
#pragma once

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

class StyleSet;

enum DisplayClass : int { kDisplayNormal = 0, kDisplayNone = 1, kDisplayInline = 2, kDisplayBlock = 3 };

// Positioned layers by their pseudo-tag or marker (whose value is not read).
// Inline: layout asks them of every element it passes, many times a pass.
inline bool IsAbsoluteLayer(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_PSEUDO_XLAYERDIV || run->tag == TAG_PSEUDO_XLAYERSPAN ||
                             run->internalAttrs.GetValueId(ATTR_ABSOLUTELY_POSITIONED) != kNoValue);
}

inline bool IsRelativeLayer(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_PSEUDO_XLAYERDIVREL || run->tag == TAG_PSEUDO_XLAYERSPANREL ||
                             run->internalAttrs.GetValueId(ATTR_RELATIVELY_POSITIONED) != kNoValue);
}

// The class from the element's computed style (null: none); cached on the
// run, so later calls answer the first result until the cache is emptied.
int GetDisplayClass(Run* run, const StyleSet* style);
