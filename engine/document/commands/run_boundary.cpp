/*
 * Measures character offsets against the length of a text or directive, compares other runs'
 * offsets with the four position markers, and answers false for a position without a run.
 */
#include "engine/document/commands/run_boundary.h"

namespace {

// With length 4, offsets 1 to 3 are inside; 0, -1, 4 and 9 are edges.
bool IsAtCharacterEdge(int offset, int length) { return offset == 0 || offset == -1 || offset >= length; }

}  // namespace

bool IsAtRunBoundary(const RunPos& position) {
  const Run* run = position.run;
  if (!run) return false;
  const int offset = position.offset;
  if (run->kind == RUN_TEXT) return IsAtCharacterEdge(offset, run->AsText()->length);
  if (run->kind == RUN_DIRECTIVE) return IsAtCharacterEdge(offset, run->AsDirective()->markup.GetLength());
  return offset == kOffsetBefore || offset == kOffsetInsideStart || offset == kOffsetInsideEnd ||
         offset == kOffsetAfter;
}
