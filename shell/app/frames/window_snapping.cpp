/*
 * Moves a proposed window rectangle so that its edges meet nearby edges of other windows or of the
 * monitor's work area. The kind of window chooses its targets, the targets give a list of
 * candidate rectangles, and the nearest edge in each direction wins. Horizontal and vertical
 * snapping are decided separately, so a window can snap into a corner. Floating panels reach the
 * same code through an installed callback.
 */
#include "shell/app/frames/window_snapping.h"

#include <cstdlib>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/mdi.h"
#include "platform/afx/wnd.h"
#include "platform/win/input/window_input.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"

namespace {

// What a kind of window snaps to.
struct Targets {
  bool panels = false;
  bool mainWindow = false;
  bool siteWindow = false;
};

// Compares handles, since different CWnd objects can stand for one window. A null pointer matches
// nothing, not even another null.
bool Same(CWnd* a, CWnd* b) { return a && b && a->m_hWnd == b->m_hWnd; }

bool IsVisibleWindow(CWnd* window) { return window && window->m_hWnd && IsWindowVisible(window->m_hWnd); }

RECT WindowRect(CWnd* window) {
  RECT rect{};
  GetWindowRect(window->m_hWnd, &rect);
  return rect;
}

// The main window, or the frame manager's active frame without one.
CWnd* MainWindow() {
  if (CWnd* main = AfxGetMainWnd()) return main;
  CorvelApp* app = GetCorvelApp();
  return app ? app->GetActiveFrame() : nullptr;
}

// The site window, or the floating frame that holds it.
bool IsSiteWindowFrame(CWnd* window, CWnd* site) {
  if (Same(window, site)) return true;
  if (!window || !site || !site->m_hWnd) return false;
  HWND top = site->m_hWnd;
  // Climbs from the site to its first ancestor that is not a child window, and compares that one
  // with the given window.
  while (::GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD) {
    HWND parent = ::GetParent(top);
    if (!parent) break;
    top = parent;
  }
  return top == window->m_hWnd;
}

// The first match decides. The site's frame comes first because it must not take the site window
// as a target.
Targets TargetsOf(CWnd* window, FrameNeighbours& neighbours) {
  if (IsSiteWindowFrame(window, neighbours.SiteWindow())) return {true, true, false};
  if (Same(window, neighbours.FtpLogWindow())) return {true, true, true};
  for (CWnd* panel : neighbours.FloatingPanelFrames()) {
    if (Same(window, panel)) return {true, true, true};
  }
  CWnd* permanent = window ? CWnd::FromHandlePermanent(window->m_hWnd) : nullptr;
  if (Same(window, AfxGetMainWnd()) || dynamic_cast<CorvelFrame*>(permanent) ||
      dynamic_cast<CMDIFrameWnd*>(permanent)) {
    return {true, false, true};
  }
  // Any other window is left with the work area of its monitor.
  return {};
}

// The order matters because the earlier candidate wins a tie: work area, panels, main window, its
// MDI client area, site. Hidden windows and the window itself are left out.
std::vector<RECT> Candidates(const RECT& rect, CWnd* window, const Targets& targets, FrameNeighbours& neighbours) {
  std::vector<RECT> candidates;
  RECT workArea;
  GetMonitorWorkArea(workArea, rect);
  candidates.push_back(workArea);
  if (targets.panels) {
    for (CWnd* panel : neighbours.FloatingPanelFrames()) {
      if (IsVisibleWindow(panel) && !Same(panel, window)) candidates.push_back(WindowRect(panel));
    }
  }
  CWnd* main = MainWindow();
  if (targets.mainWindow && IsVisibleWindow(main) && !Same(main, window)) {
    const RECT outer = WindowRect(main);
    candidates.push_back(outer);
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(main->m_hWnd)); mdi && mdi->m_hWndMDIClient) {
      RECT client{};
      GetWindowRect(mdi->m_hWndMDIClient, &client);
      // A client edge close to the outer edge is replaced by it, so a thin border offers no second
      // edge. With the outer left at 100, a client left of 104 becomes 100, while one of 300 stays
      // and can be snapped to.
      if (client.left - outer.left < kSnapDistance) client.left = outer.left;
      if (client.top - outer.top < kSnapDistance) client.top = outer.top;
      if (outer.right - client.right < kSnapDistance) client.right = outer.right;
      if (outer.bottom - client.bottom < kSnapDistance) client.bottom = outer.bottom;
      candidates.push_back(client);
    }
  }
  CWnd* site = neighbours.SiteWindow();
  if (targets.siteWindow && IsVisibleWindow(site) && !Same(site, window)) candidates.push_back(WindowRect(site));
  return candidates;
}

