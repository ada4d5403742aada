/*
 * Drags a CLinkButton by mouse input and checks its text, the notices to its owner, its timer
 * steps and the band it draws. TargetWindow and Owner answer the registered messages, so each test
 * settles what lies under the cursor. The fixture starts the button with the text old.html and
 * runs timers on a virtual clock. The last three tests are one scenario in three processes: a
 * parent starts an X server and a dragging child, which starts a covering child. Environment
 * variables choose the role, and files pass the signal to stop and the results.
 */
#include "shell/controls/buttons/link_button.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/window_dc.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/window.h"
#include "shell/controls/buttons/link_target.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/program_resources.h"

namespace {

using controls_test::Mouse;

// A window that answers the link button's questions as a stand-in target.
class TargetWindow : public CWnd {
 public:
  // The name is both the window's title and the address it gives out. Targets are 100 wide, so x
  // values 120 apart leave a gap of 20 between neighbours.
  TargetWindow(const char16_t* name, int x, int answer, CWnd* parent = nullptr) : url(name), answer(answer) {
    gdi::EnsureGuiApplication();
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    CreateEx(0, nullptr, name, style, x, 200, 100, 100, parent ? parent->m_hWnd : nullptr, nullptr);
  }
  // Destroyed here, while messages sent during destruction still reach this class's WindowProc.
  ~TargetWindow() override { DestroyWindow(); }

  CString url;
  // 1 hands over url. Other values leave the record's url alone: the tests expect the no-target
  // hint for 0 and 2 and the refusal for 3.
  int answer;
  int questions = 0;
  int leaves = 0;
  bool wantsScroll = false;
  int scrolls = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Cast before the message is known, so it may be used only in the branches for registered
    // messages that carry a record.
    auto* record = reinterpret_cast<LinkButtonHitTest*>(lParam);
    if (message == ::RegisterWindowMessageW(u"vadodor_link_button_get_url_from_point")) {
      ++questions;
      if (answer == 1) record->url = url;
      return answer;
    }
    if (message == ::RegisterWindowMessageW(u"vadodor_link_button_leave_window")) {
      ++leaves;
      return 0;
    }
    if (message == ::RegisterWindowMessageW(u"vadodor_link_button_check_needs_auto_scroll")) return wantsScroll;
    if (message == ::RegisterWindowMessageW(u"vadodor_link_button_do_auto_scroll")) {
      ++scrolls;
      // The record carries the offset back to the button: three steps of -10 leave its
      // scrollOffset.y at -30.
      record->offsetY -= 10;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The button's owner, counting the notices it gets; a target itself when
// it answers.
class Owner : public controls_test::ParentWindow {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(wParam) == 7092) ++notices;
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Until answers is set the question goes on to the base class, so the owner is no target in
    // the other tests.
    if (answers && message == ::RegisterWindowMessageW(u"vadodor_link_button_get_url_from_point")) {
      reinterpret_cast<LinkButtonHitTest*>(lParam)->url = u"owner.html";
      return 1;
    }
    return ParentWindow::WindowProc(message, wParam, lParam);
  }
  int notices = 0;
  bool answers = false;

