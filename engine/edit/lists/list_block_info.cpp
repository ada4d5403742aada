/*
 * Cuts a range into the blocks a list edit works on and records the depth, list kind and
 * attributes of each. CollectForList sets up the trackers and the marks of the working range, then
 * runs the base walk, whose handlers close the open block at list elements and open the next at
 * content that is not blank. A block node's tag is the index of its record in records_, so tree
 * and records must be rebuilt together. After the walk, block ranges become spans of whole sibling
 * runs. The walk also changes the document, by putting marker texts into empty elements.
 */
#include "engine/edit/lists/list_block_info.h"

#include "engine/edit/lists/list_runs.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// The last run a block closed at pos still holds: pos in the form "after a
// run"; null when nothing stands before pos in its container chain.
Run* RunEndingAt(RunPos pos) {
  for (;;) {
    Run* run = pos.run;
    if (!run) return nullptr;
    if (pos.offset == kOffsetAfter) return run;
    // A text entered past offset 0 is partly held and counts; at offset 0 none of it is held, so
    // the search goes on to what stands before it.
    if (run->IsText() && pos.offset != kOffsetBefore && pos.offset > 0) return run;
    if (run->IsContainer() && pos.offset == kOffsetInsideEnd && run->LastChildRaw()) return run->LastChildRaw();
    // Nothing inside the container lies before pos, so the search goes on from the container's own
    // front.
    if (run->IsContainer() && pos.offset != kOffsetBefore) {
      pos.Set(run, kOffsetBefore);
      continue;
    }
    if (Run* previous = run->PrevRaw()) return previous;
    if (!run->parent) return nullptr;
    pos.Set(run->parent, kOffsetBefore);
  }
}

// The child of parent on the way up from run.
Run* ChildOf(const Run* parent, Run* run) {
  while (run && run->parent != parent) run = run->parent;
  return run;
}

}  // namespace

ListBlockInfo::ListBlockInfo(const HTMLTagRules& rules, StyleLookupTable* styles, ICorvelRunFactory* factory)
    : BlockInfo(rules), styles_(styles), factory_(factory), walkTracker_(rules, styles), testTracker_(rules, styles) {}

ListBlockInfo::~ListBlockInfo() { ClearRecords(); }

// The attribute tables are released by explicit Free calls, so records must be dropped through
// here and not by clearing the vector alone.
void ListBlockInfo::ClearRecords() {
  for (ListBlockData& data : records_) {
    data.attrs.Free();
    data.internalAttrs.Free();
  }
  records_.clear();
}

// The internal attribute decides, not the character, so a full stop that belongs to the document
// is not taken for a marker.
bool ListBlockInfo::IsDummyMarker(const Run* run) {
  return run && run->IsText() && run->internalAttrs.GetValue(ATTR_LIST_DUMMY_MARKER, nullptr) != nullptr;
}

bool ListBlockInfo::IsListRelevant(const Run* run) const {
  return run->kind == RUN_ELEMENT && IsListRelevantTag(run->tag) && !HTMLTagRules::IsPositioned(run, styles_);
}

// MakeListBlock opens blocks at the front of a run, so that run is the opener, which may be a text
// as well as an element.
Run* ListBlockInfo::OpenerOf(const BlockInfoNode* node) const {
  return node && node->range.start.offset == kOffsetBefore ? node->range.start.run : nullptr;
}

// ---- blocks ----

void ListBlockInfo::OpenBlock(int tag, const RunPos& pos) {
  BlockInfo::OpenBlock(tag, pos);
  if (wantFirst_) {
    firstBlock_ = currentBlock_;
    wantFirst_ = false;
  }
}

int ListBlockInfo::CloseBlock(const RunPos& pos) {
  // The base call moves currentBlock_ on, so the closing node has to be saved first for
  // NoteWorkingEnds.
  BlockInfoNode* closing = currentBlock_;
  if (!BlockInfo::CloseBlock(pos)) return 0;
  lastClosed_ = closing;
  return 1;
}

