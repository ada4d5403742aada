// Hiding the floating frames together (by command or while the program is
// inactive), the free area beside them, and arranging them down the right
// of the work area.
#include <algorithm>
#include <cmath>

#include "platform/afx/frame_wnd.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/monitors.h"
#include "platform/win/windows/window_placement.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/panel_services.h"

namespace {

constexpr int kInsertId = 1;
constexpr int kPropertiesId = 4;
constexpr int kSiteWindowPanelId = 32;

// The callbacks in it may each be null, and the code here tests for that before calling one.
DocumentFrameSource g_documents;
// The frames the manager hid, in the order hidden.
std::vector<CFloaterMiniFrame*> g_hiddenFrames;
// Set by a hide even when no frame was visible, and cleared by the next show. A show without a
// hide before it does nothing.
bool g_hiddenByManager = false;

bool Usable(CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

// Tells whether a source of document windows was set, not whether it lists any window at the
// moment.
bool HasDocumentFrames() { return g_documents.frames != nullptr; }

// With a main frame the answer is false, whatever the documents do.
bool AllApplicationWindowsMinimized(CFrameWnd* mainFrame) {
  if (mainFrame) return false;
  return g_documents.allMinimized ? g_documents.allMinimized() : false;
}

RECT WindowRectOf(HWND hwnd) {
  RECT r;
  ::GetWindowRect(hwnd, &r);
  return r;
}

// Cuts w back to the edge of p on the side p lies nearer to, if p comes close enough to that side
// and does not reach too far inward. With w from 0 to 1000 and right 0.1, a window from 760 to
// 1000 ends past 900 and starts past 400, so w ends at 760. One from 300 to 1000 starts before 400
// and leaves w alone.
void TrimRectByWindow(RECT& w, const RECT& p, double left, double right) {
  // A window sticking out of w sideways by more than 2 pixels trims nothing.
  if (p.left < w.left - 2 || p.right > w.right + 2) return;
  const LONG width = w.right - w.left;
  const auto part = [width](double fraction) { return static_cast<LONG>(std::trunc(fraction * width)); };
  if (w.right - p.right < p.left - w.left) {
    if (p.right > w.right - part(right) && p.left > w.right - part(0.6)) w.right = std::min(w.right, p.left);
  } else if (p.left < w.left + part(left) && p.right < w.left + part(0.6)) {
    w.left = std::max(p.right, w.left);
  }
}

}  // namespace

void SetDocumentFrameSource(const DocumentFrameSource& source) { g_documents = source; }
const DocumentFrameSource& GetDocumentFrameSource() { return g_documents; }

// Returns whether any frame changed. Hiding records just the frames that were visible, so that
// showing does not bring up ones hidden for another reason.
bool CFloaterManager::HideShowFloatingFrames(bool show) {
  if (!show) {
    // A second hide must not start over, or the frames of the first would be mixed with those of
    // the second.
    if (!g_hiddenFrames.empty()) return false;
    g_hiddenByManager = false;
    if (frames_.empty()) {
      g_hiddenByManager = true;
      return false;
    }
    for (CFloaterMiniFrame* frame : frames_) {
      if (Usable(frame) && frame->IsWindowVisible()) {
        frame->ShowWindow(SW_HIDE);
        g_hiddenFrames.push_back(frame);
      }
    }
    g_hiddenByManager = true;
    return !g_hiddenFrames.empty();
  }
  if (!g_hiddenByManager) return false;
  g_hiddenByManager = false;
  bool any = false;
  for (auto it = g_hiddenFrames.rbegin(); it != g_hiddenFrames.rend(); ++it) {
    // A recorded frame may have lost its window or been shown by other means since; it is then
    // skipped and does not count as a change.
    if (Usable(*it) && !(*it)->IsWindowVisible()) {
      (*it)->ShowWindow(SW_SHOWNA);
      any = true;
    }
  }
  g_hiddenFrames.clear();
  return any;
}

// Only a frame the manager hid while the program was inactive counts: a
// panel made and never shown (to hear of files, say) would otherwise come
// back shown at the next start.
bool CFloaterManager::IsInHiddenFloatingFrame(CFloaterFrame* panel) {
  // Walks from the panel to its container and on to the dock; a missing link anywhere gives false.
  auto* c = Usable(panel) ? DYNAMIC_DOWNCAST(CFloaterContainer, panel->GetParent()) : nullptr;
  auto* dock = c ? dynamic_cast<CFloaterDock*>(c->GetDock()) : nullptr;
  if (!dock || !dock->IsFloating() || HasVisibleStyle(dock->GetParent())) return false;
  return std::find(g_hiddenFrames.begin(), g_hiddenFrames.end(), dock->GetParent()) != g_hiddenFrames.end();
}

// Leaves g_hiddenByManager as it is: the next show finds an empty list, clears the flag and
// returns false.
void CFloaterManager::ForgetHiddenFrames() {
  allHidden_ = false;
  g_hiddenFrames.clear();
}

// The current state doubles as the argument: not hidden means hide, hidden means show. The state
// flips only if a frame or a docked panel really changed, so a toggle with nothing to hide does
// not leave the manager believing all is hidden.
void CFloaterManager::ToggleHideAll() {
  bool changed = HideShowFloatingFrames(allHidden_);
  const PanelServices& services = GetPanelServices();
  if (services.toggleDockedPanels && services.toggleDockedPanels()) changed = true;
  if (changed) allHidden_ = !allHidden_;
}

bool CFloaterManager::AnyPanelWindowVisible() const {
  for (CFloaterMiniFrame* frame : frames_) {
    if (Usable(frame) && frame->IsWindowVisible()) return true;
  }
  // Docked groups have no floating frame, so the containers are asked as well.
  for (CFloaterContainer* c : containers_) {
    if (Usable(c) && c->IsWindowVisible()) return true;
  }
  return false;
}

// Frames follow the program's activation only while the user has not hidden everything and
// hideWhenInactive_ is on. Coming back shows them only if documents have a source and are not all
// minimized; until then the list of hidden frames is kept for a later activation.
bool CFloaterManager::OnAppActivate(bool active, CWnd* frame) {
  if (!active) return !allHidden_ && hideWhenInactive_ && HideShowFloatingFrames(false);
  if (!HasDocumentFrames() || AllApplicationWindowsMinimized(mainFrame_)) return false;
  const bool shown = !allHidden_ && hideWhenInactive_ && HideShowFloatingFrames(true);
  CWnd* target = mainFrame_ ? mainFrame_ : frame;
  if (!target) return shown;
  // Lifts the target in the window order after the frames came back, without activating it.
  if (shown) ::SetWindowPos(target->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return shown;
}

// Losing activation hides the frames here only when every document is minimized, since focus may
// simply have moved to another window of the program. State 0 is WA_INACTIVE.
void CFloaterManager::OnFrameActivate(UINT state, CWnd*, BOOL minimized, CWnd* frame) {
  const bool everythingMinimized = !HasDocumentFrames() || AllApplicationWindowsMinimized(mainFrame_);
  if (state == 0 || minimized) {
    if (everythingMinimized && !allHidden_ && hideWhenInactive_) HideShowFloatingFrames(false);
    return;
  }
  if (everythingMinimized) return;
  const bool shown = !allHidden_ && hideWhenInactive_ && HideShowFloatingFrames(true);
  if (shown && frame) {
    ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

RECT CFloaterManager::ExcludeFloatersFromRect(const RECT& rect, bool tight) const {
  RECT result = rect;
  // An empty rectangle stands for the work area of the nearest monitor.
  if (::IsRectEmpty(&rect)) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) result = info.rcWork;
  }
  // Frames and documents are measured against the area as it was at the start, so trimming for one
  // frame does not change how the next is classed.
  const RECT area = result;
  const std::vector<HWND> documents = g_documents.frames ? g_documents.frames() : std::vector<HWND>{};
  for (CFloaterMiniFrame* frame : frames_) {
    if (!Usable(frame) || !frame->IsWindowVisible()) continue;
    const RECT placed = WindowRectOf(frame->m_hWnd);
    RECT p;
    if (!::IntersectRect(&p, &placed, &area)) continue;
    bool rightOfAll = true, leftOfAll = true, anyDocument = false;
    for (HWND document : documents) {
      if (!::IsWindowVisible(document)) continue;
      const RECT d = WindowRectOf(document);
      RECT meet;
      if (!::IntersectRect(&meet, &d, &area)) continue;
      anyDocument = true;
      // Up to 10 pixels of overlap are forgiven: beside a document ending at 700, a frame starting
      // at 690 still counts as lying to its right.
      if (p.left < d.right - 10) rightOfAll = false;
      if (d.left + 10 < p.right) leftOfAll = false;
    }
    // A frame to the right or left of every visible document bounds the area at its near edge. One
    // lying among the documents changes nothing unless tight is set.
    if (rightOfAll && anyDocument && !tight) {
      result.right = std::min(result.right, p.left);
    } else if (leftOfAll && anyDocument) {
      if (!tight) {
        result.left = std::max(result.left, p.right);
      } else {
        TrimRectByWindow(result, p, 0.005, 0.005);
      }
    } else if (tight) {
      // In tight mode a frame must come within half a percent of the width from a side to trim it,
      // which is 5 pixels of 1000.
      TrimRectByWindow(result, p, 0.005, 0.005);
    } else if (!anyDocument) {
      // With no document to compare with, closeness to the side decides, and the margins are
      // wider: 5 percent on the left, 10 on the right.
      TrimRectByWindow(result, p, 0.05, 0.1);
    }
  }
  return result;
}

// SaveLayoutBeforeMainFrameCloses runs this first, so that the layout is saved with docked groups
// already out of their maximized state.
void CFloaterManager::RestoreMaximizedContainers(bool atShutdown) {
  for (CFloaterContainer* container : containers_) {
    if (!container->IsMaximized() || container->GetCurrentPanelId() == kSiteWindowPanelId) continue;
    auto* dock = dynamic_cast<CFloaterDock*>(container->GetDock());
    if (atShutdown && container->IsFloating() && dock && dock->GetSingleContainer() == container &&
        container->GetTabCount() == 1) {
      continue;
    }
    // Only a group in one of the main frame's docks had the other bars
    // hidden for it.
    if (!dock || dock->IsFloating()) continue;
    const PanelServices& services = GetPanelServices();
    if (services.showHiddenDockBars) services.showHiddenDockBars();
    container->LeaveMaximized();
  }
}

void CFloaterManager::ArrangeFloaters() {
  const RECT area = PanelMonitorWorkArea(mainFrame_ ? mainFrame_->m_hWnd : nullptr);
  auto floatingFrameOf = [this](int panelId) -> CFloaterMiniFrame* {
    CFloaterContainer* c = GetContainerOf(panelId);
    auto* dock = c && c->IsFloating() ? dynamic_cast<CFloaterDock*>(c->GetDock()) : nullptr;
    return dock ? DYNAMIC_DOWNCAST(CFloaterMiniFrame, dock->GetParent()) : nullptr;
  };
  LONG rowWidth = 0;
  if (CFloaterMiniFrame* insert = floatingFrameOf(kInsertId)) {
    insert->PlaceCorner(0, area, 0, POINT{0, 0});
    if (insert->IsHorizontal()) {
      const RECT r = WindowRectOf(insert->m_hWnd);
      rowWidth = r.right - r.left;
    }
  }
  if (CFloaterMiniFrame* properties = floatingFrameOf(kPropertiesId)) {
    properties->PlaceCorner(3, area, 3, POINT{rowWidth, 0});
  }
  std::vector<CFloaterMiniFrame*> order;
  // Visible frames are placed first, so hidden ones leave no gaps between them.
  for (bool visible : {true, false}) {
    for (CFloaterMiniFrame* frame : frames_) {
      if (Usable(frame) && (frame->IsWindowVisible() != FALSE) == visible) order.push_back(frame);
    }
  }
  LONG columnLeft = area.right;
  CFloaterMiniFrame* previous = nullptr;
  for (CFloaterMiniFrame* frame : order) {
    const RECT r = WindowRectOf(frame->m_hWnd);
    if (!previous) {
      frame->PlaceCorner(1, area, 1, POINT{0, 0});
    } else {
      const RECT above = WindowRectOf(previous->m_hWnd);
      // A frame goes below the previous one if the room left is at least its height less 50
      // pixels, so it may hang that far past the bottom. Otherwise it starts a new column at the
      // top.
      if (area.bottom - above.bottom < (r.bottom - r.top) - 50) {
        frame->PlaceCorner(1, RECT{area.left, 0, columnLeft, area.bottom}, 1, POINT{0, 0});
      } else {
        frame->PlaceCorner(1, above, 2, POINT{0, 0});
      }
    }
    // Measured after the move and kept as the smallest so far, so the next column clears the
    // widest frame of this one.
    columnLeft = std::min(columnLeft, WindowRectOf(frame->m_hWnd).left);
    previous = frame;
  }
}

namespace {

// A dock the keyboard stops at: shown, holding groups, and not the insert
// panel's (that one sits in the main frame's toolbar row).
bool TakesDockFocus(CFloaterDock* dock, CFloaterDock* insertDock) {
  return dock->m_hWnd && dock->IsWindowVisible() && dock != insertDock && dock->ContainerCount() > 0;
}

}  // namespace

// Moves the focus to the header of a group in the next dock that is a stop, in the order of
// FloaterDocks and wrapping at the ends.
void CFloaterManager::CycleDocks(CFloaterDock* from, bool backwards) {
  CFloaterContainer* insert = GetContainerOf(kInsertId);
  auto* insertDock = insert ? dynamic_cast<CFloaterDock*>(insert->GetDock()) : nullptr;
  const std::vector<CFloaterDock*>& docks = FloaterDocks();
  std::vector<CFloaterDock*> stops;
  for (CFloaterDock* dock : docks) {
    if (TakesDockFocus(dock, insertDock)) stops.push_back(dock);
  }
  if (stops.empty()) return;
  // Without a main frame the site window is a stop past the last dock
  // (before the first, going back).
  const HWND site = g_documents.siteWindow ? g_documents.siteWindow() : nullptr;
  // A null start never equals a stop, so cycling from outside the docks goes to a dock and not to
  // the site window.
  if (!mainFrame_ && site && ::IsWindowVisible(site) && from == (backwards ? stops.front() : stops.back())) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (::GetWindowPlacement(site, &placement) && placement.showCmd == SW_SHOWMINIMIZED) ::ShowWindow(site, SW_RESTORE);
    ::SetFocus(site);
    return;
  }
  const int n = static_cast<int>(docks.size());
  const auto found = std::find(docks.begin(), docks.end(), from);
  // An unknown start is placed just outside the list, so the first step lands on the first dock,
  // or on the last when going back.
  const int at = found != docks.end() ? static_cast<int>(found - docks.begin()) : (backwards ? n : -1);
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the added n. Of three docks,
    // going back from index 0 gives -1, then 2.
    CFloaterDock* dock = docks[static_cast<size_t>(((at + (backwards ? -step : step)) % n + n) % n)];
    if (!TakesDockFocus(dock, insertDock)) continue;
    CFloaterContainer* c = backwards ? dock->PrevVisibleContainer(nullptr) : dock->NextVisibleContainer(nullptr);
    if (c) c->FocusHeader();
    return;
  }
}
