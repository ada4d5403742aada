// The blocks of a list edit: the block tree of a range cut at list
// elements, items and BLOCKQUOTEs, with one record per block of where it
// stands in the list structure and where the edit wants it.
#pragma once

#include <vector>

#include "engine/edit/lists/block_info.h"
#include "engine/edit/lists/list_nesting_tracker.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/internal_table.h"

class ICorvelRunFactory;
class StyleLookupTable;

struct ListBlockData {
  int level = 0;
  int kind = LIST_NONE;
  Run* list = nullptr;  // the innermost entry of the list path
  int itemStart = 1;
  int wantedLevel = -1;
  int wantedKind = 10000;
  int wantedItemStart = 1;
  int handled = 0;  // a plan folded a nested block into this one
  // The attributes of the element that opened the block; empty for a block
  // opened by text or another run.
  AttrList attrs;
  InternalTable internalAttrs;
};

class ListBlockInfo : public BlockInfo {
 public:
  ListBlockInfo(const HTMLTagRules& rules, StyleLookupTable* styles, ICorvelRunFactory* factory);
  ~ListBlockInfo() override;

  // Collects the blocks of the affected range; the first and last block are
  // those of the working range. Dummy markers go into empty items, quotes
  // and paragraphs, and result ends on those elements move onto them. 1 when
  // the walk reached the end of the affected range.
  int CollectForList(const RunRange& affected, const RunRange& working, RunRange& result);

  void OpenBlock(int tag, const RunPos& pos) override;
  int CloseBlock(const RunPos& pos) override;
  int OnText(Run* run) override;
  int OnEmptyElement(Run* run) override;
  int OnEnterElement(Run* run) override;
  int OnLeaveElement(Run* run) override;
  int OnOtherRun(Run* run) override;

  ListBlockData& Data(const BlockInfoNode* node) { return records_[static_cast<size_t>(node->tag)]; }
  BlockInfoNode* FirstBlock() const { return firstBlock_; }
  BlockInfoNode* LastBlock() const { return lastBlock_; }
  bool HasBlocks() const { return !records_.empty(); }

  // Block nodes only (segments are passed over), in document order; a
  // block with child blocks comes before them.
  static BlockInfoNode* FirstChildBlock(const BlockInfoNode* node);
  static BlockInfoNode* NextSiblingBlock(const BlockInfoNode* node);
  BlockInfoNode* NextBlock(const BlockInfoNode* node, bool intoChildren) const;
  static bool HasChildBlocks(const BlockInfoNode* node) { return FirstChildBlock(node) != nullptr; }

  static bool IsDummyMarker(const Run* run);
  // The markers the collection added, to be taken out when the edit ends.
  std::vector<Run*>& Markers() { return markers_; }
  // Every block node in document order.
  std::vector<BlockInfoNode*> AllBlocks() const;

 private:
  bool IsListRelevant(const Run* run) const;
  void MakeListBlock(Run* run);
  void NoteWorkingEnds(Run* run, bool entering);
  Run* AddDummyMarker(Run* element);
  void TidyBlockRanges(BlockInfoNode* parent);
  void ClearRecords();
  Run* OpenerOf(const BlockInfoNode* node) const;

  StyleLookupTable* styles_;
  ICorvelRunFactory* factory_;
  ListNestingTracker walkTracker_;
  ListNestingTracker testTracker_;
  std::vector<ListBlockData> records_;
  std::vector<Run*> markers_;
  BlockInfoNode* lastClosed_ = nullptr;
  BlockInfoNode* firstBlock_ = nullptr;
  BlockInfoNode* lastBlock_ = nullptr;
  RunRange* result_ = nullptr;
  int lockDepth_ = 0;
  Run* startRun_ = nullptr;
  Run* endRun_ = nullptr;
  bool endOnEnter_ = false;
  bool wantFirst_ = false;
  bool endSeen_ = false;
};
