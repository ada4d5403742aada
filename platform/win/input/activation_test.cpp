/*
 * Drives window activation through two top-level windows, a_ and b_, and child_ inside b_, whose
 * common window procedure logs activation, focus and click messages in the order they arrive. A
 * test brings the windows to a known state, empties the log, takes a step and compares the log and
 * GetActiveWindow with what it expects. Clicks go in as toolkit mouse events on a window's widget,
 * so they pass through the input layer instead of being posted as messages. The log and the forced
 * WM_MOUSEACTIVATE answer are globals: SetUp empties the first once its windows exist, and
 * TearDown resets the second.
 */
#include "platform/win/input/activation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/desktop_activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_state.h"

namespace {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
};
// One list for all windows, so an index comparison also proves the order between two windows, not
// just within one.
std::vector<Seen> seen;
LRESULT mouseActivateAnswer = 0;  // 0: the default

// Logging comes before DefWindowProcW because the default handling sends further messages itself
// (the focus, the question to the parent); logged afterwards, these would stand before the message
// that caused them.
LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_SETFOCUS:
    case WM_LBUTTONDOWN: seen.push_back({hwnd, message, wParam}); break;
    case WM_MOUSEACTIVATE:
      seen.push_back({hwnd, message, wParam});
      // Only a window without a parent gives the forced answer. A child falls through to
      // DefWindowProcW, which asks the parent, so the child ends up with the parent's answer and
      // both questions are logged.
      if (mouseActivateAnswer && GetParent(hwnd) == nullptr) return mouseActivateAnswer;
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ActivationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The toolkit picks its platform plugin when the application object is created, so this must
    // come before EnsureGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    WNDCLASSW c = {};
    c.lpfnWndProc = &Recorder;
    c.lpszClassName = u"ActivationTest";
    RegisterClassW(&c);
  }
  void SetUp() override {
    // The two windows do not overlap, and the child covers 10 to 60 of b_ in both directions,
    // which leaves (80, 80) as a point of b_ itself. Creating them visible activates neither.
    a_ = CreateWindowExW(0, u"ActivationTest", u"a", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    b_ = CreateWindowExW(0, u"ActivationTest", u"b", WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    child_ = CreateWindowExW(0, u"ActivationTest", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, b_, nullptr, nullptr,
                             nullptr);
    // Messages from the creation are handled before the log is emptied, or they would show up in
    // the first check of a test.
    PumpUntilIdle();
    seen.clear();
  }
  void TearDown() override {
    DestroyWindow(a_);
    DestroyWindow(b_);
    PumpUntilIdle();
    mouseActivateAnswer = 0;
  }
  // Clicks at a point in the window's own coordinates. Both events are delivered synchronously;
  // the pump then handles whatever they left in the queue, so the log is complete on return.
  static void Press(HWND hwnd, QPoint at) {
    QWidget* widget = pl::WidgetOf(hwnd);
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    // A release names the left button as the one that changed, but no button as still held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }
  // Keeps the order within one window but drops wParam and the order between windows; checks that
  // need those read seen directly.
  static std::vector<UINT> Messages(HWND hwnd) {
    std::vector<UINT> messages;
    for (const Seen& s : seen) {
      if (s.hwnd == hwnd) messages.push_back(s.message);
    }
    return messages;
  }
  HWND a_ = nullptr, b_ = nullptr, child_ = nullptr;
};

TEST_F(ActivationTest, TheOldWindowHearsFirstAndTheNewOneGetsTheFocus) {
  SetActiveWindow(a_);
  seen.clear();
  EXPECT_EQ(SetActiveWindow(child_), a_) << "a child activates its top-level window";
  EXPECT_EQ(GetActiveWindow(), b_);
  // Two messages for a_ and three for b_. WM_ACTIVATEAPP is missing because a window of the
  // program was already active, and a_'s loss of the focus is not a message the recorder keeps.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].hwnd, a_);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_NCACTIVATE));
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(LOWORD(seen[1].wParam), WA_INACTIVE);
  EXPECT_EQ(Messages(b_), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(GetFocus(), b_);

  EnableWindow(a_, FALSE);
  // Null alone could also mean that no window was active before, so the next check confirms that
  // b_ kept the activation.
  EXPECT_EQ(SetActiveWindow(a_), nullptr) << "a disabled window is not activated";
  EXPECT_EQ(GetActiveWindow(), b_);
  EnableWindow(a_, TRUE);

  std::vector<HWND> mine;
  // A lambda converts to a plain callback only without captures, so the vector travels through the
  // LPARAM.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&mine));
  EXPECT_NE(std::find(mine.begin(), mine.end(), a_), mine.end());
  EXPECT_EQ(std::find(mine.begin(), mine.end(), child_), mine.end()) << "top-level windows only";
}

TEST_F(ActivationTest, AClickActivatesUnlessTheWindowSaysOtherwise) {
  SetActiveWindow(a_);
  seen.clear();
  // Expected course: child_ is asked, it asks b_, b_ is activated in place of a_, and only then
  // does child_ get the button message.
  Press(child_, QPoint(5, 5));
  EXPECT_EQ(GetActiveWindow(), b_);
  // The child asked its parent; the click then arrived.
  EXPECT_EQ(Messages(child_).front(), static_cast<UINT>(WM_MOUSEACTIVATE));
  EXPECT_EQ(Messages(b_).front(), static_cast<UINT>(WM_MOUSEACTIVATE));
  const auto activate =
      std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.hwnd == b_ && s.message == WM_ACTIVATE; });
  ASSERT_NE(activate, seen.end());
  // The low word tells how the window was activated; the high word holds the minimized state and
  // is masked off.
  EXPECT_EQ(LOWORD(activate->wParam), WA_CLICKACTIVE);
  EXPECT_EQ(Messages(child_).back(), static_cast<UINT>(WM_LBUTTONDOWN));

  // a_ has no parent, so it gives this answer itself. The single logged message proves both halves
  // of it: no WM_ACTIVATE and no WM_LBUTTONDOWN.
  mouseActivateAnswer = MA_NOACTIVATEANDEAT;
  seen.clear();
  Press(a_, QPoint(5, 5));
  EXPECT_EQ(GetActiveWindow(), b_);
  EXPECT_EQ(Messages(a_), (std::vector<UINT>{WM_MOUSEACTIVATE})) << "the click was eaten";
}

// A child of the active window is asked too: a pane of an active frame
// takes the click as its own activation, or swallows it.
TEST_F(ActivationTest, AClickInAChildOfTheActiveWindowAsksItAsWell) {
  SetActiveWindow(b_);
  seen.clear();
  Press(child_, QPoint(5, 5));
  // No WM_SETFOCUS in the list: a click does not by itself move the focus to the child.
  EXPECT_EQ(Messages(child_), (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN}));
  EXPECT_EQ(Messages(b_), (std::vector<UINT>{WM_MOUSEACTIVATE})) << "asked as the parent, not activated again";

  seen.clear();
  // Outside the child's 10 to 60 square, so the press lands on b_.
  Press(b_, QPoint(80, 80));
  EXPECT_EQ(Messages(b_), (std::vector<UINT>{WM_LBUTTONDOWN})) << "the active window itself is not asked";

  // Here the answer comes from b_ and reaches child_ through DefWindowProcW, so a parent can
  // swallow a click meant for its child even while it is active.
  mouseActivateAnswer = MA_NOACTIVATEANDEAT;
  seen.clear();
  Press(child_, QPoint(5, 5));
  EXPECT_EQ(Messages(child_), (std::vector<UINT>{WM_MOUSEACTIVATE})) << "the click was eaten";
  EXPECT_EQ(GetActiveWindow(), b_);
}

