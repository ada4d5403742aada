// The moving bar on a real window, its timer on the virtual clock.
#include "shell/controls/progress/indeterminate_progress_ctrl.h"

#include <gtest/gtest.h>

#include "platform/base/time/clock.h"
#include "platform/gdi/sys_colors.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::PixelOf;

class IndeterminateProgressTest : public testing::Test {
 protected:
  void Make(int width, int height, DWORD style = 0) {
    ASSERT_TRUE(bar_.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, width, height}, &parent_, 100));
  }
  // Advancing the clock only makes the timer due; pumping delivers the tick. The control rearms
  // its timer after each tick, so a default Tick moves the phase by one.
  void Tick(UINT ms = kProgressStripeMs) {
    pl::VirtualClock::AdvanceTime(ms);
    PumpUntilIdle();
  }
  bool StripeAt(int x, int y) {
    return PixelOf(controls_test::Grab(bar_.m_hWnd), x, y) == ::GetSysColor(COLOR_HIGHLIGHT);
  }

  // Members are destroyed in reverse order, so the bar goes before its parent and the clock
  // outlives both.
  pl::VirtualClock clock_;
  controls_test::ParentWindow parent_;
  CIndeterminateProgressCtrl bar_;
};

TEST_F(IndeterminateProgressTest, StripesLeanAtFortyFiveDegreesAndMoveOnePixelATick) {
  struct Case {
    DWORD style;
    int width, height;
    int phase;
    int x, y;
    bool stripe;
  };
  // Along the top edge of a horizontal bar 20 high the bands start at
  // phase + 1 every 20 pixels; along the left edge of a vertical bar 200
  // high they start at 180 - phase going up.
  const Case cases[] = {
      {0, 200, 20, 0, 1, 0, true},
      {0, 200, 20, 0, 10, 0, true},
      {0, 200, 20, 0, 11, 0, false},
      {0, 200, 20, 0, 21, 0, true},
      {0, 200, 20, 1, 1, 0, false},
      {0, 200, 20, 1, 11, 0, true},
      {PBS_VERTICAL, 20, 200, 0, 0, 180, true},
      {PBS_VERTICAL, 20, 200, 0, 0, 189, true},
      {PBS_VERTICAL, 20, 200, 0, 0, 179, false},
      {PBS_VERTICAL, 20, 200, 1, 0, 179, true},
      {PBS_VERTICAL, 20, 200, 1, 0, 189, false},
      {PBS_VERTICAL, 20, 200, 0, 0, 160, true},
  };
  for (const Case& c : cases) {
    // The same bar object gets a new window for each case, which is why the loop ends with
    // DestroyWindow. The restart also puts the phase back to 0.
    Make(c.width, c.height, c.style);
    bar_.SetRunning(true);
    for (int i = 0; i < c.phase; ++i) Tick();
    ASSERT_EQ(bar_.Phase(), c.phase);
    EXPECT_EQ(StripeAt(c.x, c.y), c.stripe) << c.style << " phase " << c.phase << " at " << c.x << "," << c.y;
    bar_.DestroyWindow();
  }
}

TEST_F(IndeterminateProgressTest, ThePhaseWrapsAndAStopAndStartBeginsAgainAtZero) {
  Make(200, 20);
  const QImage still = controls_test::Grab(bar_.m_hWnd);
  bar_.SetRunning(true);
  // One millisecond short of the interval must not move the phase; the next millisecond must.
  Tick(kProgressStripeMs - 1);
  EXPECT_EQ(bar_.Phase(), 0);
  Tick(1);
  EXPECT_EQ(bar_.Phase(), 1);
  // The phase is 1 here, so 19 more ticks bring it to 20, which wraps to 0.
  for (int i = 0; i < kProgressStripePeriod - 1; ++i) Tick();
  EXPECT_EQ(bar_.Phase(), 0) << "wrapped at 20";
  Tick();
  Tick();
  bar_.SetRunning(false);
  Tick(10 * kProgressStripeMs);
  // Two ticks after the wrap left the phase at 2, and stopping keeps it there.
  EXPECT_EQ(bar_.Phase(), 2) << "no tick while stopped";
  EXPECT_EQ(controls_test::Grab(bar_.m_hWnd), still) << "stopped, the plain bar";
  bar_.SetRunning(true);
  EXPECT_EQ(bar_.Phase(), 0);
  EXPECT_TRUE(StripeAt(1, 0));
}

TEST_F(IndeterminateProgressTest, WhileRunningTheBackgroundIsNeverErased) {
  Make(200, 20);
  controls_test::Canvas canvas(200, 20, RGB(1, 2, 3));
  for (const bool running : {true, false}) {
    bar_.SetRunning(running);
    // Refilled each round so that an untouched canvas can be told from an erased one: running
    // leaves this colour, stopped gets the button face.
    canvas.dc.FillSolidRect(0, 0, 200, 20, RGB(1, 2, 3));
    bar_.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc.m_hDC));
    EXPECT_EQ(canvas.At(100, 10), running ? RGB(1, 2, 3) : ::GetSysColor(COLOR_BTNFACE)) << running;
  }
}

TEST_F(IndeterminateProgressTest, AZeroWidthBarDrawsOnlyTheFace) {
  Make(0, 20);
  bar_.SetRunning(true);
  Tick();
  EXPECT_EQ(bar_.Phase(), 1);
  // The parent is grabbed because the bar has no pixels of its own. At phase 1 a band would cover
  // 2 to 11 along the top, so a stripe drawn past the bar's edge would fall inside this strip.
  const QImage around = controls_test::Grab(parent_.m_hWnd).copy(0, 0, 40, 20);
  for (int y = 0; y < around.height(); ++y)
    for (int x = 0; x < around.width(); ++x)
      ASSERT_NE(PixelOf(around, x, y), ::GetSysColor(COLOR_HIGHLIGHT)) << "a stripe outside the bar at " << x;
  bar_.MoveWindow(0, 0, 200, 20);
  Tick();
  // The phase kept counting at zero width. At 2 the band covers 3 to 12 along the top, so 3 is its
  // first pixel.
  EXPECT_TRUE(StripeAt(3, 0)) << "phase 2, once it has room";
}

}  // namespace
