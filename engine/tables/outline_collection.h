// Collecting template-region outlines: while a block's lines are laid out,
// every item's rectangle joins the outline of each region round it (block
// regions take the line's extent); a table cell gives the regions between
// it and its table the cell's slot instead of its text. When painting, the
// blocks that meet the clip are merged into one list in view coordinates,
// so that a region over several blocks draws one contour and one tab.
#pragma once

#include "engine/tables/tabbed_outline.h"
#include "platform/base/windef.h"

class CDC32;
class Run;
class ViewBlock;
class ViewBlockList;
class ViewItemTable;
class ViewItemTableCell;
struct BlockLayoutContext;

// Lets the block layout report its lines here.
void InstallOutlineCollection();
// The outlines the block's lines collected (made when create).
TabbedOutlineAggregator* GetBlockOutlines(ViewBlock* block, bool create);
// The nearest ancestor of the run that is outlined, or null when the walk
// reaches a TD or TH or leaves the list.
Run* FindOutlinedAncestor(Run* run, ViewBlockList* list);
// The finished line of the context's block.
void CollectLineOutlines(BlockLayoutContext* ctx);
// The cell's slot (view coordinates) grown by half the spacing joins the
// outlines of the regions between the cell and its TABLE; outlined
// siblings of its TR among the rows take a strip along its bottom (after
// the TR) or top (before it).
void AddCellOutlines(TabbedOutlineAggregator& into, ViewItemTable* table, ViewItemTableCell* cell,
                     const RECT& slot);
// The outlines of the list's blocks that meet the clip (view coordinates),
// with the regions continued from blocks above it.
void CollectBlockOutlines(TabbedOutlineAggregator& into, ViewBlockList* list, const RECT& clip);
// Outlines and tabs of the list's blocks in the clip.
void DrawListOutlines(CDC32* dc, ViewBlockList* list, const RECT& clip, int renderFlags);
// The key of the tab under the point among the list's outlines.
bool HitTestOutlineTab(ViewBlockList* list, POINT p, int* key);
