// The left button in the design view: presses, double and triple clicks,
// drags and releases become gestures of the selection; the view holds the
// mouse capture for the length of a gesture and, while a plain selection
// gesture is held at the window's edge, scrolls from a timer.
#include <cstdlib>

#include "engine/document/commands/doc_commands.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/pointer_shapes.h"
#include "engine/view/selection/selection_gestures.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/mouse_leave.h"
#include "platform/win/messages/commands.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_state.h"

namespace {

// The text that asks whether to stop recording commands.
constexpr UINT kStopRecordingQuestion = 2108;
// A click this close to the last double click, in each direction, makes a
// triple click.
constexpr int kTripleClickReach = 10;
// The band along the client edges where a held selection gesture scrolls.
constexpr int kAutoScrollBand = 10;

// Moves and releases in these modes go to the selection's gestures; in the remaining modes they go
// to TrackDrawing and EndDrawing.
bool IsSelectionMode(int mode) { return mode == 0 || mode == 5 || mode == 6 || mode == 7; }

// The application's modes above this one are no drawing tools of the view.
constexpr int kLastDrawingMode = 8;

// A layer shown from a nested run tree moves through the layer manager,
// never by tracking its item.
bool IsTranslatedLayer(ViewItem* item) { return item->type == kItemLayer && item->IsTranslated(); }

}  // namespace

bool CorvelView::IsAltUp() { return !IsKeyHeld(VK_MENU); }

// Offers one candidate line to a coordinate and returns the flag to pass in with the next
// candidate, so that several can be tried in turn and the nearest wins. With unsnapped 100,
// tolerance 8 and 103 already in place, candidate 107 is within reach (7) but farther than 3, so
// 103 stays; with 106 in place, candidate 104 replaces it.
int CorvelView::SnapIfCloser(int* value, int candidate, int unsnapped, int tolerance, int alreadySnapped) {
  // The tolerance is inclusive: 112 still snaps to 100 when the tolerance is 12.
  if (std::abs(candidate - unsnapped) > tolerance) return alreadySnapped;
  // The distance of *value counts only once something has snapped. Before that *value may equal
  // unsnapped, and its distance of 0 would beat any candidate. On a tie the earlier snap stays.
  if (alreadySnapped && std::abs(*value - unsnapped) <= std::abs(candidate - unsnapped)) return alreadySnapped;
  *value = candidate;
  return 1;
}

void CorvelView::SnapPointToGrid(POINT* point) {
  if (SnapsToGrid()) *point = SnapToGrid(*point);
}

POINT CorvelView::ClientToPagePoint(POINT client) const {
  const POINT scroll = GetScrollPosition();
  return POINT{client.x + scroll.x, client.y + scroll.y};
}

// The capture is the record of a gesture in progress: moves, cursor requests, releases and timer
// ticks all ask here before they act.
bool CorvelView::HoldsMouseCapture() const { return ::GetCapture() == m_hWnd; }

