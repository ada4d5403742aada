// ViewBlock: up to a list's linesPerBlock lines of laid-out items covering one
// contiguous stretch of the run tree. The block owns its items; their
// rectangles are relative to the block, whose offset is its top-left in the
// list.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/block_outline_records.h"
#include "foundation/drawing/view_text_style.h"

struct ViewSelection;

class ViewBlock : public CorvelLayerPos {
 public:
  ViewBlock(CorvelLayerPos* parentPos, POINT offset) : CorvelLayerPos(parentPos, offset) { items.reserve(20); }
  ~ViewBlock() override;
  ViewBlock(const ViewBlock&) = delete;
  ViewBlock& operator=(const ViewBlock&) = delete;

  // Drops each item's widget, takes it out of its CSS box and deletes it.
  void DeleteItems(ViewItemBox* root, int reflow);
  void DetachLiveItems();
  void MarkDirty();
  void AttachLiveItems();
  // Moves the block and tells its items (their rectangles are relative to it).
  void MoveBy(int dx, int dy);
  // Appends an item the block now owns.
  void AddItem(ViewItem* item) { items.push_back(item); }
  int ItemCount() const { return static_cast<int>(items.size()); }
  int Height() const { return bounds.bottom - bounds.top; }
  void SetTop(int top);

  // ---- painting (view_block_draw.cpp, selection_highlight.cpp) ----
  // Draws the block at prevIndex + 1; *first set: the box backgrounds of the
  // whole list are painted first. Answers the dirty flag.
  int Draw(CDC32* dc, ViewBlockList* list, int prevIndex, int* first);
  void DrawItem(ViewItem* item, CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver);
  void DrawFloatsFrom(CDC32* dc, ViewBlockList* list, std::vector<FloatRef>& floats);
  int IntersectsClip(ViewBlockList* list, const RECT* clip);
  void GetBoundsWithTables(RECT* out);
  int HighlightSelection(CDC32* dc, ViewSelection* sel, int blockIndex, ViewBlockList* list);
  int HighlightSelectionNow(CDC32* dc, ViewSelection* sel, int blockIndex, ViewBlockList* list);
  // A move after a layout step found the block clean.
  void MoveBy(CDC32* dc, ViewBlockList* list, POINT delta);
  void MoveByWithBoxes(CDC32* dc, ViewBlockList* list, POINT delta);
  // Narrows area (view coordinates) by the floats of blocks 0..index.
  static void FloatEdges(ViewBlockList* list, int index, RECT* area);

  int liveDetached = 0;
  std::vector<ViewItem*, LayoutAllocator<ViewItem*>> items;
  RunPos start;
  RunPos end;
  RECT bounds{0, 0, 0, 0};
  int dirty = 1;
  int lastLineSlack = -1;
  int laidOut = 0;
  int overflowRight = 0;
  // The lowest bottom of the block's floats in list coordinates (-1 none):
  // later blocks look for floats reaching into them only where this says so.
  int floatBottom = -1;
  // The text style at `start` when the block was last laid out: a later
  // layout that ends here under another style must not resync with it.
  ViewTextStyle startStyle;
  bool hasStartStyle = false;
  // The outlines the block's lines show; null while no outline library is
  // installed.
  std::unique_ptr<BlockOutlineRecords> outlines;
};
