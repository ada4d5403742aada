// The rest of a gesture: moving with the button down extends the selection
// from its anchor (by lines from the margin, by words after a double
// click), the release settles it, double and triple clicks take a word or
// a paragraph or open an item's editor, and the context menu first moves
// the selection under the pointer.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/drop/view_drop_support.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/selection/view_selection_gesture_steps.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "platform/menu/menu.h"
#include "platform/win/input/cursor.h"

namespace {

// These steps carry a mouse gesture on from the press, all working on the view's one selection
// controller. A new position is mostly worked out in a scratch controller, then merged into or
// copied over the live one, which is validated, shown and scrolled to. State left in the
// controller links the steps: unit, pressPoint and pressWithCtrl steer a drag, and noDragExtend
// blocks it until the release. The gestures run with the nested walk mode at 1 and drop it to 0
// while listeners or a popup menu run.
ViewSelectionController& GestureSel(CorvelView* view) { return *view->GetViewSelection(); }

// A press replayed by Page Up or Page Down holds the selection's scrolling.
bool IsInteractive(CorvelView* view) { return GestureSel(view).noAutoScroll == 0; }

// A drag from one cell of an editable table into another hands the gesture
// to the table, which selects cells from the pressed one on.
bool StartTableCellDrag(CorvelView* view, POINT point) {
  ViewSelectionController& selection = GestureSel(view);
  ViewItemCursor cursor;
  Run* layer = nullptr;
  LocateAtPoint(view, point, &cursor, &layer, false);
  auto* table = dynamic_cast<ViewItemTable*>(cursor.GetItem());
  // While the pointer stays in the pressed cell this answers false, and Drag goes on to extend the
  // selection as usual.
  if (!table || !gesture_steps::IsEditableTableOrGrid(table) || !table->MovedToAnotherCell(selection.pressPoint, point))
    return false;
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  // The answer is not needed: whether or not the table's select zone takes the point, the table
  // tracks the gesture from here.
  gesture_steps::SelectInCellZone(view, point, cursor);
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  ViewDropEditHost host(*view);
  // The table is tracked first at the press point and then at the present one, so its cell
  // selection starts in the pressed cell. Track gets pointers to copies, which keeps pressPoint
  // and the caller's point unchanged.
  POINT from = selection.pressPoint;
  table->Track(&dc, &from, &host);
  POINT at = point;
  table->Track(&dc, &at, &host);
  view->AdoptTrackedItem(table, point);
  return true;
}

// With a flagged primary layer, a drag over it places the selection in the
// layer's content.
bool DragInSelectedLayer(CorvelView* view, POINT point) {
  CorvelViewLayerManager* layers = view->GetLayerManager();
  if (!layers || !layers->IsOverLayerOrBorder(point.x, point.y)) return false;
  int flag = 0;
  // With no layer selected the flag stays 0 and primary null, and the test below leaves the drag
  // to the caller.
  Run* primary = layers->SelectionCount() ? layers->GetPrimarySelection(&flag) : nullptr;
  ViewItemCursor cursor;
  if (!primary || !flag || !gesture_steps::LayerItemCursor(view, primary, &cursor)) return false;
  // The drag is used up here although nothing is placed, so Drag does not extend the selection
  // across the layer.
  if (!gesture_steps::IsEditableOfType(cursor.GetItem(), kItemLayer)) return true;
  ViewSelectionController& selection = GestureSel(view);
  selection.Clear(view);
  HitTestItemInto(view, cursor, point, selection.unit, selection);
  selection.UpdateCurrentTable(view);
  selection.goalX = -1;
  // The anchor is taken only after the caret has been placed, so that it records the position
  // inside the layer.
  selection.CaptureAnchor();
  selection.Show(view, false);
  return true;
}

// A double or triple click on the primary layer's tab selects the layer.
bool ClickedLayerTab(CorvelView* view, POINT point) {
  CorvelViewLayerManager* layers = view->GetLayerManager();
  CVLMLayerNode* node = layers ? layers->FindPrimaryNode() : nullptr;
  if (!node || !node->IsOnTab(point.x, point.y)) return false;
  layers->SelectLayer(node->run, 1, true);
  ViewSelectionController& selection = GestureSel(view);
  ViewItemCursor first;
  // If the layer has no item to point at, the old start cursor stays and only the caret edges
  // below change.
  if (gesture_steps::LayerItemCursor(view, node->run, &first)) selection.start = first;
  const RECT outline = layers->GetOutlineRect(node);
  // Each caret is narrowed to zero width at one side of the layer's outline; tops and bottoms are
  // left as they were.
  selection.startCaret.left = selection.startCaret.right = outline.left;
  selection.endCaret.left = selection.endCaret.right = outline.right;
  return true;
}

// The type and the class are both checked, since the type alone does not prove that the item is a
// ViewItemLivePlugin.
bool IsEditableLivePlugin(ViewItem* item) {
  return gesture_steps::IsEditableOfType(item, kItemLivePlugin) && dynamic_cast<ViewItemLivePlugin*>(item);
}

}  // namespace

