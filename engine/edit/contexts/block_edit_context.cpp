/*
 * Finds where lines and blank stretches end in the run tree, and reshapes the tree around such
 * places. Apply runs the stages of a block edit in a fixed order and stops at the first that
 * fails. The line finders all go through WalkLine, whose callbacks move the caller's position as
 * they meet runs and share the lock depth and the crossing flag through the context. The editing
 * helpers swap line feeds and BR elements, split blocks at the edges of the working range and lift
 * children out of an element. Where they remove a run, they first move places that the context's
 * ranges hold on it.
 */
#include "engine/edit/contexts/block_edit_context.h"

#include <cwctype>
#include <vector>

#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"

namespace {

// Character offsets within one text run; end is exclusive.
struct CoveredText {
  int start;
  int end;
};

// A run that is not at an edge of the range is covered whole. A negative start counts as 0, and an
// end that is negative or past the text counts as the length. A range that starts at offset 3 of a
// 10-character run and ends in a later run gives {3, 10}.
CoveredText Covered(const RunRange& range, const Run* run) {
  const int length = run->AsText()->length;
  const int start = run == range.start.run ? range.start.EffectiveOffset() : 0;
  const int end = run == range.end.run ? range.end.EffectiveOffset() : length;
  return {start < 0 ? 0 : start, end < 0 || end > length ? length : end};
}

const char16_t* Chars(const Run* run) { return run->AsText()->text; }

}  // namespace

bool RunPosEquals(const RunPos& a, const RunPos& b) { return a.run == b.run && a.offset == b.offset; }

// The heading cases rely on the ids of H1 to H6 being consecutive. PRE is not alignable although
// it is a paragraph tag below; DIV, HR and the lock markers are the other way round.
bool IsAlignableTag(int tag) {
  switch (tag) {
    case TAG_P:
    case TAG_H1:
    case TAG_H1 + 1:
    case TAG_H1 + 2:
    case TAG_H1 + 3:
    case TAG_H1 + 4:
    case TAG_H1 + 5:
    case TAG_DIV:
    case TAG_HR:
    case TAG_QV_BEGINLOCK:
    case TAG_QV_ENDLOCK: return true;
    default: return false;
  }
}

bool IsBlockParagraphTag(int tag) { return tag == TAG_P || tag == TAG_PRE || (tag >= TAG_H1 && tag <= TAG_H1 + 5); }

BlockEditContext::BlockEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                                   CorvelRunManager* runManager, const RunRange& range)
    : BaseEditContext(rules, encoder, factory, runManager, range) {}

HRESULT BlockEditContext::Apply() {
  if (!ready_) return E_FAIL;
  // The stages are joined by || so that each runs only if the one before it succeeded.
  if (!PrepareEdges() || !CollectBlocks() || !ApplyChange()) return E_FAIL;
  return S_OK;
}

// ---- line walks ----

struct BlockEditContext::LineWalk {
  // The walker's callbacks are static and get only a user pointer, so they reach the rules and the
  // lock depth through this.
  BlockEditContext* context;
  RunRange range;
  // The caller's own position, rewritten as the walk goes. The last place written is the answer,
  // even if the walk runs out at the limit without a stop.
  RunPos* position;
  RunPos limit;
  bool backward;
  bool pre;

  int Tag(const Run* run) const { return NestingTagOf(context->rules_, run); }
  bool Inline(const Run* run) const { return context->rules_.IsInlineTag(Tag(run)); }
  // Asked only inside locked regions; outside them, a run that is not inline already ends the
  // line.
  bool Breaks(const Run* run) const {
    const int tag = Tag(run);
    return context->rules_.IsParagraphBreaker(tag) || context->rules_.IsBlockTag(tag);
  }
  // The near edge of a run the walk reaches first, and the far edge.
  void Near(Run* run) const { backward ? position->Set(run, kOffsetAfter) : position->Set(run, kOffsetBefore); }
  // Moving to the far edge takes the run into the line: after it when walking forward, before it
  // when walking backward.
  void Far(Run* run) const { backward ? position->Set(run, kOffsetBefore) : position->Set(run, kOffsetAfter); }
};

