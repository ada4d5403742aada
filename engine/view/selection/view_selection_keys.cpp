// The selection moved and extended from the keyboard: arrow keys item by
// item (keeping the column while going up and down), Home and End, and the
// arrow keys that nudge or resize a selected layer. Every motion ends in
// MoveTo, which places a caret or extends the selection from its anchor,
// and is recorded as a selection step that names the script call
// repeating it.
#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/cell_base.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/image_arrow_keys.h"
#include "engine/view/selection/line_edge_hit.h"
#include "engine/view/selection/motion_step.h"
#include "engine/view/selection/selection_caret_places.h"
#include "engine/view/selection/selection_places.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kLayerNudgeStep = 1;
constexpr int kLayerShiftNudgeStep = 10;

ViewSelectionController::Validator installedValidator = nullptr;

bool Backward(int key) { return key == kKeyLeft || key == kKeyUp; }
bool Vertical(int key) { return key == kKeyUp || key == kKeyDown; }

// The lists an item lays its content out in (a floated box's, a table's
// cells'), in their order.
std::vector<ViewBlockList*> NestedListsOf(ViewItem* item, ViewBlockList* owner) {
  std::vector<ViewBlockList*> lists;
  item->ForEachNestedList(
      owner,
      [](ViewBlockList* list, const void*, void* user) {
        static_cast<std::vector<ViewBlockList*>*>(user)->push_back(list);
        return 2;
      },
      &lists);
  return lists;
}

// The markup's line breaks between elements lay out as items of white
// space, and an element without an item of its own stands as empty text.
bool ShowsText(ViewItem& item) {
  const auto* text = dynamic_cast<const ViewItemText*>(&item);
  if (!text || text->standIn || item.rect.right - item.rect.left <= text->trailingSpace) return false;
  if (!item.run || item.run->kind != RUN_TEXT) return true;
  const auto& run = static_cast<const TextRun&>(*item.run);
  return run.text && std::any_of(run.text, run.text + run.length,
                                 [](char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; });
}

// Ctrl+Home and Ctrl+End go to the page's first and last text, looked for
// from the view's own list into floated boxes and tables: the caret's list
// may be a floated box's, whose edges are not the page's, and an anchor or
// a picture at the page's edge would take typing outside any text block.
bool PageEdgeText(ViewBlockList* list, bool first, ViewItemCursor* found) {
  const int blocks = list->BlockCount();
  for (int i = 0; i < blocks; ++i) {
    const int b = first ? i : blocks - 1 - i;
    ViewBlock* block = list->Block(b);
    const int items = block->ItemCount();
    for (int j = 0; j < items; ++j) {
      const int k = first ? j : items - 1 - j;
      ViewItem* item = block->items[static_cast<size_t>(k)];
      if (ShowsText(*item)) {
        found->Set(list, b, k);
        return true;
      }
      std::vector<ViewBlockList*> nested = NestedListsOf(item, list);
      if (!first) std::reverse(nested.begin(), nested.end());
      for (ViewBlockList* inner : nested)
        if (PageEdgeText(inner, first, found)) return true;
    }
  }
  return false;
}

// The history opcode of an arrow motion: plain, Shift, Ctrl and both.
int ArrowOpcode(int key, bool shift, bool ctrl) {
  struct Row {
    int key;
    int plain;
    int word;
  };
  static constexpr Row kRows[] = {
      {kKeyUp, 290, 296}, {kKeyDown, 291, 297}, {kKeyLeft, 292, 294}, {kKeyRight, 293, 295}};
  // The Shift opcodes follow the plain ones 14 further on.
  constexpr int kShiftedOffset = 14;
  for (const Row& row : kRows)
    if (row.key == key) return (ctrl ? row.word : row.plain) + (shift ? kShiftedOffset : 0);
  return 0;
}

int HomeEndOpcode(bool home, bool shift, bool wholeDocument) {
  const int plain = home ? (wholeDocument ? 286 : 287) : (wholeDocument ? 288 : 289);
  return plain + (shift ? 14 : 0);
}

// For a move out of a locked region: the caret place at the start (Left,
// Up) or end of the cursor's block list.
bool KeyedListBoundary(int key, ViewItemCursor* cursor, RECT* caret, RunPos* position) {
  ViewItemCursor edge = *cursor;
  if (!(Backward(key) ? edge.FirstItemOfList() : edge.LastItemOfList())) return false;
  ItemHit hit;
  LineEdgeHit(edge, Backward(key), &hit);
  *cursor = edge;
  *caret = Backward(key) ? hit.startCaret : hit.endCaret;
  *position = Backward(key) ? hit.start : hit.end;
  return true;
}

