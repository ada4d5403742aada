/*
 * Keeps the shapes of one image map, the view states that show it, and the mouse and key work on
 * its areas. BeginDrag picks a mode from the current tool, Drag follows the pointer, and EndDrag
 * settles the result and returns true when the document has something to store. For moves and
 * resizes edit_ then describes the change, and CollectAreaEdits supplies the new attributes of the
 * areas. The selection lives in the active state, by area run, and not in the shapes. Each step
 * gathers the region to repaint in invalid_.
 */
#include "images/maps/image_map_display.h"

#include <algorithm>

#include "engine/layout/items/view_item_interaction.h"
#include "engine/layout/objects/view_item_graphic_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/view/services/view_services.h"
#include "images/maps/image_map_poly.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"

namespace {

// The tool numbers are compared with ViewTrackingMode(); BeginDrag turns down a press under any
// other tool.
constexpr int kMapToolPointer = 0;
constexpr int kMapToolRect = 5;
constexpr int kMapToolCircle = 6;
constexpr int kMapToolPoly = 7;
constexpr int kMapMoveOpcode = 55;
constexpr int kMapResizeOpcode = 56;
constexpr uint32_t kMapKeepsSelectionFlag = 4;

// A rectangle with swapped sides counts as empty too.
bool IsEmptyMapRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

EditDescriptor MoveDescriptor(int dx, int dy) {
  EditDescriptor edit(kMapMoveOpcode);
  edit.FormatScript(2, {dx, dy});
  return edit;
}

// The four numbers are how far each side moves, in the order ResizeBy takes them.
EditDescriptor ResizeDescriptor(int dl, int dt, int dr, int db) {
  EditDescriptor edit(kMapResizeOpcode);
  edit.FormatScript(4, {dl, dt, dr, db});
  return edit;
}

}  // namespace

// One shape for the whole program, shared by every display, so only one drag can be under way at a
// time.
std::unique_ptr<CImageMapShape>& CImageMapDisplay::DraggedShape() {
  static std::unique_ptr<CImageMapShape> shape;
  return shape;
}

CImageMapDisplay::CImageMapDisplay(Run* mapRun, const CString& name, int codePage)
    : ViewImageMap(mapRun, name, codePage) {
  if (!mapRun) return;
  // Children other than AREA tags get no shape; the shapes keep the order in which the children
  // are walked, and hit tests depend on that order.
  for (Run* child : UnlockedMapChildren(mapRun))
    if (child->IsTagged() && child->tag == TAG_AREA) shapes_.push_back(CreateImageMapShapeFromRun(child));
}

CImageMapDisplay::~CImageMapDisplay() { Empty(); }

void CImageMapDisplay::Empty() {
  // The dragged shape is shared, so it is dropped only if this display has a drag running;
  // otherwise another display would lose its own.
  if (mode_ != 0) DraggedShape().reset();
  mode_ = 0;
  DetachAllStates();
  // current_ points into shapes_ without owning, so it must go before the shapes do.
  current_ = nullptr;
  shapes_.clear();
}

// Ties a state to this display. A state belongs to one display at a time, so a former one has to
// forget it first. Attaching it again adds no second entry but refreshes its map run and may make
// it active.
void CImageMapDisplay::AttachState(ViewItemGraphicState* state, bool makeActive) {
  if (!state) return;
  if (std::find(states_.begin(), states_.end(), state) == states_.end()) {
    if (state->display && state->display != this) state->display->ForgetState(state);
    states_.push_back(state);
  }
  state->display = this;
  state->mapRun = MapRun();
  if (makeActive) active_ = state;
}

void CImageMapDisplay::ForgetState(ViewItemGraphicState* state) {
  states_.erase(std::remove(states_.begin(), states_.end(), state), states_.end());
  if (active_ == state) active_ = nullptr;
  // The back pointer is cleared only while it still names this display, since the state may have
  // moved on to another.
  if (state && state->display == this) state->display = nullptr;
}

void CImageMapDisplay::DetachAllStates() {
  for (ViewItemGraphicState* state : states_)
    if (state->display == this) state->display = nullptr;
  states_.clear();
  active_ = nullptr;
}

// Without a selection, or for a shape that has no area run yet, the answer is false.
bool CImageMapDisplay::IsSelectedIn(const ImageMapSelection* selection, const CImageMapShape& shape) const {
  return selection && shape.areaRun && selection->IsSelected(shape.areaRun);
}

