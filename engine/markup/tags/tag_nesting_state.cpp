/*
 * Keeps a stack of open elements and judges tags against it through the rules. Each Reset fills
 * the stack from a place in the tree; EnterElement, EnterTag and LeaveElement then move it along
 * with a caller's walk. CanContain asks the innermost element whether it allows the tag, and the
 * whole stack whether something excludes it.
 */
#include "engine/markup/tags/tag_nesting_state.h"

#include <new>

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/html_tag_rules.h"

int NestingTagOf(const HTMLTagRules&, const Run* run) {
  if (!run) return TAG_CONTENT_ANY;
  switch (run->kind) {
    case RUN_TEXT: return run->tag == TEXT_BLANK ? TAG_CONTENT_ANY : TAG_CONTENT_CDATA;
    case RUN_EMPTY_TAG:
    case RUN_ELEMENT: return run->tag == TAG_QV_LIBITEM || run->tag == TAG_PSEUDO_LIBITEM ? TAG_CONTENT_ANY : run->tag;
    case RUN_OBJECT_ELEMENT: return static_cast<const ElementRun*>(run)->contentTag;
    default: return TAG_CONTENT_ANY;
  }
}

// A position without a run leaves the stack empty. The element of the outermost tag is itself
// opened, since it is added before the walk stops.
void TagNestingState::Reset(const RunPos& pos, int outermostTag) {
  open_.clear();
  chain_.clear();
  for (Run* run = pos.run ? pos.GetContainer() : nullptr; run; run = run->GetParent()) {
    chain_.push_back(run);
    if (run->IsTagged() && run->tag == outermostTag) break;
  }
  // The walk up collected the innermost container first, so it is read backwards to leave that one
  // on top.
  for (auto it = chain_.rbegin(); it != chain_.rend(); ++it)
    if ((*it)->IsTagged() && !EnterElement(*it)) return;
}

void TagNestingState::Reset(const RunRange& range, int outermostTag) { Reset(range.start, outermostTag); }

void TagNestingState::ResetToTag(int tagId) {
  open_.clear();
  EnterTag(tagId);
}

bool TagNestingState::EnterElement(Run* run) {
  if (!run) return false;
  try {
    open_.push_back({run->IsTagged() ? run->tag : TAG_CONTENT_ANY, run});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TagNestingState::EnterTag(int tagId) {
  try {
    open_.push_back({tagId, nullptr});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TagNestingState::LeaveElement(Run* run) {
  // An entry made by EnterTag holds a null run, so only a call without a run can leave it.
  if (open_.empty() || (run && open_.back().run != run)) return false;
  open_.pop_back();
  return true;
}

bool TagNestingState::CanContain(int tagId) const {
  // {ANY} passes before the rules are asked, so blank text may stand even between table rows.
  if (tagId == TAG_CONTENT_ANY || open_.empty()) return true;
  return rules_->Allows(open_.back().tag, tagId) && !IsExcludedChild(tagId);
}

bool TagNestingState::CanContainRun(const Run* run) const { return CanContain(NestingTagOf(*rules_, run)); }

bool TagNestingState::IsExcludedChild(int tagId) const {
  for (const OpenElement& element : open_)
    if (rules_->Excludes(element.tag, tagId)) return true;
  return false;
}

const int* TagNestingState::BlockTags() const { return rules_->BlockTags(); }

bool TagNestingState::IsClassHolder(int tagId) const { return rules_->AcceptsClass(tagId); }
