// A click on the item under the point: an object is selected whole, an item
// that tracks itself takes the gesture, anything else places the caret
// where the point is, kept out of locked places by the validation.
#include "engine/document/commands/doc_copy.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/selection/view_selection_gesture_steps.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"

namespace gesture_steps {

bool IsEditableItem(ViewItem* item) { return item && (NestedWalkMode || !item->IsTranslated()); }

bool IsEditableOfType(ViewItem* item, int type) { return item && item->type == type && IsEditableItem(item); }

bool IsEditableTableOrGrid(ViewItem* item) {
  return IsEditableOfType(item, kItemTable) || IsEditableOfType(item, kItemDatagrid);
}

bool HasAncestorTag(const Run* run, int tag) {
  for (const Run* at = run ? run->GetParent() : nullptr; at; at = at->GetParent())
    if (at->tag == tag) return true;
  return false;
}

bool StartsAfterDecoration(const RunRange& range) {
  return range.start.run && range.start.offset == kOffsetAfter && range.start.run->tag == TAG_QV_DECORATION;
}

int DragDocumentRange(CorvelView* view, const RunRange& range, bool wholeElements) {
  CorvelDoc* doc = view->GetCorvelDocument();
  if (!doc) return -1;
  view->SetOwnDrag(true);
  HRESULT result = E_FAIL;
  {
    NestedWalkModeScope walk(0);
    result = StartDrag(*doc, range, wholeElements, false);
  }
  view->SetOwnDrag(false);
  // Posted: the view's own mouse handling is still on the stack.
  if (view->IsMarkedForCloseAfterDrag()) view->PostMessage(WM_CLOSE);
  return SUCCEEDED(result) ? 1 : -1;
}

bool OfferGestureTo(CorvelView* view, ViewItem* item, POINT point, bool asTracked) {
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  return view->BeginTrackingItem(&dc, item, point, asTracked);
}

void TellLayersMoved(CorvelView* view, const RECT& oldStart, const RECT& oldEnd) {
  const ViewSelectionController& selection = *view->GetViewSelection();
  if (CorvelViewLayerManager* layers = view->GetLayerManager())
    layers->OnTextSelectionChanged(selection.startCaret, selection.endCaret, oldStart, oldEnd);
}

bool LayerItemCursor(CorvelView* view, Run* layerRun, ViewItemCursor* cursor) {
  CorvelViewLayerManager* layers = view->GetLayerManager();
  const CVLMLayerNode* node = layers ? layers->FindNode(layerRun) : nullptr;
  if (!node) return false;
  if (const LayerAnchor* anchor = node->anchor.get(); anchor && anchor->list) {
    ViewItemCursor at;
    at.Set(anchor->list, anchor->block, anchor->item);
    if (anchor->block >= 0 && anchor->block < anchor->list->BlockCount() && anchor->item >= 0 &&
        anchor->item < anchor->list->Block(anchor->block)->ItemCount() && at.GetItem() &&
        at.GetItem()->run == layerRun) {
      *cursor = at;
      return true;
    }
  }
  ViewBlockList* list = layers->FindLayerBlock(layerRun);
  if (!list || list->BlockCount() == 0) return false;
  cursor->Set(list, 0, 0);
  return cursor->GetItem() != nullptr;
}

namespace {

// Below the page's last block, a click on locked content that closes the
// BODY from a decoration region goes to the end of the BODY's content.
bool PlaceAtBodyEnd(CorvelView* view, POINT point, ViewItem* item, bool locked, bool interactive) {
  ViewBlockList* list = view->GetBlockList();
  if (!interactive || !locked || !list || list->BlockCount() == 0 || !item->run) return false;
  ViewBlock* last = list->Block(list->BlockCount() - 1);
  if (!last || last->dirty) return false;
  if (point.y < last->AbsolutePos().y + last->Height()) return false;
  Run* decoration = nullptr;
  for (Run* at = item->run; at && !decoration; at = at->GetParent())
    if (at->tag == TAG_QV_DECORATION && at->GetAttribute(ATTR_OUTLINEID, nullptr, false)) decoration = at;
  if (!decoration) return false;
  const bool endsBody = (item->end.run && item->end.run->tag == TAG_BODY && item->end.offset == kOffsetAfter) ||
                        item->end.offset == kOffsetInsideEnd;
  CorvelDoc* doc = view->GetCorvelDocument();
  Run* body = doc ? doc->GetBodyRun() : nullptr;
  if (!endsBody || !body) return false;
  ViewSelectionController& selection = *view->GetViewSelection();
  selection.Clear(view);
  selection.range.Set(body, kOffsetInsideEnd, body, kOffsetInsideEnd, 2);
  return selection.MapRunsToView(ViewItemRange(list, 0, 0, list->BlockCount() - 1, -1), false, view);
}

void LetGoOfCells(TableDecorationHost& decorations, TableState* state) {
  if (!state || !state->HasSelection()) return;
  state->ClearSelection();
  decorations.DrawTableSelection(state);
}

// Chosen cells belong to the selection that stands for them: a click that
// puts the selection elsewhere lets them go, so that the table selected
// whole later does not take them up again.
void LetGoOfCellsLeftBehind(CorvelView* view, TableState* before) {
  TableDecorationHost* decorations = view->TableDecorations();
  if (before && decorations && decorations->SelectedTableState() != before) LetGoOfCells(*decorations, before);
}

}  // namespace

bool SelectInCellZone(CorvelView* view, POINT point, ViewItemCursor cursor) {
  ViewItem* item = cursor.GetItem();
  ViewItemTable* table = IsEditableOfType(item, kItemTable) ? static_cast<ViewItemTable*>(item) : nullptr;
  // An item in a cell answers with the cell's table.
  if (auto* cell = !table && cursor.list ? dynamic_cast<ViewItemTableCell*>(cursor.list->layoutCell) : nullptr)
    table = IsEditableOfType(cell->Table(), kItemTable) ? cell->Table() : nullptr;
  if (!item || !table || !table->OnClick(point, cursor.list)) return false;
  ViewSelectionController& selection = *view->GetViewSelection();
  selection.Clear(view);
  HitTestItemInto(view, cursor, point, selection.unit, selection);
  selection.UpdateCurrentTable(view);
  // The cells selected before go, in this table and in the selection's.
  if (TableDecorationHost* decorations = view->TableDecorations()) {
    LetGoOfCells(*decorations, table->GetTableState());
    LetGoOfCells(*decorations, decorations->SelectedTableState());
  }
  selection.goalX = -1;
  selection.CaptureAnchor();
  selection.Show(view, false);
  return true;
}

void ClickItem(CorvelView* view, POINT point, ViewItemCursor cursor, bool interactive) {
  ViewSelectionController& selection = *view->GetViewSelection();
  ViewItem* item = cursor.GetItem();

  if (!item) return;
  TableDecorationHost* decorations = view->TableDecorations();
  TableState* cellsBefore = decorations ? decorations->SelectedTableState() : nullptr;
  const RECT oldStart = selection.startCaret;
  const RECT oldEnd = selection.endCaret;
  int code = 0;
  if (item->IsObject()) {
    selection.Clear(view);
    // The item's own hit selects a picture whole; selecting the object
    // element around the item would leave a caret before a picture that
    // lies in none.
    if (!HitTestItemInto(view, cursor, point, selection.unit, selection))
      selection.SelectObject(cursor, selection.unit);
    selection.UpdateCurrentTable(view);
  } else {
    CorvelDoc* doc = view->GetCorvelDocument();
    bool locked = false;
    if (!IsEditableTableOrGrid(item) && doc && item->start.run && item->end.run)
      locked = doc->RangeMeetsLockedRegion(RunRange(item->start, item->end, 2));
    // A table takes the gesture itself only where its select zone is.
    const bool tableZone = interactive && !locked && SelectInCellZone(view, point, cursor);
    if (interactive && !locked && !selection.inContextMenu && !IsEditableOfType(item, kItemLayer) &&
        (!IsEditableTableOrGrid(item) || tableZone) && OfferGestureTo(view, item, point, true))
      return;
    if (!PlaceAtBodyEnd(view, point, item, locked, interactive)) {
      if (IsEditableTableOrGrid(item) && (!view->InLayoutMode() || !item->ContainsPoint(point.x, point.y))) {
        DescendIntoTable(view, point, &cursor);
        item = cursor.GetItem();
        if (!item) return;
      }
      auto* plugin = dynamic_cast<ViewItemLivePlugin*>(item);
      const bool selectedMovie =
          plugin && plugin->IsPluginRunning() && plugin->IsVyrelMovie() && SelectedObjectItem(selection) == item;
      if (!selectedMovie) {
        selection.Clear(view);
        HitTestItemInto(view, cursor, point, selection.unit, selection);
        selection.UpdateCurrentTable(view);
        if (StartsAfterDecoration(selection.range)) code = 3;
      }
    }
  }
  const int answer = selection.Validate(view, code, true);
  if (answer == 2) SetClickRefused(true);
  if (answer) TellLayersMoved(view, oldStart, oldEnd);
  if (selection.isRange || !selection.IsValid()) {
    selection.Show(view, false);
    if (answer != 2) selection.ScrollIntoView(view, false, false);
  }
  ViewItem* now = cursor.GetItem();
  if (selection.isRange && now && IsEditableOfType(now, kItemLayer) && !HasAncestorTag(now->run, TAG_QV_LIBITEM)) {
    CorvelDoc* doc = view->GetCorvelDocument();
    if (!doc || !doc->IsRunLocked(now->run)) view->GetLayerManager()->SelectLayer(now->run, 0, true);
  }
  // A named anchor is laid out as one item with no closing one, so selecting
  // it as an object leaves a caret before it: it is taken whole either way.
  if ((selection.isRange || now == item) && now && IsEditableOfType(now, kItemNamedAnchor) &&
      !HasAncestorTag(now->run, TAG_QV_LIBITEM))
    SelectRuns(view, now->run, now->run, false);
  LetGoOfCellsLeftBehind(view, cellsBefore);
  selection.goalX = -1;
  selection.CaptureAnchor();
}

}  // namespace gesture_steps
