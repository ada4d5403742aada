// Floats beside the lines of a block layout: which apply to a line, how they
// narrow it and how a CSS clear moves it down. Lines are in block
// coordinates, floats are measured by their absolute rectangles.
#pragma once

#include "engine/layout/lines/block_layout_context.h"

class ViewItem;
class ViewItemBox;

ViewItem* FloatItem(const BlockLayoutContext* ctx, const FloatRef& f);
// side: 1 left, 2 right (the item's float side).
int FloatSide(const ViewItem* item);
// Whether the placed float applies over [top, top + height) in view
// coordinates to a line of `lineRun`.
bool FloatApplies(const BlockLayoutContext* ctx, const FloatRef& f, Run* lineRun, int top, int height);
// Of the applying floats of a side, the nearest edge; null when none.
const FloatRef* LeftFloatEdge(const BlockLayoutContext* ctx, Run* run, int top, int height, int* edge);
const FloatRef* RightFloatEdge(const BlockLayoutContext* ctx, Run* run, int top, int height, int* edge);
void NarrowByFloats(const BlockLayoutContext* ctx, Run* run, RECT* line);
// Moves the rectangle's top below the applying floats of the run's cleared
// sides; true when it moved.
bool ApplyClear(BlockLayoutContext* ctx, Run* run, RECT* line);
bool ClearMovesLine(BlockLayoutContext* ctx, Run* run);
// Floats that ended above the line leave the list; line edges they set go
// back.
void ExpireFloats(BlockLayoutContext* ctx);
// A box of a declared width whose first line starts now moves down past
// the floats beside it until the room between them takes its width.
void MoveBoxPastFloats(BlockLayoutContext* ctx, ViewItemBox* box);
