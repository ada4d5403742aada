// What the selection does with the left button and the context menu: a
// press picks, in a fixed order, the target that takes it (a playing
// plug-in, the line margin, a layer, the selection itself for a drag, a
// locked table, a region's outline tab, a form outline, a block border or
// the item under the point); moving extends, release settles, double and
// triple clicks take words and paragraphs; the context menu moves the
// selection under the pointer first. The drop code places its carets here
// too. Points are page points; every operation runs with the run tree's
// nested-walk mode on.
#pragma once

#include "engine/layout/items/view_item_cursor.h"
#include "engine/view/selection/selection_gestures.h"
#include "platform/base/system/windef.h"

class CorvelView;
struct Run;
class ViewItem;
class ViewSelectionController;

class ViewSelectionGestures : public SelectionGestures {
 public:
  // The view's messages: a press replayed by Page Up or Page Down (the
  // selection's auto-scroll held) is not interactive.
  void ButtonDown(CorvelView* view, POINT page, bool extend) override;
  void ButtonUp(CorvelView* view, POINT page, bool extend) override;
  void DragTo(CorvelView* view, POINT page) override;
  void DoubleClick(CorvelView* view, POINT page) override;
  void TripleClick(CorvelView* view, POINT page) override;
  void ContextMenu(CorvelView* view, POINT page, POINT screen) override;

  static void Press(CorvelView* view, POINT point, bool interactive);
  static void Drag(CorvelView* view, POINT point, bool interactive);
  static int Release(CorvelView* view, POINT point, bool interactive);
  static void Double(CorvelView* view, POINT point, bool interactive);
  static void Triple(CorvelView* view, POINT point, bool interactive);
  // The tracking's answer; the document's own answer for a script-made
  // dialog's page, which shows no menu.
  static int Menu(CorvelView* view, POINT point, POINT screen);

  // A click was refused by the validation: until the next press, moving
  // and releasing neither extend nor scroll.
  static bool ClickRefused();
  // Whether a press is placing the selection.
  static bool Pressing();

 private:
  static void PressSteps(CorvelView* view, POINT point, bool interactive);
};

// The one instance every view starts with.
ViewSelectionGestures& GetViewSelectionGestures();

// From the start of firstRun to the end of lastRun (with caretInside a
// caret just inside firstRun); false when the view could not place it.
bool SelectRuns(CorvelView* view, Run* firstRun, Run* lastRun, bool caretInside);
// Makes target select the whole line holding the item at the cursor.
void SelectLineAt(CorvelView* view, const ViewItemCursor& cursor, int unit, ViewSelectionController& target);
// The item at the cursor puts into target what a click of the unit (0
// caret, 1 word, 3 paragraph) at the point selects; false when it gives no
// place.
bool HitTestItemInto(CorvelView* view, const ViewItemCursor& cursor, POINT point, int unit,
                     ViewSelectionController& target);
// The caret where a dropped file goes in.
void PlaceCaretAtPoint(CorvelView* view, POINT point);
// The drop selection at the point during a drag; collapse: to a caret at
// its end nearer the point. 0 unless it collapsed, then the active-content
// adjustment's answer.
int PlaceDropCaret(CorvelView* view, POINT point, bool collapse);
// The item under the point, down into table cells.
ViewItem* ItemUnderPoint(CorvelView* view, POINT point);
