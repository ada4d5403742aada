// Collecting template-region outlines: while a block's lines are laid out,
// every item's rectangle joins the outline of each region round it, and a
// line a region starts on makes room above it for the region's name tab; a
// table cell gives the regions between it and its table the cell's slot
// instead of its text. When painting, the
// blocks that meet the clip are merged into one list in view coordinates,
// so that a region over several blocks draws one contour and one tab.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/tables/outlines/tabbed_outline.h"
#include "platform/base/system/windef.h"

class CDC32;
struct Run;
class ViewBlockList;
class ViewItemTable;
class ViewItemTableCell;
struct BlockLayoutContext;

// A rectangle a line gives a region, relative to the line's block; a block
// region gets the run the line shows instead, whose rectangles the list
// answers when painting.
struct LineOutlineRect {
  Run* region = nullptr;
  int key = 0;
  RECT rect{0, 0, 0, 0};
  ViewItemTable* table = nullptr;  // the table whose cell slot it is
  Run* itemRun = nullptr;
  int offset = 0;  // how far the item run's rectangle reaches up
};
// How far each region's rectangles on a line reach above its items.
using TabOffsets = std::unordered_map<Run*, int>;

// The nearest ancestor of the run that is outlined, or null when the walk
// reaches a TD or TH or leaves the list.
Run* FindOutlinedAncestor(Run* run, ViewBlockList* list);

// FindOutlinedAncestor for the lines of one block, remembering the runs a
// walk passed without meeting an outlined run before a cell or the top: a
// later walk reaching one of them meets none either. A block's lines share
// most of their ancestors, and laying a block out changes no run; forgotten
// before the block is laid out again. All of them are kept: on a page nested
// thousands deep each item of a block closes the next element up, and every
// walk would otherwise climb the whole nesting again.
class OutlinedAncestors {
 public:
  Run* Find(Run* run, ViewBlockList* list);
  // The run itself when outlined, else Find.
  Run* SelfOrFind(Run* run, ViewBlockList* list);
  void Forget();

 private:
  std::unordered_set<const Run*> clear_;
  std::vector<const Run*> passed_;
};
// The run itself when outlined, else its outlined ancestor; only when that
// outline holds a block.
Run* FindBlockOutlineRun(Run* run, ViewBlockList* list);
// The room the finished line needs above it for the tabs of the regions
// that start on it (stacked when nested; regions past a row, cell or layer
// do not count), and how far each region on the line reaches up: over the
// tabs of the regions it holds that start there, and over the whole room
// when it goes on from the lines above.
int ComputeTabSpace(BlockLayoutContext* ctx, OutlinedAncestors& walks, TabOffsets* offsets);
// The rectangles of the finished line's items for every inline region round
// them, reaching up by the region's offset, and the items' runs for every
// block region; a table laid out in the live view
// (mode 3) gives the regions inside it its cells' slots. The offsets are
// ComputeTabSpace's for the same line.
void CollectLineOutlines(BlockLayoutContext* ctx, const TabOffsets& offsets, OutlinedAncestors& walks,
                         std::vector<LineOutlineRect>* out);
// The cell's slot grown by half the spacing joins the outlines of the
// regions between the cell and its TABLE; outlined siblings of its TR among
// the rows take a strip along its bottom (after the TR) or top (before it).
// The rectangles are in the slot's coordinates.
void CollectCellOutlines(ViewItemTable* table, ViewItemTableCell* cell, const RECT& slot,
                         std::vector<LineOutlineRect>* out);
void AddCellOutlines(TabbedOutlineAggregator& into, ViewItemTable* table, ViewItemTableCell* cell, const RECT& slot);
// The outlines of the list's blocks that meet the clip (view coordinates),
// with the regions continued from blocks above it.
void CollectBlockOutlines(TabbedOutlineAggregator& into, ViewBlockList* list, const RECT& clip);
// Outlines and tabs of the list's blocks in the clip.
void DrawListOutlines(CDC32* dc, ViewBlockList* list, const RECT& clip, int renderFlags);
// The key of the tab under the point among the list's outlines.
bool HitTestOutlineTab(ViewBlockList* list, POINT p, int* key);
// The same, also giving the region (or outlined element) of that tab.
bool HitTestOutlineTab(ViewBlockList* list, POINT p, int* key, Run** region);

// The outlines of the lists painted since the last end of a paint, each
// list's collected when it drew (nested cell lists' too): the view draws them
// over the page at the end of the paint, or drops them when it draws none.
void DeferListOutlines(ViewBlockList* list, const RECT& clip);
void DrawDeferredOutlines(CDC32* dc, int renderFlags);
void FreeDeferredOutlines();
int DeferredOutlineListCount();