 protected:
  // A white face, painted and validated, that keeps what is drawn on it.
  void OnPaint() override {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, controls_test::ParentWindow)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class LinkButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(resources_.Library(), nullptr);
    button_ = std::make_unique<CLinkButton>(&owner_);
    ASSERT_TRUE(button_->Create(u"", 0x5000000B, RECT{10, 10, 20, 20}, &owner_, 7092));
    button_->SetLinkText(u"old.html", FALSE);
    // Setting the text above already sent a notice, so the count starts again from 0 for the test.
    owner_.notices = 0;
  }
  static CString Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
  }
  // Real toolkit input on the button; points elsewhere are given on the
  // screen, as the held button sees them.
  void Press() { controls_test::SendMouse(button_->m_hWnd, Mouse::kPress, {5, 5}); }
  void MoveTo(POINT screen) { At(Mouse::kMoveHeld, screen); }
  void ReleaseAt(POINT screen) { At(Mouse::kRelease, screen); }
  // The event carries the point in the button's client coordinates, which may lie far outside the
  // button, while the cursor is put at the same place on the screen, so both ways of reading the
  // position agree.
  void At(Mouse kind, POINT screen) {
    POINT client = screen;
    button_->ScreenToClient(&client);
    ::SetCursorPos(screen.x, screen.y);
    controls_test::SendMouse(button_->m_hWnd, kind, {client.x, client.y});
  }
  COLORREF Surface(int x, int y) {
    const HDC dc = ::GetDC(owner_.m_hWnd);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(owner_.m_hWnd, dc);
    return colour;
  }
  // The band's pixels across the column half-way to the point.
  int ShaftPixels() {
    int black = 0;
    for (int y = 0; y < 40; ++y) black += Surface(100, y) == RGB(0, 0, 0);
    return black;
  }
  // For a target created at x 100, y 200 this is (130, 240), well inside its 100 by 100 area.
  static POINT Inside(CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    return POINT{rect.left + 30, rect.top + 40};
  }
  // Moves the virtual clock and then handles what has become due, so a wait of 1000 ms takes no
  // such time in reality.
  static void Wait(int ms) {
    pl::VirtualClock::AdvanceTime(ms);
    PumpUntilIdle();
  }

  // Members are destroyed in reverse order: the button goes first, while the owner it points to,
  // the clock and the resources still exist.
  controls_test::ProgramResources resources_;
  pl::VirtualClock clock_;
  Owner owner_;
  std::unique_ptr<CLinkButton> button_;
};

TEST_F(LinkButtonTest, APressAndReleaseOnTheButtonShowsTheHintThenRestoresTheText) {
  Press();
  EXPECT_EQ(button_->linkText, Text(CLinkButton::kNoTargetText));
  EXPECT_EQ(CLinkButton::Dragging(), button_.get());
  EXPECT_EQ(::GetCapture(), button_->m_hWnd);
  // The change from old.html to the hint is the first notice; restoring old.html on release is the
  // second.
  EXPECT_EQ(owner_.notices, 1);
  controls_test::SendMouse(button_->m_hWnd, Mouse::kRelease, {5, 5});
  EXPECT_EQ(button_->linkText, u"old.html");
  EXPECT_EQ(owner_.notices, 2);
  EXPECT_EQ(button_->dragState, 0);
  EXPECT_EQ(CLinkButton::Dragging(), nullptr);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(button_->timerId, 0u);
}

TEST_F(LinkButtonTest, DraggingShowsEachTargetsAnswerAndReleasingOverNoTargetKeepsTheEarlierText) {
  TargetWindow linking(u"a.html", 100, 1);
  TargetWindow empty(u"b.html", 220, 2);
  TargetWindow refusing(u"c.html", 340, 3);
  TargetWindow plain(u"d.html", 460, 0);
  Press();
  struct Case {
    TargetWindow* over;
    CString shown;
  } cases[] = {{&linking, u"a.html"},
               {&empty, Text(CLinkButton::kNoTargetText)},
               {&refusing, Text(CLinkButton::kRefusedText)},
               {&plain, Text(CLinkButton::kNoTargetText)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over->answer);
    MoveTo(Inside(*c.over));
    EXPECT_EQ(button_->linkText, c.shown);
    EXPECT_EQ(button_->isDragging, 1);
  }
  ReleaseAt(Inside(plain));
  // A release that ends a drag leaves state 3, not 0, so the next press starts from there.
  EXPECT_EQ(button_->dragState, 3);
  EXPECT_EQ(button_->linkText, u"old.html");
  // Released over a target, its address stays.
  Press();
  MoveTo(Inside(linking));
  ReleaseAt(Inside(linking));
  EXPECT_EQ(button_->linkText, u"a.html");
}

TEST_F(LinkButtonTest, MovingToAnotherTargetTellsTheFirstOnce) {
  TargetWindow first(u"a.html", 100, 1);
  TargetWindow second(u"b.html", 220, 1);
  Press();
  MoveTo(Inside(first));
  POINT within = Inside(first);
  within.x += 5;
  MoveTo(within);
  MoveTo(Inside(second));
  within = Inside(second);
  within.y += 5;
  MoveTo(within);
  // Four moves but one change of window: moving within a target sends no leave message, and
  // neither does the release over the second.
  EXPECT_EQ(first.leaves, 1);
  EXPECT_EQ(second.leaves, 0);
  EXPECT_EQ(button_->targetWindow, second.m_hWnd);
  ReleaseAt(within);
  EXPECT_EQ(second.leaves, 0);
}

