// Cutting blocks out of their lists and moving them to their new places.
#include "engine/edit/lists/list_edit_context.h"

#include <vector>

#include "engine/edit/lists/list_runs.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

// ---- cutting and moving blocks ----

namespace {

// A list half holding only the white space between its items shows nothing.
bool HoldsOnlyBlankText(const Run* list) {
  // Only lists qualify, so an emptied item is not reported here. A list with no children at all
  // counts as blank.
  if (!list_runs::IsLevelRun(list)) return false;
  for (const Run* child = list->FirstChildRaw(); child; child = child->NextRaw())
    if (!list_runs::IsBlankText(child)) return false;
  return true;
}

}  // namespace

// Splits each container between run and top so that the returned child of top begins with run, or
// ends with it when atEnd is set. Null means a split failed or run is not below top.
Run* ListEditContext::SplitUpToward(Run* top, Run* run, bool atEnd) {
  Run* at = run;
  while (at && at->parent && at->parent != top) {
    Run* container = at->parent;
    // With no sibling on the cut side the container already begins or ends with the run, and
    // splitting it would only leave an empty half.
    const bool edge = atEnd ? !at->NextRaw() : !at->PrevRaw();
    if (!edge) {
      Run* second = atEnd ? factory_.Split(container, at, at->NextRaw(), FALSE)
                          : factory_.Split(container, at->PrevRaw(), at, FALSE);
      if (!second) return nullptr;
      // Some content has changed container, so result ends that named the old one may have to
      // follow it.
      MoveResultEndsToCopy(container, second);
      // The half away from the block goes when it is left empty.
      if (Run* away = atEnd ? second : container; HoldsOnlyBlankText(away)) DeleteRunKeepingBlocks(away);
      if (!atEnd) {
        // In a cut before the run, the run goes into the second half, so the climb continues from
        // there; in a cut after it, the run stays in the first.
        at = second;
        continue;
      }
    }
    at = container;
  }
  return at && at->parent == top ? at : nullptr;
}

// Leaves the block in a part of its innermost list entry that holds nothing else. For items a, b,
// c directly in a wrapper inside the entry, cutting out b gives three wrappers. Returns 1 also
// when there is nothing to cut.
int ListEditContext::SplitListAroundBlock() {
  if (!CutAllowed(block_)) return 0;
  if (First() == Last() && list_runs::IsElement(First(), TAG_P)) {
    // The paragraph goes first, so that First() and Last() name its content and the tracker below
    // is rebuilt from there.
    DissolveKeepingBlocks(First());
    data_->internalAttrs.Free();
    data_->internalAttrs = InternalTable{};
  }
  testTracker_.Rebuild(First(), false);
  Run* list = testTracker_.InnermostEntry();
  if (!list || First()->parent == list) return 1;
  Run* start = SplitUpToward(list, First(), false);
  // The end is cut second because the first cut can move the block into a new container.
  Run* end = start ? SplitUpToward(list, Last(), true) : nullptr;
  return start && end ? 1 : 0;
}

int ListEditContext::PullUpInlineWrappers(Run* ancestor) {
  std::vector<Run*> wrappers;
  for (Run* up = First()->parent; up && up != ancestor; up = up->parent)
    if (rules_.IsInlineWrapper(up, styles_)) wrappers.push_back(up);
  if (wrappers.empty()) return 1;
  Run* outer = nullptr;
  for (Run* wrapper : wrappers) {
    Run* clone = nullptr;
    if (FAILED(factory_.Clone(wrapper, &clone, FALSE)) || !clone) return 0;
    // A copy must not repeat the id of an element that stays in the document.
    clone->attrs.Remove(ATTR_ID);
    if (!outer) {
      clone->InsertBeforeSibling(First());
      for (Run* run = First(); run;) {
        // The next sibling is read before Unlink, which cuts the run off from it.
        Run* next = run == Last() ? nullptr : run->NextRaw();
        run->Unlink();
        clone->AppendChild(run);
        run = next;
      }
    } else {
      clone->InsertBeforeSibling(outer);
      outer->Unlink();
      clone->AppendChild(outer);
    }
    outer = clone;
  }
  SetSpan(outer, outer);
  return 1;
}

