/*
 * Cuts a range of runs into a tree of blocks, each holding its segments (stretches of text, empty
 * elements or inline content) and nested blocks in document order. Collect resets the state and
 * walks the range, and the walker's callbacks open, extend and close nodes. currentBlock_ is the
 * innermost open block, null at the top level; blockStack_ holds the elements whose blocks are
 * still open. The nodes belong to this object and live until the next Collect.
 */
#include "engine/edit/lists/block_info.h"

#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/tag_rules/html_tag_rules.h"

BlockInfo::BlockInfo(const HTMLTagRules& rules) : rules_(rules) { root_.kind = BlockInfoNode::kRoot; }

BlockInfo::~BlockInfo() = default;

BlockInfoNode* BlockInfo::NewNode(int kind, int tag, const RunPos& pos) {
  auto node = std::make_unique<BlockInfoNode>();
  node->kind = kind;
  node->tag = tag;
  // The range starts out empty at pos; extending or closing the node later moves its end.
  node->range = RunRange(pos, pos, 2);
  // Nodes are held by pointer, so growth of the vector leaves their addresses, and the links into
  // them, valid.
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

void BlockInfo::Append(BlockInfoNode* parent, BlockInfoNode* node) {
  node->parent = parent;
  // lastLink is the address of the link to fill next: the parent's firstChild while it has no
  // children, then the next field of its last child. Appending therefore needs no walk and no
  // special first case.
  node->prevLink = parent->lastLink;
  *parent->lastLink = node;
  parent->lastLink = &node->next;
}

BlockInfoNode* BlockInfo::LastChild(const BlockInfoNode* node) {
  if (!node || !node->firstChild) return nullptr;
  // The last link is the next field of the last child.
  BlockInfoNode* last = node->firstChild;
  while (last->next) last = last->next;
  return last;
}

int BlockInfo::IndexOf(const BlockInfoNode* node) {
  if (!node || !node->parent) return 0;
  // Counts from 1, so the third child gives 3; 0 is left to mean null, a node without a parent, or
  // one not found.
  int index = 1;
  for (const BlockInfoNode* sibling = node->parent->firstChild; sibling; sibling = sibling->next, ++index)
    if (sibling == node) return index;
  return 0;
}

// ---- blocks and segments ----

void BlockInfo::OpenBlock(int tag, const RunPos& pos) {
  // Must come before currentBlock_ changes, as it ends the outer block's segment. Text, a nested
  // block and more text thus give the outer block two segments with the block between them.
  EndSegment(pos);
  BlockInfoNode* block = NewNode(BlockInfoNode::kBlock, tag, pos);
  Append(currentBlock_ ? currentBlock_ : &root_, block);
  currentBlock_ = block;
}

int BlockInfo::CloseBlock(const RunPos& pos) {
  if (!currentBlock_) return 0;
  EndSegment(pos);
  currentBlock_->range.end = pos;
  BlockInfoNode* parent = currentBlock_->parent;
  // The root is never the current block; null stands for it.
  currentBlock_ = parent == &root_ ? nullptr : parent;
  return 1;
}

void BlockInfo::StartSegment(int kind, const RunPos& pos) {
  // Content outside any block gets a block with no element behind it, whose tag field carries the
  // segment kind. As it is not on blockStack_, it stays open until the end of Collect, and later
  // blocks nest in it.
  if (!currentBlock_) OpenBlock(kind, pos);
  EndSegment(pos);
  BlockInfoNode* segment = NewNode(BlockInfoNode::kSegment, kind, pos);
  Append(currentBlock_, segment);
  currentBlock_->openSegment = segment;
  ++currentBlock_->segmentCount;
}

void BlockInfo::ExtendSegment(int kind, const RunPos& start, const RunPos& end) {
  if (!currentBlock_) OpenBlock(kind, start);
  // An open segment keeps the kind it began with: a directive right after text only moves the end
  // of the text segment.
  if (!currentBlock_->openSegment) StartSegment(kind, start);
  currentBlock_->openSegment->range.end = end;
}

int BlockInfo::EndSegment(const RunPos& pos) {
  if (!currentBlock_ || !currentBlock_->openSegment) return 0;
  currentBlock_->openSegment->range.end = pos;
  currentBlock_->openSegment = nullptr;
  return 1;
}

// ---- the walk ----

int BlockInfo::OnText(Run* run) {
  int start = 0;
  int count = 0;
  walkRange_.OffsetsInRun(run, &start, &count);
  const char16_t* chars = nullptr;
  const int covered = run->GetTextSpan(start < 0 ? 0 : start, &chars, count);
  // A text run with nothing inside the range opens neither a segment nor a block.
  if (covered > 0) ExtendSegment(BlockInfoNode::kText, RunPos{run, start}, RunPos{run, start + covered});
  return kWalkContinue;
}

int BlockInfo::OnEmptyElement(Run* run) {
  // A paragraph breaker gets a segment to itself, so text on both sides of it makes three
  // segments; any other empty element joins the running one.
  if (rules_.IsParagraphBreaker(NestingTagOf(rules_, run))) {
    StartSegment(BlockInfoNode::kEmptyOrDirective, RunPos{run, kOffsetBefore});
    EndSegment(RunPos{run, kOffsetAfter});
  } else {
    ExtendSegment(BlockInfoNode::kEmptyOrDirective, RunPos{run, kOffsetBefore}, RunPos{run, kOffsetAfter});
  }
  return kWalkContinue;
}

int BlockInfo::OnOtherRun(Run* run) {
  ExtendSegment(BlockInfoNode::kEmptyOrDirective, RunPos{run, kOffsetBefore}, RunPos{run, kOffsetAfter});
  return kWalkContinue;
}

int BlockInfo::OnEnterElement(Run* run) {
  const int tag = NestingTagOf(rules_, run);
  // Tested before the block test, here and on leaving, so an opaque block element is still one
  // segment and never reaches blockStack_.
  if (rules_.IsOpaqueTag(tag)) {
    StartSegment(BlockInfoNode::kOpaque, RunPos{run, kOffsetBefore});
    return kWalkSkipChildren;
  }
  if (rules_.IsBlockTag(tag)) {
    blockStack_.push_back(run);
    OpenBlock(tag, RunPos{run, kOffsetBefore});
    return kWalkContinue;
  }
  // Text inside the element extends this segment until the element is left: text, an inline
  // element with text, and text again make three segments.
  StartSegment(BlockInfoNode::kOtherElement, RunPos{run, kOffsetBefore});
  return kWalkContinue;
}

int BlockInfo::OnLeaveElement(Run* run) {
  const int tag = NestingTagOf(rules_, run);
  if (rules_.IsOpaqueTag(tag)) {
    EndSegment(RunPos{run, kOffsetAfter});
  } else if (!blockStack_.empty() && blockStack_.back() == run) {
    // Only the element that opened the innermost block closes it; leaving a block element that is
    // not on top of the stack changes nothing.
    blockStack_.pop_back();
    CloseBlock(RunPos{run, kOffsetAfter});
  } else if (!rules_.IsBlockTag(tag)) {
    EndSegment(RunPos{run, kOffsetAfter});
  }
  return kWalkContinue;
}

int BlockInfo::VisitText(RunWalker*, Run* run, int, int, void* user) {
  return static_cast<BlockInfo*>(user)->OnText(run);
}

int BlockInfo::VisitOther(RunWalker*, Run* run, int, int, void* user) {
  return static_cast<BlockInfo*>(user)->OnOtherRun(run);
}

int BlockInfo::VisitEmpty(RunWalker*, Run* run, int, int, void* user) {
  return static_cast<BlockInfo*>(user)->OnEmptyElement(run);
}

int BlockInfo::VisitElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto* info = static_cast<BlockInfo*>(user);
  return leaving ? info->OnLeaveElement(run) : info->OnEnterElement(run);
}

int BlockInfo::Collect(const RunRange& range) {
  root_.range = range;
  walkRange_ = range;
  root_.firstChild = nullptr;
  // Without this reset the next Append would write through a link inside a node that clear()
  // destroys.
  root_.lastLink = &root_.firstChild;
  nodes_.clear();
  blockStack_.clear();
  currentBlock_ = nullptr;
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &VisitText;
  walker.callbacks[RUN_DIRECTIVE] = &VisitOther;
  walker.callbacks[RUN_VERBATIM] = &VisitOther;
  walker.callbacks[RUN_EMPTY_TAG] = &VisitEmpty;
  walker.callbacks[RUN_ELEMENT] = &VisitElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &VisitElement;
  if (walker.Walk(range, this) != kWalkReachedEnd) return 0;
  // Blocks the walk entered but did not leave are closed from the innermost out, each at the end
  // of its element, not of the range.
  while (!blockStack_.empty()) {
    Run* open = blockStack_.back();
    blockStack_.pop_back();
    CloseBlock(RunPos{open, kOffsetAfter});
  }
  // With the stack empty, only a block opened without an element can remain; it has no end of its
  // own and takes that of the range.
  if (currentBlock_) CloseBlock(walkRange_.end);
  return 1;
}
