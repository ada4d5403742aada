// SpliceRangeContext: inserts a detached tree of runs (the children of a
// source container: pasted or generated content) at a position of the page
// the way a paste must behave. Wrappers the target already has are not
// repeated, content that may not stand at the target splits the enclosing
// elements until it may, loose list items are wrapped in a list, and named
// objects get fresh names. The result is the caret after the content or a
// selection of it.
#pragma once

#include "engine/edit/contexts/edit_context.h"
#include "engine/model/positions/run_stack.h"

class SpliceRangeContext : public DocEditContext {
 public:
  enum ResultMode : int {
    kCaretAfter = 0,
    kSelectInserted = 1,
    kSelectionStartFixed = 2,  // kSelectInserted once a split fixed the start
  };

  // The first rules judge the content's top level, the second anything
  // deeper. listCache, when it holds a list element, gives the list the
  // first loose list items are wrapped in. With replace set the target
  // range alone is reported as affected.
  SpliceRangeContext(const HTMLTagRules& firstRules, const HTMLTagRules& secondRules, const EntityEncoder& encoder,
                     ICorvelRunFactory& factory, CorvelRunManager* runManager, const RunPos& target, Run* source,
                     Run** listCache, int resultMode, bool replace);
  ~SpliceRangeContext() override;

  // E_FAIL when not ready, when the target cannot be split, or when some of
  // the content could not be placed: the caller then rolls the edit back, so
  // that no content is lost while the splice reports success.
  HRESULT Apply() override;

  bool CanPlace(Run* run) override;
  int OnRefused(Run* run, int leaving) override;
  int PlaceObject(Run* run) override;
  int EnterContainer(Run* run) override;
  int LeaveContainer(Run* run) override;

  int TrailingLevels() const { return trailingLevels_; }

 private:
  void PrepareSource(const RunPos& target, Run** listCache);
  void DropLeadingBlankText(const RunPos& target);
  int MergeLeadingWrappers(const RunPos& target);
  void CountTrailingLevels(int mergedLevels);
  bool FindAffectedRange();
  // Text placed at an end of a text run may merge with the run beside it
  // (an entity or blank text does not take it): that run is changed too.
  void WidenOverNeighbouringText();
  // Splits outside the affected range would change runs the edit's undo
  // snapshot does not hold: they are refused.
  bool InsideAffected(const Run* run) const;
  // Splits the containers at the insertion position below the element.
  bool SplitBelow(Run* holder);
  // Result-range ends on the run (at the given offsets) take the insertion
  // position.
  void ResultEndsFollow(Run* run, int firstOffset, int secondOffset);

  int resultMode_;
  bool walking_ = false;
  bool skipNext_ = false;
  RunStack passed_;
  Run* source_;
  int trailingLevels_ = 0;
  TagNestingState firstState_;
  TagNestingState secondState_;
};
