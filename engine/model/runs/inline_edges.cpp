/*
 * Moves a position outwards through the edges of inline elements and tells whether it ends at the
 * inside edge of a block element. One method works on ends going forward, the other on starts
 * going backward.
 */
#include "engine/model/names/id_list.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/positions/run_pos.h"

namespace {

bool IsInsideElementAt(const RunPos& pos, int offset) {
  return pos.run && pos.run->kind == RUN_ELEMENT && pos.offset == offset;
}

}  // namespace

// With the position after the text of a B that ends a P, it moves from the inside end of B to
// after B and on to the inside end of P; the answer is true if P is among the block tags. The
// position stays moved when the answer is false.
bool RunPos::SkipInlineEndsForward(const HTMLTagRules& rules) {
  SkipBlankTextForward();
  if (!IsInsideElementAt(*this, kOffsetInsideEnd)) return false;
  while (IsInsideElementAt(*this, kOffsetInsideEnd) && IsInlineTag(run->tag)) {
    const RunPos before = *this;
    SetAfterRun(run);
    SkipBlankTextForward();
    if (*this == before) break;
  }
  return IsInsideElementAt(*this, kOffsetInsideEnd) && IdListContains(run->tag, rules.BlockTags());
}

bool RunPos::SkipInlineStartsBackward(const HTMLTagRules& rules) {
  SkipBlankText();
  if (!IsInsideElementAt(*this, kOffsetInsideStart)) return false;
  while (IsInsideElementAt(*this, kOffsetInsideStart) && IsInlineTag(run->tag)) {
    const RunPos before = *this;
    offset = kOffsetBefore;
    SkipBlankText();
    if (*this == before) break;
  }
  return IsInsideElementAt(*this, kOffsetInsideStart) && IdListContains(run->tag, rules.BlockTags());
}
