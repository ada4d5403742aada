// The page's structure tags, each of which a page holds once.
#pragma once

#include "engine/model/names/tag_ids.h"

// The first, second and third slot of the structure tags; -1 for others.
inline int StructureSlot(int tag) {
  switch (tag) {
    case TAG_HTML: return 0;
    case TAG_HEAD: return 1;
    case TAG_BODY: return 2;
    default: return -1;
  }
}
