// The list edits: indent, outdent, and setting or removing a list type (UL,
// OL, MENU, DIR, DL). The range is cut into blocks (paragraph-like units),
// each with its place in the list structure; the subclass moves every block
// to its new place, and neighbouring lists of the same kind are joined.
#pragma once

#include <vector>

#include "engine/edit/contexts/block_edit_context.h"
#include "engine/edit/lists/list_block_info.h"
#include "engine/edit/lists/list_nesting_tracker.h"
#include "engine/markup/tags/invalid_char_context.h"

class StyleLookupTable;

class ListEditContext : public BlockEditContext {
 public:
  ListEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                  CorvelRunManager* runManager, StyleLookupTable* styles, const RunRange& range);

  HRESULT Apply() override;
  int ComputeRange() override;
  int PrepareEdges() override;
  int CollectBlocks() override;
  int ApplyChange() override { return PlanLevels(); }

 protected:
  // Each subclass sets the wanted level, kind and item start of the blocks
  // from the first to the last block of the working range.
  virtual int PlanLevels() = 0;
  // No blocks: the edit at a caret.
  virtual int ApplyAtCaret() = 0;

  // Every block whose wanted place differs from its present one is moved
  // there; neighbouring lists of a tag are then joined.
  int RebuildBlocks();
  int AdjustBlock();
  int LowerBlock();
  int RaiseBlock();
  int SetItemStart();
  int ChangeListKind();
  int WrapBlockInNewList();
  int SplitListAroundBlock();
  // The block moves into target: to the split point when target holds it,
  // else inside its start or end; with makeItem, inside a new item there.
  int MoveBlockInto(Run* target, bool atStart, bool makeItem);
  void MergeAdjacentLists();
  void UnwrapLoneParagraph();
  void RemoveDummyMarkers();

  // Anything but blank text, directives and inline wrappers (looked into).
  bool RangeHasContent(const BlockInfoNode* node) const;
  // The blocks the plans visit: first to last of the working range, in
  // document order (a block with child blocks before them).
  std::vector<BlockInfoNode*> PlannedBlocks() const;
  ListBlockData& Data(const BlockInfoNode* node) { return info_.Data(node); }
  bool IsRootNode(const BlockInfoNode* node) const { return node == &info_.Root(); }
  // The innermost entry of the list path at a caret result; none for a
  // range.
  Run* ListEntryAtCaret();
  // The containers at the caret are split until it stands in the parent of
  // the element: the caret leaves it.
  int LeaveAtCaret(Run* element);
  // The role's single-line paragraph setting: zero top and bottom margins.
  void ApplyMargins(Run* element) const;

  StyleLookupTable* styles_;
  ListBlockInfo info_;
  InvalidCharContext invalidChars_;
  bool foundInvalid_ = false;
  ListNestingTracker walkTracker_;
  ListNestingTracker testTracker_;
  BlockInfoNode* block_ = nullptr;
  ListBlockData* data_ = nullptr;
  bool busy_ = false;
  Run* root_ = nullptr;
  std::vector<BlockInfoNode*> allBlocks_;
  size_t firstIndex_ = 0;
  size_t lastIndex_ = 0;
  BlockInfoNode* previous_ = nullptr;
  // The last row of blank text walked over backward, and what stands
  // before it.
  Run* blankRow_ = nullptr;
  Run* rowEnd_ = nullptr;

  // Ranges of every block and the result range move off the element, which
  // is then freed with what it holds.
  void DeleteRunKeepingBlocks(Run* run);
  // Splits the containers from run up to top, on the side before run (or
  // after it, atEnd); the child of top at which the piece holding run
  // starts (or ends).
  Run* SplitUpToward(Run* top, Run* run, bool atEnd);
  // The item holds nothing of its own before its first list-relevant
  // element.
  bool HoldsNoOwnContent(const Run* item) const;

 private:
  Run* LimitContainer(const RunPos& pos) const;
  bool IsBlockLevel(const Run* run) const;
  // A caret between blocks, as at the very start of the page, moves into
  // the block it stands before, past blank text and never into a barrier.
  void EnterFollowingBlock(RunRange& range) const;
  Run* WidenToBlocks(Run* run, Run* other, bool atEnd);
  // The checks of every cut the plan needs, made before anything changes:
  // a block that starts at a server data control, or that a boundary,
  // positioned or opaque element separates from its list, fails the edit.
  bool CutsAllowed();
  bool CutAllowed(const BlockInfoNode* node);
  bool LeavingAllowed(const BlockInfoNode* node);
  bool BlockNeedsChange(const BlockInfoNode* node);
  // Block span helpers.
  Run* First() const { return block_->range.start.run; }
  Run* Last() const { return block_->range.end.run; }
  void SetSpan(Run* first, Run* last) { block_->range.SetRunSpan(first, last); }
  void DissolveKeepingBlocks(Run* element);
  // The inline wrappers between the block and ancestor are cloned around
  // the block in its place.
  int PullUpInlineWrappers(Run* ancestor);
  // A boundary, positioned or opaque element, which no list edit crosses.
  bool IsBarrier(const Run* run) const;
  // Empty containers above the block's old place are deleted upward; an
  // item left with no content of its own gives way to its lists.
  void TidyOldPlace(Run* parent);
  bool HoldsBreakerOrBlock() const;
  // The item for the kind (DT, DD or LI).
  static int ItemTagFor(int kind);
  static int ListTagFor(int kind);
  // The entry of the list path whose list is at depth level + 1 ... the
  // list-relevant element that holds the container of that level.
  Run* HolderOfLevel(int level);
  // The nearest list container to join at the wanted level; or, one level
  // short, an item to nest the block in.
  Run* FindJoinBackward(Run** candidate);
  Run* FindJoinForward();
  Run* PreviousNonBlankRemembered(Run* run);
  void ForgetBlankRow(const Run* run);
  bool ContainerFits(Run* container, int depth) const;
  int DepthOf(Run* element);
  bool AtItemStart();
  void ApplyKeptAttributes();
};

class ListIndentContext final : public ListEditContext {
 public:
  using ListEditContext::ListEditContext;

 protected:
  int PlanLevels() override;
  int ApplyAtCaret() override;
};

class ListOutdentContext final : public ListEditContext {
 public:
  using ListEditContext::ListEditContext;

 protected:
  int PlanLevels() override;
  int ApplyAtCaret() override;

 private:
  int LeaveFromEmptyItem(Run* item);
};

class ListMarkupContext final : public ListEditContext {
 public:
  ListMarkupContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                    CorvelRunManager* runManager, StyleLookupTable* styles, const RunRange& range, int listTag);

 protected:
  int PlanLevels() override;
  int ApplyAtCaret() override;

 private:
  int listTag_;
};

bool IsListItemTag(int tag);

class CorvelDoc;
// The document's list operations; each is one undoable edit.
HRESULT SetListTag(CorvelDoc& doc, const RunRange& range, int listTag);
HRESULT IndentList(CorvelDoc& doc, const RunRange& range);
HRESULT OutdentList(CorvelDoc& doc, const RunRange& range);
