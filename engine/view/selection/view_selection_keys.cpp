// The selection moved and extended from the keyboard: arrow keys item by
// item (keeping the column while going up and down), Home and End, and the
// arrow keys that nudge or resize a selected layer. Every motion ends in
// MoveTo, which places a caret or extends the selection from its anchor,
// and is recorded as a selection step that names the script call
// repeating it.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kKeyHome = 36;
constexpr int kLayerNudgeStep = 1;
constexpr int kLayerShiftNudgeStep = 10;

ViewSelectionController::Validator installedValidator = nullptr;

bool Backward(int key) { return key == kKeyLeft || key == kKeyUp; }
bool Vertical(int key) { return key == kKeyUp || key == kKeyDown; }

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

// One motion as a selection step of the page's history: opened before the
// move, closed with the range it ended at.
class MotionStep {
 public:
  MotionStep(CorvelView* view, ViewSelectionController& selection, int opcode, int count, bool record)
      : doc_(record && opcode ? view->GetCorvelDocument() : nullptr), selection_(selection) {
    if (!doc_) return;
    EditDescriptor descriptor(opcode);
    descriptor.FormatScript(1, {EditScriptArg(count)});
    RunRange before;
    doc_->GetSelection(&before);
    open_ = SUCCEEDED(doc_->BeginEdit(before.type ? before : selection.range, descriptor));
  }
  // No range edit: one would make the view lay the caret's blocks out
  // again and map the caret afresh, losing the place the move found.
  ~MotionStep() {
    if (!open_) return;
    if (selection_.range.type) doc_->SetKeptSelection(selection_.range);
    doc_->EndEdit();
  }
  MotionStep(const MotionStep&) = delete;
  MotionStep& operator=(const MotionStep&) = delete;

 private:
  CorvelDoc* doc_;
  ViewSelectionController& selection_;
  bool open_ = false;
};

// The caret place at the line's left (right) edge: the first object from
// the cursor on (back) that takes a hit there, else the first text item's
// own start (last one's end), else the edge item's. The cursor ends at
// that item.
void LineEdgeHit(ViewItemCursor& at, bool left, ItemHit* hit) {
  ViewItemCursor holder = at;
  bool holderFound = false;
  for (ViewItemCursor probe = at; ViewItem* item = probe.GetItem();) {
    // Only text and objects hold the caret; boxes opening or closing a line
    // do not.
    const bool holdsCaret = item->IsType(kItemText) || item->IsObject();
    if (holdsCaret && !holderFound) {
      holder = probe;
      holderFound = true;
    }
    RECT box;
    item->GetAbsoluteRect(&box);
    *hit = ItemHit();
    if (item->IsObject() && item->HitTest(POINT{left ? box.left : box.right, box.top}, hit) &&
        (left ? hit->start.run : hit->end.run)) {
      at = probe;
      return;
    }
    if (left ? probe.IsLineEnd() : probe.IsLineStart()) break;
    if (!(left ? probe.NextInBlock() : probe.PrevInBlock())) break;
  }
  at = holder;
  ViewItem* item = at.GetItem();
  *hit = ItemHit();
  hit->start = item->start;
  hit->end = item->end;
  // A text item's end named after its element would map onto the next
  // line's first item: the end of its own text stays on this line.
  Run* text = item->start.run;
  if (text && text->kind == RUN_TEXT && (hit->end.run != text || hit->end.offset < 0))
    hit->end = RunPos{text, text->TextLengthFrom(0)};
  item->GetCaretRect(&hit->startCaret, &at, &hit->start);
  item->GetCaretRect(&hit->endCaret, &at, &hit->end);
}

}  // namespace

void ViewSelectionController::SetValidator(Validator validator) { installedValidator = validator; }

int ViewSelectionController::Validate(CorvelView* view, int code, bool redraw) {
  return installedValidator ? installedValidator(*this, view, code, redraw) : 0;
}

void ViewSelectionController::Beep() { ::MessageBeep(MB_OK); }

void ViewSelectionController::ArrowKey(CorvelView* view, int key, int count, bool shift, bool ctrl, bool record) {
  NestedWalkModeScope walk(1);
  if (!IsValid()) return;
  CaptureAnchor();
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
    MotionStep step(view, *this, ArrowOpcode(key, false, false), count, record);
    MoveTo(view, false, Backward(key) ? 4 : 3, cursor, caret, position);
    return;
  }
  if (goalX == -1) goalX = caret.left;
  RECT moved{0, 0, 0, 0};
  RunPos place;
  bool found = false;
  for (ViewItem* item = cursor.GetItem(); item && !found;) {
    if (item->MoveCaret(&cursor, key, ctrl ? 1 : 0, caret.left, caret.top, &goalX, &moved, &place)) {
      found = true;
      break;
    }
    item = Backward(key) ? cursor.Prev() : cursor.Next();
  }
  if (!found) {
    Beep();
    return;
  }
  if (!Vertical(key)) goalX = -1;
  MotionStep step(view, *this, opcode, count, record);
  MoveTo(view, shift, shift ? (Backward(key) ? 2 : 1) : (Backward(key) ? 4 : 3), cursor, moved, place);
}

void ViewSelectionController::HomeKey(CorvelView* view, int key, int count, bool shift, bool wholeDocument) {
  NestedWalkModeScope walk(1);
  if (!IsValid()) return;
  CaptureAnchor();
  ViewItemCursor target = start;
  if (wholeDocument) {
    target.block = 0;
    target.item = 0;
  } else {
    target.ToLineStart(0);
  }
  if (!target.GetItem()) return;
  ItemHit hit;
  LineEdgeHit(target, true, &hit);
  goalX = -1;
  MotionStep step(view, *this, HomeEndOpcode(key == kKeyHome, shift, wholeDocument), count, true);
  MoveTo(view, shift, shift ? 2 : 4, target, hit.startCaret, hit.start);
}

void ViewSelectionController::EndKey(CorvelView* view, int key, int count, bool shift, bool wholeDocument) {
  NestedWalkModeScope walk(1);
  if (!IsValid()) return;
  CaptureAnchor();
  ViewItemCursor target = end;
  if (wholeDocument) {
    ViewBlockList* list = end.list;
    if (!list->complete) {
      Beep();
      return;
    }
    target.block = list->BlockCount() - 1;
    target.item = list->Block(target.block)->ItemCount() - 1;
  } else {
    target.ToLineEnd();
  }
  if (!target.GetItem()) return;
  ItemHit hit;
  LineEdgeHit(target, false, &hit);
  goalX = -1;
  MotionStep step(view, *this, HomeEndOpcode(key == kKeyHome, shift, wholeDocument), count, true);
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
