// The layout pass of a dock: which containers take part, how the dock
// itself grows or shrinks first, and where the shared heights put them.
#include <algorithm>
#include <vector>

#include "platform/afx/mini_frame.h"
#include "shell/controls/panels/dock/dock_heights.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"

namespace {

// A container without an active panel counts as resizable.
bool HasResizablePanel(CFloaterContainer* container) {
  CFloaterFrame* panel = container->GetActivePanel();
  return !panel || panel->IsResizable();
}

bool NoneExpanded(const std::vector<CFloaterContainer*>& list) {
  return std::none_of(list.begin(), list.end(), [](CFloaterContainer* c) { return c->IsExpanded(); });
}

// A client rectangle starts at 0, so its bottom is the height.
int ClientHeightOf(CWnd* window) {
  RECT client;
  window->GetClientRect(&client);
  return client.bottom;
}

}  // namespace

// Moving windows during a pass can send size messages that call back in here; inLayout_ turns such
// calls away. The frame's relayout waits until the flag is cleared, or a pass it triggers would be
// dropped too.
void CFloaterDock::RecalcLayout(CFloaterContainer* obj, int mode) {
  if (containers_.empty() || !m_hWnd || !expanded_ || IsPanelLayoutSuspended() || inLayout_) return;
  // A hidden container needs no pass, except the one that shares out the height it has just freed.
  if (obj && obj->m_hWnd && !HasVisibleStyle(obj) && mode != kDockPassHidden) return;
  inLayout_ = true;
  LayoutPass(obj, mode);
  inLayout_ = false;
  if (relayoutAfterPass_) {
    relayoutAfterPass_ = false;
    RelayoutFrame();
  }
}