// The tests run in a fixed order: triple click, stale press, recording, frame pick. Each of them
// can use up the press before the capture is taken; after that, the mode decides which gesture
// begins.
void CorvelView::OnLButtonDown(UINT, CPoint point) {
  if (!ready_) return;
  // The reach is exclusive: 9 away from the double click still counts, 10 does not.
  if (GetTickCount() - lastDoubleClickTime_ < ::GetDoubleClickTime() &&
      std::abs(point.x - lastDoubleClickPoint_.x) < kTripleClickReach &&
      std::abs(point.y - lastDoubleClickPoint_.y) < kTripleClickReach) {
    if (gestures_) gestures_->TripleClick(this, ClientToPagePoint(point));
    // Forgets the double click, so that a fourth quick press is not taken for another triple
    // click. No capture was taken, so the release that follows ends no gesture.
    lastDoubleClickTime_ = 0;
    return;
  }
  MSG queued;
  // A press whose button is already up counts only if its release still waits in the queue.
  // Otherwise the view would take the capture and wait for a release that does not come.
  // PM_NOREMOVE leaves the release queued for its own handler.
  if (!IsKeyHeld(VK_LBUTTON) && !::PeekMessage(&queued, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) return;
  if (document_ && document_->IsRecording()) {
    ::MessageBeep(0);
    if (AfxMessageBox(kStopRecordingQuestion, MB_YESNO) == IDYES) SendMessage(WM_COMMAND, kCommandStopRecording, 0);
    // The press is used up whichever answer was given, so it does not reach the selection.
    return;
  }
  // With Alt held in mode 0 the press picks the frame instead of starting a gesture. It ends here
  // even when the parent is no frameset, so no capture is taken.
  if (ViewTrackingMode() == 0 && !IsAltUp()) {
    if (auto* frameset = dynamic_cast<CorvelFramesetView*>(GetParent())) {
      if (CFrameWnd* frame = frameset->GetParentFrame()) frame->SetActiveView(frameset);
      frameset->SetFocus();
      frameset->OnClickInFrameView(this);
    }
    return;
  }
  const POINT page = ClientToPagePoint(point);
  SetCapture();
  // The mode is copied for the length of the gesture; moves, the release and the timer read the
  // copy, so a tool chosen midway does not change how this gesture ends.
  trackingMode_ = ViewTrackingMode();
  if (trackingMode_ > kLastDrawingMode) return;
  if (trackingMode_ == 2 || trackingMode_ == 8) return BeginTableDrawing(page);
  // Mode 3 sets code 0 and mode 4 sets code 3 before the rectangle begins; mode 1 draws as well
  // but leaves the code as it was.
  if (trackingMode_ == 3 || trackingMode_ == 4)
    if (gestures_) gestures_->SetGestureCode(trackingMode_ == 3 ? 0 : 3);
  if (trackingMode_ == 1 || trackingMode_ == 3 || trackingMode_ == 4) return BeginLayerDrawing(page);
  // A timer left from the previous gesture is reused, since it stops itself only at a tick that
  // finds no capture. Modes 5, 6 and 7 reach the press below without starting one.
  if (trackingMode_ == 0 && !autoScrollTimer_)
    autoScrollTimer_ = ::SetTimer(m_hWnd, kAutoScrollTimerId, kAutoScrollPeriod, nullptr);
  if (IsKeyHeld(VK_SHIFT) && !IsKeyHeld(VK_CONTROL) && !rolloverTarget_) {
    ExtendSelectionByClick(page);
    return;
  }
  if (gestures_) gestures_->ButtonDown(this, page, false);
  // The anchor is copied after ButtonDown so that it holds the selection as the press left it. The
  // Shift branch returns earlier and does not reach this copy.
  dropSelection_->anchorState.range.start = selection_->range.start;
  dropSelection_->anchorState.startCursor = selection_->start;
  dropSelection_->anchorState.startRect = selection_->startCaret;
}

// Tries the meanings of a Shift click in order: an extended press on a layer, tracking of the
// selected object, adding to a selection of several layers, and last a stretch of the selection to
// the point.
void CorvelView::ExtendSelectionByClick(POINT page) {
  if (layers_->IsOverLayerOrBorder(page.x, page.y) && !IsInsideOnlySelectedLayer(page)) {
    if (gestures_) gestures_->ButtonDown(this, page, true);
    return;
  }
  ViewItem* object = SelectedObjectItem(*selection_);
  if (object && !IsTranslatedLayer(object)) {
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    // When tracking does not start, the click goes on to the tests below.
    if (BeginItemTracking(&dc, page)) return;
  }
  if (layers_->HasMultipleSelection()) {
    if (gestures_) gestures_->ButtonDown(this, page, true);
    // Read again because the press above may have changed the selection. SelectLayer gets the run
    // only if the layer manager has a node for it, and null otherwise.
    ViewItem* object = selection_->GetSelectedObjectItem();
    Run* layerRun = object && layers_->FindNode(object->run) ? object->run : nullptr;
    layers_->SelectLayer(layerRun, 0, true);
    return;
  }
  if (!gestures_) return;
  // A drag and a release at the same point make a whole gesture within the press. The capture
  // stays until the button really goes up.
  gestures_->DragTo(this, page);
  gestures_->ButtonUp(this, page, true);
}

// False for no selected layer or for several. The outline's right and bottom edges are outside:
// with left 10 and right 50, x 49 is in and 50 is not.
bool CorvelView::IsInsideOnlySelectedLayer(POINT page) const {
  if (layers_->SelectionCount() != 1) return false;
  const CVLMLayerNode* node = layers_->FindPrimaryNode();
  if (!node) return false;
  const RECT r = layers_->GetOutlineRect(node);
  return page.x >= r.left && page.x < r.right && page.y >= r.top && page.y < r.bottom;
}

void CorvelView::OnLButtonDblClk(UINT, CPoint point) {
  if (!ready_ || IsKeyHeld(VK_SHIFT)) return;
  // Place and time are kept for OnLButtonDown, which compares the next press with them. The
  // capture taken below makes the coming release end this gesture through ButtonUp.
  lastDoubleClickPoint_ = point;
  lastDoubleClickTime_ = GetTickCount();
  SetCapture();
  if (gestures_) gestures_->DoubleClick(this, ClientToPagePoint(point));
}

// Also called by OnTimer with a point it has moved, so nothing here may assume that the pointer is
// really there.
void CorvelView::OnMouseMove(UINT, CPoint point) {
  if (!ready_) return;
  if (auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame()))
    if (FrameRuler* ruler = frame->GetRuler()) ruler->TrackCursor();
  if (HoldsMouseCapture()) {
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    const POINT page = ClientToPagePoint(point);
    if (trackedItem_) EndFinishedTableGesture(&dc, page);
    // Tested again because the call above may end the tracking; the same move then continues as a
    // selection drag or a drawing.
    if (trackedItem_)
      TrackItemTo(&dc, page);
    else if (IsSelectionMode(trackingMode_) && gestures_)
      gestures_->DragTo(this, page);
    else if (!IsSelectionMode(trackingMode_))
      TrackDrawing(&dc, page);
  } else if (!NeedsLayoutForVisibleArea() && !::GetUpdateRect(m_hWnd, nullptr, FALSE)) {
    // The shape is looked up only when the visible area is laid out and no paint is pending, so
    // the lookup does not meet an unfinished page.
    SetCursorForPoint(this, ClientToPagePoint(point));
  }
  // One request yields one leave message, so it is renewed with each move.
  TRACKMOUSEEVENT leave{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&leave);
}

