// CharWrapContext: what the contexts that put character formatting around a
// range as new wrapper elements share: the caret case (an empty wrapper at
// the caret, or a move into one that ends or starts right there), the
// wrapper made ahead for the nesting check and the insertion of the current
// wrapper when the walk restarts.
#pragma once

#include <memory>

#include "engine/document/commands/make_element_at_pos.h"
#include "engine/edit/contexts/edit_context.h"

class CharWrapContext : public DocEditContext {
 public:
  CharWrapContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                  CorvelRunManager* runManager, const RunRange& range, int tagId);
  ~CharWrapContext() override;

  int OnRefused(Run* run, int leaving) override;

  bool IsCaretMode() const { return caretMode_; }

 protected:
  // A new wrapper; null when it cannot be made.
  virtual Run* MakeWrapper() = 0;
  // An element next to the caret that the caret moves into instead of a new
  // wrapper being made.
  virtual bool CaretJoins(const Run* run) const = 0;

  // Readies the caret case at the working start.
  void PrepareCaret();
  // Apply for the caret case.
  HRESULT ApplyCaret();
  // The walk, then the merge pass unless merge is false.
  HRESULT WalkAndMerge(bool merge);

  enum class WrapperFit { kFailed, kTagRefused, kContentRefused, kFits };
  // Whether the wrapper may stand in the run's container and hold the run.
  WrapperFit CheckWrapperFits(Run* run);
  // Inserts currentWrapper_ at the insertion position; 0 (walk failed) when
  // there is none or it cannot be inserted.
  int InsertCurrentWrapper();

  int tagId_;
  bool caretMode_ = false;
  bool failed_ = false;
  Run* pendingWrapper_ = nullptr;
  Run* currentWrapper_ = nullptr;
  Run* cachedContainer_ = nullptr;
  std::unique_ptr<MakeElementAtPos> caretInserter_;
};
