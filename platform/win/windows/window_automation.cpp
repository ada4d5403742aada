/*
 * Runs Qt's pending events and the thread's message queue by hand, and saves a window's widget as
 * an image, so that code without a running message loop can drive windows.
 */
#include "platform/win/windows/window_automation.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "platform/base/strings/utf.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window.h"

int PumpUntilIdle(int limit) {
  int dispatched = 0;
  for (int round = 0; round < limit; ++round) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG msg;
    bool any = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (msg.message == WM_QUIT) {
        // Left for the loop that is to end on it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return dispatched;
      }
      DispatchMessageW(&msg);
      ++dispatched;
    }
    // A round that found messages is followed by another, since their handlers may have queued new
    // toolkit events; a round without any ends the pumping.
    if (!any) break;
  }
  return dispatched;
}

BOOL GrabWindowToPng(HWND hWnd, LPCTSTR path) {
  QWidget* widget = pl::WidgetOf(hWnd);
  if (!widget || !path) return FALSE;
  return widget->grab().save(QString::fromStdU16String(std::u16string(path)), "PNG") ? TRUE : FALSE;
}
