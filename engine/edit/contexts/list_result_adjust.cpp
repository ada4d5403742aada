// Where a result position lands at the edges of lists: a caret left between
// list items, or at the very start of a list, belongs inside the next item;
// one left at the inside end of a list belongs after it.
#include "engine/edit/contexts/edit_context.h"
#include "engine/edit/lists/list_runs.h"
#include "engine/model/names/tag_ids.h"

namespace {

bool IsBlankOnlyText(const Run* run) {
  return run && run->IsText() && run->tag != TEXT_ENTITY && run->CountNonBlankChars() == 0;
}

bool IsAnyList(int tag) { return tag == TAG_UL || tag == TAG_OL || tag == TAG_MENU || tag == TAG_DIR || tag == TAG_DL; }

bool IsElementOf(const Run* run, bool (*test)(int)) { return run && run->kind == RUN_ELEMENT && test(run->tag); }

}  // namespace

void BaseEditContext::AdjustResultForLists(RunPos& pos) const {
  if (!pos.run) return;
  RunPos back = pos;
  back.Normalize();
  while (IsBlankOnlyText(back.run)) {
    const RunPos was = back;
    back.SetBeforeRun(back.run);
    back.Normalize();
    if (back == was) break;
  }
  const bool afterItem = back.offset == kOffsetAfter && IsElementOf(back.run, IsListItemTag);
  const bool atListStart = back.offset == kOffsetInsideStart && IsElementOf(back.run, IsAnyList);
  if (!afterItem && !atListStart) return;

  RunPos ahead = back;
  ahead.NormalizeForward();
  while (IsBlankOnlyText(ahead.run) && ahead.offset != kOffsetAfter) {
    const RunPos was = ahead;
    ahead.SetAfterRun(ahead.run);
    ahead.NormalizeForward();
    if (ahead == was) break;
  }
  if (ahead.offset == kOffsetBefore && IsElementOf(ahead.run, IsListItemTag)) {
    pos.Set(ahead.run, kOffsetInsideStart);
  } else if (ahead.offset == kOffsetInsideEnd && IsElementOf(ahead.run, IsAnyList)) {
    pos.Set(ahead.run, kOffsetAfter);
  } else {
    pos = ahead;
  }
}