TEST_F(ActivationTest, TheApplicationIsToldWhenItGainsAndLosesTheUser) {
  // WM_ACTIVATEAPP (TRUE) is sent only when no window was active, so a window left active by an
  // earlier test would spoil this one.
  ASSERT_EQ(GetActiveWindow(), nullptr) << "the windows of earlier tests are gone";
  SetActiveWindow(a_);
  // Guards the index below; the full count is five, one for b_ and four for a_.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_ACTIVATEAPP)) << "before anything else";
  EXPECT_EQ(Messages(b_), (std::vector<UINT>{WM_ACTIVATEAPP}));
  EXPECT_EQ(Messages(a_), (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));

  seen.clear();
  SetActiveWindow(b_);
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.message == WM_ACTIVATEAPP; }), 0)
      << "within the program";
}

TEST_F(ActivationTest, TheUserGoingToAnotherProgramAndBackIsToldToEveryWindow) {
  SetActiveWindow(a_);
  seen.clear();
  pl::LeaveApplication();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // Leaving runs in the reverse order of coming back: the window is deactivated first and the
  // program is told last.
  EXPECT_EQ(Messages(a_), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP}));
  EXPECT_EQ(Messages(b_), (std::vector<UINT>{WM_ACTIVATEAPP}));
  for (const Seen& s : seen) {
    if (s.message == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(s.wParam), WA_INACTIVE);
    } else if (s.message == WM_ACTIVATEAPP) {
      EXPECT_EQ(s.wParam, static_cast<WPARAM>(FALSE));
    }
  }
  seen.clear();
  // With no active window there is nothing to leave, so a repeated call sends nothing.
  pl::LeaveApplication();
  EXPECT_TRUE(seen.empty()) << "told once";

  // The desktop focused the child: its top-level window comes back active.
  pl::ReturnToApplication(child_);
  // a_ was active at the leave, yet the focused window's top-level window wins over the remembered
  // one.
  EXPECT_EQ(GetActiveWindow(), b_);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_ACTIVATEAPP)) << "before anything else";
  EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(Messages(a_), (std::vector<UINT>{WM_ACTIVATEAPP}));
  EXPECT_EQ(Messages(b_), (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));

  // No window of the program focused, or only a disabled one: the window
  // active when the user left comes back.
  pl::LeaveApplication();
  pl::ReturnToApplication(nullptr);
  EXPECT_EQ(GetActiveWindow(), b_);
  pl::LeaveApplication();
  EnableWindow(a_, FALSE);
  // a_ is disabled and cannot be activated, so the choice falls back to b_, remembered from the
  // leave just before.
  pl::ReturnToApplication(a_);
  EXPECT_EQ(GetActiveWindow(), b_);
  EnableWindow(a_, TRUE);
}

