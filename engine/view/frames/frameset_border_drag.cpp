// Frame borders dragged with the mouse: a splitter resizes the lines on
// both sides, a splitter dragged onto a neighbour's far edge deletes that
// line, and with Alt (or from the outer band) the drag makes a new frame.
// The split commands run the same drag on a frame. Each change is one edit
// of the frameset document.
#include <cstdlib>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/services/view_services.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_input.h"

namespace {

// How far around the selected node an edge may be grabbed.
constexpr int kEdgeGrabReach = 5;
// A drag shorter than this along its axis is a click.
constexpr int kDragSlop = 3;

// The right and bottom edges lie outside, as in Win32 rectangles: a point at x == right is not
// inside.
bool InsideDragRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT DeflatedDragRect(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The high bit of the key state says the key is down; the low bit is only its toggle state.
bool DragKeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// A null element gives a default range with no span set.
RunRange DragElementSpan(Run* element) {
  RunRange range;
  if (element) range.SetRunSpan(element, element);
  return range;
}

}  // namespace

bool CorvelFramesetView::IsTopFramesetView() const { return !dynamic_cast<CorvelFramesetView*>(GetParent()); }

// Tries the edges of the selected node first, but only when a new frame may be dragged or the
// point is in the outer band. Otherwise, or when none of those edges is near, the borders inside
// the root decide. The result is reset first, so no flag of an earlier hit stays.
void CorvelFramesetView::HitTest(FramesetHit& out, POINT point) {
  out = FramesetHit{};
  if (!root_) return;
  POINT screen = point;
  ClientToScreen(&screen);
  int band = 0;
  if (IsTopFramesetView()) {
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    // The outer band is what the deflated rectangle leaves out, and only the outermost frameset
    // view has one.
    const RECT inner = DeflatedDragRect(client, kOuterBorderWidth);
    if (!InsideDragRect(inner, point)) band = kHitOuterBand;
  }
  const bool alt = CanDragNewFrame() && ViewTrackingMode() == 0;
  CorvelFramesetManager* selected = GetSelectedNode() ? GetSelectedNode() : root_.get();
  auto* owner = dynamic_cast<CorvelFramesetView*>(selected->GetHost());
  if ((alt || band) && owner) {
    // The node may live in another frameset view than this one, so its rectangle and the point are
    // compared in screen coordinates.
    const RECT r = selected->GetRect();
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    owner->ClientToScreen(&corners[0]);
    owner->ClientToScreen(&corners[1]);
    const RECT box{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const RECT reach{box.left - kEdgeGrabReach, box.top - kEdgeGrabReach, box.right + kEdgeGrabReach,
                     box.bottom + kEdgeGrabReach};
    if (InsideDragRect(reach, screen)) {
      int flags = 0;
      // The comparison is strict: 4 pixels from the edge is a hit, 5 is not. The left edge is
      // asked before the right one, so in a very narrow frame the left edge wins.
      if (std::abs(screen.x - box.left) < kEdgeGrabReach) {
        flags |= kHitLeftEdge | kHitColumnSplitter;
      } else if (std::abs(screen.x - box.right) < kEdgeGrabReach) {
        flags |= kHitRightEdge | kHitColumnSplitter;
      }
      if (std::abs(screen.y - box.top) < kEdgeGrabReach) {
        flags |= kHitTopEdge | kHitRowSplitter;
      } else if (std::abs(screen.y - box.bottom) < kEdgeGrabReach) {
        flags |= kHitBottomEdge | kHitRowSplitter;
      }
      // Near a corner one edge of each axis is hit, and the drag then moves in both directions.
      if ((flags & kHitColumnSplitter) && (flags & kHitRowSplitter)) flags |= kHitCrossing;
      if (flags) {
        out.flags = flags | band;
        out.node = selected;
        // A border of no width still gets 3 pixels here, or the track line would have nothing to
        // paint.
        const int width = selected->GetBorderWidth();
        out.borderWidth = width == 0 ? 3 : width;
        return;
      }
    }
  }
  root_->HitTestBorder(out, point);
  // The band flag is added even when no border was hit, so flags that are not zero do not prove
  // there is a node; OnLButtonDown checks the node as well.
  out.flags |= band;
}

void CorvelFramesetView::OnLButtonDown(UINT, CPoint point) {
  if (busy_) return;
  dragStart_ = POINT{point.x, point.y};
  dragMoved_ = false;
  HitTest(dragHit_, dragStart_);
  if (dragHit_.flags == 0 || (dragHit_.flags & kHitFixedBorder) || !dragHit_.node) return;
  auto* owner = dynamic_cast<CorvelFramesetView*>(dragHit_.node->GetHost());
  // The border belongs to another frameset view, so the press is passed on in that view's client
  // coordinates. The owner hit-tests again and fills its own drag state; this view takes no
  // capture and does not start tracking.
  if (owner && owner != this) {
    POINT there = dragStart_;
    ClientToScreen(&there);
    owner->ScreenToClient(&there);
    owner->OnLButtonDown(0, CPoint(there.x, there.y));
    return;
  }
  newFrameMode_ = (CanDragNewFrame() && ViewTrackingMode() == 0) || (dragHit_.flags & kHitOuterBand);
  // Only Ctrl held at the press of a new-frame drag clears the plain mode; it is read here once
  // and later changes of the key do not count.
  plainMode_ = !(newFrameMode_ && DragKeyHeld(VK_CONTROL));
  // A resize selects the frameset it works on. A new-frame drag leaves the selection alone.
  if (!newFrameMode_) SelectNode(dragHit_.node);
  dragHit_.node->GetDragBounds(dragHit_.row, dragHit_.column, dragHit_.flags, dragBounds_);
  SetCapture();
  tracking_ = true;
  // An x of -1 means that no track line is on the screen.
  trackShown_ = POINT{-1, -1};
}

void CorvelFramesetView::OnMouseMove(UINT flags, CPoint point) {
  if (busy_) return;
  // Once the pointer has passed the slop the press stays a drag, even if the pointer comes back to
  // its start. Only the axis the border can move along counts: sideways movement on a row splitter
  // is still a click.
  if (!dragMoved_) {
    const bool across =
        (dragHit_.flags & (kHitColumnSplitter | kHitCrossing)) && std::abs(point.x - dragStart_.x) > kDragSlop;
    const bool along =
        (dragHit_.flags & (kHitRowSplitter | kHitCrossing)) && std::abs(point.y - dragStart_.y) > kDragSlop;
    dragMoved_ = across || along;
  }
  if (dragMoved_ && (flags & MK_LBUTTON) && tracking_) TrackTo(POINT{point.x, point.y}, true);
}

void CorvelFramesetView::OnLButtonUp(UINT, CPoint point) {
  if (busy_ || !tracking_) return;
  tracking_ = false;
  ::ReleaseCapture();
  // A press that never became a drag has drawn no track line, so there is nothing to erase.
  if (!dragMoved_ || !dragHit_.node) return;
  FinishBorderDrag(TrackTo(POINT{point.x, point.y}, false));
}

POINT CorvelFramesetView::ClampToBounds(const RECT& bounds, int x, int y) {
  return POINT{x < bounds.left    ? bounds.left
               : x > bounds.right ? bounds.right
                                  : x,
               y < bounds.top      ? bounds.top
               : y > bounds.bottom ? bounds.bottom
                                   : y};
}

// Erases the line shown, draws the new one if asked and returns the clamped point. The limits lie
// half the border plus one pixel inside the bounds: a border of 6 stops 4 pixels from each side.
// GetDeleteTarget deflates by the same amount and compares for equality, so the two must change
// together.
POINT CorvelFramesetView::TrackTo(POINT point, bool draw) {
  const RECT inner = DeflatedDragRect(dragBounds_, dragHit_.borderWidth / 2 + 1);
  const POINT clamped = ClampToBounds(inner, point.x, point.y);
  if (trackShown_.x != -1) DrawTrackLine(trackShown_.x, trackShown_.y);
  trackShown_ = POINT{-1, -1};
  if (draw) {
    DrawTrackLine(clamped.x, clamped.y);
    trackShown_ = clamped;
  }
  return clamped;
}

// PATINVERT inverts the pixels under the brush, so a second call with the same point, node
// rectangle and border width restores them. That is how TrackTo erases a line.
void CorvelFramesetView::DrawTrackLine(int x, int y) {
  if (!dragHit_.node || !m_hWnd) return;
  const RECT r = dragHit_.node->GetRect();
  const int width = dragHit_.borderWidth;
  CBrush halftone;
  if (!halftone.Attach(CreateHalftoneBrush())) return;
  CClientDC dc(this);
  CBrush* old = dc.SelectObject(&halftone);
  if (dragHit_.flags & (kHitColumnSplitter | kHitCrossing)) {
    dc.PatBlt(x - width / 2, r.top, width, r.bottom - r.top, PATINVERT);
  }
  if (dragHit_.flags & (kHitRowSplitter | kHitCrossing)) {
    dc.PatBlt(r.left, y - width / 2, r.right - r.left, width, PATINVERT);
  }
  // The halftone brush must be out of the device context before its destructor deletes it.
  dc.SelectObject(old);
  // Counts calls that painted, erasures included; a crossing paints two bars but counts once.
  ++trackLinesDrawn_;
}

// The point must be one TrackTo has clamped: lying exactly on a limit means the pointer reached it
// or went past. For the splitter below row 0, the upper limit deletes row 0 and the lower limit
// deletes row 1 with the towards-previous flag set. Both indexes stay -1 when no limit was
// reached, and the drag is then a resize.
bool CorvelFramesetView::GetDeleteTarget(const FramesetHit& hit, const RECT& bounds, POINT point, int& row, int& column,
                                         bool& rowTowardsPrevious, bool& columnTowardsPrevious) const {
  row = column = -1;
  rowTowardsPrevious = columnTowardsPrevious = false;
  const RECT inner = DeflatedDragRect(bounds, hit.borderWidth / 2 + 1);
  if ((hit.flags & (kHitRowSplitter | kHitCrossing)) && hit.row >= 0) {
    if (point.y == inner.top) {
      row = hit.row;
    } else if (point.y == inner.bottom) {
      row = hit.row + 1;
      rowTowardsPrevious = true;
    }
  }
  if ((hit.flags & (kHitColumnSplitter | kHitCrossing)) && hit.column >= 0) {
    if (point.x == inner.left) {
      column = hit.column;
    } else if (point.x == inner.right) {
      column = hit.column + 1;
      columnTowardsPrevious = true;
    }
  }
  return row >= 0 || column >= 0;
}

// Relies only on the drag state and the point, not on the mouse, which lets SplitFrame use it for
// a drag that never happened.
void CorvelFramesetView::FinishBorderDrag(POINT point) {
  CorvelFramesetManager* node = dragHit_.node;
  CorvelDoc* doc = node ? node->GetHost()->FramesetDocument() : nullptr;
  if (!doc || !node->GetElement()) return;
  if (newFrameMode_) {
    MakeFrameByDrag(*node, *doc, point);
  } else {
    ResizeOrDeleteByDrag(*node, *doc, point);
  }
}

void CorvelFramesetView::MakeFrameByDrag(CorvelFramesetManager& node, CorvelDoc& doc, POINT point) {
  const FramesetHit& hit = dragHit_;
  const int dx = point.x - dragStart_.x;
  const int dy = point.y - dragStart_.y;
  // From a splitter the pointer must go more than half the border plus one pixel: with a border of
  // 6, 4 pixels make nothing and 5 make a new line. A drag from an outer edge has no such minimum.
  const int h = hit.borderWidth / 2;
  const bool fromRowEdge = hit.row == -1 && (hit.flags & (kHitTopEdge | kHitBottomEdge));
  const bool fromColumnEdge = hit.column == -1 && (hit.flags & (kHitLeftEdge | kHitRightEdge));
  const bool rows = fromRowEdge || (hit.row >= 0 && std::abs(dy) > h + 1);
  const bool columns = fromColumnEdge || (hit.column >= 0 && std::abs(dx) > h + 1);
  if (!rows && !columns) return;
  RunRange range = DragElementSpan(node.GetElement());
  // One edit encloses both splits and the doctype change, so a single undo takes back a new row, a
  // new column and the doctype together. When BeginEdit fails nothing has been touched and EndEdit
  // must not be called.
  if (FAILED(doc.BeginEdit(range, EditDescriptor(kOpcodeNewFrames)))) return;
  doc.BeginRangeEdit(range);
  RunRange changed = range;
  if (rows) {
    const bool before = (hit.flags & kHitTopEdge) || (!fromRowEdge && dy > h + 1);
    // Dragging down from the splitter below row 0 splits row 1 and puts the new row before it;
    // dragging up splits row 0 and puts the new row after it. The top edge stands for row 0, the
    // bottom edge for -1.
    const int row = (hit.flags & kHitTopEdge) ? 0 : fromRowEdge ? -1 : dy > h + 1 ? hit.row + 1 : hit.row;
    node.SplitRows(hit.flags, dragBounds_, point.y, row, before, changed, plainMode_);
  }
  if (columns) {
    const bool before = (hit.flags & kHitLeftEdge) || (!fromColumnEdge && dx > h + 1);
    const int column = (hit.flags & kHitLeftEdge) ? 0 : fromColumnEdge ? -1 : dx > h + 1 ? hit.column + 1 : hit.column;
    node.SplitColumns(hit.flags, dragBounds_, point.x, column, before, changed, plainMode_);
  }
  doc.MarkRangeChanged(changed);
  if (doc.IsXHTML()) {
    // The conversion takes the frameset form once the page has a FRAMESET.
    doc.ConvertToXHTML(true, false, nullptr, nullptr, nullptr, nullptr, nullptr);
  } else {
    doc.SetFramesetDoctype(true);
  }
  doc.EndEdit();
  doc.SetModifiedFlag(TRUE);
}

void CorvelFramesetView::ResizeOrDeleteByDrag(CorvelFramesetManager& node, CorvelDoc& doc, POINT point) {
  int row = -1;
  int column = -1;
  bool rowTowardsPrevious = false;
  bool columnTowardsPrevious = false;
  GetDeleteTarget(dragHit_, dragBounds_, point, row, column, rowTowardsPrevious, columnTowardsPrevious);
  // Asked before the edit begins, while the frames that would go still have their views. For a
  // resize both indexes are -1 and the answer is yes without any page being checked.
  if (!PrepareToCloseFrames(&node, row, column)) return;
  if (row < 0 && column < 0) {
    node.ApplyBorderDrag(dragHit_, dragBounds_, point.x, point.y, 0);
    return;
  }
  RunRange range = DragElementSpan(node.GetElement());
  if (FAILED(doc.BeginEdit(range, EditDescriptor(kOpcodeDeleteFrames)))) return;
  doc.BeginRangeEdit(range);
  RunRange changed = range;
  if (row >= 0) node.DeleteRow(row, rowTowardsPrevious, changed);
  // Deleting one of two rows can dissolve the frameset into the frame that is left, and then there
  // is no column to delete.
  if (column >= 0 && node.IsFrameset()) node.DeleteColumn(column, columnTowardsPrevious, changed);
  doc.MarkRangeChanged(changed);
  doc.EndEdit();
  doc.SetModifiedFlag(TRUE);
}

void CorvelFramesetView::SplitFrame(int direction) {
  SetFrameBordersMode(true);
  CFrameWnd* frame = GetParentFrame();
  CView* active = frame ? frame->GetActiveView() : nullptr;
  CorvelFramesetManager* node = nullptr;
  CWnd* editing = nullptr;
  // With a frameset view active its selected frame is split. Otherwise the frame showing the
  // active view is split, and that view is activated again at the end.
  if (auto* framesetView = dynamic_cast<CorvelFramesetView*>(active)) {
    node = framesetView->GetSelectedNode();
    if (!node || node->IsFrameset()) return;
  } else if (root_ && active) {
    node = root_->FindNodeForView(active, true);
    editing = active;
  }
  auto* owner = node ? dynamic_cast<CorvelFramesetView*>(node->GetHost()) : nullptr;
  if (!owner) return;
  // Indexed by direction: 0 bottom, 1 top, 2 right, 3 left. The start offsets below keep the same
  // order.
  static constexpr int kEdgeOfDirection[4] = {kHitBottomEdge | kHitRowSplitter, kHitTopEdge | kHitRowSplitter,
                                              kHitRightEdge | kHitColumnSplitter, kHitLeftEdge | kHitColumnSplitter};
  if (direction < 0 || direction > 3) return;
  const RECT r = node->GetRect();
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The drag starts one pixel from the centre, away from the new frame.
  static constexpr POINT kStartOffset[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  // A made-up hit on an outer edge, with row and column -1: MakeFrameByDrag then takes the edge
  // path, where the one pixel between start and centre is enough.
  owner->dragHit_ = FramesetHit{kEdgeOfDirection[direction], node, -1, -1, 0};
  owner->dragBounds_ = r;
  owner->dragStart_ = POINT{centre.x + kStartOffset[direction].x, centre.y + kStartOffset[direction].y};
  owner->dragMoved_ = true;
  owner->newFrameMode_ = true;
  owner->plainMode_ = true;
  // The frame's centre is passed as the release point, so the split falls in the middle.
  owner->FinishBorderDrag(centre);
  if (editing && ::IsWindow(editing->m_hWnd)) ActivateView(editing);
}
