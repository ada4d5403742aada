/*
 * Moves a window between parents in two steps: under the window lock it checks the request and
 * relinks the child lists, then, with the lock released, it reparents the widget to match. The
 * style bits stay as they are, so WS_CHILD still decides whether the widget is nested in the
 * parent's.
 */
#include "platform/win/windows/window_parent.h"

#include <QWidget>
#include <algorithm>

#include "platform/base/system/last_error.h"
#include "platform/base/threads/thread.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/windows/window_table.h"

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  QWidget* widget = nullptr;
  QWidget* parentWidget = nullptr;
  HWND oldParent = nullptr;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWndChild);
    pl::WindowObject* parent = hWndNewParent ? pl::LookupWindow(hWndNewParent) : nullptr;
    if (!window || (hWndNewParent && !parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (window->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // Climbs from the new parent to the top. Meeting the child on the way would mean a loop, in
    // which later walks up the parents would never end.
    for (HWND up = hWndNewParent; up && up != HWND_MESSAGE;) {
      if (up == hWndChild) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      const pl::WindowObject* above = pl::LookupWindow(up);
      up = above ? above->parent : nullptr;
    }
    oldParent = window->parent;
    if (oldParent && oldParent != HWND_MESSAGE) {
      if (pl::WindowObject* old = pl::LookupWindow(oldParent)) {
        old->children.erase(std::remove(old->children.begin(), old->children.end(), hWndChild), old->children.end());
      }
    }
    window->parent = hWndNewParent;
    // The end of the list is the bottom of the stacking order.
    if (parent) parent->children.push_back(hWndChild);
    widget = window->widget;
    if (parent && (window->style & WS_CHILD)) parentWidget = parent->widget;
  }
  if (widget) {
    // Read before the reparenting because QWidget::setParent hides the widget. The links are
    // already changed, so this asks about the new ancestors.
    const bool shown = IsWindowVisible(hWndChild);
    widget->setParent(parentWidget, parentWidget ? Qt::Widget : Qt::Window);
    pl::SyncWidgetGeometry(hWndChild);
    if (shown) widget->show();
  }
  return oldParent;
}