// Only preformatted text can end a line here; other text just carries the position along.
int BlockEditContext::LineText(RunWalker*, Run* run, int, int, void* user) {
  auto& walk = *static_cast<LineWalk*>(user);
  const CoveredText covered = Covered(walk.range, run);
  if (walk.pre) {
    const char16_t* chars = Chars(run);
    if (walk.backward) {
      for (int i = covered.end - 1; i >= covered.start; --i)
        if (chars[i] == u'\n') {
          walk.position->Set(run, i);
          return kWalkStop;
        }
      walk.position->Set(run, covered.start);
    } else {
      // The feed belongs to the line it ends: in "ab\ncd", walking from 0, the feed at 2 gives
      // offset 3.
      for (int i = covered.start; i < covered.end; ++i)
        if (chars[i] == u'\n') {
          walk.position->Set(run, i + 1);
          return kWalkStop;
        }
      walk.position->Set(run, covered.end);
    }
    return kWalkContinue;
  }
  // Text in a locked region leaves the position at the region's near edge, so the region joins the
  // line whole or not at all. The depth drops below zero when the walk began inside a region, and
  // text counts then too.
  if (walk.context->lockDepth_ <= 0) walk.position->Set(run, walk.backward ? covered.start : covered.end);
  return kWalkContinue;
}

// Handles the lock markers as well as ordinary empty tags. Going forward, the outermost begin
// marker puts the position before the region, and the matching end marker moves it past the
// region.
int BlockEditContext::LineEmpty(RunWalker*, Run* run, int, int, void* user) {
  auto& walk = *static_cast<LineWalk*>(user);
  int& depth = walk.context->lockDepth_;
  // Going backward the end marker of a locked region comes first.
  const int opening = walk.backward ? TAG_QV_ENDLOCK : TAG_QV_BEGINLOCK;
  const int closing = walk.backward ? TAG_QV_BEGINLOCK : TAG_QV_ENDLOCK;
  if (run->tag == closing) {
    if (--depth == 0) walk.Far(run);
    return kWalkContinue;
  }
  // Only the outermost marker sets the position; nested ones just raise the depth.
  if (run->tag == opening) {
    if (depth == 0) walk.Near(run);
    ++depth;
    return kWalkContinue;
  }
  // A block inside the region ends the walk unless crossing is allowed. The position still stands
  // at the near edge, which leaves the whole region out of the line.
  if (depth > 0) return walk.Breaks(run) && !walk.context->crossLocked_ ? kWalkStop : kWalkContinue;
  if (!walk.Inline(run)) {
    walk.Near(run);
    return kWalkStop;
  }
  walk.Far(run);
  return kWalkContinue;
}

int BlockEditContext::LineElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& walk = *static_cast<LineWalk*>(user);
  int& depth = walk.context->lockDepth_;
  // Elements inside a locked region share the markers' counter: entering adds one and leaving
  // takes it off, so the depth is back at the region's own level when its closing marker comes.
  if (depth > 0) {
    if (leaving) {
      --depth;
      return kWalkContinue;
    }
    if (walk.Breaks(run) && !walk.context->crossLocked_) return kWalkStop;
    ++depth;
    return kWalkContinue;
  }
  const bool isInline = walk.Inline(run);
  if (!leaving) {
    if (!isInline) {
      walk.Near(run);
      return kWalkStop;
    }
    // An opaque element is passed as one piece, so no line can end inside it.
    if (walk.context->rules_.IsOpaqueTag(run->tag)) {
      walk.Far(run);
      return kWalkSkipChildren;
    }
    // Stepping inside matters when a block follows directly within the inline element: the line
    // then ends at this inner edge and not outside the element.
    walk.position->Set(run, walk.backward ? kOffsetInsideEnd : kOffsetInsideStart);
    return kWalkContinue;
  }
  if (!isInline) {
    // The line began inside this element.
    walk.position->Set(run, walk.backward ? kOffsetInsideStart : kOffsetInsideEnd);
    return kWalkStop;
  }
  walk.Far(run);
  return kWalkContinue;
}

int BlockEditContext::LineObject(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& walk = *static_cast<LineWalk*>(user);
  // The children are not walked in either case. If the limit lies inside the object the walk stops
  // with the position unmoved; otherwise the object is judged when it is left.
  if (!leaving) return walk.limit.IsWithin(run) > 0 ? kWalkStop : kWalkSkipChildren;
  if (!walk.Inline(run)) {
    walk.Near(run);
    return kWalkStop;
  }
  walk.Far(run);
  return kWalkContinue;
}

