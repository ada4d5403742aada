/*
 * Filters the toolkit's application states through a single-shot timer before the window layer
 * hears of them. An inactive state starts the timer, and its timeout tells the leave; an active
 * state either stops a running timer silently or reports the return with the focused window.
 */
#include "platform/win/input/desktop_activation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/win/input/activation.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_table.h"

namespace pl {

namespace {

HWND WindowShownIn(const QWindow* shown) {
  if (!shown) return nullptr;
  for (HWND hwnd : TopLevelWindows()) {
    if (QWidget* widget = WidgetOf(hwnd); widget && widget->windowHandle() == shown) return hwnd;
  }
  return nullptr;
}

}  // namespace

DesktopActivationFollower::DesktopActivationFollower(std::chrono::milliseconds grace, QObject* parent)
    : QObject(parent) {
  leaving_.setSingleShot(true);
  leaving_.setInterval(grace);
  connect(&leaving_, &QTimer::timeout, this, &DesktopActivationFollower::Leave);
}

void DesktopActivationFollower::StateChanged(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive) {
    // Repeated inactive states neither extend a running grace period nor tell the same leave
    // twice.
    if (!left_ && !leaving_.isActive()) leaving_.start();
    return;
  }
  // Back within the grace period: the program never lost the user.
  if (leaving_.isActive()) {
    leaving_.stop();
    return;
  }
  left_ = false;
  // The handle is null when no listed top-level window's widget owns the focused toolkit window.
  ReturnToApplication(WindowShownIn(QGuiApplication::focusWindow()));
}

void DesktopActivationFollower::Leave() {
  left_ = true;
  LeaveApplication();
}

}  // namespace pl