bool CImageMapDisplay::IsSelected(const CImageMapShape& shape) const { return IsSelectedIn(active_, shape); }

void CImageMapDisplay::SetSelected(const CImageMapShape& shape, bool on) {
  if (!active_ || !shape.areaRun) return;
  active_->SetSelected(shape.areaRun, on ? 1 : 0);
  // The repaint covers more than the bounds, by the invalid margin, whether the shape was switched
  // on or off.
  AddInvalid(CImageMapShape::Grown(shape.GetBounds(), kImageMapInvalidMargin));
}

// The result follows the order of shapes_, not the order in which the areas were selected.
std::vector<CImageMapShape*> CImageMapDisplay::SelectedIn(const ImageMapSelection* selection) const {
  std::vector<CImageMapShape*> selected;
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_)
    if (IsSelectedIn(selection, *shape)) selected.push_back(shape.get());
  return selected;
}

// UnionRect ignores an empty rectangle, so an invalid_ reset to zeros doesn't stretch the region
// to the origin.
void CImageMapDisplay::AddInvalid(const RECT& r) { ::UnionRect(&invalid_, &invalid_, &r); }

void CImageMapDisplay::SelectAll(bool on) {
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_) SetSelected(*shape, on);
}

void CImageMapDisplay::DeselectAll() { SelectAll(false); }

// True for a map without shapes; false without an active state as soon as there is one shape.
bool CImageMapDisplay::AreAllSelected() const {
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_)
    if (!IsSelected(*shape)) return false;
  return true;
}

bool CImageMapDisplay::BeginDrag(POINT p, bool shift) {
  const int tool = ViewTrackingMode();
  if (tool != kMapToolPointer && tool != kMapToolRect && tool != kMapToolCircle && tool != kMapToolPoly) return false;
  start_ = last_ = p;
  moved_ = false;
  invalid_ = RECT{0, 0, 0, 0};
  if (tool == kMapToolPointer) return BeginPointerPress(p, shift);
  if (tool == kMapToolPoly) {
    // With a polygon selected, the polygon tool adds a corner at the press and drags it, instead
    // of starting a new shape. The first selected polygon in list order is taken.
    for (CImageMapShape* source : SelectedIn(active_)) {
      if (!source->IsPoly()) continue;
      // The change is made on a copy, so the real shape stays intact until EndDrag accepts it. The
      // cast below relies on the copy of a polygon's area being a polygon too.
      std::unique_ptr<CImageMapShape> copy = CreateImageMapShapeFromRun(source->areaRun);
      auto* poly = static_cast<CImageMapPoly*>(copy.get());
      poly->BeginChange();
      poly->StartVertexDrag(poly->AddPoint(p), p);
      poly->EndChange();
      AddInvalid(poly->invalid);
      DraggedShape() = std::move(copy);
      current_ = source;
      mode_ = kHotspotDragReshape;
      return true;
    }
  }
  const int kind = tool == kMapToolCircle ? 0 : tool == kMapToolRect ? 1 : 2;
  std::unique_ptr<CImageMapShape> shape = CreateImageMapShapeAtPoint(kind, p);
  // A new shape has no source to compare with; EndDrag points current_ at the finished shape.
  current_ = nullptr;
  shape->BeginDrag(p);
  DraggedShape() = std::move(shape);
  mode_ = kHotspotDragNew;
  return true;
}

bool CImageMapDisplay::BeginPointerPress(POINT p, bool shift) {
  current_ = nullptr;
  // Handles come before the shapes' areas, so a selected shape can still be resized where another
  // one lies under its handle.
  for (CImageMapShape* shape : SelectedIn(active_)) {
    if (shape->HitTestHandle(p) < 0) continue;
    std::unique_ptr<CImageMapShape> copy = CreateImageMapShapeFromRun(shape->areaRun);
    copy->BeginDrag(p);
    DraggedShape() = std::move(copy);
    current_ = shape;
    mode_ = kHotspotDragReshape;
    return true;
  }
  CImageMapShape* hit = nullptr;
  // Where shapes overlap, the first in the list takes the press.
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_) {
    if (shape->HitTest(p)) {
      hit = shape.get();
      break;
    }
  }
  const bool wasSelected = hit && IsSelected(*hit);
  // A plain press on an unselected shape selects it alone. If it was selected already, the others
  // stay selected, so that the whole group can be dragged.
  if (hit && !wasSelected && !shift) DeselectAll();
  if (!hit) return false;
  // Shift toggles: a selected shape is switched off, and then no move begins. Without shift the
  // result is always selected.
  SetSelected(*hit, !wasSelected || !shift);
  if (IsSelected(*hit)) mode_ = kHotspotDragMove;
  return true;
}

