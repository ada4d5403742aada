/*
 * Checks the message loop of CWinThread and CWinApp and the nested modal loops of CWnd, using
 * windows on an offscreen platform. Handlers append to one global log or to vectors of their own,
 * and the loop tests compare the whole sequence, so an extra idle round or a wrong translation
 * order shows up as a difference. The fixture pumps the queue before and after each test, since
 * leftovers could be logged by the next one.
 */
#include "platform/afx/win_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/time/clock.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

std::vector<std::string> log;

class IdleApp : public CWinApp {
 public:
  // Logs the count before the base class acts, which makes idle rounds visible between the logged
  // messages.
  BOOL OnIdle(LONG count) override {
    log.push_back("idle " + std::to_string(count));
    return CWinApp::OnIdle(count);
  }
};

// Takes F1 before dispatch, as an accelerator table would.
class TranslatingWnd : public CWnd {
 public:
  explicit TranslatingWnd(const char* name) : name_(name) {}
  BOOL PreTranslateMessage(MSG* msg) override {
    // Other messages pass without a log line, so the posted WM_USER messages leave only their
    // "got" entries.
    if (msg->message != WM_KEYDOWN) return FALSE;
    log.push_back(std::string("pretranslate ") + name_);
    return msg->wParam == VK_F1;
  }
  LRESULT OnUser(WPARAM w, LPARAM) {
    log.push_back(std::string(name_) + " got " + std::to_string(w));
    // The value 3 is the signal to stop; 42 comes back as Run's result.
    if (w == 3) ::PostQuitMessage(42);
    return 0;
  }
  void OnKeyDown(UINT key, UINT, UINT) override { log.push_back(std::string(name_) + " key " + std::to_string(key)); }

 private:
  const char* name_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TranslatingWnd, CWnd)
ON_MESSAGE(WM_USER, OnUser)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class WinAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    // Pumping comes first, because it may itself dispatch messages that write to the log.
    PumpUntilIdle();
    log.clear();
  }
  void TearDown() override { PumpUntilIdle(); }
};

// F1 is taken by the child, so neither main nor the dispatch sees it. 'A' is declined by both,
// child first, and then arrives as key 65.
TEST_F(WinAppTest, RunIdlesBetweenMessagesAndOffersThemUpTheParentsFirst) {
  IdleApp app;
  TranslatingWnd main("main");
  TranslatingWnd child("child");
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", 0, 0, 0, 100, 100, nullptr, nullptr));
  ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD, 0, 0, 10, 10, main.m_hWnd, nullptr));
  app.m_pMainWnd = &main;
  PumpUntilIdle();
  log.clear();

  child.PostMessage(WM_KEYDOWN, VK_F1, 1);
  child.PostMessage(WM_KEYDOWN, 'A', 1);
  child.PostMessage(WM_USER, 1);
  // Idle processing starts again after these; the final post ends the loop.
  std::thread later([&] { ::PostMessageW(child.m_hWnd, WM_USER, 3, 0); });
  // Joined before Run starts, so all four messages are waiting at the first peek and no idle entry
  // can come between them.
  later.join();
  EXPECT_EQ(app.Run(), 42);
  EXPECT_EQ(log, (std::vector<std::string>{"pretranslate child",  // F1: the child's own translation takes it
                                           "pretranslate child", "pretranslate main", "child key 65", "child got 1",
                                           "child got 3"}));
  // The app outlives the window, being declared first, so its pointer is cleared.
  app.m_pMainWnd = nullptr;
}

TEST_F(WinAppTest, IdleCountsRiseUntilOnIdleDeclinesAndRestartAfterInput) {
  IdleApp app;
  TranslatingWnd main("main");
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", 0, 0, 0, 100, 100, nullptr, nullptr));
  PumpUntilIdle();
  log.clear();
  // The timer is due on the virtual clock's time, not on the machine's uptime.
  pl::VirtualClock clock;
  // A timer's message restarts idle processing; the second round ends the loop.
  SetTimer(main.m_hWnd, 1, 10, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
    // Static, since a lambda converted to a plain callback cannot capture a counter.
    static int round = 0;
    log.push_back("timer");
    if (++round == 2) {
      KillTimer(hwnd, id);
      ::PostQuitMessage(0);
    }
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"idle 0", "idle 1", "timer", "idle 0", "idle 1", "timer"}));
}