// Moves position towards limit up to the edge of its line. The answer is 1 however the walk ended,
// so callers learn the result from position alone, which is unchanged if no callback set it.
int BlockEditContext::WalkLine(const RunPos& limit, RunPos& position, int crossLocked, bool backward, bool pre) {
  // The range must run in document order, so going backward the limit becomes its start. It is
  // built before the walk because the callbacks overwrite position.
  workRange_ = backward ? RunRange(limit, position, 2) : RunRange(position, limit, 2);
  crossLocked_ = crossLocked;
  lockDepth_ = 0;
  LineWalk walk{this, workRange_, &position, limit, backward, pre};
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &LineText;
  walker.callbacks[RUN_EMPTY_TAG] = &LineEmpty;
  walker.callbacks[RUN_ELEMENT] = &LineElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &LineObject;
  if (backward)
    walker.WalkBackward(workRange_, &walk);
  else
    walker.Walk(workRange_, &walk);
  return 1;
}

int BlockEditContext::FindLineStart(const RunPos& limit, RunPos& position, int crossLocked) {
  return WalkLine(limit, position, crossLocked, true, false);
}

int BlockEditContext::FindPreLineStart(const RunPos& limit, RunPos& position) {
  return WalkLine(limit, position, 0, true, true);
}

int BlockEditContext::FindLineEnd(const RunPos& limit, RunPos& position, int crossLocked) {
  return WalkLine(limit, position, crossLocked, false, false);
}

int BlockEditContext::FindPreLineEnd(const RunPos& limit, RunPos& position) {
  return WalkLine(limit, position, 0, false, true);
}

// For PRE the crossLocked argument is dropped, and line feeds end lines as well.
int BlockEditContext::FindParagraphLineStart(int tag, const RunPos& limit, RunPos& position, int crossLocked) {
  return tag == TAG_PRE ? FindPreLineStart(limit, position) : FindLineStart(limit, position, crossLocked);
}

int BlockEditContext::FindParagraphLineEnd(int tag, const RunPos& limit, RunPos& position, int crossLocked) {
  return tag == TAG_PRE ? FindPreLineEnd(limit, position) : FindLineEnd(limit, position, crossLocked);
}

// ---- blank content ----

namespace {

// Keeps its own copy of the range, since position is overwritten during the walk.
struct BlankWalk {
  RunRange range;
  RunPos* position;
};

int BlankText(RunWalker*, Run* run, int, int, void* user) {
  auto& walk = *static_cast<BlankWalk*>(user);
  const CoveredText covered = Covered(walk.range, run);
  // Stops on the first character that is not white space: "  ab" gives offset 2.
  for (int i = covered.start; i < covered.end; ++i)
    if (!std::iswspace(static_cast<wint_t>(Chars(run)[i]))) {
      walk.position->Set(run, i);
      return kWalkStop;
    }
  return kWalkContinue;
}

// These kinds count as blank. A container's children are skipped, so text inside it does not end
// the blank stretch.
int BlankPassOver(RunWalker*, Run*, int kind, int, void*) {
  return kind == RUN_CONTAINER ? kWalkSkipChildren : kWalkContinue;
}

// Entering an element ends the blank stretch, even if the element is empty. Leaving one happens
// when the walk began inside it; the position then moves out and the search goes on.
int BlankStopAt(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& walk = *static_cast<BlankWalk*>(user);
  if (leaving) {
    walk.position->Set(run, kOffsetAfter);
    return kWalkContinue;
  }
  walk.position->Set(run, kOffsetBefore);
  return kWalkStop;
}

}  // namespace

// Answers 0 with position at the first content, or 1 with position at end when everything between
// was blank.
int BlockEditContext::SkipBlankContent(RunPos& position, const RunPos& end) {
  workRange_ = RunRange(position, end, 2);
  BlankWalk walk{workRange_, &position};
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &BlankText;
  walker.callbacks[RUN_DIRECTIVE] = &BlankPassOver;
  walker.callbacks[RUN_VERBATIM] = &BlankPassOver;
  walker.callbacks[RUN_CONTAINER] = &BlankPassOver;
  walker.callbacks[RUN_EMPTY_TAG] = &BlankStopAt;
  walker.callbacks[RUN_ELEMENT] = &BlankStopAt;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &BlankStopAt;
  if (walker.Walk(workRange_, &walk) == kWalkStopped) return 0;
  position = end;
  return 1;
}

// ---- line feeds and BR elements ----