bool CImageMapDisplay::Drag(POINT p, bool shift, bool control) {
  // A repeated mouse message at the same place is not a move.
  if (p.x == last_.x && p.y == last_.y) return false;
  moved_ = true;
  invalid_ = RECT{0, 0, 0, 0};
  if (mode_ == kHotspotDragMove) {
    const std::vector<CImageMapShape*> selected = SelectedIn(active_);
    // The real shapes move at once, by the step since the last point; the steps add up to the
    // distance from start_ that EndDrag reports.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) MoveShape(**it, p.x - last_.x, p.y - last_.y);
  } else if ((mode_ == kHotspotDragReshape || mode_ == kHotspotDragNew) && DraggedShape()) {
    CImageMapShape& dragged = *DraggedShape();
    dragged.BeginChange();
    dragged.DragTo(p, shift, control);
    dragged.EndChange();
    AddInvalid(dragged.invalid);
  }
  last_ = p;
  return true;
}

bool CImageMapDisplay::EndDrag(POINT p) {
  moved_ = false;
  const int mode = mode_;
  // The mode is cleared and the shared shape taken over before anything else, so that each early
  // return below leaves no drag behind.
  mode_ = 0;
  lastDragKind_ = mode;
  std::unique_ptr<CImageMapShape> dragged = std::move(DraggedShape());
  if (dragged) {
    dragged->BeginChange();
    dragged->EndDrag(p);
    dragged->EndChange();
    AddInvalid(dragged->invalid);
    // A rectangle or circle without area is dropped, and a reshape down to nothing leaves the
    // source as it was. A polygon is exempt, because its first corners enclose nothing yet.
    if (!dragged->IsPoly() && IsEmptyMapRect(dragged->GetBounds())) return false;
  }
  if (mode == kHotspotDragReshape && dragged && current_) {
    if (!dragged->DiffersFrom(current_)) return false;
    const RECT before = current_->GetBounds();
    const RECT after = dragged->GetBounds();
    // The differences of the bounds, side by side: from {10, 10, 30, 30} to {10, 10, 40, 30} gives
    // 0, 0, 10, 0. They must be taken before CopyFrom overwrites the old shape.
    edit_ = ResizeDescriptor(after.left - before.left, after.top - before.top, after.right - before.right,
                             after.bottom - before.bottom);
    current_->BeginChange();
    current_->CopyFrom(*dragged);
    current_->EndChange();
    AddInvalid(current_->invalid);
    return true;
  }
  if (mode == kHotspotDragMove) {
    // A click, or a drag that ends where it began, has moved the shapes by nothing in total and
    // needs no edit.
    if (p.x == start_.x && p.y == start_.y) return false;
    edit_ = MoveDescriptor(p.x - start_.x, p.y - start_.y);
    return true;
  }
  if (mode == kHotspotDragNew && dragged) {
    // The pointer is taken before ownership passes to the list; the shape itself stays at the same
    // address.
    current_ = dragged.get();
    shapes_.push_back(std::move(dragged));
    return true;
  }
  return false;
}

// The change is bracketed so that shape.invalid can be read after EndChange; it joins the repaint
// only if the shape did move.
bool CImageMapDisplay::MoveShape(CImageMapShape& shape, int dx, int dy) {
  shape.BeginChange();
  const bool moved = shape.MoveBy(dx, dy);
  shape.EndChange();
  if (moved) AddInvalid(shape.invalid);
  return moved;
}

bool CImageMapDisplay::ResizeShape(CImageMapShape& shape, int dl, int dt, int dr, int db) {
  shape.BeginChange();
  const bool resized = shape.ResizeBy(dl, dt, dr, db);
  shape.EndChange();
  if (resized) AddInvalid(shape.invalid);
  return resized;
}