void ViewSelectionGestures::Drag(CorvelView* view, POINT point, bool interactive) {
  NestedWalkModeScope walk(1);
  ViewSelectionController& selection = GestureSel(view);
  // Double sets noDragExtend when it has hit a table, so small moves before the button comes up do
  // not disturb that selection.
  if (selection.noDragExtend || !selection.IsValid()) return;
  // A press with Ctrl skips both special drags and goes straight to extending. So does a press
  // replayed for paging, which is not interactive.
  if (!selection.pressWithCtrl && interactive && (StartTableCellDrag(view, point) || DragInSelectedLayer(view, point)))
    return;
  if (ClickRefused()) return;
  ViewItemCursor cursor;
  // The search is seeded with the list the selection starts in, not with the page's, so the drag
  // is resolved within that list even when the pointer is outside it.
  cursor.Set(selection.start.list, 0, 0);
  LocateInBlockList(view, point, &cursor);
  ViewItem* item = cursor.GetItem();
  if (!item) return;
  ViewSelectionController scratch;
  // Unit 2 is a selection by lines; the other units are passed on to the hit test further down.
  if (selection.unit == 2) {
    SelectLineAt(view, cursor, 2, scratch);
  } else if (gesture_steps::IsEditableOfType(item, kItemNamedAnchor) &&
             !gesture_steps::HasAncestorTag(item->run, TAG_QV_LIBITEM)) {
    // Before the objects: an anchor's one item has no closing item that
    // would take in the element.
    SelectRuns(view, item->run, item->run, false);
    // SelectRuns has changed the view's own selection, so its result is copied to the scratch
    // controller, where ExtendTo expects the new end.
    scratch.CopyFrom(selection);
  } else if (item->IsObject()) {
    // A picture's own hit takes it whole, as the click did.
    if (!HitTestItemInto(view, cursor, point, selection.unit, scratch)) scratch.SelectObject(cursor, selection.unit);
    // The range type changes when the object lies before the selection's start, or is the start
    // item itself with the caret at or right of its left edge. With the caret at 120 and the
    // object's left edge at 100, 120 >= 100 holds and the type becomes 1.
    if (scratch.start.Less(selection.start) ||
        (scratch.start.Equals(selection.start) && selection.startCaret.left >= scratch.startCaret.left))
      selection.range.SetType(1);
  } else {
    HitTestItemInto(view, cursor, point, selection.unit, scratch);
  }
  const int notedTop = selection.startCaret.top;
  const int notedBottom = selection.endCaret.bottom;
  ViewSelectionController previous;
  // RedrawChange needs the state from before the extension to compare with, so the copy must
  // precede ExtendTo.
  previous.CopyFrom(selection);
  selection.ExtendTo(view, scratch);
  // A drag begun in the margin is validated with its own code, 8 instead of 7.
  const int answer = selection.Validate(view, selection.marginSelection ? 8 : 7, false);
  if (!answer && !scratch.IsValid()) return;
  selection.RedrawChange(view, previous);
  selection.shown = 1;
  bool force = true;
  const bool topLevel = selection.start.list == view->GetBlockList();
  // Only the page's own block list is held to the page's height; for a nested list, such as a
  // cell's, this is true at once.
  const bool pointInPage = !topLevel || (point.y >= 0 && point.y <= view->GetDocExtent().cy);
  if (selection.startCaret.top == notedTop && selection.startCaret.bottom == notedBottom && pointInPage) {
    RECT visible;
    view->GetVisibleRect(&visible);
    // Here scrolling is forced only when the pointer leaves the visible part sideways. With left 0
    // and right 800, x = 799 does not force it and x = 800 does, as the right edge is exclusive.
    force = point.x < visible.left || point.x >= visible.right;
  }
  selection.ScrollIntoView(view, force, false);
}