BOOL CorvelView::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (window != this || hitTest != HTCLIENT || !ready_ || HoldsMouseCapture())
    return CScrollView32::OnSetCursor(window, hitTest, message);
  // WM_SETCURSOR carries no position, so the pointer is read from the screen.
  POINT at{0, 0};
  ::GetCursorPos(&at);
  ::ScreenToClient(m_hWnd, &at);
  SetCursorForPoint(this, ClientToPagePoint(at));
  return TRUE;
}

void CorvelView::OnLButtonUp(UINT, CPoint point) {
  if (!ready_) return;
  overtype_ = 0;
  // After a triple click or a cancelled gesture there is nothing to finish; only a leftover rubber
  // band is put away.
  if (!HoldsMouseCapture()) {
    trackedTableGeometry_ = nullptr;
    if (rubberBand_.active) {
      rubberBand_.active = 0;
      ThawSelectionDisplay();
    }
    return;
  }
  ::ReleaseCapture();
  CClientDC32 dc(this);
  PrepareDC32(&dc, nullptr);
  const POINT page = ClientToPagePoint(point);
  if (trackedItem_) {
    EndItemTracking(&dc, page);
  } else {
    // Stays empty in the selection modes, and ViewFinishTracking is called with it all the same.
    RECT drawn{0, 0, 0, 0};
    bool done = false;
    if (IsSelectionMode(trackingMode_)) {
      if (gestures_) gestures_->ButtonUp(this, page, false);
    } else {
      done = EndDrawing(&dc, page, &drawn);
    }
    // With Ctrl held the tool stays for another rectangle.
    const bool ctrlUp = !IsKeyHeld(VK_CONTROL);
    if (done && ctrlUp) ShowPointerShape(kCursorArrow);
    ViewFinishTracking(drawn, ctrlUp);
  }
  if (rubberBand_.active) {
    // An active band goes with a frozen selection display, so each place that clears the flag also
    // thaws.
    rubberBand_.active = 0;
    trackedTableGeometry_ = nullptr;
    ThawSelectionDisplay();
  }
}

