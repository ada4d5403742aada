/*
 * Walks the top-level windows of this process, picks out the visible tool windows in z-order, and
 * restacks them as a chain ahead of the window that is moving. The walk's findings travel in a
 * Walk passed through EnumWindows. The on/off flag is shared by the whole program and governs the
 * chain alone.
 */
#include "shell/app/frames/tool_window_stacking.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "foundation/desktop/modal_state.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/mini_frame.h"
#include "platform/afx/wnd.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window.h"
#include "shell/app/frames/frame_neighbours.h"

namespace {

// While false, KeepToolWindowsAbove still walks the windows and still rewrites the caller's
// WINDOWPOS; just the tool windows stay where they are.
bool restackingOn = true;

struct Walk {
  HWND window;
  // Begins as the default modal owner; an owned dialog or frame met later in the walk replaces it.
  HWND anchor;
  std::vector<HWND> collected;
  std::vector<HWND> ownMiniFrames;
};

bool Contains(const std::vector<CWnd*>& windows, HWND hwnd) {
  return std::any_of(windows.begin(), windows.end(), [&](CWnd* w) { return w && w->m_hWnd == hwnd; });
}

BOOL CALLBACK Visit(HWND hwnd, LPARAM data) {
  Walk& walk = *reinterpret_cast<Walk*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (hwnd == walk.window || process != static_cast<DWORD>(::getpid())) return TRUE;
  FrameNeighbours& neighbours = GetFrameNeighbours();
  CWnd* object = CWnd::FromHandlePermanent(hwnd);
  const bool owned = GetWindow(hwnd, GW_OWNER) == walk.window;
  CWnd* find = neighbours.FindDialog();
  // Tested before the CFrameWnd case below: a mini frame is a CFrameWnd too and would otherwise
  // become the anchor.
  if (dynamic_cast<CMiniFrameWnd*>(object) && owned) {
    walk.collected.push_back(hwnd);
    walk.ownMiniFrames.push_back(hwnd);
  } else if (find && find->m_hWnd == hwnd && IsWindowVisible(hwnd)) {
    walk.collected.push_back(hwnd);
  } else if (Contains(neighbours.FloatingPanelFrames(), hwnd)) {
    if (IsWindowVisible(hwnd) && neighbours.ShowsPanel(CWnd::FromHandle(hwnd))) walk.collected.push_back(hwnd);
  } else if (owned && (dynamic_cast<CDialog*>(object) || dynamic_cast<CFrameWnd*>(object))) {
    walk.anchor = hwnd;
  }
  return TRUE;
}

// The non-client frame drawn again.
void RedrawFrame(HWND hwnd) {
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

void SetToolWindowRestacking(bool on) { restackingOn = on; }
bool IsToolWindowRestackingOn() { return restackingOn; }

void KeepToolWindowsAbove(CWnd* window, WINDOWPOS* position) {
  if (window == nullptr || !window->m_hWnd) return;
  CWnd* owner = GetDefaultModalOwner();
  Walk walk{window->m_hWnd, owner ? owner->m_hWnd : nullptr, {}, {}};
  EnumWindows(&Visit, reinterpret_cast<LPARAM>(&walk));
  if (walk.collected.empty()) return;
  if (restackingOn) {
    HWND after = walk.anchor ? walk.anchor : HWND_TOP;
    // With tools A and B and no anchor, A goes to the top, B behind A, and the moving window
    // behind B.
    for (HWND tool : walk.collected) {
      SetWindowPos(tool, after, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
      after = tool;
    }
  }
  if (position) position->hwndInsertAfter = walk.collected.back();
  for (HWND frame : walk.ownMiniFrames) RedrawFrame(frame);
  if (!walk.ownMiniFrames.empty()) RedrawFrame(window->m_hWnd);
}
