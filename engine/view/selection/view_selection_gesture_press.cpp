// A press of the left button: the first target in a fixed order that takes
// it ends it. A playing plug-in stops; the line margin selects lines; a
// layer is selected, moved or resized; a press inside the selection drags
// it; a locked table is selected whole; a region's outline tab selects the
// region; a table's header bar selects its column or table; a form
// outline or block border selects its element; else the item under the
// point places the caret.
#include <vector>

#include "engine/document/commands/doc_copy.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_layer.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/line_margin.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/selection/view_selection_gesture_steps.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"

namespace {

// Set by a refused click until the next press.
bool clickRefusedFlag = false;
bool pressing = false;

// The band around a FORM's box that takes a press for the whole form.
constexpr int kFormBandReach = 3;

bool GestureKeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

ViewSelectionController& Sel(CorvelView* view) { return *view->GetViewSelection(); }

void ReleaseCaptureOf(CorvelView* view) {
  if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
}

bool IsPlayingForeignPlugin(ViewItem* item) {
  if (!item || item->type != kItemLivePlugin) return false;
  auto* plugin = dynamic_cast<ViewItemLivePlugin*>(item);
  return plugin && plugin->IsPluginRunning() && !plugin->IsVyrelMovie();
}

// Step 4: whole lines from the margin.
bool PressInLineMargin(CorvelView* view, POINT point, const ViewItemCursor& cursor) {
  ViewSelectionController& selection = Sel(view);
  const RECT oldStart = selection.startCaret;
  const RECT oldEnd = selection.endCaret;
  selection.Clear(view);
  selection.unit = 2;
  SelectLineAt(view, cursor, 2, selection);
  const int answer = selection.Validate(view, 8, true);
  selection.UpdateCurrentTable(view);
  if (answer == 2) return false;
  gesture_steps::TellLayersMoved(view, oldStart, oldEnd);
  if (!selection.IsCaret()) {
    selection.Show(view, false);
    selection.ScrollIntoView(view, false, false);
  }
  (void)point;
  return true;
}

bool PressOnLayer(CorvelView* view, POINT point, ViewItemCursor* cursor, Run* layerRun) {
  CorvelViewLayerManager* layers = view->GetLayerManager();
  const bool shift = GestureKeyDown(VK_SHIFT);
  const bool ctrl = GestureKeyDown(VK_CONTROL);
  const bool ctrlShift = shift && ctrl;
  if (!layerRun) return false;
  CVLMLayerNode* node = layers->FindNode(layerRun);
  if (!node) return false;
  ViewSelectionController& selection = Sel(view);
  int flag = 0;
  int selected = 0;
  layers->IsRunSelected(layerRun, &flag, &selected);
  const bool locked = node->locked;
  bool pressed = false;
  int handle = -1;
  if (!shift || ctrlShift) {
    if (!locked &&
        (node->IsOnTab(point.x, point.y) || ctrlShift || (!selected && node->IsOnBorder(point.x, point.y)))) {
      pressed = gesture_steps::LayerItemCursor(view, layerRun, cursor);
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    } else if (selected && !locked && node->IsOnBorder(point.x, point.y)) {
      pressed = gesture_steps::LayerItemCursor(view, layerRun, cursor);
      int code = -1;
      if (node->HandleAt(point.x, point.y, &code)) handle = code;
    }
  } else {
    // Shift alone toggles the layer in the multiple selection.
    int primaryFlag = 0;
    Run* primary = layers->GetPrimarySelection(&primaryFlag);
    if (selected) {
      if (!layers->RemoveLayerFromSelection(layerRun)) return false;
    } else {
      if (!primary) layers->SelectLayer(nullptr, 0, true);
      layers->AddLayerToSelection(layerRun);
    }
    Run* now = layers->GetPrimarySelection(&primaryFlag);
    if (!now || !gesture_steps::LayerItemCursor(view, now, cursor)) return true;
    pressed = true;
  }
  if (!pressed) return false;
  ViewItem* item = cursor->GetItem();
  const bool pressedAsLayer = item && gesture_steps::IsEditableOfType(item, kItemLayer);
  if (pressedAsLayer && !locked && !selection.inContextMenu && (!shift || ctrlShift)) {
    LayerDragState& drag = LayerDrag();
    drag.handle = handle < 0 ? 0 : handle;
    drag.moving = handle < 0 ? 1 : 0;
    drag.resizing = handle < 0 ? 0 : 1;
    drag.press = drag.current = point;
    if (gesture_steps::OfferGestureTo(view, item, point, !item->IsTranslated())) selection.Hide(view, false);
    if (handle >= 0) {
      layers->SelectLayer(layerRun, 1, true);
      selection.settled = 1;
      GestureMarkSelectionChanged(view);
      return true;
    }
    // A move drags the layer's range as the program's own drag.
    selection.Clear(view);
    HitTestItemInto(view, *cursor, point, selection.unit, selection);
    selection.UpdateCurrentTable(view);
    const bool several = layers->HasMultipleSelection();
    RunRange layerRange;
    layerRange.SetRunSpan(layerRun, layerRun);
    if (gesture_steps::DragDocumentRange(view, layerRange, selection.marginSelection != 0) > 0) {
      selection.settled = 1;
      ReleaseCaptureOf(view);
      if (!several) layers->SelectLayer(layerRun, 0, true);
      return true;
    }
  }
  // The selection goes onto the layer item.
  selection.Clear(view);
  if (item) HitTestItemInto(view, *cursor, point, selection.unit, selection);
  selection.UpdateCurrentTable(view);
  if (selection.isRange || !selection.IsValid()) selection.Show(view, false);
  if (!pressedAsLayer) selection.ScrollIntoView(view, false, false);
  selection.goalX = -1;
  selection.CaptureAnchor();
  if (!shift || ctrlShift) {
    // Pressed as a layer, the layer is the flagged one the arrow keys move.
    layers->SelectLayer(layerRun, pressedAsLayer ? 1 : 0, true);
    selection.settled = 1;
    GestureMarkSelectionChanged(view);
  }
  return true;
}

bool PressInsideSelection(CorvelView* view, POINT point, const ViewItemCursor& cursor, bool interactive) {
  ViewSelectionController& selection = Sel(view);
  ViewItem* item = cursor.GetItem();
  if (!interactive || !item || HitsItemHandles(item, point) || !IsPointInSelection(view, selection, point, cursor))
    return false;
  ViewItem* object = SelectedObjectItem(selection);
  if (object && object->type != kItemLayer && gesture_steps::OfferGestureTo(view, object, point, true)) return true;
  if (gesture_steps::DragDocumentRange(view, selection.range, selection.marginSelection != 0) < 0) {
    // Released before a drag began: a plain click where the pointer is now.
    POINT now = point;
    POINT client{0, 0};
    RECT area{0, 0, 0, 0};
    ::GetClientRect(view->m_hWnd, &area);
    // A pointer outside the window (none known) stays where it was pressed.
    if (::GetCursorPos(&client) && ::ScreenToClient(view->m_hWnd, &client) && client.x >= area.left &&
        client.x < area.right && client.y >= area.top && client.y < area.bottom) {
      const POINT scroll = view->GetScrollPosition();
      now = POINT{client.x + scroll.x, client.y + scroll.y};
    }
    ViewItemCursor at;
    Run* layer = nullptr;
    LocateAtPoint(view, now, &at, &layer, true);
    if (at.GetItem()) gesture_steps::ClickItem(view, now, at, false);
    ViewSelectionGestures::Release(view, now, true);
  }
  return true;
}

// Step 7: a press on an editable table whose content is locked.
bool LockedTableRange(CorvelView* view, POINT point, ViewItemCursor cursor, bool descended, RunRange* out) {
  if (descended) {
    Run* layer = nullptr;
    LocateAtPoint(view, point, &cursor, &layer, false);
  }
  ViewItem* item = cursor.GetItem();
  if (gesture_steps::IsEditableTableOrGrid(item) && !item->ContainsPoint(point.x, point.y)) {
    DescendIntoSelectedTable(view, point, &cursor);
    ViewItem* inner = cursor.GetItem();
    if (inner && !inner->ContainsPoint(point.x, point.y)) DescendIntoTable(view, point, &cursor);
    item = cursor.GetItem();
  }
  if (!item || !item->run) return false;
  RunRange range;
  if (item->run->tag == TAG_TABLE) {
    range.SetRunSpan(item->run, item->run);
  } else if (item->type == kItemText) {
    ViewSelectionController scratch;
    if (!HitTestItemInto(view, cursor, point, 0, scratch)) return false;
    range = RunRange(scratch.range.start, scratch.range.start, 2);
  } else {
    return false;
  }
  CorvelDoc* doc = view->GetCorvelDocument();
  LockedRegionQueries* locks = doc ? doc->GetLockedRegionSet() : nullptr;
  if (!locks || !locks->CollectIntersecting(range, nullptr)) return false;
  *out = range;
  return true;
}

// Step 13: the innermost FORM whose border band holds the point.
Run* FormOutlineAt(CorvelView* view, POINT point) {
  ViewBlockList* list = view->GetBlockList();
  if (!list || !list->RootBox()) return nullptr;
  const std::vector<int> forms{TAG_FORM};
  ViewItemBox* found = list->RootBox()->FindBoxAt(point, forms, kFormBandReach, true, false);
  for (bool deeper = found != nullptr; deeper;) {
    deeper = false;
    for (ViewItemBase* child : found->Children()) {
      if (child->baseKind != 1) continue;
      if (ViewItemBox* inner = static_cast<ViewItemBox*>(child)->FindBoxAt(point, forms, kFormBandReach, true, false)) {
        found = inner;
        deeper = true;
        break;
      }
    }
  }
  return found && found->run && found->run->tag == TAG_FORM ? found->run : nullptr;
}

bool DragSelectedObject(CorvelView* view, POINT point) {
  ViewSelectionController& selection = Sel(view);
  if (!selection.isRange || !selection.IsValid() || !view->PressMayDrag()) return false;
  CorvelDoc* doc = view->GetCorvelDocument();
  ViewItem* object = SelectedObjectItem(selection);
  const bool locked = doc && doc->RangeMeetsLockedRegion(selection.range);
  if (!locked && !(object && object->IsDraggable())) return false;
  const int dropped = gesture_steps::DragDocumentRange(view, selection.range, selection.marginSelection != 0);
  if (dropped < 0) ViewSelectionGestures::Release(view, point, true);
  selection.settled = 1;
  return dropped > 0;
}

}  // namespace