// Tells whether the block brings block structure or a paragraph breaker of its own, in which case
// MoveBlockInto puts no paragraph around it. Inline elements are searched through their children,
// so a table inside a B counts.
bool ListEditContext::HoldsBreakerOrBlock() const {
  struct Check {
    const ListEditContext* self;
    bool Holds(const Run* run) const {
      if (run->IsText() || run->kind == RUN_DIRECTIVE || run->kind == RUN_OBJECT_ELEMENT) return false;
      const int tag = NestingTagOf(self->rules_, run);
      if (run->kind == RUN_EMPTY_TAG) return self->rules_.IsParagraphBreaker(tag) || self->rules_.IsBlockTag(tag);
      if (run->kind != RUN_ELEMENT) return false;
      // A block tag acting as an inline wrapper does not count by itself, but its children are
      // still searched. A DIV counts even then.
      if ((self->rules_.IsBlockTag(tag) || run->tag == TAG_TABLE) &&
          !(run->tag != TAG_DIV && self->rules_.IsInlineWrapper(run, self->styles_)))
        return true;
      for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
        if (Holds(child)) return true;
      return false;
    }
  };
  const Check check{this};
  for (const Run* run = First(); run; run = run->NextRaw()) {
    if (check.Holds(run)) return true;
    if (run == Last()) break;
  }
  return false;
}

// Moves the block into target, with a new item or paragraph around it where needed. If target
// already encloses the block, it is lifted to just before the part it is cut from, and atStart
// plays no role. Otherwise it goes to the front or the end of target. A block with no runs
// succeeds without a change.
int ListEditContext::MoveBlockInto(Run* target, bool atStart, bool makeItem) {
  if (!First()) return 1;
  if (!Last()) return 0;
  Run* destParent = target;
  Run* destBefore = nullptr;
  if (list_runs::IsAncestorOrSelf(target, First()->parent)) {
    // The block may not be carried out across a barrier, and this is checked before anything is
    // changed.
    for (Run* up = First()->parent; up != target; up = up->parent)
      if (IsBarrier(up)) return 0;
    if (!PullUpInlineWrappers(target)) return 0;
    // The cut makes the returned child begin with the block, so inserting before it keeps the
    // block ahead of what followed it.
    destBefore = SplitUpToward(target, First(), false);
    if (!destBefore) return 0;
  } else {
    Run* common = First()->parent;
    while (common && !list_runs::IsAncestorOrSelf(common, target)) common = common->parent;
    if (!PullUpInlineWrappers(common)) return 0;
    destBefore = atStart ? target->FirstChildRaw() : nullptr;
  }
  // Read only now, because both the wrapper copies and the cut can change the parent of First().
  Run* oldParent = First()->parent;
  // Each inserted element becomes the new destination, so an item and then a paragraph nest with
  // the block innermost.
  const auto insertAtDestination = [&](Run* element) {
    if (destBefore)
      element->InsertBeforeSibling(destBefore);
    else
      destParent->AppendChild(element);
    destParent = element;
    destBefore = nullptr;
  };
  if (makeItem) {
    Run* item = factory_.CreateElement(ItemTagFor(data_->wantedKind), nullptr, nullptr);
    if (!item) return 0;
    insertAtDestination(item);
  }
  // The block does not count as other content when it already fills the destination alone; then it
  // needs no paragraph to set it apart.
  const bool holdsOthers =
      destParent->FirstChildRaw() &&
      !(destBefore == First() && destParent->FirstChildRaw() == First() && destParent->LastChildRaw() == Last());
  if ((holdsOthers || list_runs::IsElement(destParent, TAG_BLOCKQUOTE)) && !HoldsBreakerOrBlock()) {
    Run* paragraph = factory_.CreateElement(TAG_P, nullptr, nullptr);
    if (!paragraph) return 0;
    ApplyMargins(paragraph);
    insertAtDestination(paragraph);
  }
  // When destBefore is First() the block is already in place, and moving it would insert a run
  // before itself. A new item or paragraph resets destBefore, so the runs then do move into it.
  if (destBefore != First()) {
    for (Run* run = First(); run;) {
      Run* next = run == Last() ? nullptr : run->NextRaw();
      run->Unlink();
      if (destBefore)
        run->InsertBeforeSibling(destBefore);
      else
        destParent->AppendChild(run);
      run = next;
    }
  }
  if (list_runs::IsElement(destParent, TAG_P) && destParent->FirstChildRaw() == First() &&
      destParent->LastChildRaw() == Last())
    SetSpan(destParent, destParent);
  TidyOldPlace(oldParent);
  return 1;
}