TEST_F(LinkButtonTest, ATargetAskingForScrollIsScrolledEvery90MsThenHitTestsResumeEverySecond) {
  TargetWindow target(u"a.html", 100, 1);
  Press();
  MoveTo(Inside(target));
  const int asked = target.questions;
  // Set only after the move, so the scrolling has to be found by the timer, whose first tick comes
  // at 1000 ms.
  target.wantsScroll = true;
  Wait(999);
  EXPECT_EQ(target.scrolls, 0);
  Wait(1);
  EXPECT_EQ(target.scrolls, 1);
  EXPECT_EQ(button_->isAutoScrolling, 1);
  // Two separate waits, so that each 90 ms tick is handled before the clock moves on.
  Wait(90);
  Wait(90);
  EXPECT_EQ(target.scrolls, 3);
  EXPECT_EQ(button_->scrollOffset.y, -30);  // the target moved the band's start
  EXPECT_EQ(target.questions, asked);
  target.wantsScroll = false;
  Wait(90);  // the quiet tick only slows the timer
  EXPECT_EQ(target.scrolls, 3);
  EXPECT_EQ(target.questions, asked);
  // The full second counts from the quiet tick, not from the last question: nothing is asked at
  // 999 ms, and one question comes at 1000.
  Wait(999);
  EXPECT_EQ(target.questions, asked);
  Wait(1);
  EXPECT_EQ(target.questions, asked + 1);
  Wait(1000);
  EXPECT_EQ(target.questions, asked + 2);
  ReleaseAt(Inside(target));
}

TEST_F(LinkButtonTest, OverTheOwnerTheBandIsDrawnInItsClientAreaAndErasedAgain) {
  owner_.answers = true;
  controls_test::Grab(owner_.m_hWnd);
  RECT ownerRect{};
  owner_.GetWindowRect(&ownerRect);
  // Level with the middle of the button, which spans rows 10 to 20, so the shaft runs flat and
  // crosses column 100 in a single pixel.
  const POINT end{ownerRect.left + 200, ownerRect.top + 15};
  Press();
  MoveTo(end);
  ASSERT_EQ(button_->targetWindow, owner_.m_hWnd);
  EXPECT_EQ(button_->linkText, u"owner.html");
  // The arrow's head ends at the point and its shaft runs back to the
  // button, inverted on the owner's white face.
  const POINT head = button_->lastPoint;
  EXPECT_EQ(Surface(head.x - 2, head.y), RGB(0, 0, 0));
  EXPECT_EQ(ShaftPixels(), 1);
  // A point away from the band stays white, so the black pixels above come from the band and not
  // from a dark face.
  EXPECT_EQ(Surface(100, 100), RGB(255, 255, 255));
  ReleaseAt(end);
  // The tip was copied into head before the release, so this looks at the old place whatever the
  // button then does with lastPoint.
  EXPECT_EQ(Surface(head.x - 2, head.y), RGB(255, 255, 255));
  EXPECT_EQ(ShaftPixels(), 0);
}

