/*
 * Finds the nearest enclosing element whose nesting rules accept the new one, then splits
 * everything between it and the position and inserts there. Prepare only plans, setting the split
 * count and the affected range; Perform changes the document and does nothing unless the plan
 * succeeded.
 */
#include "engine/document/commands/make_element_at_pos.h"

#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/encodings/code_pages.h"

void MakeElementAtPos::Prepare(ICorvelRunFactory* factory, TagNestingState* state, const RunRange& range, Run* element,
                               BOOL splitFlag, bool after, int codePage) {
  factory_ = factory;
  state_ = state;
  affected_ = result_ = range;
  element_ = element;
  pos_ = range.start;
  splits_ = 0;
  splitFlag_ = splitFlag;
  after_ = after;
  codePage_ = codePage;
  inserted_ = RunRange();
  merged_ = false;
  ready_ = false;
  if (!factory || !state || !element || !pos_.run) return;

  state->Reset(pos_);
  const int tag = NestingTagOf(state->Rules(), element);
  while (state->Depth() > 0 && !state->CanContain(tag)) state->LeaveElement();
  Run* holder = state->InnermostRun();
  // No enclosing element accepts the tag, so the object stays not ready.
  if (state->Depth() == 0 || !holder) return;

  Run* outermost = nullptr;
  // With a position in b inside p and body as the holder, this counts 2 splits and leaves p as the
  // affected element.
  for (Run* up = pos_.GetContainer(); up != holder; up = up->GetParent()) {
    if (!up) return;
    outermost = up;
    ++splits_;
  }
  if (outermost) {
    affected_.SetRunSpan(outermost, outermost);
  } else if (affected_.end.run && affected_.end.run->IsText()) {
    affected_.end.offset = kOffsetAfter;
  }
  ready_ = true;
}

bool MakeElementAtPos::Perform() {
  if (!ready_) return false;
  for (int i = 0; i < splits_; ++i) {
    if (!factory_->SplitAtPos(pos_, splitFlag_, nullptr)) return false;
  }
  // Copied, with the lengths below, because insertion can move the position and lengthen the text.
  const RunPos at = pos_;
  const bool mergeable = element_->IsText() && at.run && at.run->IsText();
  const int added = mergeable ? element_->AsText()->length : 0;
  const int lengthBefore = mergeable ? at.run->AsText()->length : 0;
  const HRESULT inserted = factory_->InsertRunAtPos(pos_, element_, EncodingCharSet(codePage_));
  if (inserted < 0) return false;
  merged_ = inserted == 1;
  if (merged_) {
    // The element is gone; its characters now stand in the text.
    element_ = nullptr;
    // kOffsetAfter is no character index, so the old length stands in: 3 characters added after a
    // text of 5 span 5 to 8.
    const int start = at.offset == kOffsetAfter ? lengthBefore : at.offset;
    inserted_.Set(at.run, start, at.run, start + added, 2);
  } else {
    inserted_.SetRunSpan(element_, element_);
    if (after_) pos_.SetAfterRun(element_);
  }
  result_.SetPositions(pos_, pos_, 2);
  return true;
}
