// The list edits: indent, outdent, and setting or removing a list type (UL,
// OL, MENU, DIR, DL). The range is cut into blocks (paragraph-like units),
// each with its place in the list structure; the subclass moves every block
// to its new place, and neighbouring lists of the same kind are joined.
#pragma once

#include <vector>

#include "engine/edit/block_edit_context.h"
#include "engine/edit/list_nesting_tracker.h"
#include "engine/markup/invalid_char_context.h"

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
  // One block: a list item, the runs of one paragraph-like unit outside any
  // item, with the list or BLOCKQUOTE that holds it.
  struct Block {
    std::vector<Run*> runs;
    Run* item = nullptr;   // LI, DT or DD standing for the block
    Run* holder = nullptr;  // the list of the item, or the BLOCKQUOTE of the runs
    int kind = LIST_NONE;   // an item's kind by its place in the list structure
  };

  virtual int PlanLevels() = 0;
  virtual int ApplyAtCaret() = 0;
  // An indent moves an item with the lists nested in it, which keeps their
  // levels below it; the other edits give every nested item a block of its
  // own.
  virtual bool ItemsCarryNestedLists() const { return false; }

  // A new element of the tag put where first stands; first and the runs
  // after it up to last move into it.
  Run* WrapRuns(int tag, Run* first, Run* last);
  // The item leaves its list one level: into the list around it, or out of
  // the list as a paragraph.
  int LiftItem(Run* item);
  // The runs leave the BLOCKQUOTE that holds them.
  int LiftOutOfQuote(Block& block);
  // The item leaves every list: its own content stands as paragraphs where
  // the item stood, and the lists and BLOCKQUOTEs nested in it stay in the
  // list, at their level.
  int LiftOutOfLists(Run* item);
  // The item's content becomes a BLOCKQUOTE at the level of its list.
  int QuoteItem(Run* item);
  // The item gives way to its content: each stretch of inline content in a
  // new P, block elements as they are.
  int ItemToParagraphs(Run* item);
  // The inline stretches among the siblings first to last each move into a
  // new P; 0 when a P cannot be made.
  int WrapInlineStretches(Run* first, Run* last, bool* madeAny);
  bool IsBlockRun(const Run* run) const;
  // A paragraph breaker or block element in the run or below it.
  bool BreaksParagraphs(const Run* run) const;
  // The siblings first to last, when they hold nothing that breaks
  // paragraphs, move into a new P, which first and last then name.
  int InParagraphIfInline(Run*& first, Run*& last);
  // List elements and BLOCKQUOTEs on the path above the run, the run
  // included.
  int DepthAt(Run* run);
  // The runs of a block outside any list become one item of the tag.
  Run* MakeItem(const Block& block, int itemTag);
  // Each list or BLOCKQUOTE the edit made or changed joins a neighbour of its
  // tag that stands next to it past blank text.
  void MergeAdjacentLists();
  void Touch(Run* element);
  // Frees an element of the edit (its ranges moved off it first).
  void FreeElement(Run* element);
  // Blocks that follow each other with nothing but blank text between.
  bool Adjacent(const Block& before, const Block& after) const;
  // The role's single-line paragraph setting: zero top and bottom margins.
  void ApplyMargins(Run* element) const;
  // A block that starts at a server data grid or list, which no list edit
  // may cut out of its place.
  static bool StartsAtDataControl(const Block& block);
  // The innermost entry of the list path at a caret result; none for a
  // range.
  Run* ListEntryAtCaret();
  // The containers at the caret are split until it stands in the parent of
  // the element: the caret leaves it.
  int LeaveAtCaret(Run* element);

  StyleLookupTable* styles_;
  InvalidCharContext invalidChars_;
  bool foundInvalid_ = false;
  ListNestingTracker tracker_;
  Run* container_ = nullptr;
  std::vector<Block> blocks_;
  std::vector<Run*> touched_;

 private:
  Run* LimitContainer(const RunPos& pos) const;
  int ItemKind(Run* item);
  void CollectFrom(Run* parent, Run* holder, const RunPos& from, const RunPos& to);
  void CollectList(Run* list, const RunPos& from, const RunPos& to);
  bool CollectNestedLists(Run* item, const RunPos& from, const RunPos& to);
};

class ListIndentContext final : public ListEditContext {
 public:
  using ListEditContext::ListEditContext;

 protected:
  int PlanLevels() override;
  int ApplyAtCaret() override;
  bool ItemsCarryNestedLists() const override { return true; }

 private:
  int NestItem(const Block& block);
  // The first list or BLOCKQUOTE nested in the item, when content of the
  // item's own stands before it.
  static Run* FirstNestedEntry(Run* item);
  int NestFirstItemContent(const Block& block, Run* inner);
};

class ListOutdentContext final : public ListEditContext {
 public:
  using ListEditContext::ListEditContext;

 protected:
  int PlanLevels() override;
  int ApplyAtCaret() override;
};

class ListMarkupContext final : public ListEditContext {
 public:
  ListMarkupContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                    CorvelRunManager* runManager, StyleLookupTable* styles, const RunRange& range, int listTag);

 protected:
  int PlanLevels() override;
  int ApplyAtCaret() override;

 private:
  int RemoveList();
  // The list split so that one piece holds exactly the items first to last;
  // that piece, or null when a split fails.
  Run* IsolateItems(Run* list, Run* first, Run* last);
  // The list takes the tag; its items become LI, or alternate terms and
  // definitions for a DL, continuing from definition.
  int ChangeListKind(Run* list, bool& definition);
  int listTag_;
};

bool IsListItemTag(int tag);

class CorvelDoc;
// The document's list operations; each is one undoable edit.
HRESULT SetListTag(CorvelDoc& doc, const RunRange& range, int listTag);
HRESULT IndentList(CorvelDoc& doc, const RunRange& range);
HRESULT OutdentList(CorvelDoc& doc, const RunRange& range);
