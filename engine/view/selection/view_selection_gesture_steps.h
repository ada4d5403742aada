// The pieces the selection's gesture files share: which items the user may
// edit, the program's own drag of a range, and the click on an item that
// the press, the context menu and a drag that dropped nothing end in.
#pragma once

#include "engine/layout/items/view_item_cursor.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class CorvelView;
struct Run;
class ViewBlockList;
class ViewItem;
class ViewSelectionController;

namespace gesture_steps {

// The item's run is not shown from translated content, or the walk goes
// into nested run trees anyway.
bool IsEditableItem(ViewItem* item);
bool IsEditableOfType(ViewItem* item, int type);
bool IsEditableTableOrGrid(ViewItem* item);
bool HasAncestorTag(const Run* run, int tag);
// The range starts just after a QV:DECORATION element.
bool StartsAfterDecoration(const RunRange& range);
// Drags the range as the program's own drag (the view's ownDrag set, the
// nested-walk mode off meanwhile): 1 dropped, -1 nothing was dropped.
int DragDocumentRange(CorvelView* view, const RunRange& range, bool wholeElements);
// The item takes over the gesture; asTracked: as the view's tracked item.
bool OfferGestureTo(CorvelView* view, ViewItem* item, POINT point, bool asTracked);
void SetClickRefused(bool refused);
// The selection's move from the old caret rectangles, for the layers.
void TellLayersMoved(CorvelView* view, const RECT& oldStart, const RECT& oldEnd);
// The layer's item in the flow (its marker), else the first item of its
// content; false when neither is laid out.
bool LayerItemCursor(CorvelView* view, Run* layerRun, ViewItemCursor* cursor);
void ClickItem(CorvelView* view, POINT point, ViewItemCursor cursor, bool interactive);
// An editable table whose select zone (its handles, a Ctrl or Shift click,
// a region tab) takes the point selects there, and the last cell selection
// is dropped; false when the item is no such table or the zone declines.
bool SelectInCellZone(CorvelView* view, POINT point, ViewItemCursor cursor);

// The name tab of an outlined region under a press.
struct OutlineTabHit {
  POINT point{0, 0};
  ViewBlockList* list = nullptr;
  int blockIndex = -1;
  int outlineId = 0;
  Run* run = nullptr;      // a template region or data list; none for an outlined element
  Run* element = nullptr;  // the element whose select attribute counts
  bool templateRegion = false;
  RECT tabRect{0, 0, 0, 0};
};
// The first block (its extent grown up by a tab's height) whose outlines
// have a tab under the point.
bool FindOutlineTab(CorvelView* view, POINT point, OutlineTabHit* out);
// Which of the four equal buttons of a repeating region's strip holds the
// point: 0 insert, 1 delete, 2 move down, 3 move up; -1 outside.
int RepeatButtonAt(const RECT& strip, POINT point);
// The element whose OUTLINEID is the tab's, from the place below the tab
// outward, is selected whole.
bool SelectOutlineRegion(CorvelView* view, const OutlineTabHit& hit);
// True when the tab took the press.
bool PressOnOutlineTab(CorvelView* view, POINT point, bool interactive);

// A table header bar's label lies under the point.
bool HeaderBarLabelAt(CorvelView* view, POINT point);
// A header bar took the press: its column or table is selected (a label's
// menu shown), or from a layout table's tab the table follows the pointer.
bool PressOnHeaderBar(CorvelView* view, POINT point);

}  // namespace gesture_steps