namespace {

// Runs are gathered first and changed afterwards, because splitting and deleting them would
// disturb a walk in progress. Entry n of both vectors belongs to the same run.
struct CollectWalk {
  RunRange range;
  std::vector<Run*> runs;
  std::vector<CoveredText> covered;
};

int CollectText(RunWalker*, Run* run, int, int, void* user) {
  auto& walk = *static_cast<CollectWalk*>(user);
  walk.runs.push_back(run);
  walk.covered.push_back(Covered(walk.range, run));
  return kWalkContinue;
}

int CollectBreak(RunWalker*, Run* run, int, int, void* user) {
  auto& walk = *static_cast<CollectWalk*>(user);
  if (run->tag == TAG_BR) {
    walk.runs.push_back(run);
    // A BR has no text; the empty entry keeps the two vectors in step.
    walk.covered.push_back({0, 0});
  }
  return kWalkContinue;
}

}  // namespace

// Puts a BR in place of each line feed in the covered text. Answers 0 if a run cannot be made,
// split or inserted, or if the walk did not reach the end of the range.
int BlockEditContext::LineFeedsToBreaks(const RunRange& range) {
  CollectWalk walk{range, {}, {}};
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &CollectText;
  const bool reached = walker.Walk(range, &walk) == kWalkReachedEnd;
  for (size_t n = 0; n < walk.runs.size(); ++n) {
    Run* run = walk.runs[n];
    int start = walk.covered[n].start;
    int end = walk.covered[n].end;
    // Each pass replaces one feed and goes on with the text split off behind it.
    while (run) {
      int at = -1;
      for (int i = start; i < end; ++i)
        if (Chars(run)[i] == u'\n') {
          at = i;
          break;
        }
      if (at < 0) break;
      Run* br = factory_.CreateEmptyTag(TAG_BR, nullptr, nullptr, false);
      if (!br) return 0;
      // Splitting just behind the feed makes it the last character of its run. If it already is,
      // there is no tail and the BR goes after the run.
      Run* tail = at + 1 < run->AsText()->length ? SplitTextRun(run, at + 1) : nullptr;
      if (at + 1 < run->AsText()->length && !tail) {
        factory_.Free(br);
        return 0;
      }
      if (tail)
        insertPos_.Set(tail, kOffsetBefore);
      else
        insertPos_.Set(run, kOffsetAfter);
      if (InsertRun(br) < 0) {
        factory_.Free(br);
        return 0;
      }
      // A place past the line feed's start (the feed itself or the split
      // point) would outlive the feed's character: it stands before the BR.
      for (RunRange* moved : {&workingRange_, &affectedRange_, &resultRange_, &workRange_})
        for (RunPos* pos : {&moved->start, &moved->end})
          if ((pos->run == run && pos->offset > at) || (tail && pos->run == tail && pos->offset == 0))
            pos->Set(br, kOffsetBefore);
      run->DeleteText(at, 1);
      // A run that held nothing but the feed would otherwise stay behind as empty text.
      if (run->AsText()->length == 0) DeleteRun(run);
      // Offsets now count from the tail's start. For "ab\ncd" covered to 5 the feed is at 2, so
      // the tail "cd" is covered from 0 to 5 - 3 = 2.
      end -= at + 1;
      start = 0;
      run = tail;
    }
  }
  return reached ? 1 : 0;
}

// Gives each BR a text run with one line feed in its place. The new runs are not in the gathered
// list, so the loop does not turn their feeds into spaces.
int BlockEditContext::BreaksToLineFeeds(const RunRange& range) {
  CollectWalk walk{range, {}, {}};
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &CollectText;
  walker.callbacks[RUN_EMPTY_TAG] = &CollectBreak;
  const bool reached = walker.Walk(range, &walk) == kWalkReachedEnd;
  for (size_t n = 0; n < walk.runs.size(); ++n) {
    Run* run = walk.runs[n];
    if (run->IsText()) {
      char16_t* chars = run->AsText()->text;
      // A feed already in the text was mere white space but would now break the line. Swapping one
      // character for another keeps the offsets valid.
      for (int i = walk.covered[n].start; i < walk.covered[n].end; ++i)
        if (chars[i] == u'\n') chars[i] = u' ';
      continue;
    }
    Run* feed = factory_.CreateText(InsertCharSet());
    if (!feed || !feed->InsertText(0, u"\n", 1)) {
      if (feed) factory_.Free(feed);
      return 0;
    }
    insertPos_.Set(run, kOffsetBefore);
    insertPos_.Normalize();
    if (InsertRun(feed) < 0) {
      factory_.Free(feed);
      return 0;
    }
    DeleteRun(run);
  }
  return reached ? 1 : 0;
}