// A place the move cannot take: one a locked region would push into no
// legal place, or into another table cell.
bool IsBlockedByLockedRegion(int key, const RunPos& position, LockedRegionQueries* locked,
                             const ViewSelectionController& selection) {
  if (!locked) return false;
  RunRange probe(position, position, 2);
  const SelectionCaretPlaces places(selection);
  const int moved = locked->MoveRangeOutOfLockedRegions(&probe, Backward(key) ? 4 : 3, &places);
  if (moved == 2) return true;
  return moved == 1 && EnclosingCellRun(probe.start) != EnclosingCellRun(position);
}

// An item's stretch may reach past the end of the list it stands in (a
// data list's template closes after its last line): such a place is the
// list's neighbour's, not the list's.
bool IsInsideList(ViewBlockList* list, const RunPos& place) {
  if (!list || !list->ViewStands()) return true;
  if (!list->RangeContains(&place, 1)) return false;
  // A cell's list spans its run whole: the places before and after the run
  // belong to the cell's neighbours.
  Run* cellRun = list->layoutCell ? list->layoutCell->GetCellRun() : nullptr;
  return !(cellRun && place.run == cellRun && (place.offset == kOffsetBefore || place.offset == kOffsetAfter));
}

// A table outside the page's locked regions.
bool IsEditableTableItem(CorvelView* view, ViewItemTable* table) {
  CorvelDoc* doc = view->GetCorvelDocument();
  LockedRegionQueries* locked = doc ? doc->GetLockedRegionSet() : nullptr;
  if (!locked || !table->run) return true;
  RunRange span;
  span.SetRunSpan(table->run, table->run);
  return !locked->RangeMeetsLockedRegion(span);
}

}  // namespace

void ViewSelectionController::SetValidator(Validator validator) { installedValidator = validator; }

int ViewSelectionController::Validate(CorvelView* view, int code, bool redraw) {
  return installedValidator ? installedValidator(*this, view, code, redraw) : 0;
}

void ViewSelectionController::Beep() { ::MessageBeep(MB_OK); }

void ViewSelectionController::ArrowKey(CorvelView* view, int key, int count, bool shift, bool ctrl, bool record) {
  NestedWalkModeScope walk(1);
  if (!BeginMotion(view)) return;
  if (ObjectTakesArrowKey(view, key, count, shift, ctrl)) return;
  if (NudgeLayers(view, key, count, shift, ctrl, record)) return;
  const int opcode = ArrowOpcode(key, shift, ctrl);
  // The moving end: the active one with Shift, else the end the key points
  // to.
  const bool fromStart = shift ? range.type == 1 : Backward(key);
  ViewItemCursor cursor = fromStart ? start : end;
  const RECT caret = fromStart ? startCaret : endCaret;
  const RunPos position = fromStart ? range.start : range.end;
  if (isRange && !shift) {
    // A range collapses to the end the key points to, and moves no further.
    {
      MotionStep step(view, *this, ArrowOpcode(key, false, false), count, record);
      MoveTo(view, false, Backward(key) ? 4 : 3, cursor, caret, position);
    }
    UpdateCurrentTable(view);
    return;
  }
  if (goalX == -1) goalX = caret.left;
  LockedRegionQueries* locked = nullptr;
  if (CorvelDoc* doc = view->GetCorvelDocument()) locked = doc->GetLockedRegionSet();
  RECT moved{0, 0, 0, 0};
  RunPos place;
  bool found = false;
  for (ViewItem* item = cursor.GetItem(); item;) {
    if (item->MoveCaret(&cursor, key, ctrl ? 1 : 0, caret.left, caret.top, &goalX, &moved, &place)) {
      RunPos listProbe = place;
      if (IsInsideList(cursor.list, place) && !IsBlockedByLockedRegion(key, place, locked, *this) &&
          !IsAtListStart(&listProbe)) {
        found = true;
        break;
      }
    }
    item = Backward(key) ? cursor.Prev() : cursor.Next();
  }
  if (!found) {
    if (MoveToAdjacentTableCell(view, key, count, shift, ctrl, record) ||
        MoveToAdjacentDatagridCell(view, key, count, shift, ctrl, record))
      return;
    if (shift || !locked || !locked->RangeMeetsLockedRegion(range) ||
        !KeyedListBoundary(key, &cursor, &moved, &place)) {
      Beep();
      UpdateCurrentTable(view);
      return;
    }
  }
  if (!Vertical(key)) goalX = -1;
  {
    MotionStep step(view, *this, opcode, count, record);
    MoveTo(view, shift, shift ? (Backward(key) ? 2 : 1) : (Backward(key) ? 4 : 3), cursor, moved, place);
  }
  UpdateCurrentTable(view);
}

