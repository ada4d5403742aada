// ViewBlockList: the laid-out form of a page or of a nested container, as an
// ordered array of blocks. Layout is incremental: an edit marks the touched
// blocks dirty, and later steps re-lay only those, stop at the first clean
// block whose start the new layout meets again (the resync point) and merely
// move the clean blocks below.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/items/list_numbering_memo.h"
#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/lines/view_block.h"

class BlockLayouter;
class CDC32;
class CellBase;
struct RunCursor;
class LayoutViewHost;
class ViewItemBoxRoot;
class ViewStyleResolver;
class ViewItemTableCaption;

inline constexpr int kNoResync = 0x7FFFFFFF;

struct LayoutParams {
  int width = 0;
  int viewHeight = 0;
  int linesPerBlock = 10;
  ViewStyleResolver* resolver = nullptr;
  RunPos start;
  RunPos end;
  LayoutViewHost* view = nullptr;
  int noWrap = 0;
  int mode = 3;
  int ownerFlag = 0;
  int ownerValue = 0;
};

class ViewBlockList : public CorvelLayerPos {
 public:
  explicit ViewBlockList(POINT origin);
  ViewBlockList(CorvelLayerPos* parentPos, POINT offset);
  ~ViewBlockList() override;
  ViewBlockList(const ViewBlockList&) = delete;
  ViewBlockList& operator=(const ViewBlockList&) = delete;

  void Reset();
  void SetLayoutParams(const LayoutParams& p);
  bool SameLayoutParams(const ViewBlockList& other) const;
  // Where blocks are filled with lines; owned by the caller.
  void SetBlockLayouter(BlockLayouter* layouter) { layouter_ = layouter; }
  // Nested lists (table cells, captions) lay out with their owner's layouter.
  BlockLayouter* GetBlockLayouter() const { return layouter_; }
  void InvalidateAll();
  void InvalidateRange(const RunPos range[2], ViewItemRangeMatch& match, int resetSelection);
  // Lays out the block after the cursor (or moves clean ones to follow).
  // False when a line found no run to stand on; true also when the block
  // is to be laid out once more before the cursor passes it (the block
  // after it starts differently now), which leaves the cursor where it was.
  bool LayoutNextBlock(CDC32* dc, int selectionMode, RECT* invalid, int oneStep);
  void LayoutAll(CDC32* dc);
  void LayoutAllCollecting(CDC32* dc, RECT* invalid);
  // LayoutAll for a container whose layout simply ends where a line finds
  // no run (a cell, a layer): false then, where LayoutAll throws
  // LayoutPaginationError. A cell of a long page meets that by the hundred,
  // and an exception each would cost more than the cell's lines.
  bool LayoutAllUntilLineless(CDC32* dc);
  // Set by the line layouter: a line found no run while the list lays out
  // through LayoutAllUntilLineless; everything up to the caller stops there.
  bool StopsAtLinelessLine() const { return stopsAtLineless_; }
  void NoteLinelessLine() { linelessLine_ = true; }
  bool MetLinelessLine() const { return linelessLine_; }
  // Draws the blocks that meet the clip, in order (view_block_draw.cpp).
  void Draw(CDC32* dc);
  // Marks the outline runs past the laid-out blocks that show nothing as
  // hidden (invisible_outlines.cpp).
  void MarkInvisibleOutlines();
  int ReleaseDirtyBlock(int index);

  int FindBlockAtY(int y, int* below) const;
  void FindItemForPos(const RunPos& pos, int* block, int* item);
  // The first clean block whose stretch holds pos (bounds included); -1 when
  // none does.
  int FindBlockHolding(const RunPos& pos) const;
  void MapRange(const RunPos range[2], ViewItemRangeMatch& match);
  int CompareRange(const RunPos range[2]) const;
  int RangeContains(const RunPos* p, int inclusive) const;
  bool ContainsPoint(POINT p) const;
  // True once an item shows something other than an empty caret holder.
  bool HasVisibleContent();
  // The run's rectangles in view coordinates: the padding and border
  // rectangles of its box when it makes one, else (both the same) the union
  // of the items its stretch maps to, or a data list's or template region's
  // first item when it spans the whole list; 0 when nothing shows it.
  int GetRunBounds(Run* run, RECT* padding, RECT* border);
  // Where the caret stands when the list shows no caret position of its own.
  void GetEmptyCaretRect(RECT* r);
  int ForEachItem(ViewItem* from, ViewItem::NestedListFn fn, void* user);
  ViewBlockList* FindListForRun(Run* run);
  void InsertBlock(int at, ViewBlock* block);
  void RemoveBlocks(int at, int count);
  void ClampHeight(int h);
  void DetachLiveItems();
  void AttachLiveItems();
  // The horizontal alignment of a run's line from ALIGN and the enclosing
  // elements: 1 left, 2 right, 3 center, 4 justify.
  int GetAlignment(Run* run);