// Opens a block at run unless one is already open. A FORM is the exception: its content gets
// blocks of its own, nested in the form's block. Blank text opens nothing, so the white space
// between two items makes no block.
void ListBlockInfo::MakeListBlock(Run* run) {
  Run* opener = OpenerOf(currentBlock_);
  if (currentBlock_ && !(opener && opener->tag == TAG_FORM)) return;
  if (list_runs::IsBlankText(run)) return;
  ListBlockData data;
  data.level = walkTracker_.Depth();
  data.kind = walkTracker_.InnermostKind();
  data.list = walkTracker_.InnermostEntry();
  data.itemStart = testTracker_.IsItemStart(RunPos{run, kOffsetBefore}) ? 1 : 0;
  // The wanted place starts out equal to the present one, so a block that no plan touches asks for
  // no change.
  data.wantedLevel = data.level;
  data.wantedKind = data.kind;
  data.wantedItemStart = data.itemStart;
  data.attrs.Init();
  data.internalAttrs = InternalTable{};
  if (run->IsTagged()) {
    data.attrs.CopyFrom(run->attrs);
    data.internalAttrs.Assign(run->internalAttrs);
  }
  records_.push_back(data);
  // The tag is the index of the record just added: 0 for the first block, 1 for the second. Data()
  // relies on this.
  OpenBlock(static_cast<int>(records_.size() - 1), RunPos{run, kOffsetBefore});
}

// Ties the ends of the working range to blocks. If no block is open at the start run, the next one
// opened becomes the first. At the end run it takes the open block, or else the one closed last,
// so handlers must call this after closing the blocks that end at run.
void ListBlockInfo::NoteWorkingEnds(Run* run, bool entering) {
  if (run == startRun_ && entering && !firstBlock_ && !wantFirst_) {
    if (currentBlock_)
      firstBlock_ = currentBlock_;
    else
      wantFirst_ = true;
  }
  if (run == endRun_ && !endSeen_ && (entering == endOnEnter_ || !run->IsContainer())) {
    endSeen_ = true;
    lastBlock_ = currentBlock_ ? currentBlock_ : lastClosed_;
  }
}

Run* ListBlockInfo::AddDummyMarker(Run* element) {
  if (!factory_) return nullptr;
  Run* marker = factory_->CreateText(0);
  if (!marker) return nullptr;
  // Until it is inserted the marker belongs to no tree, so a failure here has to free it.
  if (!marker->InsertText(0, u".", 1) || !marker->internalAttrs.SetString(ATTR_LIST_DUMMY_MARKER, u"1")) {
    factory_->Free(marker);
    return nullptr;
  }
  element->InsertFirstChild(marker);
  markers_.push_back(marker);
  // A result end inside the empty element would now stand beside the marker, so it moves into the
  // text: start to offset 0, end to offset 1. A caret has both ends there and would become a
  // selection of the full stop, so it is collapsed to 0 again.
  if (result_) {
    for (RunPos* end : {&result_->start, &result_->end})
      if (end->run == element && (end->offset == kOffsetInsideStart || end->offset == kOffsetInsideEnd))
        end->Set(marker, end == &result_->start ? 0 : 1);
    if (result_->start.run == marker && result_->end.run == marker) result_->end = result_->start;
  }
  return marker;
}

// ---- the walk ----

int ListBlockInfo::OnText(Run* run) {
  MakeListBlock(run);
  // Blank text may have opened nothing. Passing it to the base without a block would start an
  // implicit one, whose tag is an opener code and not a record index.
  if (currentBlock_) BlockInfo::OnText(run);
  NoteWorkingEnds(run, true);
  return kWalkContinue;
}

int ListBlockInfo::OnOtherRun(Run* run) {
  MakeListBlock(run);
  if (currentBlock_) BlockInfo::OnOtherRun(run);
  NoteWorkingEnds(run, true);
  return kWalkContinue;
}

int ListBlockInfo::OnEmptyElement(Run* run) {
  if (run->tag == TAG_QV_BEGINLOCK) ++lockDepth_;
  if (run->tag == TAG_QV_ENDLOCK && lockDepth_ > 0) --lockDepth_;
  // A rule or other block-level empty element stands as a block of its own.
  const int tag = NestingTagOf(rules_, run);
  const bool block = run->tag == TAG_HR || (rules_.IsBlockTag(tag) && !rules_.IsParagraphBreaker(tag));
  Run* opener = OpenerOf(currentBlock_);
  const bool inForm = opener && opener->tag == TAG_FORM;
  // For a, HR, b outside a form and a lock, a's block closes before the rule, the rule opens and
  // closes its own, and b opens a third.
  if (block && currentBlock_ && !inForm && lockDepth_ == 0) CloseBlock(RunPos{run, kOffsetBefore});
  MakeListBlock(run);
  if (currentBlock_) BlockInfo::OnEmptyElement(run);
  NoteWorkingEnds(run, true);
  if (block && currentBlock_ && OpenerOf(currentBlock_) == run && lockDepth_ == 0)
    CloseBlock(RunPos{run, kOffsetAfter});
  return kWalkContinue;
}