bool ViewSelectionController::ObjectTakesArrowKey(CorvelView* view, int key, int count, bool shift, bool ctrl) {
  ViewItem* item = isRange ? GetSelectedObjectItem() : nullptr;
  if (!item) return false;
  auto* table = item->IsType(kItemTable) ? dynamic_cast<ViewItemTable*>(item) : nullptr;
  if (table && key == kKeyDown && !view->InLayoutMode() && IsEditableTableItem(view, table)) {
    // Down goes into a selected table: its first cell's whole content.
    ViewItemTableCell* cell = table->NextCell(0, -1);
    ViewBlockList* list = cell ? cell->List() : nullptr;
    if (!list || !list->BlockCount()) return false;
    Clear(view);
    SelectBlockList(list, true, true);
    Validate(view, 6, true);
    UpdateCurrentTable(view);
    Show(view, false);
    ScrollIntoView(view, false, false);
    return true;
  }
  const int taken = table ? table->OnArrowKey(key, count, shift) : OfferArrowKeyToImage(item, key, count, shift, ctrl);
  if (!taken) return false;
  view->NotifySelectionMoved();
  return true;
}

void ViewSelectionController::HomeKey(CorvelView* view, int, int count, bool shift, bool wholeDocument) {
  NestedWalkModeScope walk(1);
  if (!BeginMotion(view)) return;
  ViewItemCursor target = start;
  if (wholeDocument) {
    if (!PageEdgeText(view->GetBlockList(), true, &target)) return;
  } else {
    target.ToLineStart(0);
  }
  if (!target.GetItem()) return;
  ItemHit hit;
  LineEdgeHit(target, true, &hit);
  goalX = -1;
  MotionStep step(view, *this, HomeEndOpcode(true, shift, wholeDocument), count, true);
  MoveTo(view, shift, shift ? 2 : 4, target, hit.startCaret, hit.start);
}

void ViewSelectionController::EndKey(CorvelView* view, int, int count, bool shift, bool wholeDocument) {
  NestedWalkModeScope walk(1);
  if (!BeginMotion(view)) return;
  ViewItemCursor target = end;
  if (wholeDocument) {
    ViewBlockList* list = view->GetBlockList();
    if (!list->complete) {
      Beep();
      return;
    }
    if (!PageEdgeText(list, false, &target)) return;
  } else {
    target.ToLineEnd();
  }
  if (!target.GetItem()) return;
  ItemHit hit;
  LineEdgeHit(target, false, &hit);
  goalX = -1;
  MotionStep step(view, *this, HomeEndOpcode(false, shift, wholeDocument), count, true);
  MoveTo(view, shift, shift ? 1 : 3, target, hit.endCaret, hit.end);
}

bool ViewSelectionController::NudgeLayers(CorvelView* view, int key, int, bool shift, bool ctrl, bool record) {
  CorvelViewLayerManager* layers = view->GetLayerManager();
  int flag = 0;
  Run* run = layers ? layers->GetPrimarySelection(&flag) : nullptr;
  if (!record || !run || !flag) return false;
  CVLMLayerNode* node = layers->FindNodeOrRebuild(run);
  if (!node) return false;
  const int step = shift ? kLayerShiftNudgeStep : kLayerNudgeStep;
  const POINT offset = key == kKeyLeft    ? POINT{-step, 0}
                       : key == kKeyUp    ? POINT{0, -step}
                       : key == kKeyRight ? POINT{step, 0}
                       : key == kKeyDown  ? POINT{0, step}
                                          : POINT{0, 0};
  // Nudges go exactly where the key says, not to the grid.
  GridSettings& grid = view->GetGrid().settings;
  const bool snapping = grid.snap;
  grid.snap = false;
  const RECT rect = node->GetRect();
  if (!ctrl) {
    POINT to = offset;
    if (view->PreventsOverlaps()) {
      layers->BuildLayerObstacles(node);
      layers->ResolveMove(POINT{0, 0}, &to, rect);
    }
    NestedWalkModeScope walk(0);
    if (layers->HasMultipleSelection())
      layers->MoveSelectedLayers(run, POINT{0, 0}, to);
    else
      layers->MoveLayer(run, POINT{0, 0}, to, offset);
  } else {
    const RECT requested{0, 0, offset.x, offset.y};
    RECT deltas = requested;
    if (view->PreventsOverlaps()) {
      layers->BuildLayerObstacles(node);
      layers->ResolveResize(&deltas, rect, false);
    }
    NestedWalkModeScope walk(0);
    layers->ResizeLayer(run, deltas, requested);
  }
  grid.snap = snapping;
  return true;
}

