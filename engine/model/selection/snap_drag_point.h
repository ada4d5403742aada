// The snapping step the layout view applies to the corner of a box that is
// drawn, moved or resized.
#pragma once

#include "platform/base/system/windef.h"

class CorvelView;
class LayoutTable;

// Snaps the point to the view's grid and guides (unless Alt is held), to
// the layout table's cells relative to the box's fixed corner, and, when the
// view snaps to other objects, moves the corner (the box's corner as it is)
// so that the resized box's edges align with theirs. Without object
// snapping the corner becomes the point. Handles as in rect_transformer.h;
// -1 draws a new box from the box's top-left corner.
void SnapDragPoint(const RECT& box, POINT point, POINT& corner, CorvelView* view, LayoutTable* table, bool objectMode,
                   bool anchorAtTopLeft, int handle, LONG minWidth, LONG minHeight, const void* excludedObject);
