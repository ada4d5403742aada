#include "platform/win/input/activation.h"

#include <QGuiApplication>
#include <QWidget>
#include <chrono>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/desktop_activation.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_table.h"

namespace {

thread_local HWND active = nullptr;
// The window that was active when the user went to another program.
thread_local HWND activeWhenLeft = nullptr;
// Long enough for the focus to pass between the program's own windows on a
// loaded desktop, short beside a visit to another program.
constexpr std::chrono::milliseconds kLeaveGrace(1500);

HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(hwnd);
    if (!parent) break;
    hwnd = parent;
  }
  return hwnd;
}

// WM_ACTIVATEAPP to every top-level window of the thread but one going away.
void TellApplicationActive(bool activeNow, HWND except = nullptr) {
  const DWORD thread = GetCurrentThreadId();
  for (HWND hwnd : pl::TopLevelWindows()) {
    if (hwnd != except && pl::WindowThread(hwnd) == thread)
      SendMessageW(hwnd, WM_ACTIVATEAPP, activeNow ? TRUE : FALSE, 0);
  }
}

// Makes top the active window, telling it how (WA_ACTIVE, WA_CLICKACTIVE).
HWND Activate(HWND hWnd, WORD how) {
  HWND top = TopLevelOf(hWnd);
  if (!IsWindow(top) || GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (!IsWindowEnabled(top)) return nullptr;
  HWND old = IsWindow(active) ? active : nullptr;
  if (old == top) return old;
  if (old) {
    // A window may refuse to give up the look of being active.
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
  }
  active = top;
  // The window comes to the top before the program hears it is active, so
  // that a window the program brings forward then stays over it.
  if (QWidget* widget = pl::WidgetOf(top)) widget->raise();
  if (!old) TellApplicationActive(true);
  SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
  return old;
}

}  // namespace

HWND SetActiveWindow(HWND hWnd) { return Activate(hWnd, WA_ACTIVE); }

HWND GetActiveWindow() { return IsWindow(active) ? active : nullptr; }

BOOL SetForegroundWindow(HWND hWnd) {
  SetActiveWindow(hWnd);
  // The desktop's keyboard goes to the window too.
  if (QWidget* widget = pl::WidgetOf(TopLevelOf(hWnd)); widget && GetActiveWindow() == TopLevelOf(hWnd))
    widget->activateWindow();
  return GetActiveWindow() == TopLevelOf(hWnd);
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

namespace {

BOOL Enumerate(const std::vector<HWND>& windows, WNDENUMPROC fn, LPARAM lParam) {
  for (HWND hwnd : windows) {
    if (IsWindow(hwnd) && !fn(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

void Descendants(HWND parent, std::vector<HWND>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    out.push_back(child);
    Descendants(child, out);
  }
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  return Enumerate(pl::TopLevelWindows(), lpEnumFunc, lParam);
}

BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
  if (!lpfn) return FALSE;
  std::vector<HWND> windows;
  for (HWND hwnd : pl::TopLevelWindows()) {
    if (pl::WindowThread(hwnd) == dwThreadId) windows.push_back(hwnd);
  }
  return Enumerate(windows, lpfn, lParam);
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  std::vector<HWND> windows;
  Descendants(hWndParent, windows);
  return Enumerate(windows, lpEnumFunc, lParam);
}

namespace pl {

bool ActivateOnClick(HWND hwnd, int hitTest, UINT message) {
  HWND top = TopLevelOf(hwnd);
  // Asked on every click but one in the active window itself: a child of
  // the active window still decides whether it takes the click.
  if (!top || hwnd == GetActiveWindow()) return true;
  const LRESULT answer = SendMessageW(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                      MAKELPARAM(static_cast<WORD>(hitTest), message));
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) Activate(top, WA_CLICKACTIVE);
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

void ForgetActive(HWND hwnd) {
  if (active != hwnd) return;
  // The window is gone: nothing more is said to it. Its owner takes over,
  // else the topmost window that can.
  active = nullptr;
  HWND next = GetWindow(hwnd, GW_OWNER);
  if (!next || !IsWindowVisible(next) || !IsWindowEnabled(next)) {
    next = nullptr;
    const DWORD thread = GetCurrentThreadId();
    for (HWND candidate : TopLevelWindows()) {
      if (candidate != hwnd && WindowThread(candidate) == thread && IsWindowVisible(candidate) &&
          IsWindowEnabled(candidate)) {
        next = candidate;
        break;
      }
    }
  }
  if (next) {
    // Still one program's windows: the application stays active.
    active = next;
    if (QWidget* widget = WidgetOf(next)) widget->raise();
    SendMessageW(next, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(next, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  } else {
    TellApplicationActive(false, hwnd);
  }
}

void LeaveApplication() {
  HWND old = GetActiveWindow();
  if (!old) return;
  // The window now active belongs to another program: none of ours is named.
  SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
  SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  active = nullptr;
  activeWhenLeft = old;
  TellApplicationActive(false);
}

void ReturnToApplication(HWND focused) {
  const HWND left = activeWhenLeft;
  activeWhenLeft = nullptr;
  // Activating with none of the windows active tells them all first. A
  // window disabled under a modal one, or gone, is not activated.
  if (focused) Activate(focused, WA_ACTIVE);
  if (!GetActiveWindow() && IsWindow(left)) Activate(left, WA_ACTIVE);
}

void FollowDesktopActivation() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Without a desktop the toolkit counts the program active whenever one of
  // its windows has the toolkit's focus, which is no word from the user.
  const QString platform = QGuiApplication::platformName();
  if (!application || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  auto* follower = new DesktopActivationFollower(kLeaveGrace, application);
  QObject::connect(application, &QGuiApplication::applicationStateChanged, follower,
                   &DesktopActivationFollower::StateChanged);
}

}  // namespace pl