// Looks only at what comes before the first nested list element. An item with white space and then
// a UL has no content of its own; one with text before the UL does. Directives and object elements
// are passed over, and an empty item gives true.
bool ListEditContext::HoldsNoOwnContent(const Run* item) const {
  struct Check {
    const ListEditContext* self;
    // 1: content found; 0: a list-relevant element came first; -1: go on.
    int Scan(const Run* run) const {
      if (run->IsText()) return list_runs::IsBlankText(run) ? -1 : 1;
      if (run->kind == RUN_DIRECTIVE || run->kind == RUN_OBJECT_ELEMENT) return -1;
      if (run->kind != RUN_ELEMENT) return 1;
      if (IsListRelevantTag(run->tag)) return 0;
      if (!self->rules_.IsInlineWrapper(run, self->styles_)) return 1;
      for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
        if (const int found = Scan(child); found >= 0) return found;
      return -1;
    }
  };
  const Check check{this};
  for (const Run* child = item->FirstChildRaw(); child; child = child->NextRaw())
    if (const int found = check.Scan(child); found >= 0) return found == 0;
  return true;
}

// Deletes the containers the move has emptied, going upward, and stops at root_ or at one that
// still holds the block. An item left with just a nested list is then dissolved, so no bare bullet
// remains.
void ListEditContext::TidyOldPlace(Run* parent) {
  while (parent && parent != root_ && (parent->HasNoChildren() || HoldsOnlyBlankText(parent)) &&
         !list_runs::IsAncestorOrSelf(parent, First())) {
    Run* up = parent->parent;
    DeleteRunKeepingBlocks(parent);
    parent = up;
  }
  if (parent && parent != root_ && list_runs::IsItemRun(parent) && HoldsNoOwnContent(parent))
    DissolveKeepingBlocks(parent);
}

// Only emptied containers, joined lists and markers are deleted: a block
// can name such a run only as the whole of its span.
void ListEditContext::DeleteRunKeepingBlocks(Run* run) {
  ForgetBlankRow(run);
  // The ranges are cleared before the run is deleted, so that the current and previous block do
  // not keep pointers to it.
  for (BlockInfoNode* node : {block_, previous_})
    if (node && (node->range.start.run == run || node->range.end.run == run))
      node->range.Set(nullptr, 0, nullptr, 0, 2);
  DeleteRun(run);
}

// A paragraph is dissolved only as the current or the previous block; an
// item may be the span of any block.
void ListEditContext::DissolveKeepingBlocks(Run* element) {
  std::vector<BlockInfoNode*> nearby{block_, previous_};
  const std::vector<BlockInfoNode*>& nodes = list_runs::IsItemRun(element) ? allBlocks_ : nearby;
  for (BlockInfoNode* node : nodes) {
    if (!node) continue;
    if (element->HasNoChildren()) {
      if (node->range.start.run == element) node->range.Set(nullptr, 0, nullptr, 0, 2);
      continue;
    }
    // Both ends are moved to the children while they can still be reached through the element: a
    // block spanning an item of text and UL then runs from the text to the UL.
    if (node->range.start.run == element) node->range.start.run = element->FirstChildRaw();
    if (node->range.end.run == element) node->range.end.run = element->LastChildRaw();
  }
  ForgetBlankRow(element);
  DissolveElement(element);
}

void ListEditContext::ForgetBlankRow(const Run* run) {
  // The two runs are kept as a pair, so losing either drops both.
  if (run == rowEnd_ || run == blankRow_) blankRow_ = rowEnd_ = nullptr;
}

