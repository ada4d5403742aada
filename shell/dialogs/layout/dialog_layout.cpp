/*
 * Resizes the children of a window along with its client area. Layout walks the children, turns
 * splitter markers into bars, hides the other markers and stores one anchor per child through
 * AnchorOf; OnSize then computes the places anew from those anchors, so rounding does not build
 * up. SplitterMoved changes the ratios tied to one marker and runs OnSize. CollapseSection and
 * ExpandSection move controls directly, which makes the anchors stale, so both finish with
 * Relayout. Layout has to run first, since it sets the window the other methods work on.
 */
#include "shell/dialogs/layout/dialog_layout.h"

#include "platform/dlg/dialog_manager.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/layout/layout_markers.h"

namespace {

// A reference line met while laying out one edge.
struct RefLine {
  int position = 0;
  bool anchored = true;
  HWND follows = nullptr;
};

bool IsMarkerKind(int kind) { return kind == kMarkerDivide || kind == kMarkerAnchor || kind == kMarkerSplitterBlock; }

}  // namespace

GADialogLayout::GADialogLayout(bool withSizeGrip) : withSizeGrip_(withSizeGrip) {}

GADialogLayout::~GADialogLayout() {
  DestroySplitters();
  if (sizeGrip_ && sizeGrip_->m_hWnd) sizeGrip_->DestroyWindow();
}

void GADialogLayout::DestroySplitters() {
  for (auto& bar : splitters_) {
    if (bar->m_hWnd) bar->DestroyWindow();
  }
  splitters_.clear();
}

// For each edge, low becomes the nearest line at or before it and high the nearest one after it,
// with the client borders as the starting values. The edge hangs on low, unless low is a divide
// and high is not.
ControlAnchor GADialogLayout::AnchorOf(HWND child, int kind) const {
  const int extent[4] = {clientWidth_, clientHeight_, clientWidth_, clientHeight_};
  RefLine low[4];
  RefLine high[4];
  for (int e = 0; e < 4; ++e) high[e].position = extent[e];
  const RECT rc = ChildRectInParent(child);
  const int edge[4] = {rc.left, rc.top, rc.right, rc.bottom};
  const int centreX = (rc.left + rc.right) / 2;
  const int centreY = (rc.top + rc.bottom) / 2;
  // The walk meets the child itself too, so a splitter marker can hang on its own line and move
  // with it.
  for (HWND b = ::GetWindow(window_->m_hWnd, GW_CHILD); b; b = ::GetWindow(b, GW_HWNDNEXT)) {
    int lineKind = ClassifyLayoutChild(b);
    // For a splitter block a splitter acts as a divide, so a block beyond the bar holds to the
    // next anchored line or the far border and does not follow the bar.
    if (lineKind == kMarkerSplitter && kind == kMarkerSplitterBlock) lineKind = kMarkerDivide;
    if (lineKind != kMarkerDivide && lineKind != kMarkerAnchor && lineKind != kMarkerSplitter) continue;
    const RECT rb = ChildRectInParent(b);
    int first;
    int position;
    if (IsHorizontalLine(rb)) {
      // A line acts only on children whose centre lies strictly within its length; a horizontal
      // one governs top and bottom, a vertical one left and right.
      if (!(centreX > rb.left && centreX < rb.right)) continue;
      first = 1;
      position = rb.top;
    } else {
      if (!(centreY > rb.top && centreY < rb.bottom)) continue;
      first = 0;
      position = rb.left;
    }
    const RefLine line{position, lineKind != kMarkerDivide, lineKind == kMarkerSplitter ? b : nullptr};
    for (int e = first; e < 4; e += 2) {
      // An edge exactly on the line counts as beyond it.
      if (edge[e] < position) {
        if (position < high[e].position) high[e] = line;
      } else if (position > low[e].position) {
        low[e] = line;
      }
    }
  }
  ControlAnchor anchor;
  anchor.control = child;
  for (int e = 0; e < 4; ++e) {
    const RefLine& line = (!low[e].anchored && high[e].anchored) ? high[e] : low[e];
    // In a client 200 wide with an anchor at 100, a left edge at 120 gets ratio 0.5 and offset
    // -20; at 300 wide OnSize puts it at 300 * 0.5 + 20 = 170.
    anchor.ratio[e] = extent[e] > 0 ? static_cast<float>(line.position) / static_cast<float>(extent[e]) : 0.0f;
    anchor.offset[e] = line.position - edge[e];
    anchor.follows[e] = line.follows;
  }
  return anchor;
}

