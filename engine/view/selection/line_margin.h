// The left margin of the page's lines, where the pointer selects whole
// lines rather than placing the caret.
#pragma once

#include "platform/base/system/windef.h"

class CorvelView;
class ViewBlockList;
class ViewItem;

// Only the view's own list has the margin: nested lists (table cells,
// layers, float boxes) do not. In layout mode a table under the point takes
// it. The margin ends 2 pixels short of the page's left margin.
bool IsInLineMargin(CorvelView* view, const ViewBlockList* list, POINT point, const ViewItem* itemUnderPoint);