TEST_F(ActivationTest, WithoutADesktopTheToolkitsApplicationStateIsNotFollowed) {
  // Whether the desktop is followed depends on the platform plugin, so the premise is checked
  // first.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  pl::FollowDesktopActivation();
  SetActiveWindow(a_);
  seen.clear();
  // The toolkit's state follows its own focus here, which the program
  // moves as it likes.
  Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
  PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a_);
  EXPECT_TRUE(seen.empty());
}

// The toolkit's word that the program lost the user counts only when it
// lasts: a moment without focus while a box closes is no leave.
TEST_F(ActivationTest, ALeaveCountsOnlyWhenTheUserStaysAwayForTheGracePeriod) {
  using namespace std::chrono_literals;
  // The waits below are measured against these 100 ms: 30 ms falls within the grace period, 200
  // and 300 ms lie beyond it.
  pl::DesktopActivationFollower follower(100ms, nullptr);
  SetActiveWindow(a_);
  // Runs the event loop for a stretch of real time. A plain sleep would not do, since timers fire
  // only while events are processed.
  const auto pumpFor = [](std::chrono::milliseconds time) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < time.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };
  seen.clear();
  follower.StateChanged(Qt::ApplicationInactive);
  pumpFor(30ms);
  follower.StateChanged(Qt::ApplicationActive);
  // Long enough for a leave that had not been cancelled at 30 ms to show in the log.
  pumpFor(200ms);
  EXPECT_TRUE(seen.empty()) << "back within the grace period";
  EXPECT_EQ(GetActiveWindow(), a_);

  follower.StateChanged(Qt::ApplicationInactive);
  // A second inactive state during the wait must not count as another leave: one WM_ACTIVATEAPP is
  // expected in all.
  follower.StateChanged(Qt::ApplicationHidden);
  pumpFor(300ms);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(Messages(a_), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP})) << "told once";
  seen.clear();
  // Nothing is pumped before the checks: a return takes effect within the call, while a leave has
  // to wait.
  follower.StateChanged(Qt::ApplicationActive);
  EXPECT_NE(GetActiveWindow(), nullptr) << "the program is back";
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_ACTIVATEAPP));
  EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(ActivationTest, DestroyingTheActiveWindowActivatesItsOwnerElseTheTopmostWindow) {
  // An owned pop-up of a, with b above a.
  HWND popup = CreateWindowExW(0, u"ActivationTest", u"popup", WS_POPUP | WS_VISIBLE, 50, 50, 60, 60, a_, nullptr,
                               nullptr, nullptr);
  // b_ is active just before the popup and lies above a_, so a choice by history or by height
  // would give b_. Only the owner rule gives a_.
  SetActiveWindow(b_);
  SetActiveWindow(popup);
  seen.clear();
  DestroyWindow(popup);
  PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a_) << "the owner, not the window above it";
  EXPECT_TRUE(Messages(popup).empty()) << "nothing is said to a destroyed window";
  // WM_ACTIVATEAPP is absent, since the activation moves from one window of the program to
  // another.
  EXPECT_EQ(Messages(a_), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));

  HWND lone =
      CreateWindowExW(0, u"ActivationTest", u"lone", WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(lone);
  // Hiding a_ takes it out of the choice; lone has no owner, so the topmost visible window is
  // looked for.
  ShowWindow(a_, SW_HIDE);
  DestroyWindow(lone);
  PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), b_) << "the topmost visible window";

  // With only a hidden window left, the program is no longer active.
  seen.clear();
  DestroyWindow(b_);
  PumpUntilIdle();
  // The window is gone already; the cleared handle keeps TearDown from passing a stale one.
  b_ = nullptr;
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // Hidden windows are told as well. The ASSERT also ensures that seen has a last element to read.
  ASSERT_EQ(Messages(a_), (std::vector<UINT>{WM_ACTIVATEAPP}));
  EXPECT_EQ(seen.back().wParam, static_cast<WPARAM>(FALSE));
}

}  // namespace