TEST_F(WinAppTest, MessagesThatMustNotRestartIdleProcessing) {
  // One thread object serves all cases, as each move is judged against the one before; pt stays at
  // 0,0, so lParam alone tells the moves apart.
  CWinThread thread;
  struct Case {
    UINT message;
    LPARAM lParam;
    BOOL idle;
  };
  const Case cases[] = {
      {WM_MOUSEMOVE, MAKELPARAM(5, 5), TRUE},   // first move
      {WM_MOUSEMOVE, MAKELPARAM(5, 5), FALSE},  // the same again
      {WM_MOUSEMOVE, MAKELPARAM(6, 5), TRUE},   // moved
      {WM_PAINT, 0, FALSE},
      {0x0118, 0, FALSE},  // the caret's blink
      {WM_TIMER, 0, TRUE},
      {WM_KEYDOWN, 0, TRUE},
  };
  for (const Case& c : cases) {
    MSG msg = {nullptr, c.message, 0, c.lParam, 0, {0, 0}};
    EXPECT_EQ(thread.IsIdleMessage(&msg), c.idle) << c.message << " " << c.lParam;
  }
}

// A window whose modal loop a test ends.
class ModalWnd : public CWnd {
 public:
  LRESULT OnKickIdle(WPARAM, LPARAM count) {
    kicks.push_back(static_cast<int>(count));
    // Asks for more at counts 0 and 1 and declines at 2, so one full idle round records 0, 1, 2.
    return count < 2;
  }
  std::vector<int> kicks;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalWnd, CWnd)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST_F(WinAppTest, NestedModalLoopsEndInnermostFirstAndTheOuterGoesOn) {
  ModalWnd outer, inner;
  ASSERT_TRUE(outer.CreateEx(0, nullptr, u"outer", 0, 0, 0, 50, 50, nullptr, nullptr));
  ASSERT_TRUE(inner.CreateEx(0, nullptr, u"inner", 0, 0, 0, 50, 50, nullptr, nullptr));
  struct Script {
    ModalWnd* outer;
    ModalWnd* inner;
    std::vector<std::string> seen;
    int innerResult = 0;
  } script{&outer, &inner, {}};
  AfxSetModalLoopHook(
      [](CWnd* wnd, int depth, void* context) {
        auto* s = static_cast<Script*>(context);
        // The outer loop's empty queue brings the hook here, and the inner loop runs to its end
        // inside that call; hence depth 1, then 2.
        if (wnd == s->outer) {
          s->seen.push_back("outer asked at depth " + std::to_string(depth));
          s->innerResult = s->inner->RunModalLoop();
          s->seen.push_back("inner ended with " + std::to_string(s->innerResult));
          // The outer loop still runs: a message to it is dispatched.
          s->outer->PostMessage(WM_USER + 1);
        } else {
          s->seen.push_back("inner asked at depth " + std::to_string(depth));
          s->inner->EndModalLoop(7);
        }
      },
      &script);
  // The outer loop ends on the message the hook posted, from a timer due on
  // the virtual clock's time.
  pl::VirtualClock clock;
  SetTimer(outer.m_hWnd, 5, 50, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    static_cast<CWnd*>(CWnd::FromHandlePermanent(hwnd))->EndModalLoop(3);
  });
  EXPECT_EQ(outer.RunModalLoop(), 3);
  // The hook's context is the local script, so it must not stay registered beyond this test.
  AfxSetModalLoopHook(nullptr, nullptr);
  EXPECT_EQ(script.seen,
            (std::vector<std::string>{"outer asked at depth 1", "inner asked at depth 2", "inner ended with 7"}));
  // Idle processing of the outer loop starts again after its message.
  EXPECT_EQ(outer.kicks, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_FALSE(outer.IsInModalLoop());
}

TEST_F(WinAppTest, AQuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
  ModalWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"modal", 0, 0, 0, 50, 50, nullptr, nullptr));
  ::PostQuitMessage(5);
  // The modal loop answers -1 and leaves WM_QUIT in the queue with its code 5, so that an
  // enclosing loop ends as well.
  EXPECT_EQ(wnd.RunModalLoop(MLF_NOKICKIDLE), -1);
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 5u);
}

}  // namespace
