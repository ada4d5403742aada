// The document frame's help commands in the real program: the help's index,
// help on using help, help for the window with the keyboard (not from a
// key), context help's wait for the click that names a window, and the menu
// loop's mark on the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/menu/menu.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

using HelpShown = std::vector<std::pair<DWORD, UINT>>;
constexpr UINT kHelpContextCall = 1;
constexpr UINT kHelpContentsCall = 3;
constexpr UINT kHelpOnHelpCall = 4;
// The helped window's left half has a help context; its right half none.
constexpr DWORD kLeftHalfContext = 0x1234;
constexpr int kHelpedWidth = 120;

int& CommandHelpQueries() {
  static int queries = 0;
  return queries;
}

LRESULT CALLBACK HelpedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCommandHelpMessage) {
    ++CommandHelpQueries();
    return TRUE;
  }
  if (message == kHelpHitTestMessage) return GET_X_LPARAM(lParam) < kHelpedWidth / 2 ? kLeftHalfContext : 0;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeHelpedWindow(HWND parent) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &HelpedWindowProc;
    wc.lpszClassName = u"FrameHelpTestWindow";
    return ::RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  HWND window = ::CreateWindowExW(0, u"FrameHelpTestWindow", u"", WS_CHILD | WS_VISIBLE, 20, 20, kHelpedWidth, 60,
                                  parent, nullptr, nullptr, nullptr);
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return window;
}

// A press of the button at a client point of the window, as the toolkit
// delivers it.
void PressAt(HWND window, POINT at, Qt::MouseButton button) {
  QWidget* widget = pl::WidgetOf(window);
  ASSERT_NE(widget, nullptr);
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  const QPointF point(at.x + origin.x - bounds.left, at.y + origin.y - bounds.top);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, point, widget->mapToGlobal(point), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

class FrameHelpTest : public ProgramRunTest {
 protected:
  CZCorvelFrame* OpenFrame() {
    app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("help.html"))));
    PumpUntilIdle();
    const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? nullptr : dynamic_cast<CZCorvelFrame*>(frames[0]);
  }
  HelpShown TakeHelpShown() { return std::exchange(app_->helpShown, {}); }
};

TEST_F(FrameHelpTest, IndexHelpOnHelpAndHelpForTheWindowWithTheKeyboard) {
  CZCorvelFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  for (const UINT id : {kHelpIndexCommand, kDefaultHelpCommand}) frame->SendMessage(WM_COMMAND, id, 0);
  frame->SendMessage(WM_COMMAND, kHelpUsingCommand, 0);
  EXPECT_EQ(TakeHelpShown(), (HelpShown{{0, kHelpContentsCall}, {0, kHelpContentsCall}, {0, kHelpOnHelpCall}}));

  // Help asks the window with the keyboard; the frame's own answer shows
  // nothing. A help key reaching the frame as a command is not its to take.
  HWND helped = MakeHelpedWindow(frame->m_hWnd);
  ::SetFocus(helped);
  ASSERT_EQ(::GetFocus(), helped);
  CommandHelpQueries() = 0;
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(kHelpForFocusCommand, 1), 0);
  EXPECT_EQ(CommandHelpQueries(), 0) << "from a key";
  frame->SendMessage(WM_COMMAND, kHelpForFocusCommand, 0);
  EXPECT_EQ(CommandHelpQueries(), 1);
  ::DestroyWindow(helped);
  frame->SendMessage(WM_COMMAND, kHelpForFocusCommand, 0);
  EXPECT_EQ(CommandHelpQueries(), 1);
  EXPECT_TRUE(TakeHelpShown().empty());
}

TEST_F(FrameHelpTest, ContextHelpShowsTheHelpOfTheWindowTheNextClickNames) {
  CZCorvelFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND helped = MakeHelpedWindow(frame->m_hWnd);
  PumpUntilIdle();

  const struct {
    const char* what;
    POINT at;
    Qt::MouseButton button;
    HelpShown shown;
  } clicks[] = {
      {"a part with its own context", {10, 10}, Qt::LeftButton, {{kLeftHalfContext, kHelpContextCall}}},
      {"no window answers: the index", {kHelpedWidth - 10, 10}, Qt::LeftButton, {{0, kHelpContentsCall}}},
      {"another button only ends the wait", {10, 10}, Qt::RightButton, {}},
  };
  for (const auto& click : clicks) {
    frame->SendMessage(WM_COMMAND, kContextHelpCommand, 0);
    EXPECT_TRUE(frame->InContextHelpMode()) << click.what;
    EXPECT_EQ(::GetCapture(), frame->m_hWnd) << click.what;
    PressAt(helped, click.at, click.button);
    PumpUntilIdle();
    EXPECT_FALSE(frame->InContextHelpMode()) << click.what;
    EXPECT_NE(::GetCapture(), frame->m_hWnd) << click.what;
    EXPECT_EQ(TakeHelpShown(), click.shown) << click.what;
  }

  // Keys wait while the click is awaited; Escape ends the wait, as does the
  // mouse taken by another window.
  frame->SendMessage(WM_COMMAND, kContextHelpCommand, 0);
  MSG key{helped, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_TRUE(frame->PreTranslateMessage(&key));
  EXPECT_TRUE(frame->InContextHelpMode());
  key.wParam = VK_ESCAPE;
  EXPECT_TRUE(frame->PreTranslateMessage(&key));
  EXPECT_FALSE(frame->InContextHelpMode());
  EXPECT_NE(::GetCapture(), frame->m_hWnd);
  frame->SendMessage(WM_COMMAND, kContextHelpCommand, 0);
  ::SetCapture(helped);
  EXPECT_FALSE(frame->InContextHelpMode());
  ::ReleaseCapture();
  EXPECT_TRUE(TakeHelpShown().empty());
  key.wParam = 'A';
  EXPECT_FALSE(frame->PreTranslateMessage(&key)) << "keys go on once the wait is over";
  ::DestroyWindow(helped);
}

TEST_F(FrameHelpTest, AMenuLoopMarksTheProgramInAMenu) {
  CZCorvelFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  frame->SendMessage(WM_ENTERMENULOOP, FALSE, 0);
  EXPECT_TRUE(app_->IsInMenuLoop());
  frame->SendMessage(WM_EXITMENULOOP, FALSE, 0);
  EXPECT_FALSE(app_->IsInMenuLoop());
}

}  // namespace
