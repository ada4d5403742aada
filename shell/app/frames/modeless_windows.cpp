/*
 * The two functions work as a pair: the handles DisableModelessWindows answers are meant for
 * EnableModelessWindows. A window that was disabled beforehand is left off the list, so it stays
 * disabled afterwards.
 */
#include "shell/app/frames/modeless_windows.h"

#include <algorithm>

#include "platform/afx/wnd.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_state.h"
#include "shell/app/frames/frame_neighbours.h"

std::vector<HWND> DisableModelessWindows() {
  FrameNeighbours& neighbours = GetFrameNeighbours();
  std::vector<CWnd*> windows = neighbours.FloatingPanelFrames();
  windows.push_back(neighbours.FindDialog());
  windows.push_back(neighbours.SiteWindow());
  windows.push_back(neighbours.FtpLogWindow());
  std::vector<HWND> disabled;
  for (CWnd* window : windows) {
    // A null window becomes a null handle, which is skipped below.
    const HWND hwnd = window ? window->m_hWnd : nullptr;
    if (!hwnd || !IsWindow(hwnd) || !IsWindowEnabled(hwnd)) continue;
    if (std::find(disabled.begin(), disabled.end(), hwnd) != disabled.end()) continue;
    EnableWindow(hwnd, FALSE);
    disabled.push_back(hwnd);
  }
  return disabled;
}

void EnableModelessWindows(const std::vector<HWND>& windows) {
  for (HWND hwnd : windows) {
    // A window may have been destroyed meanwhile.
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  }
}
