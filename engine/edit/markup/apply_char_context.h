// ApplyCharContext: puts a character tag (B, I, U, A, ...) around a range.
// The selected content ends up inside as few new elements as the nesting
// rules allow: a block ends the current wrapper and the next one starts
// inside the block; elements of the tag inside the range dissolve into the
// wrappers; a range that starts inside such an element continues it; the
// merge pass then joins each new element with an equal neighbour. A caret
// gets an empty element, or moves into one that ends or starts right there.
#pragma once

#include "engine/edit/markup/char_wrap_context.h"
#include "engine/markup/tags/invalid_char_context.h"

struct AttrList;

class ApplyCharContext : public CharWrapContext {
 public:
  // attributes (may be null) go on every wrapper made. With noWiden set
  // (nested use by the nesting repair) the affected range is not widened,
  // nesting is not checked and no merge pass runs.
  ApplyCharContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range, int tagId, const AttrList* attributes,
                   const RunRange& selection, bool noWiden);

  HRESULT Apply() override;
  bool ShouldRestartAt(Run* run, int leaving) override;
  bool ShouldResumeAt(Run* run, int leaving) override;
  bool CanPlace(Run* run) override;
  int OnRestart(Run* run, int leaving) override;
  int EnterContainer(Run* run) override;
  int LeaveContainer(Run* run) override;

 private:
  Run* MakeWrapper() override;
  bool CaretJoins(const Run* run) const override;
  bool IsOwnTag(const Run* run) const;

  const AttrList* wrapperAttributes_;
  bool noWiden_;
  bool repairNesting_ = false;
  InvalidCharContext invalidChars_;
};
