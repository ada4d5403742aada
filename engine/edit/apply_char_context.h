// ApplyCharContext: puts a character tag (B, I, U, A, ...) around a range.
// The selected content ends up inside as few new elements as the nesting
// rules allow: a block ends the current wrapper and the next one starts
// inside the block; elements of the tag inside the range dissolve into the
// wrappers; a range that starts inside such an element continues it; the
// merge pass then joins each new element with an equal neighbour. A caret
// gets an empty element, or moves into one that ends or starts right there.
#pragma once

#include <memory>

#include "engine/document/make_element_at_pos.h"
#include "engine/edit/edit_context.h"
#include "engine/markup/invalid_char_context.h"

struct AttrList;

class ApplyCharContext : public DocEditContext {
 public:
  // attributes (may be null) go on every wrapper made. With noWiden set
  // (nested use by the nesting repair) the affected range is not widened,
  // nesting is not checked and no merge pass runs.
  ApplyCharContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range, int tagId, const AttrList* attributes,
                   const RunRange& selection, bool noWiden);
  ~ApplyCharContext() override;

  HRESULT Apply() override;
  bool ShouldRestartAt(Run* run, int leaving) override;
  bool ShouldResumeAt(Run* run, int leaving) override;
  bool CanPlace(Run* run) override;
  int OnRestart(Run* run, int leaving) override;
  int OnRefused(Run* run, int leaving) override;
  int EnterContainer(Run* run) override;
  int LeaveContainer(Run* run) override;

  bool IsCaretMode() const { return caretMode_; }

 private:
  Run* MakeWrapper();
  bool IsOwnTag(const Run* run) const;
  void PrepareCaret();

  Run* pendingWrapper_ = nullptr;
  Run* currentWrapper_ = nullptr;
  int tagId_;
  const AttrList* wrapperAttributes_;
  bool noWiden_;
  bool repairNesting_ = false;
  bool caretMode_ = false;
  bool failed_ = false;
  Run* cachedContainer_ = nullptr;
  std::unique_ptr<MakeElementAtPos> caretInserter_;
  InvalidCharContext invalidChars_;
};
