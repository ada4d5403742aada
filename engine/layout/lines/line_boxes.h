// The CSS boxes of the block layout: opening a box for a block-level
// element, the box the layout is in after an item, and the line's edges
// and tops that the boxes decide.
#pragma once

#include "engine/layout/lines/block_layout_context.h"

class ViewItem;
class ViewItemBox;

// Opens the box of run in the current box after the previous item's branch
// and places it; it becomes the current box.
// Where the next item or box goes among the current box's children: after
// the previous item (or the box of the current box that holds it), first
// when there is none or it lies outside. Items of later blocks may already
// be there when a block is laid out again.
int IndexInCurrentBox(BlockLayoutContext* ctx);
ViewItemBox* OpenBox(BlockLayoutContext* ctx, Run* run);
// The innermost open box after the item: the box of the block-level element
// that holds the item's end. within answers for the block layout.
ViewItemBox* CurrentBoxAfter(ViewItem* item, ViewItemBox* root, RunsWithin& within);
// The current box's content edges in block coordinates.
int BoxLineLeft(BlockLayoutContext* ctx);
int BoxLineRight(BlockLayoutContext* ctx);
// The block-coordinate y of a tree-coordinate y.
int TreeToBlockY(BlockLayoutContext* ctx, int treeY);
// The top a line may not rise above after what the current box holds;
// margins: the collapsed bottom margins of the box before it counted in.
int MinLineTopAfterSiblings(BlockLayoutContext* ctx, ViewItem* previous, int* margins);
// An empty item at a line start that enters a block-level element moves into
// the element's box (opened now) and to the start of its content; true when
// it moved.
bool EnterElementBox(BlockLayoutContext* ctx, ViewItem* item, Run* run);
// Widens the item's boxes to reach past its right edge.
void ExtendBoxes(BlockLayoutContext* ctx, ViewItem* item);
// Takes an item out of its box, keeping the current box valid when boxes
// left empty go.
void LeaveBox(BlockLayoutContext* ctx, ViewItem* item);
