// For tests that drive windows with injected input: the queue drained as
// the application's loop drains it.
#pragma once

#include <QCoreApplication>

#include "platform/afx/wnd.h"
#include "platform/win/windows/window.h"

// Processes the toolkit's events and dispatches every waiting message,
// each first offered to PreTranslateMessage of its window and the parents
// below stop, until neither has anything left.
inline void PumpRoutedUntilIdle(HWND stop = nullptr) {
  for (int round = 0; round < 100; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG msg;
    bool any = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (!CWnd::WalkPreTranslateTree(stop, &msg)) DispatchMessageW(&msg);
    }
    if (!any) break;
  }
}
