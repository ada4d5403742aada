// One walk over a path object's records for every hook that reads them.
#pragma once

#include "platform/gdi/ddi/ddi.h"

// Calls visit(const PATHDATA&) for each record from the first; stops and
// answers false as soon as visit does.
template <typename Visit>
bool ForEachPathRecord(PATHOBJ* path, Visit&& visit) {
  PATHOBJ_vEnumStart(path);
  for (bool more = true; more;) {
    PATHDATA data{};
    more = PATHOBJ_bEnum(path, &data) != FALSE;
    if (!visit(static_cast<const PATHDATA&>(data))) return false;
  }
  return true;
}
