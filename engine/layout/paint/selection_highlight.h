// The selection highlight of a paint: drawn block by block as each block is
// painted, or, while a paint of the main view collects them, recorded and
// drawn once every block is down (so no later block paints over it).
#pragma once

class CDC32;
class ViewBlock;
class ViewBlockList;

// Starts collecting: blocks drawn from now on record their highlight.
void ResetDeferredHighlights();
// Highlights every recorded block once, in recording order, and stops
// collecting.
void FlushDeferredHighlights(CDC32* dc);
bool DeferringHighlights();
// Records the block once per paint.
void DeferHighlight(ViewBlock* block, int index, ViewBlockList* list);