// The nearest candidate edge within the snap distance for either of two
// edges of the rectangle; earlier candidates win a tie.
struct Snap {
  // One more than the largest distance allowed, so a value still above kSnapDistance means that
  // nothing was found.
  int distance = kSnapDistance + 1;
  bool first = false;  // the rectangle's first edge (left, top) snaps
  int to = 0;
};

// Fits SnapWindowRect to the panel frames' callback; the edges it answers are dropped, and a null
// rectangle is ignored.
void SnapPanelWindow(HWND window, RECT* rect, int side, bool sizing) {
  if (rect) SnapWindowRect(*rect, side, CWnd::FromHandle(window), sizing);
}

void Consider(Snap& snap, int edge, bool first, int target, bool allowed) {
  const int distance = std::abs(edge - target);
  // A distance equal to the best so far is refused, which keeps the earlier find.
  if (!allowed || distance > kSnapDistance || distance >= snap.distance) return;
  snap = Snap{distance, first, target};
}

}  // namespace

int SnapWindowRect(RECT& rect, int sizingEdge, CWnd* window, bool sizing) {
  // The high bit of the key state means that the key is down now.
  if (kSnapDistance < 1 || (GetKeyState(VK_SHIFT) & 0x8000)) return 0;
  FrameNeighbours& neighbours = GetFrameNeighbours();
  const Targets targets = TargetsOf(window, neighbours);
  // A move lets all four edges snap. When sizing, codes 4, 5, 7 and 8 are corners and allow two
  // edges, one in each direction.
  const bool left = !sizing || sizingEdge == 1 || sizingEdge == 4 || sizingEdge == 7;
  const bool right = !sizing || sizingEdge == 2 || sizingEdge == 5 || sizingEdge == 8;
  const bool top = !sizing || sizingEdge == 3 || sizingEdge == 4 || sizingEdge == 5;
  const bool bottom = !sizing || sizingEdge == 6 || sizingEdge == 7 || sizingEdge == 8;
  Snap horizontal, vertical;
  for (const RECT& c : Candidates(rect, window, targets, neighbours)) {
    // Left and right edges count just for candidates that the rectangle overlaps vertically or
    // misses by less than 10 pixels. A window far below a panel does not line up with its sides.
    if (rect.top < c.bottom + kSnapDistance && rect.bottom > c.top - kSnapDistance) {
      Consider(horizontal, rect.left, true, c.left, left);
      Consider(horizontal, rect.left, true, c.right, left);
      Consider(horizontal, rect.right, false, c.left, right);
      Consider(horizontal, rect.right, false, c.right, right);
    }
    if (rect.left < c.right + kSnapDistance && rect.right > c.left - kSnapDistance) {
      Consider(vertical, rect.top, true, c.top, top);
      Consider(vertical, rect.top, true, c.bottom, top);
      Consider(vertical, rect.bottom, false, c.top, bottom);
      Consider(vertical, rect.bottom, false, c.bottom, bottom);
    }
  }
  int edges = 0;
  if (horizontal.distance <= kSnapDistance) {
    LONG& edge = horizontal.first ? rect.left : rect.right;
    // Taken before anything moves, because edge refers into the rectangle being changed.
    const LONG shift = horizontal.to - edge;
    // Sizing sets the one edge and so changes the width; moving shifts both sides and keeps it. A
    // left edge at 506 snapping to 500 takes a right edge at 706 to 700.
    if (sizing) {
      edge = horizontal.to;
    } else {
      rect.left += shift;
      rect.right += shift;
    }
    edges |= horizontal.first ? kSnappedLeft : kSnappedRight;
  }
  if (vertical.distance <= kSnapDistance) {
    LONG& edge = vertical.first ? rect.top : rect.bottom;
    const LONG shift = vertical.to - edge;
    if (sizing) {
      edge = vertical.to;
    } else {
      rect.top += shift;
      rect.bottom += shift;
    }
    edges |= vertical.first ? kSnappedTop : kSnappedBottom;
  }
  return edges;
}

void InstallPanelWindowSnapping() { SetPanelWindowSnapper(&SnapPanelWindow); }

void RemovePanelWindowSnapping() { SetPanelWindowSnapper(nullptr); }
