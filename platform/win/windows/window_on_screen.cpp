/*
 * Answers true once the window is visible and the native window under its top-level widget exists
 * and is exposed.
 */
#include "platform/win/windows/window_on_screen.h"

#include <QWidget>
#include <QWindow>

#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"

namespace pl {

bool IsWindowOnScreen(HWND hwnd) {
  if (!::IsWindowVisible(hwnd)) return false;
  const QWidget* widget = WidgetOf(hwnd);
  const QWindow* shown = widget ? widget->window()->windowHandle() : nullptr;
  return shown && shown->isExposed();
}

}  // namespace pl
