// Which view item lies under a page point: in the layer under it or the
// page's own list, down through float boxes and, on request, table cells.
// Every lookup runs with the run tree's nested-walk mode on.
#pragma once

#include "engine/layout/items/view_item_cursor.h"
#include "platform/base/system/windef.h"

class CorvelView;
struct Run;
class ViewItem;
class ViewItemBox;
class ViewSelectionController;

// Where an item stands on its line, for the nearest-item search.
enum LinePosition : int { kFirstInLine = 0, kLastInLine = 1, kInnerInLine = 2 };

// The item under the point; layerRun gets the run of the layer it lies in
// (null outside layers). intoTables goes down into the cell under the
// point, otherwise only a selected table's own parts answer with the table.
void LocateAtPoint(CorvelView* view, POINT point, ViewItemCursor* cursor, Run** layerRun, bool intoTables);
// The nearest item in the cursor's list; a float box holding the point is
// entered, so the cursor's list may change.
void LocateInBlockList(CorvelView* view, POINT point, ViewItemCursor* cursor);
// Block 0, item 0 for an empty list.
void FindNearestItem(CorvelView* view, POINT point, ViewBlockList* list, int* blockIndex, int* itemIndex);
// From an editable table or data grid at the cursor into its cell under
// the point, as deep as cells nest; a table selected as an object stays.
void DescendIntoTable(CorvelView* view, POINT point, ViewItemCursor* cursor);
// The innermost editable table holding the point on the way down from the
// cursor; the selected table itself when its handles or border take it.
void DescendIntoSelectedTable(CorvelView* view, POINT point, ViewItemCursor* cursor);
// The item the selection holds as a whole object (never text); null when
// none.
ViewItem* SelectedObjectItem(const ViewSelectionController& selection);
// The item's handles or border take the point: a table's border grid, else
// a 3-pixel band around the item's edge.
bool HitsItemHandles(ViewItem* item, POINT point);
// The point lies on the selected text (never for a caret or across lists).
bool IsPointInSelection(CorvelView* view, const ViewSelectionController& selection, POINT point,
                        const ViewItemCursor& cursor);
// The box whose border band holds the point: the first box of a visible
// layer grown by 3 pixels (isLayer set), else the innermost outlined box of
// the list inside the BODY; null when none.
ViewItemBox* FindBorderBlockAt(CorvelView* view, ViewBlockList* list, int x, int y, bool* isLayer);