int ListBlockInfo::OnEnterElement(Run* run) {
  // An element already on the stack must not be pushed on the tracker a second time.
  for (Run* open : blockStack_)
    if (open == run) return kWalkContinue;
  if (run->kind == RUN_OBJECT_ELEMENT) {
    walkTracker_.Push(run);
    MakeListBlock(run);
    NoteWorkingEnds(run, true);
    return kWalkSkipChildren;
  }
  Run* opener = OpenerOf(currentBlock_);
  const bool inForm = opener && opener->tag == TAG_FORM;
  if (IsListRelevant(run)) {
    // The list containers themselves get no marker, only other empty list elements. Returning
    // before Push keeps the tracker balanced, since the element is pushed when it is visited
    // again, now with a child.
    if (run->tag != TAG_UL && run->tag != TAG_OL && run->tag != TAG_MENU && run->tag != TAG_DIR && run->tag != TAG_DL &&
        run->HasNoChildren() && AddDummyMarker(run))
      return kWalkRevisit;
    walkTracker_.Push(run);
    if (currentBlock_ && !inForm && lockDepth_ == 0) CloseBlock(RunPos{run, kOffsetBefore});
    NoteWorkingEnds(run, true);
    return kWalkContinue;
  }
  if (run->tag == TAG_P && run->HasNoChildren() && AddDummyMarker(run)) return kWalkRevisit;
  walkTracker_.Push(run);
  const int tag = NestingTagOf(rules_, run);
  const bool anchor = run->tag == TAG_A && run->GetAttribute(ATTR_NAME, nullptr, false);
  const bool wrapper = rules_.IsInlineWrapper(run, styles_);
  if (!(anchor && currentBlock_)) {
    const bool blockLike = (rules_.IsBlockTag(tag) && !wrapper) || run->tag == TAG_TABLE || run->tag == TAG_HR;
    if (blockLike || !currentBlock_ || inForm) {
      if (currentBlock_ && !inForm && lockDepth_ == 0) CloseBlock(RunPos{run, kOffsetBefore});
      // A wrapper opens no block; its first content does. In an item holding a wrapped a and then
      // plain c, the block opens at a and runs on through c, and TidyBlockRanges later widens its
      // start to the wrapper.
      if (!wrapper) MakeListBlock(run);
      if (rules_.IsBlockTag(tag) || run->tag == TAG_TABLE || run->tag == TAG_HR) blockStack_.push_back(run);
    }
  }
  NoteWorkingEnds(run, true);
  if (rules_.IsTableOrLayerOrPositioned(run, styles_) || rules_.IsOpaqueTag(tag)) return kWalkSkipChildren;
  return kWalkContinue;
}

int ListBlockInfo::OnLeaveElement(Run* run) {
  // Matches the Push in OnEnterElement, so it comes before the branches that return early.
  walkTracker_.Pop(nullptr);
  Run* opener = OpenerOf(currentBlock_);
  const bool inForm = opener && opener->tag == TAG_FORM;
  if (run->kind == RUN_OBJECT_ELEMENT) {
    NoteWorkingEnds(run, false);
    return kWalkContinue;
  }
  if (IsListRelevant(run)) {
    if (currentBlock_ && !inForm && lockDepth_ == 0) CloseBlock(RunPos{run, kOffsetInsideEnd});
    NoteWorkingEnds(run, false);
    return kWalkContinue;
  }
  const bool onStack = !blockStack_.empty() && blockStack_.back() == run;
  if (currentBlock_ && opener == run) {
    CloseBlock(RunPos{run, kOffsetAfter});
  } else if (currentBlock_ && !rules_.IsInlineWrapper(run, styles_)) {
    // The current block and the enclosing ones that started inside the
    // element end with it.
    while (currentBlock_ && list_runs::IsAncestorOrSelf(run, currentBlock_->range.start.run) &&
           currentBlock_->range.start.run != run)
      CloseBlock(RunPos{run, kOffsetInsideEnd});
  }
  if (onStack) blockStack_.pop_back();
  NoteWorkingEnds(run, false);
  return kWalkContinue;
}