// Moves or resizes every selected shape by one key press, 1 becoming 10 with large. Resizing
// shifts only the right or bottom side, so the top left corner given to ResizeShape stays put.
bool CImageMapDisplay::OnArrowKey(int key, int step, bool resize, bool large) {
  if (large) step *= 10;
  int dx = 0;
  int dy = 0;
  switch (key) {
    case VK_LEFT: dx = -step; break;
    case VK_UP: dy = -step; break;
    case VK_RIGHT: dx = step; break;
    case VK_DOWN: dy = step; break;
    default: return false;
  }
  invalid_ = RECT{0, 0, 0, 0};
  // Without a current shape CollectAreaEdits takes the whole selection, not the shape of an
  // earlier drag.
  current_ = nullptr;
  bool changed = false;
  const std::vector<CImageMapShape*> selected = SelectedIn(active_);
  // The call stands before "|| changed", so that a shape that has changed doesn't keep the next
  // ones from their turn.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    changed = (resize ? ResizeShape(**it, 0, 0, dx, dy) : MoveShape(**it, dx, dy)) || changed;
  if (!changed) return false;
  edit_ = resize ? ResizeDescriptor(0, 0, dx, dy) : MoveDescriptor(dx, dy);
  return true;
}

int CImageMapDisplay::GetCursor(POINT p) {
  for (CImageMapShape* shape : SelectedIn(active_))
    if (shape->HitTestHandle(p) >= 0) return kImageMapHandleCursor;
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_)
    if (shape->HitTest(p)) return kCursorArrow;
  return 0;
}

// Appends one entry for the shape just drawn or reshaped, or, without one, an entry for each
// selected shape from the last to the first. False means there was nothing to write.
bool CImageMapDisplay::CollectAreaEdits(std::vector<ImageMapAreaEdit>* edits, int attrId) {
  std::vector<CImageMapShape*> sources;
  if (current_) {
    sources.push_back(current_);
  } else {
    const std::vector<CImageMapShape*> selected = SelectedIn(active_);
    sources.assign(selected.rbegin(), selected.rend());
  }
  for (CImageMapShape* shape : sources) {
    ImageMapAreaEdit edit;
    edit.area = shape->areaRun;
    edit.attributes.Init();
    shape->WriteAttributes(edit.attributes, attrId);
    edits->push_back(edit);
  }
  return !sources.empty();
}

bool CImageMapDisplay::GetInsertRange(RunRange* out) {
  Run* map = MapRun();
  if (!map) return false;
  Run* lastSelected = nullptr;
  // The last entry of the selection list, which need not be the last area in the document.
  if (active_ && !active_->selectedAreas.empty()) lastSelected = active_->selectedAreas.back();
  if (lastSelected)
    out->Set(lastSelected, kOffsetAfter, lastSelected, kOffsetAfter, 2);
  else
    out->Set(map, kOffsetInsideEnd, map, kOffsetInsideEnd, 2);
  return true;
}

// Gives one span when the selected areas follow each other. Otherwise, or with none selected, it
// returns false with the whole inside of the map in out; without a map run out is left alone.
bool CImageMapDisplay::GetSelectedRange(RunRange* out) const {
  Run* map = MapRun();
  if (!map) return false;
  Run* first = nullptr;
  Run* last = nullptr;
  bool broken = false;
  bool gap = false;
  for (Run* child = map->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (!child->IsTagged() || child->tag != TAG_AREA) continue;
    if (active_ && active_->IsSelected(child)) {
      // With areas A, B and C and only A and C selected, B sets the gap and C then breaks the
      // span. Unselected areas after the last selected one do no harm.
      if (first && gap) broken = true;
      if (!first) first = child;
      last = child;
    } else if (first) {
      gap = true;
    }
  }
  if (first && !broken) {
    out->SetRunSpan(first, last);
    return true;
  }
  out->Set(map, kOffsetInsideStart, map, kOffsetInsideEnd, 2);
  return false;
}

bool CImageMapDisplay::OnDocumentEdit(const RunRange& range, int opcode) {
  Run* map = MapRun();
  // Without a map run there is nothing to compare with, so the edit counts as touching the map.
  bool touched = !map;
  if (map) {
    RunRange mapSpan;
    mapSpan.SetRunSpan(map, map);
    ScopedRunCursor cursor;
    const int order = cursor->CompareRanges(range, mapSpan, false);
    // Each relation in which the ranges share something counts; an edit wholly before or after the
    // map does not.
    touched = order == kRangeContains || order == kRangeInside || order == kRangeEqual ||
              order == kRangeOverlapsStart || order == kRangeOverlapsEnd;
  }
  // Some opcodes carry a flag that lets the selection survive, though the edit is still reported
  // as touching the map.
  if (!touched || (GetEditOpcodeFlags(opcode) & kMapKeepsSelectionFlag)) return touched;
  // The selections hold area runs that the edit may have replaced, so they are emptied in each
  // attached state, not just the active one.
  for (ViewItemGraphicState* state : states_) state->selectedAreas.clear();
  return true;
}