void GADialogLayout::Layout(CWnd* window) {
  anchors_.clear();
  DestroySplitters();
  const bool newWindow = window != window_;
  window_ = window;
  if (!window_ || !window_->m_hWnd) return;
  RECT client{};
  RECT outer{};
  window_->GetClientRect(&client);
  window_->GetWindowRect(&outer);
  // At zero width no ratio could be formed, so OnSize tries the layout again later.
  if (client.right - client.left == 0) {
    layoutPending_ = true;
    return;
  }
  clientWidth_ = client.right - client.left;
  clientHeight_ = client.bottom - client.top;
  // Relayouts of the same window must not reset the minimum, which CollapseSection and
  // ExpandSection keep adjusted.
  if (newWindow) {
    minWidth_ = outer.right - outer.left;
    minHeight_ = outer.bottom - outer.top;
  }
  // Splitter bars made on the way are children too, met later in the walk.
  for (HWND c = ::GetWindow(window_->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    const LayoutMarkerKind kind = ClassifyLayoutChild(c);
    if (kind == kMarkerSplitter) {
      auto bar = std::make_unique<CSplitterCtrl>(this, c);
      if (bar->CreateOnMarker()) splitters_.push_back(std::move(bar));
    } else if (IsMarkerKind(kind)) {
      ::ShowWindow(c, SW_HIDE);
    }
    anchors_.push_back(AnchorOf(c, kind));
  }
  for (auto& bar : splitters_) bar->FindNeighbours();
  // The grip outlives relayouts, so it is made only when missing; a failed creation is tried again
  // at the next layout.
  if (!sizeGrip_ && withSizeGrip_) {
    sizeGrip_ = std::make_unique<CCornerHashes>();
    if (sizeGrip_->CreateIn(window_)) {
      sizeGrip_->PlaceInCorner(clientWidth_, clientHeight_, TRUE);
    } else {
      sizeGrip_.reset();
    }
  }
  layoutPending_ = false;
}

void GADialogLayout::OnSize(int, int, int) {
  // resizingSelf_ is set while SetClientSize runs, when the anchors no longer match the controls.
  if (!window_ || resizingSelf_) return;
  if (layoutPending_) {
    Layout(window_);
    if (layoutPending_) return;
  }
  RECT client{};
  window_->GetClientRect(&client);
  const float size[4] = {static_cast<float>(client.right), static_cast<float>(client.bottom),
                         static_cast<float>(client.right), static_cast<float>(client.bottom)};
  for (const ControlAnchor& anchor : anchors_) {
    if (!::IsWindow(anchor.control)) continue;
    int place[4];
    for (int e = 0; e < 4; ++e) {
      place[e] = static_cast<int>(size[e] * anchor.ratio[e] - static_cast<float>(anchor.offset[e]));
    }
    ::MoveWindow(anchor.control, place[0], place[1], place[2] - place[0], place[3] - place[1], FALSE);
  }
  if (const HDC dc = ::GetDC(window_->m_hWnd)) {
    ::ReleaseDC(window_->m_hWnd, dc);
    window_->Invalidate(TRUE);
  }
  if (sizeGrip_ && sizeGrip_->m_hWnd) sizeGrip_->PlaceInCorner(client.right, client.bottom, TRUE);
}

void GADialogLayout::OnSizing(int edge, RECT* rect) {
  if (!window_ || !rect) return;
  const int minW = static_cast<int>(static_cast<float>(minWidth_) * minScaleX_);
  const int minH = static_cast<int>(static_cast<float>(minHeight_) * minScaleY_);
  if (rect->right - rect->left < minW) {
    if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) {
      rect->right = rect->left + minW;
    } else {
      // The edge opposite the dragged one stays: with a minimum of 400, dragging the left edge to
      // give 250..600 yields 200..600.
      rect->left = rect->right - minW;
    }
  }
  if (rect->bottom - rect->top < minH) {
    if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) {
      rect->bottom = rect->top + minH;
    } else {
      rect->top = rect->bottom - minH;
    }
  }
}

