// BlockEditContext: the base of the block-level edits (paragraph format,
// alignment, lists). Apply runs four fixed steps that the derived contexts
// fill in; the base supplies the walks that find where a line of inline
// content begins and ends, that step over blank content, and that turn line
// feeds into BR elements and back.
#pragma once

#include "engine/edit/contexts/edit_context.h"

class BlockEditContext : public BaseEditContext {
 public:
  BlockEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range);

  // S_OK when the context is ready and PrepareEdges, CollectBlocks and
  // ApplyChange succeed in turn; else E_FAIL.
  HRESULT Apply() override;

  // ---- the steps ----
  virtual int ComputeRange() { return 1; }
  virtual int PrepareEdges() { return 1; }
  virtual int CollectBlocks() { return 1; }
  virtual int ApplyChange() { return 1; }

  // ---- line walks; position moves, limit bounds the walk; they return 1 ----
  int FindLineStart(const RunPos& limit, RunPos& position, int crossLocked);
  int FindPreLineStart(const RunPos& limit, RunPos& position);
  int FindLineEnd(const RunPos& limit, RunPos& position, int crossLocked);
  int FindPreLineEnd(const RunPos& limit, RunPos& position);
  // The same inside a paragraph of the tag: a PRE's lines end only at line
  // feeds, and its walks never cross locked regions.
  int FindParagraphLineStart(int tag, const RunPos& limit, RunPos& position, int crossLocked);
  int FindParagraphLineEnd(int tag, const RunPos& limit, RunPos& position, int crossLocked);

  // 1 when only blank content lies between position and end (position
  // then becomes end); else 0 with position at the first real content.
  int SkipBlankContent(RunPos& position, const RunPos& end);

  // Every line feed of the range's text becomes a BR element; 1 when the
  // walk reached the end.
  int LineFeedsToBreaks(const RunRange& range);
  // Every line feed becomes a blank and every BR a text run of one line feed.
  int BreaksToLineFeeds(const RunRange& range);

  // A template-region element standing where block content may not.
  bool IsInlineOnlyRegion(Run* run) const;
  // A boundary element (not an inline-only region) or block container: the
  // climb from a range end up to its blocks stops there.
  bool StopsBlockClimb(Run* element) const;

  // Splits ancestor and the elements down to run on both sides of run, then
  // dissolves the middle piece so that run stands between two pieces of
  // ancestor. rest is the piece after run (null when that is ancestor
  // itself). survivor (may be null) receives ancestor, or null when nothing
  // of it stood before run and it was dissolved. 0 when a split fails.
  int IsolateFromAncestor(Run* run, Run* ancestor, Run** rest, Run** survivor = nullptr);

  // Splits startSplit and endSplit (either may be null) at the working
  // range's start and end, so that the range's ends stand between pieces;
  // endSplit becomes the second piece when both are the same element. With
  // checkHeld, 0 when one no longer holds its end (the page changed under
  // the edit); 0 when a split fails.
  int SplitEdgeBlocks(Run* startSplit, Run*& endSplit, bool checkHeld);

  // Moves the ranges off the element, moves its children out to stand where
  // it stood, and frees it.
  void DissolveElement(Run* element);

 protected:
  RunRange workRange_;
  int crossLocked_ = 0;
  int lockDepth_ = 0;

 private:
  struct LineWalk;
  static int LineText(RunWalker*, Run* run, int, int leaving, void* user);
  static int LineEmpty(RunWalker*, Run* run, int, int leaving, void* user);
  static int LineElement(RunWalker*, Run* run, int, int leaving, void* user);
  static int LineObject(RunWalker*, Run* run, int, int leaving, void* user);
  int WalkLine(const RunPos& limit, RunPos& position, int crossLocked, bool backward, bool pre);
};

// Both positions name the same run and offset, neither normalized.
bool RunPosEquals(const RunPos& a, const RunPos& b);
// P, H1 to H6, DIV, HR and the lock markers.
bool IsAlignableTag(int tag);
// P, H1 to H6 and PRE.
bool IsBlockParagraphTag(int tag);
