/*
 * Shares out the room along one splitter axis and moves panes to the places that result.
 * DistributePaneSizes works on the track table alone, in order, so what one track takes limits
 * those after it. PlaceChildWindow turns one such place into a deferred move.
 */
#include "engine/view/frame/pane_layout.h"

#include <climits>

#include "platform/win/paint/window_styles.h"

namespace {

// Twice the system's one-pixel border: what a row closed for lack of room
// hands to the row before it beyond the room itself.
constexpr int kPaneEdgeAllowance = 2;

}  // namespace

void DistributePaneSizes(AdaptableSplitterWnd::Track* table, int count, int available, int gap) {
  if (count <= 0) return;
  int left = available < 0 ? 0 : available;
  for (int i = 0; i + 1 < count; ++i) {
    if (table[i].ideal < table[i].minimum) table[i].ideal = 0;
    table[i].current = table[i].ideal;
  }
  AdaptableSplitterWnd::Track& last = table[count - 1];
  // No real room reaches INT_MAX, so the clamp below turns it into whatever is left.
  last.current = INT_MAX;
  // A closed second row leaves the whole room to the first, unless both
  // are closed: then the second takes it after all.
  if (count == 2 && last.ideal == 0 && table[0].ideal != 0) {
    last.current = 0;
    table[0].current = INT_MAX;
  }
  for (int i = 0; i < count; ++i) {
    AdaptableSplitterWnd::Track& track = table[i];
    if (left == 0) {
      track.current = 0;
      continue;
    }
    if (left < track.minimum && i > 0) {
      // With 40 to share, ideal 30, gap 7 and minimum 5, the second row is left 3 and closes; the
      // first becomes 30 + 3 + 2 = 35.
      track.current = 0;
      table[i - 1].current += left + kPaneEdgeAllowance;
      left = 0;
    } else if (track.current > left) {
      track.current = left;
      left = 0;
    } else {
      left -= track.current;
    }
    if (i + 1 == count) continue;
    if (left > gap) {
      left -= gap;
    } else {
      track.current += left;
      // With 33 to share, the 3 left after a row of 30 cannot hold a gap of 7, so the row gets 33
      // - 5 = 28. A gap of 0 makes the deduction -2, so a row filling 500 ends at 502.
      if (track.current > gap - kPaneEdgeAllowance) track.current -= gap - kPaneEdgeAllowance;
      left = 0;
    }
  }
}

HDWP PlaceChildWindow(HDWP batch, CWnd* window, int x, int y, int cx, int cy) {
  if (!batch || !window || !window->m_hWnd) return batch;
  RECT wanted{x, y, x + cx, y + cy};
  if ((window->GetExStyle() & WS_EX_CLIENTEDGE) || window->IsKindOf(RUNTIME_CLASS(AdaptableSplitterWnd))) {
    wanted.left -= kPaneEdgeAllowance;
    wanted.top -= kPaneEdgeAllowance;
    wanted.right += kPaneEdgeAllowance;
    wanted.bottom += kPaneEdgeAllowance;
  }
  RECT now{};
  window->GetWindowRect(&now);
  if (CWnd* parent = window->GetParent()) {
    // GetWindowRect answers in screen coordinates, while the wanted place is relative to the
    // parent.
    POINT corners[2] = {{now.left, now.top}, {now.right, now.bottom}};
    ::MapWindowPoints(nullptr, parent->m_hWnd, corners, 2);
    now = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  if (now.left == wanted.left && now.top == wanted.top && now.right == wanted.right && now.bottom == wanted.bottom)
    return batch;
  return ::DeferWindowPos(batch, window->m_hWnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                          wanted.bottom - wanted.top, SWP_NOACTIVATE | SWP_NOZORDER);
}