// Ends a gesture without completing it. The band is erased while its rectangle and the mode are
// still known, and both are cleared after that. The auto-scroll timer is left to find the capture
// gone at its next tick.
LRESULT CorvelView::OnCancelMode(WPARAM, LPARAM) {
  if (!ready_) return 0;
  if (trackingMode_) {
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    ShowPointerShape(kCursorArrow);
    // Only a band that was begun has a frame to take off.
    const RECT& band = rubberBand_.rect;
    const bool banded = band.left || band.top || band.right || band.bottom;
    if (!IsSelectionMode(trackingMode_) && banded) EraseRubberBand(&dc);
    rubberBand_.rect = RECT{0, 0, 0, 0};
    if (rubberBand_.active) {
      rubberBand_.active = 0;
      trackedTableGeometry_ = nullptr;
      ThawSelectionDisplay();
    }
    trackingMode_ = 0;
  }
  // Released only if this view holds it, as the capture may belong to another window.
  if (HoldsMouseCapture()) ::ReleaseCapture();
  RefreshCursorShape();
  return 0;
}

void CorvelView::OnTimer(UINT_PTR id) {
  if (id != autoScrollTimer_ || !autoScrollTimer_) {
    CScrollView32::OnTimer(id);
    return;
  }
  if (!ready_) return;
  // This is where the timer ends, one tick after the capture went, whether by a release or a
  // cancel.
  if (!HoldsMouseCapture()) {
    ::KillTimer(m_hWnd, autoScrollTimer_);
    autoScrollTimer_ = 0;
    return;
  }
  POINT at;
  ::GetCursorPos(&at);
  ::ScreenToClient(m_hWnd, &at);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // In mode 0 the page scrolls a line and the drag point is put just inside the edge; in other
  // modes the point is pushed past the edge and no scrolling happens here. With a client bottom of
  // 400 and the pointer at 392, mode 0 drags at 399 and another mode at 410.
  const bool tracking = trackingMode_ != 0;
  if (at.y < client.top + kAutoScrollBand) {
    if (tracking) {
      at.y = client.top - kAutoScrollBand;
    } else {
      OnVScroll(SB_LINEUP, 0, nullptr);
      at.y = client.top + 1;
    }
  } else if (at.y >= client.bottom - kAutoScrollBand) {
    if (tracking) {
      at.y = client.bottom + kAutoScrollBand;
    } else {
      OnVScroll(SB_LINEDOWN, 0, nullptr);
      at.y = client.bottom - 1;
    }
  } else if (at.x < client.left + kAutoScrollBand) {
    // Sideways the point is only pushed outside. The vertical bands are tested first, so in a
    // corner they win.
    at.x = client.left - kAutoScrollBand;
  } else if (at.x > client.right - kAutoScrollBand) {
    at.x = client.right + kAutoScrollBand;
  } else {
    return;
  }
  // Called after the scroll, so the point is converted with the new offset and the selection grows
  // by the line that came into view.
  OnMouseMove(0, CPoint(at.x, at.y));
}