int ViewSelectionGestures::Release(CorvelView* view, POINT, bool) {
  NestedWalkModeScope walk(1);
  ViewSelectionController& selection = GestureSel(view);
  // Cleared before the validity check, so a release lifts the block on dragging even when there is
  // no valid selection.
  selection.noDragExtend = 0;
  if (!selection.IsValid()) return 0;
  // A range whose two ends normalize to the same position holds nothing, so it is turned into a
  // real caret.
  if (selection.isRange && RunPos::SameNormalized(selection.range.start, selection.range.end)) {
    selection.Hide(view, false);
    selection.pressWithCtrl = 0;
    // A copy, because SetCaret is about to rewrite the range this position comes from.
    const RunPos at = selection.range.start;
    selection.SetCaret(selection.start, selection.startCaret, at.run, at.offset);
    selection.Show(view, false);
    if (!ClickRefused()) selection.ScrollIntoView(view, false, false);
  } else if (selection.IsCaret()) {
    selection.Show(view, false);
    if (!ClickRefused()) selection.ScrollIntoView(view, false, false);
  }
  // Reached by carets and ranges alike; an invalid selection has already left with 0 and is not
  // marked.
  selection.settled = 1;
  return 1;
}

void ViewSelectionGestures::Double(CorvelView* view, POINT point, bool) {
  NestedWalkModeScope walk(1);
  ViewSelectionController& selection = GestureSel(view);
  if (!selection.IsValid()) return;
  ViewSelectionController previous;
  previous.CopyFrom(selection);
  ViewItemCursor cursor;
  Run* layer = nullptr;
  LocateAtPoint(view, point, &cursor, &layer, !view->InLayoutMode());
  // A hit on the tab does not end the gesture. It only keeps the view from scrolling at the end.
  const bool tabHit = ClickedLayerTab(view, point);
  ViewItem* item = cursor.GetItem();
  if (!item) return;
  if (item->IsObject()) {
    ViewSelectionController object;
    object.SelectObject(cursor, 0);
    // The cursor moves to where selecting the object would start; if the object cannot be selected
    // it stays on the item that was hit.
    if (object.IsValid()) cursor = object.start;
  } else if (view->InLayoutMode() && gesture_steps::IsEditableOfType(item, kItemTable) &&
             !item->ContainsPoint(point.x, point.y)) {
    DescendIntoTable(view, point, &cursor);
  }
  // Read again, because either branch above may have moved the cursor to another item.
  item = cursor.GetItem();
  if (!item) return;
  selection.Validate(view, 0, true);
  // The editor opens only for an item the selection already holds as an object, normally from the
  // first click of the pair.
  const bool editsItself = SelectedObjectItem(selection) == item &&
                           (gesture_steps::IsEditableOfType(item, kItemNamedAnchor) || IsEditableLivePlugin(item));
  // For a role limited to text the command is skipped and the double click goes on to select.
  if (editsItself && !GestureRoleLimitedToText()) {
    GestureRunPageCommand(view, item->type == kItemNamedAnchor ? u"EditAnchor" : u"EditVyrel");
    return;
  }
  selection.Hide(view, false);
  int code = 0;
  Run* source = item->GetSourceRun();
  CorvelDoc* doc = view->GetCorvelDocument();
  // A picture from an IMG never gets a word selection: its own double click runs, or nothing does
  // when it is locked or the role is limited to text. Either way the selection hidden above is
  // shown again below.
  if (gesture_steps::IsEditableOfType(item, kItemGraphic) && source && source->tag == TAG_IMG) {
    const bool locked = doc && doc->IsRunLocked(source);
    if (!GestureRoleLimitedToText() && !locked) {
      ViewDropEditHost host(*view);
      item->OnDoubleClick(&host);
    }
  } else if (HitTestItemInto(view, cursor, point, 1, previous)) {
    // The same code ClickItem passes to Validate for a range that starts just after a decoration.
    if (gesture_steps::StartsAfterDecoration(previous.range)) code = 3;
    // The anchor state is held across the copy, and CaptureAnchor replaces it only once the new
    // selection has been validated and shown.
    const SelectionSnapshot anchor = selection.anchorState;
    selection.CopyFrom(previous);
    selection.anchorState = anchor;
    // The copy was taken before Hide and may still say the selection is on screen; cleared, the
    // flag matches what is drawn.
    selection.shown = 0;
    // Keeps a drag from extending this selection until Release clears the flag.
    if (gesture_steps::IsEditableOfType(item, kItemTable)) selection.noDragExtend = 1;
  }
  selection.Validate(view, code, true);
  selection.Show(view, false);
  if (!tabHit) selection.ScrollIntoView(view, false, false);
  selection.CaptureAnchor();
}

