/*
 * Helpers that classify runs, count or find enclosing elements, and widen ranges for character
 * formatting. The two widening functions change the range they are given and move its ends
 * outward; the one for text runs goes first, as in ApplySpanContext, so that the other starts from
 * the edges of the text. IsEmptyCellContent works on copies and rewrites its range only when it
 * returns true.
 */
#include "engine/edit/markup/character_ranges.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

bool IsInlineElement(const HTMLTagRules& rules, const Run* run) {
  return run && run->kind == RUN_ELEMENT && rules.IsInlineTag(run->tag);
}

// The one element the range runs exactly around the inside of, or null.
Run* ElementWhoseInsideIs(const RunPos& start, const RunPos& end) {
  if (start.run && start.run->IsContainer() && start.offset == kOffsetInsideStart && end.run == start.run &&
      end.offset == kOffsetInsideEnd)
    return start.run;
  return nullptr;
}

}  // namespace

// Null and runs other than text give false, text without characters gives true. Only space, tab,
// line feed and carriage return are blank here, so a no-break space counts as content.
bool IsBlankOnlyTextRun(const Run* run) {
  if (!run || !run->IsText()) return false;
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, run->TextLengthFrom(0));
  for (int i = 0; i < length; ++i)
    if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\n' && chars[i] != u'\r') return false;
  return true;
}

int ContainersBelow(const RunPos& pos, const Run* top) {
  int depth = 0;
  for (const Run* up = pos.GetContainer(); up && up != top; up = up->parent) ++depth;
  return depth;
}

// With anchorsCount false an A that has a name is refused, even if it has an address too.
bool IsElementOfTag(const Run* run, int tagId, bool anchorsCount) {
  if (!run || run->kind != RUN_ELEMENT || run->tag != tagId) return false;
  return anchorsCount || tagId != TAG_A || !run->GetAttribute(ATTR_NAME, nullptr, false);
}

Run* EnclosingTagBelowStops(const RunPos& pos, int tagId) {
  return pos.FindEnclosingTagBefore(tagId, GetProgramTagLists().enclosureStopTags);
}

// In a text run of five characters a start at 2 goes back to 0 and an end at 3 goes to after the
// run. Ends that are not in text stay put.
void WidenToWholeTextRuns(RunRange& affected) {
  if (affected.start.run && affected.start.run->IsText()) {
    affected.start.Set(affected.start.run, 0);
    affected.start.Normalize();
  }
  if (affected.end.run && affected.end.run->IsText()) {
    affected.end.Set(affected.end.run, kOffsetAfter);
    affected.end.NormalizeForward();
  }
}

void WidenOverInline(const HTMLTagRules& rules, RunRange& affected) {
  for (;;) {
    RunPos& start = affected.start;
    Run* run = start.run;
    // The offset test ends the loop once the start lies outside the element it names.
    if (!IsInlineElement(rules, run) || start.offset == kOffsetBefore) break;
    start.SetBeforeRun(run);
  }
  for (;;) {
    RunPos& end = affected.end;
    Run* run = end.run;
    if (!IsInlineElement(rules, run) || end.offset == kOffsetAfter) break;
    end.SetAfterRun(run);
  }
}

// The range must fill a table cell or layer, blank text aside. The search then follows the only
// element at each level down to an empty one and puts a caret there. A cell holding a P around an
// empty B gives the B, an empty cell gives the cell, and a cell holding only an empty B is refused
// because no block was met.
bool IsEmptyCellContent(const HTMLTagRules& rules, RunRange& range) {
  RunPos start = range.start;
  RunPos end = range.end;
  start.Normalize();
  start.SkipBlankText();
  end.NormalizeForward();
  end.SkipBlankTextForward();
  Run* element = ElementWhoseInsideIs(start, end);
  if (!element || element->kind != RUN_ELEMENT || !(IsTableCellTag(element->tag) || IsLayerTag(element->tag)))
    return false;
  Run* innermost = element;
  bool sawBlock = false;
  while (!innermost->IsEmptyContainer()) {
    // Exactly one element at this level, after blank text.
    Run* only = nullptr;
    for (Run* child = innermost->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (IsBlankOnlyTextRun(child)) continue;
      if (only || child->kind != RUN_ELEMENT) return false;
      only = child;
    }
    if (!only || !(rules.IsBlockTag(only->tag) || IsCharacterTag(only->tag))) return false;
    sawBlock = sawBlock || rules.IsBlockTag(only->tag);
    innermost = only;
  }
  if (innermost != element && !sawBlock) return false;
  range = RunRange(RunPos{innermost, kOffsetInsideStart}, RunPos{innermost, kOffsetInsideStart}, 1);
  return true;
}
