/*
 * Drives windows of the platform layer through the toolkit and checks which Win32 messages come
 * out, with which parameters and in what order. A test sends a Qt event to a window's widget; the
 * layer turns it into messages, PumpUntilIdle dispatches the queued ones, and the window
 * procedures below append what they get to one shared log that the test compares. Messages the
 * layer sends rather than posts reach the log before any pump, so where a test pumps is part of
 * what it checks. The log, the hooks and the key state outlive a single test, so the fixture or
 * the test itself has to reset them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/time/clock.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/imm.h"
#include "platform/win/input/mouse_leave.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/messages/atom_table.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"

namespace {

// One logged message. Windows of all the test classes write to the same log, so hwnd tells whose
// message it was and the position in the log gives the order across windows.
struct WidgetMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Sampled inside the window procedure, so it shows the key state while the message was handled,
  // not when the log is read. Entries pushed without it keep false, which says nothing about the
  // key.
  bool controlHeld = false;
};

// Appended by the window procedures and cleared by the fixture around each test; tests clear it
// again once their own setup has produced messages they don't want to compare.
std::vector<WidgetMessage> widgetMessages;
constexpr UINT kFromWorker = WM_USER + 5;
// Thread on which the window procedure ran for kFromWorker, to be compared with the thread that
// pumps.
DWORD workerMessageThread = 0;
// The last composition string read back through the Imm calls. The fixture doesn't clear it.
std::u16string compositionSeen;

// Where Tab moves the focus, as a dialog would.
HWND moveFocusOnTabTo = nullptr;
// What a double click runs, as a view opening a modal dialog would.
std::function<void(HWND)> onDoubleClick;

// Logs a chosen set of messages and passes everything on to DefWindowProcW. Tests compare the log
// exactly, so adding a case here can break tests that don't expect that message. The two hooks run
// before the logging: messages they cause, such as the focus pair of a Tab, stand in the log ahead
// of the key or click that set them off.
LRESULT CALLBACK WidgetRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_TAB && moveFocusOnTabTo) SetFocus(moveFocusOnTabTo);
  if (message == WM_LBUTTONDBLCLK && onDoubleClick) onDoubleClick(hwnd);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEWHEEL:
    case WM_SIZE:
    case WM_MOVE:
    case WM_ENABLE:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      // GetKeyState returns a signed 16-bit value whose top bit means the key is down, so a held
      // key reads as negative.
      widgetMessages.push_back({hwnd, message, wParam, lParam, GetKeyState(VK_CONTROL) < 0});
      break;
    case kFromWorker:
      workerMessageThread = GetCurrentThreadId();
      widgetMessages.push_back({hwnd, message, wParam, lParam});
      break;
    case WM_IME_COMPOSITION: {
      widgetMessages.push_back({hwnd, message, wParam, lParam});
      // A commit carries GCS_RESULTSTR and a cancel carries 0, so both skip this and leave the
      // string of the last real composition in place.
      if (lParam & GCS_COMPSTR) {
        HIMC context = ImmGetContext(hwnd);
        // With no buffer the call answers the length in bytes. Three UTF-16 units give 6, halved
        // to a string of 3, which the second call then fills.
        const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
        compositionSeen.assign(static_cast<size_t>(bytes) / 2, u'\0');
        ImmGetCompositionStringW(context, GCS_COMPSTR, compositionSeen.data(), static_cast<DWORD>(bytes));
        ImmReleaseContext(hwnd, context);
      }
      break;
    }
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A cover over its siblings that refuses the mouse everywhere (an "error"
// hit), as a disabled panel's overlay does.
LRESULT CALLBACK RefusingCover(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Answered for any point, so the cover never reports a client area, whatever its styles say.
  if (message == WM_NCHITTEST) return HTERROR;
  if (message == WM_NCLBUTTONDOWN || message == WM_LBUTTONDOWN)
    widgetMessages.push_back({hwnd, message, wParam, lParam});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowWidgetTest : public ::testing::Test {
 protected:
  // Runs once for the suite, as a window class can be registered once under a name. Qt picks its
  // platform plugin when the application object is constructed, so the variable has to be set
  // before that.
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    WNDCLASSW plain = {0, &WidgetRecorder, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"WidgetTestPlain"};
    RegisterClassW(&plain);
    // Same procedure as the plain class; CS_DBLCLKS is the difference that lets a second press
    // arrive as WM_LBUTTONDBLCLK.
    WNDCLASSW clicks = {CS_DBLCLKS, &WidgetRecorder, 0,       0,       nullptr,
                        nullptr,    nullptr,         nullptr, nullptr, u"WidgetTestClicks"};
    RegisterClassW(&clicks);
    WNDCLASSW cover = {0, &RefusingCover, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"WidgetTestCover"};
    RegisterClassW(&cover);
  }

  // Builds the layout the numbers in the tests rest on: a 300x200 top window at screen (10, 20)
  // and a 100x80 child at (30, 40) inside it, which puts the child at screen (40, 60).
  void SetUp() override {
    top_ = CreateWindowExW(0, u"WidgetTestPlain", u"top", WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
    child_ = CreateWindowExW(0, u"WidgetTestClicks", u"child", WS_CHILD | WS_VISIBLE, 30, 40, 100, 80, top_, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(pl::WidgetOf(child_), nullptr);
    // Input goes to the active window (a click elsewhere would activate
    // first); the tests start with the focus nowhere.
    SetActiveWindow(top_);
    // Activation may queue messages and move the focus, so it is drained before the focus is taken
    // away, and the log is cleared last. Each test then starts with no focus window and an empty
    // log.
    PumpUntilIdle();
    SetFocus(nullptr);
    PumpUntilIdle();
    widgetMessages.clear();
  }
  void TearDown() override {
    // Destroying the top window takes its children with it, so child_ needs no call of its own,
    // and a test that destroyed it earlier does no harm.
    DestroyWindow(top_);
    PumpUntilIdle();
    widgetMessages.clear();
  }

  // Sends straight to the window's own widget and so skips the toolkit's choice of a widget under
  // the point; WindowMouse goes through that choice. The button state is the one after the event:
  // a release reports none held.
  static void Mouse(HWND hwnd, QEvent::Type type, Qt::MouseButton button, QPoint at, ULONGLONG timestamp) {
    QWidget* widget = pl::WidgetOf(hwnd);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
  }
  // As the toolkit delivers the mouse: to a top-level window, which picks
  // the widget that gets it.
  static void WindowMouse(HWND hwnd, QEvent::Type type, QPoint at, ULONGLONG timestamp) {
    // The point is given in hwnd's coordinates and mapped to the top-level widget. For child_,
    // (10, 10) becomes (40, 50) there, and whichever widget covers that spot gets the event, which
    // need not be hwnd's.
    QWidget* widget = pl::WidgetOf(hwnd);
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at);
    QMouseEvent event(type, QPointF(inTop), QPointF(top->mapToGlobal(inTop)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(top->windowHandle(), &event);
  }
  // sendEvent returns once the widget has handled the event, so the messages it posts are queued
  // by then but not dispatched. Several calls in a row therefore act as typing ahead of the
  // program.
  static void Key(HWND hwnd, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(pl::WidgetOf(hwnd), &event);
  }
  // Reduces the log to message numbers, so a whole sequence can be compared in one expectation.
  static std::vector<UINT> Messages() {
    std::vector<UINT> messages;
    for (const WidgetMessage& s : widgetMessages) messages.push_back(s.message);
    return messages;
  }

  HWND top_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(WindowWidgetTest, ClickArrivesAtClientCoordinatesAndDoubleClicksFollowTheInterval) {
  // Time moves only where the test advances it, which lets both sides of the interval be hit
  // exactly without sleeping.
  pl::VirtualClock clock;
  Mouse(child_, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 7), 1);
  Mouse(child_, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 7), 2);
  // One millisecond short of the limit, and one pixel to the side: still a double click. The later
  // gap is one millisecond over, so the fifth event is a plain press again.
  pl::VirtualClock::AdvanceTime(GetDoubleClickTime() - 1);
  Mouse(child_, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(6, 7), 3);
  Mouse(child_, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(6, 7), 4);
  pl::VirtualClock::AdvanceTime(GetDoubleClickTime() + 1);
  Mouse(child_, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(6, 7), 5);
  // The five mouse events make exactly five queued messages; a stray extra one would show in this
  // count even if the recorder doesn't log it.
  EXPECT_EQ(PumpUntilIdle(), 5);
  EXPECT_EQ(Messages(),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN}));
  EXPECT_EQ(widgetMessages[0].hwnd, child_);
  EXPECT_EQ(GET_X_LPARAM(widgetMessages[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(widgetMessages[0].lParam), 7);
  EXPECT_EQ(widgetMessages[0].wParam & MK_LBUTTON, MK_LBUTTON);

  // A class without CS_DBLCLKS gets two presses.
  widgetMessages.clear();
  Mouse(top_, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1), 6);
  Mouse(top_, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1), 7);
  PumpUntilIdle();
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// A double click in a window that takes the capture opens a modal dialog,
// whose window gets the button's release.
TEST_F(WindowWidgetTest, AModalDialogOpenedByAPressEndsTheCaptureAndKeysReachTheWindowAtOnce) {
  pl::VirtualClock clock;
  std::vector<UINT> atOpening;
  // Runs inside the window procedure while it handles the double click, so everything here is
  // nested in the dispatch of that message, as with a real modal loop.
  onDoubleClick = [this, &atOpening](HWND clicked) {
    SetCapture(clicked);
    const HWND dialog = CreateWindowExW(0, u"WidgetTestPlain", u"dialog", WS_POPUP | WS_VISIBLE, 20, 40, 200, 100, top_,
                                        nullptr, nullptr, nullptr);
    // Taken after the dialog exists, so messages from its creation are left out and the range up
    // to the end of the loop holds what disabling the owner caused.
    const size_t before = widgetMessages.size();
    // Disabling the owner is what ends the child's capture. Both messages are expected in the log
    // when the call returns, so they are sent, not queued.
    EnableWindow(top_, FALSE);
    for (size_t i = before; i < widgetMessages.size(); ++i)
      if (widgetMessages[i].hwnd == clicked) atOpening.push_back(widgetMessages[i].message);
    SetActiveWindow(dialog);
    // The release of the button that opened the dialog lands on the dialog, so the clicked window
    // never sees it. A capture that waited for this release to end would hold on.
    WindowMouse(dialog, QEvent::MouseButtonRelease, QPoint(15, 8), 4);
    PumpUntilIdle();
    // The owner is enabled again before the dialog goes, since a disabled window can't take the
    // activation back.
    EnableWindow(top_, TRUE);
    DestroyWindow(dialog);
    SetActiveWindow(top_);
    SetFocus(clicked);
  };
  // The clock stands still across these three events, so the second press falls within the
  // interval and becomes the double click that runs the hook.
  WindowMouse(child_, QEvent::MouseButtonPress, QPoint(5, 7), 1);
  WindowMouse(child_, QEvent::MouseButtonRelease, QPoint(5, 7), 2);
  WindowMouse(child_, QEvent::MouseButtonPress, QPoint(5, 7), 3);
  PumpUntilIdle();
  // The hook holds a reference to a local of this test, so it must not outlive it.
  onDoubleClick = nullptr;
  EXPECT_EQ(atOpening, (std::vector<UINT>{WM_CANCELMODE, WM_CAPTURECHANGED}));
  EXPECT_EQ(GetCapture(), nullptr);
  widgetMessages.clear();
  Key(child_, QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  PumpUntilIdle();
  // Windows rather than a count, so a failure shows where the letter went; exactly one entry means
  // it was typed once.
  std::vector<HWND> typedInto;
  for (const WidgetMessage& s : widgetMessages)
    if (s.message == WM_CHAR && s.wParam == u'b') typedInto.push_back(s.hwnd);
  EXPECT_EQ(typedInto, std::vector<HWND>{child_});
}

TEST_F(WindowWidgetTest, LeavingAWindowIsReportedOnlyWhileAsked) {
  const auto leave = [this] {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(pl::WidgetOf(child_), &event);
    PumpUntilIdle();
  };
  // Without a request the toolkit's leave event makes no message at all.
  leave();
  EXPECT_TRUE(Messages().empty());
  TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, child_, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&request));
  leave();
  // Used up by the first leave.
  leave();
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_MOUSELEAVE});
  EXPECT_EQ(widgetMessages[0].hwnd, child_);
  widgetMessages.clear();
  ASSERT_TRUE(TrackMouseEvent(&request));
  // Cancelling needs TME_LEAVE beside TME_CANCEL, to name which request is withdrawn.
  request.dwFlags = TME_CANCEL | TME_LEAVE;
  ASSERT_TRUE(TrackMouseEvent(&request));
  leave();
  EXPECT_TRUE(Messages().empty());
  // A request without a window is refused.
  request.hwndTrack = nullptr;
  EXPECT_FALSE(TrackMouseEvent(&request));
}

TEST_F(WindowWidgetTest, ShiftAGivesKeyDownsThenTheCapitalCharacter) {
  SetFocus(child_);
  widgetMessages.clear();
  Key(child_, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString());
  // Read before anything is pumped: outside a message, GetKeyState already follows the toolkit
  // event just sent.
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  Key(child_, QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
  Key(child_, QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
  Key(child_, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString());
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // Neither F nor C is released, which is why the expected list has no key-up for them. Alt turns
  // both messages of F into their WM_SYS forms.
  Key(child_, QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
  Key(child_, QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString());
  PumpUntilIdle();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP, WM_SYSKEYDOWN,
                                           WM_SYSCHAR, WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(widgetMessages[0].wParam, static_cast<WPARAM>(VK_SHIFT));
  EXPECT_EQ(widgetMessages[1].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(widgetMessages[2].wParam, static_cast<WPARAM>(u'A'));
  // Bit 31 of lParam is set for a key going up; bit 29, checked below, is set while Alt is held.
  EXPECT_NE(widgetMessages[3].lParam & (LPARAM{1} << 31), 0);
  EXPECT_EQ(widgetMessages[5].wParam, static_cast<WPARAM>('F'));
  EXPECT_NE(widgetMessages[5].lParam & (LPARAM{1} << 29), 0);
  // The event carried no text, so the character is made from the key: Ctrl with the third letter
  // gives control code 3.
  EXPECT_EQ(widgetMessages[8].wParam, WPARAM{3});  // Ctrl+C
}

// The toolkit would take Tab to move its own focus to a control beside
// the window; the window hears it as a key.
TEST_F(WindowWidgetTest, TabAndShiftTabReachTheFocusedWindow) {
  // A plain toolkit widget that can take the focus, so Tab has somewhere to go if the event is not
  // kept for the window.
  QLineEdit beside(pl::WidgetOf(top_));
  beside.show();
  SetFocus(child_);
  widgetMessages.clear();
  Key(child_, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  // The toolkit names Shift+Tab as a key of its own and gives it no text here, yet the window must
  // get VK_TAB and character 9, with Shift told by the key state.
  Key(child_, QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, QString());
  PumpUntilIdle();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(widgetMessages[0].wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_EQ(widgetMessages[1].wParam, WPARAM{9});
  EXPECT_EQ(widgetMessages[2].wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_EQ(widgetMessages[3].wParam, WPARAM{9});
  EXPECT_EQ(GetFocus(), child_);
  EXPECT_FALSE(beside.hasFocus());
  // Backtab came with the Shift modifier, so Shift counts as held; letting it go keeps that from
  // reaching the next test.
  Key(child_, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString());
  PumpUntilIdle();
}

TEST_F(WindowWidgetTest, AModifierLetGoWhereNoWindowHeardItIsUpAtTheNextClickOrKey) {
  SetFocus(child_);
  Key(child_, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, QString());
  Key(child_, QEvent::KeyPress, Qt::Key_Control, Qt::AltModifier, QString());
  ASSERT_NE(GetKeyState(VK_MENU) & 0x8000, 0);
  // Both are let go while a menu has the keyboard.
  Mouse(child_, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 7), 1);
  Mouse(child_, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 7), 2);
  // The click came with no modifiers, and that overrides the two key presses noted before it.
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  // One event sets both: Control from the modifiers it carries, Shift from the key itself, though
  // the modifiers don't name it.
  Key(child_, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, QString());
  EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // The release still lists Shift among its modifiers. The key being released wins, or Shift would
  // stay down; the same goes for Control below.
  Key(child_, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, QString());
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  Key(child_, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, QString());
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  PumpUntilIdle();
}

TEST_F(WindowWidgetTest, AKeyIsHandledWithTheModifiersHeldWhenItWasPressed) {
  SetFocus(child_);
  widgetMessages.clear();
  // The whole Ctrl+S arrives before the program takes its first message.
  Key(child_, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, QString());
  Key(child_, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString());
  Key(child_, QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier, QString());
  Key(child_, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, QString());
  // The asynchronous state is already up, as all four events are in, while no message has been
  // handled. GetKeyState inside the handler must still answer for the moment of the key.
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  PumpUntilIdle();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP}));
  EXPECT_EQ(widgetMessages[1].wParam, static_cast<WPARAM>('S'));
  // Entries 1 and 3 are S going down and up, both with Control held; entry 4 is Control's own
  // release and sees it up.
  EXPECT_TRUE(widgetMessages[1].controlHeld);
  EXPECT_TRUE(widgetMessages[3].controlHeld);
  EXPECT_FALSE(widgetMessages[4].controlHeld);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

// A fast typist's next letter is already queued when Tab moves the focus.
TEST_F(WindowWidgetTest, KeysTypedAheadOfAFocusMoveGoToTheWindowFocusedWhenTheyAreTaken) {
  const HWND next = CreateWindowExW(0, u"WidgetTestPlain", u"next", WS_CHILD | WS_VISIBLE, 150, 40, 100, 80, top_,
                                    nullptr, nullptr, nullptr);
  moveFocusOnTabTo = next;
  SetFocus(child_);
  widgetMessages.clear();
  // Both keys are queued while child_ has the focus. Handling the Tab moves it to the other
  // window, so the letter must find its window when it is taken, not when it was typed.
  Key(child_, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  Key(child_, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  PumpUntilIdle();
  moveFocusOnTabTo = nullptr;
  std::vector<HWND> typedInto;
  for (const WidgetMessage& s : widgetMessages)
    if (s.message == WM_CHAR && s.wParam == u'a') typedInto.push_back(s.hwnd);
  EXPECT_EQ(typedInto, std::vector<HWND>{next});
  // A key posted by the program itself keeps its window.
  widgetMessages.clear();
  // Queued by PostMessageW with an explicit window, so the focus, now on the other child, plays no
  // part.
  PostMessageW(child_, WM_CHAR, u'b', 1);
  PumpUntilIdle();
  ASSERT_EQ(widgetMessages.size(), 1u);
  EXPECT_EQ(widgetMessages[0].hwnd, child_);
}

TEST_F(WindowWidgetTest, TheKeypadsOperatorKeysAreKeysOfTheirOwn) {
  SetFocus(child_);
  widgetMessages.clear();
  Key(child_, QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
  Key(child_, QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
  Key(child_, QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));  // the main keyboard's = key
  PumpUntilIdle();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(widgetMessages[0].wParam, static_cast<WPARAM>(VK_ADD));
  EXPECT_EQ(widgetMessages[2].wParam, static_cast<WPARAM>(VK_SUBTRACT));
  // The same character as the keypad's plus but another key code, so a program can tell the two
  // keys apart.
  EXPECT_EQ(widgetMessages[4].wParam, WPARAM{0xBB});
  EXPECT_EQ(widgetMessages[5].wParam, static_cast<WPARAM>(u'+'));
}

// Punctuation keys are keys of their own (shortcuts such as Ctrl+Alt+[
// name them), and Delete types nothing: the toolkit's DEL character would
// reach the window as Ctrl+Backspace's.
TEST_F(WindowWidgetTest, PunctuationKeysAreKeysAndDeleteTypesNothing) {
  SetFocus(child_);
  widgetMessages.clear();
  Key(child_, QEvent::KeyPress, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::AltModifier, QString());
  Key(child_, QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
  PumpUntilIdle();
  // Ctrl+Alt+[ comes as a system key because Alt is held, and no character follows it.
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_KEYDOWN}));
  EXPECT_EQ(widgetMessages[0].wParam, WPARAM{0xDB});
  EXPECT_EQ(widgetMessages[1].wParam, static_cast<WPARAM>(VK_DELETE));
}

TEST_F(WindowWidgetTest, FocusMovesWithKillFocusBeforeSetFocus) {
  // SetFocus answers the window that had the focus before; the fixture left none, so this is null.
  EXPECT_EQ(SetFocus(top_), nullptr);
  widgetMessages.clear();
  EXPECT_EQ(SetFocus(child_), top_);
  EXPECT_EQ(GetFocus(), child_);
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
  EXPECT_EQ(widgetMessages[0].hwnd, top_);
  // Each message names the other side: the loser is told who gets the focus, the winner who had
  // it.
  EXPECT_EQ(widgetMessages[0].wParam, reinterpret_cast<WPARAM>(child_));
  EXPECT_EQ(widgetMessages[1].hwnd, child_);
  EXPECT_EQ(widgetMessages[1].wParam, reinterpret_cast<WPARAM>(top_));
  // The toolkit may report no focus widget at all, for example while its window is not active.
  // What must not happen is that it names a different widget.
  EXPECT_EQ(QApplication::focusWidget() == pl::WidgetOf(child_) || QApplication::focusWidget() == nullptr, true);

  // A destroyed window gives the focus up.
  DestroyWindow(child_);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowWidgetTest, PlaceAndVisibilityFollowTheWindow) {
  RECT r;
  ASSERT_TRUE(GetWindowRect(child_, &r));
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 140);
  ASSERT_TRUE(MoveWindow(child_, 30, 40, 120, 90, TRUE));
  // The position is unchanged, so there is a WM_SIZE and no WM_MOVE.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SIZE}));
  EXPECT_EQ(widgetMessages[0].lParam, MAKELPARAM(120, 90));
  // The widget's geometry is relative to its parent widget, like the child's coordinates, not to
  // the screen.
  EXPECT_EQ(pl::WidgetOf(child_)->geometry(), QRect(30, 40, 120, 90));
  ASSERT_TRUE(GetClientRect(child_, &r));
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 90);
  POINT p{1, 2};
  ASSERT_TRUE(ClientToScreen(child_, &p));
  // The child's screen origin (40, 60) plus (1, 2).
  EXPECT_EQ(p.x, 41);
  EXPECT_EQ(p.y, 62);

  EXPECT_TRUE(IsWindowVisible(child_));
  ShowWindow(top_, SW_HIDE);
  // The child itself was not hidden; it stops counting as visible because its parent is, and it
  // comes back with the parent without a call of its own.
  EXPECT_FALSE(IsWindowVisible(child_));
  EXPECT_FALSE(pl::WidgetOf(top_)->isVisible());
  ShowWindow(top_, SW_SHOW);
  EXPECT_TRUE(pl::WidgetOf(child_)->isVisible());
}

TEST_F(WindowWidgetTest, InputMethodEventsBecomeCompositionMessages) {
  QWidget* widget = pl::WidgetOf(child_);
  // A background colour is how the toolkit event marks the clause being converted; the layer has
  // to turn it into an attribute for each character.
  QTextCharFormat target;
  target.setBackground(Qt::blue);
  // The format covers 2 characters from index 2 of a string of 3, so it runs one past the end. The
  // attributes must still come out as 3 bytes, with the last one marked as target.
  QList<QInputMethodEvent::Attribute> attributes{{QInputMethodEvent::TextFormat, 2, 2, target},
                                                 {QInputMethodEvent::Cursor, 1, 1, QVariant()}};
  QInputMethodEvent compose(QString::fromStdU16String(u"\u304B\u3093\u3058"), attributes);
  QApplication::sendEvent(widget, &compose);
  // Nothing has been pumped yet: composition messages are sent while the event is handled, so the
  // string can be read back from the context during the message.
  EXPECT_EQ(compositionSeen, u"\u304B\u3093\u3058");
  HIMC context = ImmGetContext(child_);
  ASSERT_NE(context, nullptr);
  BYTE attrs[3] = {};
  EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPATTR, attrs, 3), 3);
  EXPECT_EQ(attrs[0], ATTR_INPUT);
  EXPECT_EQ(attrs[2], ATTR_TARGET_CONVERTED);
  // The cursor position is the return value itself, so no buffer is passed.
  EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 1);

  QInputMethodEvent commit;
  commit.setCommitString(QString::fromStdU16String(u"\u6F22\u5B57"));
  QApplication::sendEvent(widget, &commit);
  PumpUntilIdle();
  // One start and one end bracket the update and the commit. The two WM_CHAR, one for each UTF-16
  // unit of the committed text, follow the end and arrive through the queue.
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                           WM_IME_ENDCOMPOSITION, WM_CHAR, WM_CHAR}));
  EXPECT_EQ(widgetMessages[2].lParam, LPARAM{GCS_RESULTSTR});
  EXPECT_EQ(widgetMessages[4].wParam, WPARAM{0x6F22});

  // Cancelling an open composition from the program empties it, then ends it.
  widgetMessages.clear();
  QInputMethodEvent again(QStringLiteral("ka"), {});
  QApplication::sendEvent(widget, &again);
  EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, 0, CPS_CANCEL));
  // The messages are there as soon as ImmNotifyIME returns. No WM_CHAR is among them, as cancelled
  // text is not typed.
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                           WM_IME_ENDCOMPOSITION}));
  EXPECT_EQ(widgetMessages[2].lParam, LPARAM{0});
  ImmReleaseContext(child_, context);
}

TEST_F(WindowWidgetTest, GetMessageRunsTheToolkitAndWakesForPostsFromOtherThreads) {
  QWidget* widget = pl::WidgetOf(child_);
  // Goes into the toolkit's queue, not the message queue, so GetMessage finds it only if it runs
  // the toolkit's events itself. postEvent takes ownership of the event, hence the new.
  QCoreApplication::postEvent(
      widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(widget->mapToGlobal(QPoint(3, 4))),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  std::thread worker([this] {
    // Gives the main thread time to use up the click and block in GetMessage, so that the post has
    // to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessageW(child_, kFromWorker, 7, 0);
  });
  MSG msg;
  std::vector<UINT> got;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    got.push_back(msg.message);
    DispatchMessageW(&msg);
    // The worker's message is the way out of the loop; if the post failed to wake GetMessage, the
    // test would hang here rather than fail.
    if (msg.message == kFromWorker) break;
  }
  worker.join();
  // At least two, not exactly two: other messages may be retrieved in between, and just the first
  // and the last are fixed.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.front(), WM_LBUTTONDOWN);
  EXPECT_EQ(got.back(), kFromWorker);
  // The post came from the worker, but the window procedure runs on the thread that dispatches.
  EXPECT_EQ(workerMessageThread, GetCurrentThreadId());
}

TEST_F(WindowWidgetTest, CaptureTakesTheMouseAndDisabledWindowsGetNoInput) {
  SetCapture(child_);
  Mouse(top_, QEvent::MouseButtonPress, Qt::RightButton, QPoint(200, 150), 1);
  PumpUntilIdle();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_RBUTTONDOWN}));
  EXPECT_EQ(widgetMessages[0].hwnd, child_);
  // (200, 150) in the top window less the child's origin (30, 40) gives (170, 110), outside its
  // 100x80 area and not clipped to it.
  EXPECT_EQ(GET_X_LPARAM(widgetMessages[0].lParam), 170);  // in the child's client area, past its edge
  EXPECT_EQ(GET_Y_LPARAM(widgetMessages[0].lParam), 110);
  widgetMessages.clear();
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // The window hears of the release during the call, without a pump.
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_CAPTURECHANGED}));

  widgetMessages.clear();
  SetFocus(child_);
  // EnableWindow answers whether the window was disabled before: false here, true when it is
  // enabled again below.
  EXPECT_FALSE(EnableWindow(child_, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child_));
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window keeps no focus
  Mouse(child_, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1), 2);
  Key(child_, QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  PumpUntilIdle();
  // The focus goes before WM_ENABLE is sent, and the press and the key that follow leave no trace.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_TRUE(EnableWindow(child_, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child_));
}

TEST_F(WindowWidgetTest, ZOrderDeferredPositionsAndPointMapping) {
  HWND second =
      CreateWindowExW(0, u"WidgetTestPlain", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top_, nullptr, nullptr, nullptr);
  HWND third =
      CreateWindowExW(0, u"WidgetTestPlain", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top_, nullptr, nullptr, nullptr);
  // Lists the children from the top of the z-order down.
  auto order = [&] {
    std::vector<HWND> hwnds;
    for (HWND h = GetWindow(top_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) hwnds.push_back(h);
    return hwnds;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{child_, second, third}));  // new children go to the bottom
  SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{third, child_, second}));
  // The second argument is the window to stand behind, so third lands directly after second.
  SetWindowPos(third, second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{child_, second, third}));
  SetWindowPos(child_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{second, third, child_}));
  EXPECT_EQ(GetWindow(third, GW_HWNDPREV), second);
  EXPECT_EQ(GetWindow(child_, GW_HWNDLAST), child_);
  const QObjectList& stack = pl::WidgetOf(top_)->children();
  // The two orders run opposite ways: the window first in the z-order has to be the last child of
  // the widget.
  EXPECT_EQ(stack.back(), pl::WidgetOf(second));  // the toolkit draws the last child on top

  widgetMessages.clear();
  HDWP set = BeginDeferWindowPos(2);
  // The null insert-after window is ignored because of SWP_NOZORDER; without the flag it would
  // mean the top.
  set = DeferWindowPos(set, second, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  set = DeferWindowPos(set, third, nullptr, 0, 0, 20, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
  EXPECT_EQ(GetWindow(second, GW_HWNDFIRST), second);
  EXPECT_TRUE(EndDeferWindowPos(set));
  RECT r;
  GetWindowRect(second, &r);
  EXPECT_EQ(r.left, 10 + 5);
  GetClientRect(third, &r);
  // The size takes effect even though the same step hides the window.
  EXPECT_EQ(r.bottom, 30);
  EXPECT_FALSE(IsWindowVisible(third));
  // A handle that names no window makes the call answer null, so the set can't be carried on.
  EXPECT_EQ(DeferWindowPos(BeginDeferWindowPos(1), reinterpret_cast<HWND>(0x7FFF0001), nullptr, 0, 0, 0, 0, 0),
            nullptr);

  POINT p{1, 1};
  const int offset = MapWindowPoints(child_, second, &p, 1);
  // From the child's origin (30, 40) to the other's (5, 6): a point moves by (25, 34), so (1, 1)
  // becomes (26, 35). The low word of the result holds the 25.
  EXPECT_EQ(p.x, 1 + 30 - 5);
  EXPECT_EQ(p.y, 1 + 40 - 6);
  EXPECT_EQ(static_cast<short>(LOWORD(offset)), 25);
  POINT q{0, 0};
  // A null target means the screen, so this gives the child's screen origin, 10 + 30.
  MapWindowPoints(child_, nullptr, &q, 1);
  EXPECT_EQ(q.x, 40);
}

TEST_F(WindowWidgetTest, TheWindowUnderAScreenPointIsTheInnermostVisibleOne) {
  struct Case {
    POINT screen;
    HWND expected;
  };
  // The sums are window origins plus 5: (45, 65) lies in the child, (15, 25) in the top window
  // alone, and (315, 25) is past the top window's right edge at 310.
  for (const Case& c :
       {Case{{10 + 30 + 5, 20 + 40 + 5}, child_}, Case{{10 + 5, 20 + 5}, top_}, Case{{10 + 300 + 5, 20 + 5}, nullptr}})
    EXPECT_EQ(WindowFromPoint(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
  ShowWindow(child_, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{10 + 30 + 5, 20 + 40 + 5}), top_);
}

// A click on a transparent cover that answers "error" reaches the cover as
// a non-client press, and nothing beneath it.
TEST_F(WindowWidgetTest, AClickOnARefusingTransparentCoverReachesNoWindowBeneath) {
  HWND cover = CreateWindowExW(WS_EX_TRANSPARENT, u"WidgetTestCover", u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, top_,
                               nullptr, nullptr, nullptr);
  // New children start at the bottom of the z-order, so the cover has to be raised before it lies
  // over child_.
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PumpUntilIdle();
  widgetMessages.clear();
  // Sent through the top-level window, as the choice of the widget under the point is what is
  // tested here; Mouse would hand the event to child_ directly.
  WindowMouse(child_, QEvent::MouseButtonPress, QPoint(10, 10), 1000);
  WindowMouse(child_, QEvent::MouseButtonRelease, QPoint(10, 10), 1010);
  PumpUntilIdle();
  int coverPresses = 0;
  for (const WidgetMessage& s : widgetMessages) {
    EXPECT_NE(s.hwnd, child_) << "message " << s.message << " reached the window beneath";
    // HTERROR is negative while wParam is unsigned, so the value is cast back to int before
    // comparing.
    coverPresses += s.hwnd == cover && s.message == WM_NCLBUTTONDOWN && static_cast<int>(s.wParam) == HTERROR;
  }
  EXPECT_EQ(coverPresses, 1);
  DestroyWindow(cover);
}

TEST_F(WindowWidgetTest, PropertiesAndFindWindow) {
  // Used just for its address, as a value that can be recognised when it comes back.
  int data = 0;
  EXPECT_TRUE(SetProp(child_, u"QuilloryOwner", &data));
  // Property names ignore case, and the atom of the same name below finds the same entry.
  EXPECT_EQ(GetProp(child_, u"quilloryowner"), &data);
  const ATOM atom = pl::AddUserAtom(u"QuilloryOwner");
  EXPECT_EQ(GetProp(child_, MAKEINTATOM(atom)), &data);
  EXPECT_EQ(RemoveProp(child_, u"QUILLORYOWNER"), &data);
  EXPECT_EQ(GetProp(child_, u"QuilloryOwner"), nullptr);

  EXPECT_EQ(FindWindow(u"WidgetTestPlain", u"top"), top_);
  EXPECT_EQ(FindWindow(nullptr, u"top"), top_);
  EXPECT_EQ(FindWindow(u"WidgetTestClicks", nullptr), nullptr);  // children are not looked at
  EXPECT_EQ(FindWindow(u"NoSuchClass", nullptr), nullptr);
}

TEST_F(WindowWidgetTest, GrabsAWindowAsPng) {
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's image.
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("grab-window-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(GrabWindowToPng(top_, file.u16string().c_str()));
  QImage image(QString::fromStdString(file.string()));
  // The image has the size the top window was created with.
  EXPECT_EQ(image.size(), QSize(300, 200));
  std::filesystem::remove(file);
}

}  // namespace