void ViewSelectionGestures::Triple(CorvelView* view, POINT point, bool) {
  NestedWalkModeScope walk(1);
  ViewSelectionController& selection = GestureSel(view);
  if (!selection.IsValid()) return;
  ViewItemCursor cursor;
  Run* layer = nullptr;
  LocateAtPoint(view, point, &cursor, &layer, true);
  const bool tabHit = ClickedLayerTab(view, point);
  ViewItem* item = cursor.GetItem();
  // Only editable text has a paragraph to take. A layer already selected through its tab stays
  // selected.
  if (!gesture_steps::IsEditableOfType(item, kItemText)) return;
  selection.Validate(view, 0, true);
  selection.Hide(view, false);
  ViewSelectionController paragraph;
  paragraph.CopyFrom(selection);
  if (!HitTestItemInto(view, cursor, point, 3, paragraph)) return;
  // Only the runs at the two ends are used, so the selection covers them from first to last
  // whatever the offsets the hit gave.
  Run* first = paragraph.range.start.run;
  Run* last = paragraph.range.end.run;
  if (!SelectRuns(view, first, last, false)) return;
  // Stored in the live selection so that a drag that follows hits by the same unit.
  selection.unit = 3;
  selection.Validate(view, gesture_steps::StartsAfterDecoration(selection.range) ? 3 : 0, true);
  selection.Show(view, false);
  if (!tabHit) selection.ScrollIntoView(view, false, false);
  selection.CaptureAnchor();
}