void GADialogLayout::ShowMarkers(bool show) {
  if (!window_ || !window_->m_hWnd) return;
  for (HWND c = ::GetWindow(window_->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (IsMarkerKind(ClassifyLayoutChild(c))) ::ShowWindow(c, show ? SW_SHOW : SW_HIDE);
  }
}

// With apply false the ratios stay and the controls are only placed again.
void GADialogLayout::SplitterMoved(HWND marker, float ratio, bool apply) {
  if (apply) {
    for (ControlAnchor& anchor : anchors_) {
      for (int e = 0; e < 4; ++e) {
        if (anchor.follows[e] == marker) anchor.ratio[e] = ratio;
      }
    }
  }
  OnSize(0, 0, 0);
}

void GADialogLayout::SetClientSize(int cx, int cy) {
  resizingSelf_ = true;
  RECT outer{};
  RECT client{};
  window_->GetWindowRect(&outer);
  window_->GetClientRect(&client);
  // The frame's share is added because SetWindowPos takes the outer size: 316 outer and 300 client
  // give 16.
  const int extraX = (outer.right - outer.left) - (client.right - client.left);
  const int extraY = (outer.bottom - outer.top) - (client.bottom - client.top);
  window_->SetWindowPos(nullptr, 0, 0, cx + extraX, cy + extraY, SWP_NOMOVE | SWP_NOZORDER);
  resizingSelf_ = false;
}

void GADialogLayout::Relayout() {
  Layout(window_);
  window_->Invalidate(TRUE);
}

bool GADialogLayout::CollapseSection(int id) {
  if (!window_ || !window_->m_hWnd) return false;
  const HWND marker = ::GetDlgItem(window_->m_hWnd, id);
  if (!marker) return false;
  CollapsedSection section;
  section.id = id;
  const RECT p = ChildRectInParent(marker);
  RECT client{};
  window_->GetClientRect(&client);
  // A marker at most about three quarters as high as the client folds the height, a taller one the
  // width: with a client height of 300, 225 gives 1 and 226 gives 0.
  section.axis = 4 * (p.bottom - p.top) / 3 <= client.bottom - client.top ? 1 : 0;
  const int start = section.axis ? p.top : p.left;
  const int end = section.axis ? p.bottom : p.right;
  section.size = end - start;
  (section.axis ? minHeight_ : minWidth_) -= section.size;
  for (HWND c = ::GetWindow(window_->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    RECT r = ChildRectInParent(c);
    LONG& nearEdge = section.axis ? r.top : r.left;
    LONG& farEdge = section.axis ? r.bottom : r.right;
    if (farEdge < start) continue;
    // Take a section from 100 to 160. A control at 110..150 is hidden, one at 170..190 shifts to
    // 110..130, and one at 10..200 shrinks to 10..140.
    SectionControl moved{c, 0};
    if (nearEdge < start) {
      moved.state = 2;
      farEdge -= section.size;
    } else if (end < farEdge) {
      moved.state = 1;
      nearEdge -= section.size;
      farEdge -= section.size;
    }
    if (moved.state == 0) {
      // A control hidden already stays hidden when the section comes back.
      // Its own style says so: a window not shown yet (collapsing as it
      // starts) shows none of its controls.
      if (!(::GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)) continue;
      ::ShowWindow(c, SW_HIDE);
    } else {
      ::MoveWindow(c, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    section.controls.push_back(moved);
  }
  const int width = client.right - client.left - (section.axis ? 0 : section.size);
  const int height = client.bottom - client.top - (section.axis ? section.size : 0);
  sections_.push_back(std::move(section));
  // The window shrinks with OnSize held off, then Relayout derives new anchors from the folded
  // places.
  SetClientSize(width, height);
  Relayout();
  return true;
}

bool GADialogLayout::ExpandSection(int id) {
  if (!window_ || !window_->m_hWnd) return false;
  auto found = sections_.end();
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (it->id == id) found = it;  // the newest of that id
  }
  if (found == sections_.end()) return false;
  const CollapsedSection section = std::move(*found);
  sections_.erase(found);
  for (const SectionControl& moved : section.controls) {
    if (!::IsWindow(moved.control)) continue;
    if (moved.state == 0) {
      ::ShowWindow(moved.control, SW_SHOW);
      continue;
    }
    RECT r = ChildRectInParent(moved.control);
    LONG& nearEdge = section.axis ? r.top : r.left;
    LONG& farEdge = section.axis ? r.bottom : r.right;
    // A shifted control gets both edges back, a shortened one only its far edge.
    if (moved.state == 1) nearEdge += section.size;
    farEdge += section.size;
    ::MoveWindow(moved.control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  }
  RECT client{};
  window_->GetClientRect(&client);
  SetClientSize(client.right - client.left + (section.axis ? 0 : section.size),
                client.bottom - client.top + (section.axis ? section.size : 0));
  (section.axis ? minHeight_ : minWidth_) += section.size;
  Relayout();
  return true;
}