// Splits the blocks at the two edges of the working range. With checkHeld an edge that is not
// within its block is refused with a beep before that block is split.
int BlockEditContext::SplitEdgeBlocks(Run* startSplit, Run*& endSplit, bool checkHeld) {
  if (startSplit) {
    if (checkHeld && workingRange_.start.IsWithin(startSplit) == 0) {
      MessageBeep(MB_ICONWARNING);
      return 0;
    }
    RunPos pos = workingRange_.start;
    Run* second = SplitUpTo(startSplit, pos, FALSE);
    if (!second) return 0;
    // When both edges lie in one block, the first split leaves the end in the second half, so that
    // half must be split next. The caller sees the change through the reference.
    if (endSplit == startSplit && second != startSplit) endSplit = second;
    workingRange_.start = pos;
  }
  if (endSplit) {
    if (checkHeld && workingRange_.end.IsWithin(endSplit) == 0) {
      MessageBeep(MB_ICONWARNING);
      return 0;
    }
    RunPos pos = workingRange_.end;
    if (!SplitUpTo(endSplit, pos, FALSE)) return 0;
    workingRange_.end = pos;
  }
  return 1;
}

// Block containers stop the climb in any case; a boundary tag does so unless it is a region that
// only takes inline content.
bool BlockEditContext::StopsBlockClimb(Run* element) const {
  const int tag = element->IsTagged() ? element->tag : INVALID_TAG_ID;
  return (rules_.IsBoundaryTag(tag) && !IsInlineOnlyRegion(element)) || rules_.IsBlockContainerTag(tag);
}

bool BlockEditContext::IsInlineOnlyRegion(Run* run) const {
  if (!run || !run->IsTemplateRegionTag()) return false;
  TagNestingState state(&rules_);
  RunPos before;
  // The state is taken just before the region, so the surroundings decide: if no group body may
  // stand there, the region is inline only.
  before.Set(run, kOffsetBefore);
  state.Reset(before);
  return !state.CanContain(TAG_GROUP_BODY);
}

// Replaces an element by its children, in the same order and place. Places inside the children
// stay valid because those runs are moved, not copied.
void BlockEditContext::DissolveElement(Run* element) {
  Run* parent = element->parent;
  Run* after = element;
  for (RunRange* range : {&workingRange_, &affectedRange_, &resultRange_}) {
    for (RunPos* pos : {&range->start, &range->end}) {
      if (pos->run != element) continue;
      Run* first = element->FirstChildRaw();
      Run* last = element->LastChildRaw();
      // Places on the start side go before the first child and the others after the last one, so a
      // range around the element still encloses its former content.
      if (pos->offset == kOffsetBefore || pos->offset == kOffsetInsideStart) {
        if (first)
          pos->Set(first, kOffsetBefore);
        else
          pos->Set(element, kOffsetBefore);
      } else if (last) {
        pos->Set(last, kOffsetAfter);
      } else {
        pos->Set(element, kOffsetAfter);
      }
    }
  }
  if (insertPos_.run == element) insertPos_.Set(element, kOffsetBefore);
  while (Run* child = element->UnlinkFirstChild()) {
    parent->InsertChildAfter(child, after);
    // Advancing the anchor keeps the order; inserting each child right after the element would
    // reverse them.
    after = child;
  }
  DeleteRun(element);
}

// Lifts run out of ancestor. With x, run and y in a P, the results are a P with x as survivor, the
// bare run, and a P with y as rest. Elements between run and ancestor stay around run, since only
// the outermost piece is dissolved.
int BlockEditContext::IsolateFromAncestor(Run* run, Run* ancestor, Run** rest, Run** survivor) {
  *rest = nullptr;
  if (survivor) *survivor = ancestor;
  RunPos pos;
  pos.Set(run, kOffsetBefore);
  Run* middle = SplitUpTo(ancestor, pos, FALSE);
  if (!middle) return 0;
  pos.Set(run, kOffsetAfter);
  Run* after = SplitUpTo(middle, pos, FALSE);
  if (!after) return 0;
  // The same run coming back means nothing followed run, so there is no rest.
  if (after != middle) *rest = after;
  // Nothing stood before run, so the ancestor itself is the piece about to be dissolved and must
  // not be handed back.
  if (middle == ancestor && survivor) *survivor = nullptr;
  DissolveElement(middle);
  return 1;
}