// A floating dock resizes its frame; a top or bottom dock its bar (and the
// pass ends, to come back as the frame's resize). False ends the pass.
bool CFloaterDock::ResizeForHeight(CFloaterContainer* obj, int mode, int& clientHeight, int sum, bool anyStretchable) {
  if (IsFloating()) {
    CWnd* frame = GetParent();
    RECT rect;
    frame->GetWindowRect(&rect);
    const RECT work = PanelMonitorWorkArea(frame->m_hWnd);
    // What the frame's height has beyond the dock's client area. The remembered client height is
    // capped so that both together fit the work area.
    const int chrome = (rect.bottom - rect.top) - clientHeight;
    const int workHeight = work.bottom - work.top;
    if (lastClientHeight_ + chrome > workHeight) lastClientHeight_ = workHeight - chrome;
    if (mode == kDockPassMaximized) {
      if (rect.top != work.top || rect.bottom != work.bottom) {
        frame->SetWindowPos(nullptr, rect.left, work.top, rect.right - rect.left, workHeight,
                            SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Read back, because the frame's new size decides what the dock really got.
      clientHeight = ClientHeightOf(this);
      lastClientHeight_ = clientHeight;
      return true;
    }
    int d = clientHeight - sum;
    CFloaterFrame* panel = obj ? obj->GetActivePanel() : nullptr;
    if (panel && panel->IsHorizontal() && obj->IsExpanded()) d -= 1;
    // Lets stretchable content return to the last client height rather than shrink to the sum.
    // With a frame of 340, client 300, sum 200 and last height 260, d is 40 and the frame becomes
    // 300, not 240.
    if (anyStretchable && sum < lastClientHeight_) d = clientHeight - lastClientHeight_;
    int height = (rect.bottom - rect.top) - d;
    // The top edge stays put, so the height is limited to what lies between it and the bottom of
    // the work area.
    height = std::min(height, static_cast<int>(work.bottom - rect.top));
    frame->SetWindowPos(nullptr, 0, 0, rect.right - rect.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    clientHeight = ClientHeightOf(this);
    return true;
  }
  if (IsHorzDocked()) {
    RECT client;
    GetClientRect(&client);
    m_szHorz.cy = ClientToBarSize(CSize(client.right, sum)).cy;
    UpdateMinSizes(VisibleContainers());
    // Only asks for the relayout: running it here would meet inLayout_ still set.
    relayoutAfterPass_ = true;
    return false;
  }
  // A dock at the side keeps its client height, and the containers must fit into it.
  return true;
}

// Works in stages: settle the dock's visibility, find the container k, copy the containers into
// slots, adjust the dock's own size, share the heights and write them back. Several stages can end
// the pass early, before any container has moved.
void CFloaterDock::LayoutPass(CFloaterContainer* obj, int mode) {
  const std::vector<CFloaterContainer*> list = VisibleContainers();
  const bool floating = IsFloating();
  CWnd* parent = GetParent();
  // At the side of the frame, groups all collapsed to their headers would
  // keep the dock's whole width for nothing: it steps aside until one opens.
  const bool onlyHeaders = !floating && !IsHorzDocked() && NoneExpanded(list);
  if (list.empty() || onlyHeaders) {
    ShowWindow(SW_HIDE);
    if (floating) {
      parent->ShowWindow(SW_HIDE);
    } else {
      AskFrameLayout();
    }
    return;
  }
  // Brings the dock back after an earlier pass hid it.
  if (!HasVisibleStyle(this)) {
    ShowWindow(SW_SHOWNA);
    if (floating) {
      parent->ShowWindow(SW_SHOWNA);
    } else {
      AskFrameLayout();
    }
  }
  const int n = static_cast<int>(list.size());
  // Set anew in each pass, since hiding or showing a container can change which one is last.
  for (int i = 0; i < n; ++i) list[i]->SetLastInDock(i == n - 1);

  auto listed = [&](CFloaterContainer* c) {
    const auto it = std::find(list.begin(), list.end(), c);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  };
  int k = listed(obj);
  // The hidden container is no longer listed, so k becomes the nearest visible one above it, or
  // the first if there is none.
  if (mode == kDockPassHidden) {
    k = 0;
    for (int i = IndexOf(obj) - 1; i >= 0; --i) {
      if (listed(containers_[i]) >= 0) {
        k = listed(containers_[i]);
        break;
      }
    }
  }
  if (k < 0) k = 0;

  // Must come before the slots are filled, as they read the expanded state. A fixed panel cannot
  // fill the dock, so its container is handled as a plain expansion from here on.
  if (mode == kDockPassMaximized) {
    for (CFloaterContainer* c : list) c->SetExpanded(c == obj, false);
    if (obj && !HasResizablePanel(obj)) mode = kDockPassExpanded;
  }

  std::vector<DockSlot> slots(n);
  LONG widest = 0;
  // Heights at the start of a drag are kept once. Each later pass adds the whole mouse travel to
  // them, so rounding and limits met on the way do not pile up.
  if (mode == kDockPassSplitter && captureStartHeights_) {
    startHeights_.clear();
    for (CFloaterContainer* c : list) startHeights_.push_back(c->GetHeight());
  }
  for (int i = 0; i < n; ++i) {
    CFloaterContainer* c = list[i];
    DockSlot& slot = slots[i];
    slot.headerHeight = c->HasHeader() ? c->GetMinSize(true).cy : 0;
    const SIZE minimum = c->GetExpandedMinSize();
    slot.minHeight = minimum.cy;
    slot.expanded = c->IsExpanded();
    slot.resizable = HasResizablePanel(c);
    slot.wasExpanded = c->WasExpanded();
    slot.remembered = c->GetExpandedHeight();
    slot.height = c->GetHeight();
    if (slot.expanded) widest = std::max(widest, minimum.cx);
    // A container without a recorded start height keeps its current one. A slot that began at 100
    // with the mouse 120 higher than at the press gets -20, which ShareSplit then corrects.
    if (mode == kDockPassSplitter && i < static_cast<int>(startHeights_.size())) {
      slot.height = startHeights_[i];
      if (c == splitContainer_) slot.height += currentPoint_.y - pressPoint_.y;
    }
  }
  // A drag is about the split container, whichever one was passed in.
  if (mode == kDockPassSplitter) k = std::max(0, listed(splitContainer_));
  NormalizeDockSlots(slots, mode == kDockPassSplitter);
  captureStartHeights_ = false;
  const bool anyStretchable = std::any_of(slots.begin(), slots.end(), [](auto& s) { return s.Stretchable(); });

  RECT client;
  GetClientRect(&client);
  int clientHeight = client.bottom;
  const int sum = SumHeights(slots);
  // Sized and splitter passes take the client height as given and never resize the dock for it.
  // The comparison relies on the order of the DockPassMode values.
  if ((clientHeight != sum || mode == kDockPassMaximized) && mode >= kDockPassExpanded) {
    if (!ResizeForHeight(obj, mode, clientHeight, sum, anyStretchable)) return;
    GetClientRect(&client);
  }
  // Only expanded containers count towards the width. A floating frame is widened and the pass
  // goes on; a side dock asks for a new layout and stops, rather than place containers at the old
  // width.
  if (client.right < widest) {
    const LONG more = widest - client.right;
    if (floating) {
      RECT rect;
      parent->GetWindowRect(&rect);
      parent->SetWindowPos(nullptr, 0, 0, rect.right - rect.left + more, rect.bottom - rect.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      GetClientRect(&client);
      clientHeight = client.bottom;
    } else if (!IsHorzDocked()) {
      m_szVert.cx = ClientToBarSize(CSize(client.right + more, clientHeight)).cx;
      UpdateMinSizes(list);
      AskFrameLayout();
      return;
    }
  }

  // A single container gets the whole client area, collapsed or not, so there is nothing to share.
  if (n == 1) {
    CFloaterContainer* only = list.front();
    only->SetWasExpanded(only->IsExpanded());
    only->MoveWindow(0, 0, client.right, clientHeight);
    UpdateMinSizes(list);
    return;
  }
  // Not even the headers fit, for example three of 26 in less than 78 pixels, so the containers
  // stay where they are.
  if (clientHeight < SumHeaders(slots)) {
    UpdateMinSizes(list);
    return;
  }
  DistributeDockHeights(slots, clientHeight, mode, k, rotating_);
  int y = 0;
  for (int i = 0; i < n; ++i) {
    CFloaterContainer* c = list[i];
    // Sharing may have collapsed or reopened a container; its window is told only if the state
    // differs.
    if (slots[i].expanded != c->IsExpanded()) c->SetExpanded(slots[i].expanded, false);
    c->SetWasExpanded(slots[i].wasExpanded);
    // Stacks the containers without gaps: heights of 96, 97 and 97 start at 0, 96 and 193.
    c->MoveWindow(0, y, client.right, slots[i].height);
    y += slots[i].height;
  }
  UpdateMinSizes(list);
  Invalidate();
}