void ViewSelectionController::MoveTo(CorvelView* view, bool extend, int code, const ViewItemCursor& cursor,
                                     const RECT& rect, const RunPos& position) {
  if (extend) {
    settled = 0;
    ViewSelectionController target;
    target.SetCaret(cursor, rect, position.run, position.offset);
    ViewSelectionController previous = *this;
    ExtendTo(view, target);
    if (Validate(view, code, false) || target.IsValid()) {
      RedrawChange(view, previous);
      shown = 1;
      ScrollIntoView(view, true, false);
    }
    settled = 1;
    return;
  }
  if (CorvelViewLayerManager* layers = view->GetLayerManager()) {
    int flag = 0;
    if (!layers->GetPrimarySelection(&flag) || flag) layers->SelectLayer(nullptr, 0, true);
  }
  Hide(view, false);
  SetCaret(cursor, rect, position.run, position.offset);
  Validate(view, code, true);
  Show(view, false);
  ScrollIntoView(view, true, false);
}

void ViewSelectionController::ExtendTo(CorvelView* view, ViewSelectionController& target) {
  if (target.start.list != start.list) return;
  if (target.start.Equals(start) && target.end.Equals(end) && target.startCaret.left == startCaret.left &&
      target.endCaret.left == endCaret.left) {
    target.Reset();
    return;
  }
  const RECT oldStart = startCaret;
  const RECT oldEnd = endCaret;
  // The fixed end, as CaptureAnchor kept it.
  const ViewItemCursor anchor = anchorState.startCursor;
  const RECT anchorRect = anchorState.startRect;
  const RunPos anchorPos = anchorState.range.start;
  const auto atAnchor = [&] {
    return target.range.start == anchorPos || (target.startCaret.left == anchorRect.left &&
                                               target.startCaret.top == anchorRect.top && target.start.Equals(anchor));
  };
  const auto takeStart = [&](const ViewItemCursor& c, const RECT& r, const RunPos& p) {
    start = c;
    startCaret = r;
    range.start = p;
  };
  const auto takeEnd = [&](const ViewItemCursor& c, const RECT& r, const RunPos& p) {
    end = c;
    endCaret = r;
    range.end = p;
  };
  if (target.IsBefore(*this)) {
    if (range.type != 1) takeEnd(anchor, anchorRect, anchorPos);
    takeStart(target.start, target.startCaret, target.range.start);
    range.SetType(1);
  } else if (target.IsAfter(*this)) {
    if (range.type == 1) takeStart(anchor, anchorRect, anchorPos);
    takeEnd(target.end, target.endCaret, target.range.end);
    range.SetType(2);
  } else if (!Contains(target) || atAnchor()) {
    if (atAnchor()) {
      Hide(view, true);
      SetCaret(anchor, anchorRect, anchorPos.run, anchorPos.offset);
      Show(view, true);
      if (CorvelViewLayerManager* layers = view->GetLayerManager())
        layers->OnTextSelectionChanged(startCaret, endCaret, oldStart, oldEnd);
    }
    target.Reset();
    return;
  } else if (range.type == 1) {
    takeStart(target.end, target.endCaret, target.range.end);
  } else {
    takeEnd(target.start, target.startCaret, target.range.start);
  }
  if (CorvelViewLayerManager* layers = view->GetLayerManager())
    layers->OnTextSelectionChanged(startCaret, endCaret, oldStart, oldEnd);
  // A caret that grew into a range is taken off by the redraw of the change.
  isRange = 1;
}

void ViewSelectionController::RedrawChange(CorvelView* view, ViewSelectionController& previous) {
  // The old highlight is taken off as it was drawn and the new one drawn.
  previous.shown = 1;
  previous.Hide(view, true);
  const bool collapsed = start.Equals(end) && startCaret.left == endCaret.left && range.start == range.end;
  if (collapsed) isRange = 0;
  shown = 0;
  Show(view, true);
  shown = 1;
  previous.shown = 0;
}