// Run as a child on the X server: a window of another process over the
// place the dragging child points at, until the file it is given appears.
TEST(LinkButtonOnADisplay, ChildCoversThePlace) {
  const char* done = std::getenv("QUILLORY_LINK_COVER_DONE");
  if (!done) GTEST_SKIP() << "run by ChildDragsOverACoveredTarget";
  TargetWindow cover(u"cover.html", 100, 1);
  // Ends when the file appears, or after 1000 rounds of 20 ms, about 20 seconds, so a lost signal
  // can't leave the process behind.
  for (int i = 0; i < 1000 && !std::filesystem::exists(done); ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(cover.questions, 0) << "the dragging process never asks this one";
}

// Run as a child on the X server: drags over its own target while another
// process's window covers it, and again once that window is gone.
TEST(LinkButtonOnADisplay, ChildDragsOverACoveredTarget) {
  const char* out = std::getenv("QUILLORY_LINK_RESULT");
  if (!out) GTEST_SKIP() << "run by OnlyThisProcesssWindowsAreAsked";
  gdi::EnsureGuiApplication();
  // On another platform plugin the windows would not be on the shared X server, and one process
  // could not cover the other.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  controls_test::ProgramResources resources;
  Owner owner;
  CLinkButton button(&owner);
  ASSERT_TRUE(button.Create(u"", 0x5000000B, RECT{10, 10, 20, 20}, &owner, 7092));
  button.SetLinkText(u"old.html", FALSE);
  TargetWindow target(u"a.html", 100, 1);
  const POINT point{130, 240};
  // Polls for up to 500 rounds of 20 ms, about 10 seconds, because windows of another process come
  // and go in their own time. The final test makes a timeout answer false.
  auto waitFor = [&](bool own) {
    for (int i = 0; i < 500 && (::IsProgramWindowAt(point) != FALSE) != own; ++i) {
      PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return (::IsProgramWindowAt(point) != FALSE) == own;
  };
  auto drag = [&] {
    controls_test::SendMouse(button.m_hWnd, Mouse::kPress, {5, 5});
    POINT client = point;
    button.ScreenToClient(&client);
    controls_test::SendMouse(button.m_hWnd, Mouse::kMoveHeld, {client.x, client.y});
    controls_test::SendMouse(button.m_hWnd, Mouse::kRelease, {client.x, client.y});
  };
  ASSERT_TRUE(waitFor(true));
  const std::string done = std::string(out) + ".done";
  // The child gets its own shard settings, one shard with index 0, so a sharded run of the whole
  // suite can't filter out the one test it is started for.
  const pid_t cover =
      testkit::Spawn({testkit::SelfPath(), "--gtest_filter=LinkButtonOnADisplay.ChildCoversThePlace"},
                     {"QUILLORY_LINK_COVER_DONE=" + done, "QT_QPA_PLATFORM=xcb",
                      std::string("DISPLAY=") + std::getenv("DISPLAY"), "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"});
  ASSERT_GT(cover, 0);
  // Kept for the result file instead of asserted: returning here would leave the covering process
  // unsignalled and unwaited for.
  const bool covered = waitFor(false);
  drag();
  // Read before the second drag, which adds to the same counter.
  const int coveredQuestions = target.questions;
  const bool keptText = button.linkText == u"old.html";
  std::ofstream(done) << "done";
  int status = 0;
  waitpid(cover, &status, 0);
  const bool uncovered = waitFor(true);
  drag();
  // Seven fields in order: covered in time, questions while covered, old text kept, uncovered in
  // time, asked afterwards, address taken, and covering process ended without a failure. The
  // parent compares the whole line.
  std::ofstream(out) << covered << ' ' << coveredQuestions << ' ' << keptText << ' ' << uncovered << ' '
                     << (target.questions > 0) << ' ' << (button.linkText == u"a.html") << ' '
                     << (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::filesystem::remove(done);
}

TEST(LinkButtonOnADisplay, OnlyThisProcesssWindowsAreAsked) {
  // In a child this test would start a further server and a further child.
  if (std::getenv("QUILLORY_LINK_RESULT") || std::getenv("QUILLORY_LINK_COVER_DONE")) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  const std::filesystem::path result =
      std::filesystem::path(testing::TempDir()) / ("link-button-" + std::to_string(getpid()));
  // A file left by an earlier run with the same process id must not pass for this child's answer.
  std::filesystem::remove(result);
  std::vector<std::string> env = {"QUILLORY_LINK_RESULT=" + result.string(), "GTEST_TOTAL_SHARDS=1",
                                  "GTEST_SHARD_INDEX=0"};
  for (const std::string& variable : server.Environment()) env.push_back(variable);
  const pid_t child =
      testkit::Spawn({testkit::SelfPath(), "--gtest_filter=LinkButtonOnADisplay.ChildDragsOverACoveredTarget"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Covered: nothing asked and the earlier text kept; uncovered: asked, and
  // its address taken; the covering process was asked nothing.
  EXPECT_EQ(testkit::Slurp(result), "1 0 1 1 1 1 1");
  std::filesystem::remove(result);
}

}  // namespace
