/*
 * Recognises a whole-element selection by normalising both ends and checking that they meet on one
 * tagged run.
 */
#include "script/api/routines/whole_element.h"

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"

Run* WholeElementSelectedBy(RunRange range) {
  // The range is a by-value copy, so the caller's ends stay put.
  range.start.NormalizeForward();
  range.end.Normalize();
  Run* element = range.start.run;
  if (!element || element != range.end.run || !element->IsTagged()) return nullptr;
  return range.start.offset == kOffsetBefore && range.end.offset == kOffsetAfter ? element : nullptr;
}