  int BlockCount() const { return static_cast<int>(blocks.size()); }
  ViewBlock* Block(int i) const { return blocks[static_cast<size_t>(i)]; }
  ViewItemBoxRoot* RootBox() const { return rootBox_.get(); }
  // The box tree's kept bottoms go (ViewItemBox::ForgetSettledBottoms).
  void ForgetSettledBottoms();
  // The body item: the root box when the list lays out the page's BODY
  // (its margins and padding are the page's), else null.
  const ViewItemBox* BodyItem() const;
  // The body item's content rectangle in view coordinates; false without
  // a body item.
  bool GetBodyItemRect(RECT* out) const;
  // Whether the view the list was laid out for still stands.
  bool ViewStands() const { return view && !viewLiveness_.expired(); }

  std::vector<ViewBlock*> blocks;  // owned
  int liveDetached = 0;
  CellBase* layoutCell = nullptr;
  ViewItemTableCaption* layoutCaption = nullptr;
  int complete = 0;
  int cursor = -1;
  int resyncIndex = kNoResync;
  int width = 0;
  int viewHeight = 0;
  int linesPerBlock = 10;
  ViewStyleResolver* resolver = nullptr;
  RunPos start;
  RunPos end;
  int layoutWidth = 0;
  int contentWidth = 0;
  int height = 0;
  int overflowWidth = 0;
  LayoutViewHost* view = nullptr;
  int noWrap = 0;
  int ownerFlag = 0;
  int ownerValue = 0;
  int alignment = 0;
  int mode = 0;
  // Forgotten with every change the list is told of.
  ListNumberingMemo listNumbering;
  // Blocks 0 to this one less were found holding no floats at their last
  // layout: a block need not look through them for floats reaching into it.
  int floatFreeBlocks = 0;

 private:
  // The list's side of laying out the block after index p; true when the
  // cursor had to move back (the block is laid out once more).
  bool LayoutBlockAfter(CDC32* dc, int p);
  // The clean block whose stretch holds pos (bounds included), the first
  // such; -1 when none does.
  int FindCleanBlockHolding(RunCursor& rc, const RunPos& pos) const;
  int FindCleanBlockHoldingInOrder(RunCursor& rc, const RunPos& pos) const;
  // Every block from dirtyFrom_ on is dirty (the debug build checks it).
  bool DirtyFromHolds() const;
  void DeleteBlockAt(int index);
  void RecomputeMaxima();
  void InvalidateBlockArea(RECT* invalid, int index, const RECT* oldBounds);
  bool IsListEnd(const RunPos& pos) const { return pos == end; }
  void FreeBlocks();
  // Throws when blocks in a row end where they began.
  void CheckBlockProgress(const ViewBlock* block);

  // While the list is laid out the page does not change: the bottoms the box
  // tree keeps for the content laid out before each line
  // (ViewItemBox::SettleChildrenBeforeLine) are kept until the outermost
  // layout call ends.
  class AlignmentPass {
   public:
    explicit AlignmentPass(ViewBlockList& list) : list_(list) {
      if (list_.alignmentPasses_++ == 0) list_.ForgetSettledBottoms();
    }
    ~AlignmentPass() {
      if (--list_.alignmentPasses_ != 0) return;
      list_.ForgetSettledBottoms();
    }
    AlignmentPass(const AlignmentPass&) = delete;
    AlignmentPass& operator=(const AlignmentPass&) = delete;

   private:
    ViewBlockList& list_;
  };

  std::unique_ptr<ViewItemBoxRoot> rootBox_;
  BlockLayouter* layouter_ = nullptr;
  int stalledBlocks_ = 0;
  bool stopsAtLineless_ = false;
  bool linelessLine_ = false;
  int alignmentPasses_ = 0;
  // Every block at this index or after it is dirty: kept by the steps that
  // clean, insert and remove blocks (a block turned dirty keeps it true).
  int dirtyFrom_ = 0;
  std::vector<signed char*> alignmentWalk_;  // the resolver's slots the walk up passed
  std::weak_ptr<const char> viewLiveness_;
};
