// The busy animation in a real window on the offscreen platform, its
// pictures from the program's resources through the picture store, and a
// browser double telling it when it loads.
#include <gtest/gtest.h>

#include "foundation/config/config_test_fixture.h"
#include "images/store/url_object_store.h"
#include "platform/base/time/clock.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/document/throbber.h"
#include "shell/controls/testing/button_window.h"

namespace {

// Tell sets the state before broadcasting, because the throbber reads IsBusy back from the sender
// instead of receiving it with the code.
class ThrobberBrowserDouble : public FrameBrowser {
 public:
  bool IsBusy() const override { return busy; }
  void Stop() override { busy = false; }
  void Tell(bool nowBusy) {
    busy = nowBusy;
    Notifications().Broadcast(this, kBrowserBusyChanged);
  }
  bool busy = false;
};

// Supplies what creating a throbber needs: the resource library, a picture store and a parent
// window.
class ThrobberTest : public ConfigurationTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
    SetURLObjectStore(&store_);
    parent_.CreateEx(0, nullptr, u"row", WS_OVERLAPPEDWINDOW, 0, 0, 300, 60, nullptr, nullptr);
  }
  void TearDown() override {
    parent_.DestroyWindow();
    // The messages left by destroying the window are handled while the store is still installed.
    PumpUntilIdle();
    SetURLObjectStore(nullptr);
    ConfigurationTest::TearDown();
  }

  CorvelURLObjectStore store_;
  CWnd parent_;
  ThrobberBrowserDouble browser_;
};

TEST_F(ThrobberTest, TwoBusyNotificationsStartTheAnimationOnceAndIdleStopsIt) {
  // Time moves only when the test advances it, so the ticks can be counted exactly.
  pl::VirtualClock clock;
  Throbber throbber(&browser_, kThrobberFirstImage, kThrobberLastImage, kThrobberLoopStart);
  ASSERT_TRUE(throbber.CreateThrobber(&parent_, 7));
  // The range is inclusive: 1069 - 1053 + 1 = 17, so no picture may be missing.
  EXPECT_EQ(throbber.Button().frameCount, 17);
  EXPECT_EQ(throbber.Button().loopStart, kThrobberLoopStart);
  EXPECT_GT(throbber.ImageSize().cx, 0);
  EXPECT_EQ(throbber.CalcFixedLayout(FALSE, TRUE).cx, throbber.ImageSize().cx);
  EXPECT_FALSE(throbber.IsAnimating());
  PumpUntilIdle();

  browser_.Tell(true);
  // The second call repeats the same state and must leave the running animation alone.
  browser_.Tell(true);
  EXPECT_TRUE(throbber.IsAnimating());
  EXPECT_EQ(throbber.Button().timerId, static_cast<int>(kAnimationTimer));
  // Each tick asks for the next picture; each drawing moves on.
  for (int tick = 0; tick < 3; ++tick) {
    ::ValidateRect(throbber.Button().m_hWnd, nullptr);
    // The update region was just cleared, so one found after this interval comes from the tick.
    pl::VirtualClock::AdvanceTime(kAnimationIntervalMs);
    PumpUntilIdle();
    EXPECT_TRUE(::GetUpdateRect(throbber.Button().m_hWnd, nullptr, FALSE)) << tick;
    // Grabbing draws the button, and it is the drawing that moves the picture on; three rounds
    // from 0 end at 3.
    controls_test::Grab(throbber.Button().m_hWnd);
  }
  EXPECT_EQ(throbber.Button().currentFrame, 3);

  // Other codes change nothing.
  browser_.busy = false;
  // The browser is already idle here, but code 7 is not the busy code, so the throbber must not
  // look at that state and goes on animating.
  browser_.Notifications().Broadcast(&browser_, 7);
  EXPECT_TRUE(throbber.IsAnimating());
  browser_.Tell(false);
  EXPECT_FALSE(throbber.IsAnimating());
  EXPECT_EQ(throbber.Button().timerId, 0) << "standing still on its first picture";
  EXPECT_NE(throbber.Button().normalImage.image, nullptr);
  ::ValidateRect(throbber.Button().m_hWnd, nullptr);
  // Ten intervals pass with a cleared update region; a timer still running would have marked the
  // button for drawing.
  pl::VirtualClock::AdvanceTime(10 * kAnimationIntervalMs);
  PumpUntilIdle();
  EXPECT_FALSE(::GetUpdateRect(throbber.Button().m_hWnd, nullptr, FALSE)) << "no more ticks";
  // Starting again goes back to picture 0, not to the loop start of 2.
  browser_.Tell(true);
  EXPECT_EQ(throbber.Button().currentFrame, 0) << "a new load plays the opening again";
}

}  // namespace