// Takes the paragraph out when it is the only content of its list entry besides blank text. An
// item with one P comes to hold the text directly; an item with two keeps both, and so does a
// BLOCKQUOTE.
void ListEditContext::UnwrapLoneParagraph() {
  if (!previous_ || !previous_->range.start.run || previous_->range.start.run != previous_->range.end.run) return;
  Run* paragraph = previous_->range.start.run;
  if (!list_runs::IsElement(paragraph, TAG_P) || !paragraph->parent || paragraph->parent == root_) return;
  testTracker_.Rebuild(paragraph, false);
  Run* entry = testTracker_.InnermostEntry();
  if (entry != paragraph->parent || list_runs::IsElement(entry, TAG_BLOCKQUOTE)) return;
  for (Run* sibling = entry->FirstChildRaw(); sibling; sibling = sibling->NextRaw())
    if (sibling != paragraph && !list_runs::IsBlankText(sibling)) return;
  DissolveKeepingBlocks(paragraph);
}

void ListEditContext::MergeAdjacentLists() {
  // From the block before the first to the block after the last, widened
  // to the list-relevant elements around them.
  Run* from = nullptr;
  // Blocks can have empty ranges, so the search takes the first that still names a run.
  for (size_t i = firstIndex_ > 0 ? firstIndex_ - 1 : 0; i <= lastIndex_ && !from; ++i)
    from = allBlocks_[i]->range.start.run;
  Run* to = nullptr;
  // The test lowers i before the body runs. With firstIndex_ 2, lastIndex_ 3 and six blocks, i
  // starts at 5 and the body sees 4, 3, 2.
  for (size_t i = std::min(lastIndex_ + 1, allBlocks_.size() - 1) + 1; i-- > firstIndex_ && !to;)
    to = allBlocks_[i]->range.end.run;
  if (!from || !to) return;
  testTracker_.Rebuild(from, false);
  if (Run* around = testTracker_.InnermostEntry(); list_runs::IsListRelevantRun(around) && around != root_)
    from = around;
  testTracker_.Rebuild(to, false);
  if (Run* around = testTracker_.InnermostEntry(); list_runs::IsListRelevantRun(around) && around != root_) to = around;
  struct Search {
    Run* found = nullptr;
    static int OnElement(RunWalker*, Run* run, int, int leaving, void* user) {
      auto* search = static_cast<Search*>(user);
      if (leaving || !list_runs::IsLevelRun(run)) return kWalkContinue;
      // Blank text between two lists does not keep them apart, but any other content or a
      // different tag does.
      Run* previous = list_runs::PreviousNonBlank(run);
      if (!previous || previous->kind != RUN_ELEMENT || previous->tag != run->tag) return kWalkContinue;
      search->found = run;
      return kWalkStop;
    }
    static int OnLeaf(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
    static int OnObject(RunWalker*, Run*, int, int leaving, void*) {
      return leaving ? kWalkContinue : kWalkSkipChildren;
    }
  };
  // Each merge changes the tree under the walker, so the walk starts again. Of three ULs in a row
  // the second joins the first, then the third does, and the next walk finds none.
  for (;;) {
    Search search;
    RunWalker walker;
    for (int kind : {RUN_TEXT, RUN_DIRECTIVE, RUN_VERBATIM, RUN_EMPTY_TAG}) walker.callbacks[kind] = &Search::OnLeaf;
    walker.callbacks[RUN_ELEMENT] = &Search::OnElement;
    walker.callbacks[RUN_OBJECT_ELEMENT] = &Search::OnObject;
    walker.WalkRunSpan(from, to, &search);
    Run* later = search.found;
    if (!later) return;
    Run* earlier = list_runs::PreviousNonBlank(later);
    while (Run* moved = later->UnlinkFirstChild()) earlier->AppendChild(moved);
    // The later list is about to be deleted, so a span end that names it has to pass to the list
    // that took its children.
    if (later == to) to = earlier;
    if (later == from) from = earlier;
    DeleteRunKeepingBlocks(later);
  }
}

void ListEditContext::RemoveDummyMarkers() {
  // A marker that is no longer in the tree, or no longer carries the marker attribute, is left
  // alone.
  for (Run* marker : info_.Markers())
    if (marker->parent && ListBlockInfo::IsDummyMarker(marker)) DeleteRun(marker);
  info_.Markers().clear();
}