// ---- the collection ----

int ListBlockInfo::CollectForList(const RunRange& affected, const RunRange& working, RunRange& result) {
  result_ = &result;
  walkTracker_.Rebuild(affected.start.run, false);
  if (affected.start.run && affected.start.run->IsContainer() && affected.start.offset == kOffsetInsideStart)
    walkTracker_.Push(affected.start.run);
  ClearRecords();
  markers_.clear();
  firstBlock_ = lastBlock_ = lastClosed_ = nullptr;
  wantFirst_ = endSeen_ = false;
  lockDepth_ = 0;
  RunPos start = working.start;
  // The ends are normalized because NoteWorkingEnds compares them by run identity with the runs
  // the walk visits.
  start.NormalizeForward();
  startRun_ = start.run;
  RunPos end = working.end;
  end.Normalize();
  endRun_ = end.run;
  // A range inside an empty container (a caret in an empty paragraph)
  // starts and ends with entering it.
  endOnEnter_ = end.run && end.run->IsContainer() &&
                (end.offset == kOffsetInsideStart || (end.offset == kOffsetInsideEnd && end.run->HasNoChildren()));
  const int reached = Collect(affected);
  if (wantFirst_) firstBlock_ = nullptr;
  if (!endSeen_) lastBlock_ = nullptr;
  TidyBlockRanges(&root_);
  result_ = nullptr;
  return reached;
}

// Every block comes to name whole runs: the siblings from before its first
// to after its last, in the smallest container that holds both ends. A
// block that holds nothing gets no runs.
void ListBlockInfo::TidyBlockRanges(BlockInfoNode* parent) {
  for (BlockInfoNode* node = FirstChildBlock(parent); node; node = NextSiblingBlock(node)) {
    TidyBlockRanges(node);
    Run* first = node->range.start.run;
    // A text that the block enters past its first character is left out, and the span begins with
    // the next sibling.
    if (first && first->IsText() && node->range.start.offset > 0) first = first->NextRaw();
    Run* last = RunEndingAt(node->range.end);
    if (!first || !last) {
      node->range.Set(nullptr, 0, nullptr, 0, 2);
      continue;
    }
    if (list_runs::IsAncestorOrSelf(last, first)) {
      first = last;
    } else if (list_runs::IsAncestorOrSelf(first, last)) {
      last = first;
    } else {
      // With a in one item and b in the next, the common container is the list, so the span
      // becomes the two items.
      Run* common = first->parent;
      while (common && !list_runs::IsAncestorOrSelf(common, last)) common = common->parent;
      first = ChildOf(common, first);
      last = ChildOf(common, last);
    }
    bool ordered = false;
    // If last cannot be reached forward from first, the ends are crossed and the block holds
    // nothing.
    for (Run* run = first; run; run = run->NextRaw())
      if (run == last) {
        ordered = true;
        break;
      }
    if (ordered)
      node->range.SetRunSpan(first, last);
    else
      node->range.Set(nullptr, 0, nullptr, 0, 2);
  }
}

BlockInfoNode* ListBlockInfo::FirstChildBlock(const BlockInfoNode* node) {
  BlockInfoNode* child = node ? node->firstChild : nullptr;
  while (child && child->kind != BlockInfoNode::kBlock) child = child->next;
  return child;
}

BlockInfoNode* ListBlockInfo::NextSiblingBlock(const BlockInfoNode* node) {
  BlockInfoNode* next = node->next;
  while (next && next->kind != BlockInfoNode::kBlock) next = next->next;
  return next;
}

// For A holding B and followed by C, the next block after A is B with intoChildren and C without
// it. Climbing stops at root_, which yields null.
BlockInfoNode* ListBlockInfo::NextBlock(const BlockInfoNode* node, bool intoChildren) const {
  if (intoChildren)
    if (BlockInfoNode* child = FirstChildBlock(node)) return child;
  for (const BlockInfoNode* at = node; at && at != &root_; at = at->parent)
    if (BlockInfoNode* next = NextSiblingBlock(at)) return next;
  return nullptr;
}

std::vector<BlockInfoNode*> ListBlockInfo::AllBlocks() const {
  std::vector<BlockInfoNode*> blocks;
  for (BlockInfoNode* node = FirstChildBlock(&root_); node; node = NextBlock(node, true)) blocks.push_back(node);
  return blocks;
}
