/*
 * Lays toolbars out as a vertical stack inside one child window, measuring the bars first and then
 * placing them. The row's height is the sum of the visible bars only.
 */
#include "shell/app/frames/document/simple_dock_window.h"

#include "platform/win/windows/window_pos.h"

BOOL SimpleDockWindow::CreateDock(CWnd* frame, UINT id) {
  return Create(nullptr, u"Simple Dock", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, frame, id);
}

int SimpleDockWindow::LayoutBars(const RECT& rect, const std::vector<CControlBar*>& bars) {
  const int width = rect.right - rect.left;
  // The row gets its place and width before the bars are measured; its height can follow only once
  // they are summed.
  SetWindowPos(nullptr, rect.left, rect.top, width, 0, SWP_NOZORDER | SWP_NOACTIVATE);
  std::vector<int> heights;
  int total = 0;
  for (CControlBar* bar : bars) {
    // Hidden bars are measured too, which keeps heights in step with the indexes of bars.
    heights.push_back(bar->CalcFixedLayout(TRUE, TRUE).cy);
    if (bar->IsVisible()) total += heights.back();
  }
  SetWindowPos(nullptr, 0, 0, width, total, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown bars stack from the top; hidden ones stack apart, out of sight.
  int shownTop = 0;
  int hiddenTop = 0;
  CControlBar* lastShown = nullptr;
  CControlBar* lastHidden = nullptr;
  // With bars of 30 shown, 20 hidden and 25 shown, the tops are 0, 0 and 30, and the total is 55.
  for (size_t i = 0; i < bars.size(); ++i) {
    CControlBar* bar = bars[i];
    int& top = bar->IsVisible() ? shownTop : hiddenTop;
    bar->SetWindowPos(nullptr, 0, top, width, heights[i], SWP_NOZORDER | SWP_NOACTIVATE);
    top += heights[i];
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_BORDER_BOTTOM);
    (bar->IsVisible() ? lastShown : lastHidden) = bar;
  }
  for (CControlBar* last : {lastShown, lastHidden})
    if (last != nullptr) last->SetBarStyle(last->GetBarStyle() & ~CBRS_BORDER_BOTTOM);
  return total;
}

LRESULT SimpleDockWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}