int ViewSelectionGestures::Menu(CorvelView* view, POINT point, POINT screen) {
  NestedWalkModeScope walk(1);
  CorvelDoc* doc = view->GetCorvelDocument();
  // For a script's own document its nonzero answer is returned, and neither the selection nor a
  // menu is touched.
  if (doc && doc->IsScriptUIDocument()) return doc->IsScriptUIDocument();
  ViewSelectionController& selection = GestureSel(view);
  // While this is set, ClickItem does not offer the gesture to the item, so the presses below
  // cannot start tracking. It is cleared at the very end, so an early return added in between
  // would have to clear it too.
  selection.inContextMenu = 1;
  ViewItemCursor cursor;
  Run* layer = nullptr;
  LocateAtPoint(view, point, &cursor, &layer, false);
  ViewItem* object = SelectedObjectItem(selection);
  if (!object || gesture_steps::IsEditableOfType(object, kItemText)) {
    DescendIntoTable(view, point, &cursor);
    // A right click inside the selection leaves it alone, so the menu applies to all of it; only a
    // click outside moves it.
    if (!IsPointInSelection(view, selection, point, cursor)) {
      const bool interactive = object && gesture_steps::IsEditableOfType(object, kItemLayer);
      Press(view, point, interactive);
      Release(view, point, interactive);
    }
  } else if (object->RepressForMenu(point)) {
    // Another selected object decides for itself whether the point calls for a new press; as
    // above, only a layer makes that press interactive.
    const bool interactive = gesture_steps::IsEditableOfType(object, kItemLayer);
    Press(view, point, interactive);
    Release(view, point, interactive);
  }
  int result = 0;
  if (selection.IsValid()) {
    selection.Validate(view, 0, true);
    {
      // Listeners are told before the menu is looked up, so what they update already matches the
      // moved selection.
      NestedWalkModeScope outside(0);
      GestureUpdateSelectionListenersNow(view);
    }
    // Asked again, since the presses above may have changed which object is selected.
    ViewItem* objectItem = SelectedObjectItem(selection);
    ViewItem* caretItem = objectItem ? nullptr : selection.start.GetItem();
    ContextMenuQuery query;
    query.point = point;
    if (TableDecorationHost* decorations = view->TableDecorations()) {
      query.locks = decorations->Locks();
      const TableState* cells = decorations->SelectedTableState();
      query.cellSelection = cells && cells->HasSelection();
    }
    // True only with chosen cells and both ends of the selection inside cell layouts.
    query.bothCellEnds = query.cellSelection && selection.start.list && selection.start.list->layoutCell &&
                         selection.end.list && selection.end.list->layoutCell;
    query.menuExists = [](const char16_t* name) { return GestureFindContextMenu(CString(name)) != nullptr; };
    // A locked run's text has no menu.
    const char16_t* menuName = objectItem  ? objectItem->GetContextMenu(query)
                               : caretItem ? caretItem->GetTextContextMenu(query)
                                           : nullptr;
    HMENU menu = menuName ? GestureFindContextMenu(CString(menuName)) : nullptr;
    // The popup is the first submenu of the menu found. A missing name, menu or submenu each leads
    // to null and no popup.
    HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
    if (popup) {
      NestedWalkModeScope outside(0);
      HWND owner = view->GetTopLevelParent() ? view->GetTopLevelParent()->m_hWnd : view->m_hWnd;
      // Without TPM_RETURNCMD the result tells only whether the call succeeded. The chosen command
      // goes to the owner window as a message.
      result = ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
    }
  }
  selection.inContextMenu = 0;
  return result;
}

// The caller's flag is ignored: whether the press is interactive comes from the selection's scroll
// hold.
void ViewSelectionGestures::ButtonDown(CorvelView* view, POINT page, bool) { Press(view, page, IsInteractive(view)); }

void ViewSelectionGestures::ButtonUp(CorvelView* view, POINT page, bool) { Release(view, page, IsInteractive(view)); }

void ViewSelectionGestures::DragTo(CorvelView* view, POINT page) { Drag(view, page, IsInteractive(view)); }

void ViewSelectionGestures::DoubleClick(CorvelView* view, POINT page) { Double(view, page, true); }

void ViewSelectionGestures::TripleClick(CorvelView* view, POINT page) { Triple(view, page, true); }

// The result of Menu is dropped, so callers cannot tell whether a menu was shown.
void ViewSelectionGestures::ContextMenu(CorvelView* view, POINT page, POINT screen) { Menu(view, page, screen); }

ViewSelectionGestures& GetViewSelectionGestures() {
  // Created on the first call and shared by all views, as each gesture finds its state through the
  // view it is given.
  static ViewSelectionGestures gestures;
  return gestures;
}
