// What the editing view's table commands offer beside their menu ids.
#pragma once

class CorvelView;

// For scripts: the selection's cell split without the dialog into
// newPieces more columns or rows; false without a page.
bool SplitSelectedCell(CorvelView& view, int newPieces, bool byColumns);
