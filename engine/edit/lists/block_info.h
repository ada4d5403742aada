// BlockInfo: the block tree of a range. Block elements become block nodes;
// inline content becomes segments of the innermost open block, and content
// outside any block element forms implicit blocks.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;
struct RunWalker;

struct BlockInfoNode {
  enum Kind { kSegment = 1, kBlock = 3, kRoot = 4 };
  // Kind codes of segments and of implicit blocks: what opened them.
  enum Opener { kText = 0, kEmptyOrDirective = 1, kOpaque = 2, kOtherElement = 3 };

  BlockInfoNode* next = nullptr;
  BlockInfoNode** prevLink = nullptr;
  BlockInfoNode* parent = nullptr;
  int kind = kSegment;
  // A block element's tag id, else the opener code.
  int tag = 0;
  RunRange range{2};
  BlockInfoNode* firstChild = nullptr;
  BlockInfoNode** lastLink = &firstChild;
  int segmentCount = 0;
  BlockInfoNode* openSegment = nullptr;
};

class BlockInfo {
 public:
  explicit BlockInfo(const HTMLTagRules& rules);
  virtual ~BlockInfo();
  BlockInfo(const BlockInfo&) = delete;
  BlockInfo& operator=(const BlockInfo&) = delete;

  // Builds the tree of the range, dropping the previous one; 0 when the walk
  // did not reach the end of the range.
  virtual int Collect(const RunRange& range);

  virtual void OpenBlock(int tag, const RunPos& pos);
  virtual int CloseBlock(const RunPos& pos);
  virtual void StartSegment(int kind, const RunPos& pos);
  virtual void ExtendSegment(int kind, const RunPos& start, const RunPos& end);
  virtual int EndSegment(const RunPos& pos);

  // ---- walk handlers; they answer the walk ----
  virtual int OnText(Run* run);
  virtual int OnEmptyElement(Run* run);
  virtual int OnEnterElement(Run* run);
  virtual int OnLeaveElement(Run* run);
  virtual int OnOtherRun(Run* run);

  const BlockInfoNode& Root() const { return root_; }
  static BlockInfoNode* FirstChild(const BlockInfoNode* node) { return node ? node->firstChild : nullptr; }
  static BlockInfoNode* LastChild(const BlockInfoNode* node);
  BlockInfoNode* RootFirstChild() const { return root_.firstChild; }
  // 1-based among its parent's children; 0 when it has no parent.
  static int IndexOf(const BlockInfoNode* node);

 protected:
  const HTMLTagRules& rules_;
  BlockInfoNode root_;
  RunRange walkRange_;
  std::vector<Run*> blockStack_;
  BlockInfoNode* currentBlock_ = nullptr;

 private:
  static int VisitText(RunWalker*, Run* run, int, int, void* user);
  static int VisitOther(RunWalker*, Run* run, int, int, void* user);
  static int VisitEmpty(RunWalker*, Run* run, int, int, void* user);
  static int VisitElement(RunWalker*, Run* run, int, int leaving, void* user);
  BlockInfoNode* NewNode(int kind, int tag, const RunPos& pos);
  void Append(BlockInfoNode* parent, BlockInfoNode* node);

  std::vector<std::unique_ptr<BlockInfoNode>> nodes_;
};