bool ViewSelectionGestures::ClickRefused() { return clickRefusedFlag; }

bool ViewSelectionGestures::Pressing() { return pressing; }

void gesture_steps::SetClickRefused(bool refused) { clickRefusedFlag = refused; }

// Whatever way a press places the caret, a place the locks refused (the
// selection fell back to a remembered one) refuses typing until the caret
// moves: the keys would land away from where the user clicked.
void ViewSelectionGestures::Press(CorvelView* view, POINT point, bool interactive) {
  clickRefusedFlag = false;
  pressing = true;
  PressSteps(view, point, interactive);
  pressing = false;
  view->RefuseTypingAt(clickRefusedFlag ? Sel(view).range : RunRange());
}

void ViewSelectionGestures::PressSteps(CorvelView* view, POINT point, bool interactive) {
  NestedWalkModeScope walk(1);
  ViewSelectionController& selection = Sel(view);
  selection.pressPoint = point;
  selection.pressWithCtrl = GestureKeyDown(VK_CONTROL) ? 1 : 0;
  if (view->GetTrackedItem()) return;
  selection.settled = 0;
  ViewItemCursor cursor;
  Run* layerRun = nullptr;
  LocateAtPoint(view, point, &cursor, &layerRun, false);
  bool descended = false;
  if (gesture_steps::IsEditableTableOrGrid(cursor.GetItem())) {
    DescendIntoTable(view, point, &cursor);
    descended = true;
  }
  ViewItem* item = cursor.GetItem();
  if (IsPlayingForeignPlugin(item)) {
    static_cast<ViewItemLivePlugin*>(item)->Stop();
    return;
  }
  bool margin = false;
  if (item && !layerRun && IsInLineMargin(view, cursor.list, point, item))
    margin = PressInLineMargin(view, point, cursor);
  if (margin) {
    selection.goalX = -1;
    selection.CaptureAnchor();
    selection.marginSelection = 1;
    return;
  }
  if (interactive && PressOnLayer(view, point, &cursor, layerRun)) return;
  ViewItem* object = SelectedObjectItem(selection);
  if (!view->GetTrackedItem() && (!object || gesture_steps::IsEditableOfType(object, kItemText)) &&
      PressInsideSelection(view, point, cursor, interactive))
    return;
  // A selected picture takes a press on itself first: its map's hotspots
  // and the drawing tools work there.
  if (interactive && !view->GetTrackedItem() && object && object == cursor.GetItem() &&
      gesture_steps::IsEditableOfType(object, kItemGraphic) && gesture_steps::OfferGestureTo(view, object, point, true))
    return;
  RunRange lockedTable;
  const bool lockedTableFound =
      !view->GetTrackedItem() && LockedTableRange(view, point, cursor, descended, &lockedTable);
  // A header bar's label lies over the region tabs below it.
  const bool onHeaderLabel = interactive && gesture_steps::HeaderBarLabelAt(view, point);
  if (!onHeaderLabel && gesture_steps::PressOnOutlineTab(view, point, interactive)) {
    ReleaseCaptureOf(view);
    return;
  }
  if (lockedTableFound) {
    SelectRuns(view, lockedTable.start.run, lockedTable.end.run, false);
    ReleaseCaptureOf(view);
    return;
  }
  if (interactive && gesture_steps::PressOnHeaderBar(view, point)) return;
  if (Run* form = FormOutlineAt(view, point)) {
    SelectRuns(view, form, form, false);
    ReleaseCaptureOf(view);
    return;
  }
  bool borderOfLayer = false;
  if (ViewItemBox* border = FindBorderBlockAt(view, cursor.list, point.x, point.y, &borderOfLayer);
      border && !borderOfLayer && border->run) {
    view->SetRolloverTarget(nullptr);
    SelectRuns(view, border->run, border->run, false);
    ReleaseCaptureOf(view);
    return;
  }
  if (!view->GetTrackedItem() && cursor.GetItem()) gesture_steps::ClickItem(view, point, cursor, interactive);
  if (interactive) {
    if (view->GetTrackedItem()) {
      selection.marginSelection = 0;
      return;
    }
    // The press that selects a picture only selects it: the next press on
    // it drags it, or hands it to a hotspot tool.
    ViewItem* selectedNow = SelectedObjectItem(selection);
    if (!selectedNow || selectedNow == object || !selectedNow->IsType(kItemGraphic)) DragSelectedObject(view, point);
  }
  if (!view->GetTrackedItem()) {
    selection.goalX = -1;
    selection.CaptureAnchor();
  }
  selection.marginSelection = 0;
}
