// The busy animation in a real window on the offscreen platform, its
// pictures from the program's resources through the picture store, and a
// browser double telling it when it loads.
#include <gtest/gtest.h>

#include "foundation/config/config_test_fixture.h"
#include "images/store/url_object_store.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/document/throbber.h"

namespace {

class BrowserDouble : public FrameBrowser {
 public:
  bool IsBusy() const override { return busy; }
  void Stop() override { busy = false; }
  void Tell(bool nowBusy) {
    busy = nowBusy;
    Notifications().Broadcast(this, kBrowserBusyChanged);
  }
  bool busy = false;
};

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
    PumpUntilIdle();
    SetURLObjectStore(nullptr);
    ConfigurationTest::TearDown();
  }

  CorvelURLObjectStore store_;
  CWnd parent_;
  BrowserDouble browser_;
};

TEST(AnimationFrames, TheFirstPassShowsEveryFrameLaterPassesStartAtTheLoopStart) {
  std::vector<int> shown{0};
  for (int i = 0; i < 33; ++i) shown.push_back(NextAnimationFrame(shown.back(), 17, 2));
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], i);
  EXPECT_EQ(shown[17], 2) << "back to the loop start, not to 0";
  EXPECT_EQ(shown[31], 16);
  EXPECT_EQ(shown[32], 2);
  EXPECT_EQ(NextAnimationFrame(0, 0, 2), 0);
}

TEST_F(ThrobberTest, TwoBusyNotificationsStartTheAnimationOnceAndIdleStopsIt) {
  Throbber throbber(&browser_, kThrobberFirstImage, kThrobberLastImage, kThrobberLoopStart);
  ASSERT_TRUE(throbber.CreateThrobber(&parent_, 7));
  EXPECT_EQ(throbber.Button().FrameCount(), 17);
  EXPECT_GT(throbber.ImageSize().cx, 0);
  EXPECT_EQ(throbber.CalcFixedLayout(FALSE, TRUE).cx, throbber.ImageSize().cx);
  EXPECT_FALSE(throbber.IsAnimating());

  browser_.Tell(true);
  browser_.Tell(true);
  EXPECT_TRUE(throbber.IsAnimating());
  EXPECT_EQ(throbber.Button().Starts(), 1);
  // Each tick draws a picture and moves on.
  for (int tick = 0; tick < 3; ++tick) {
    throbber.Button().SendMessage(WM_TIMER, kAnimationTimer, 0);
    PumpUntilIdle();
  }
  EXPECT_GT(throbber.Button().CurrentFrame(), 0);

  // Other codes change nothing.
  browser_.busy = false;
  browser_.Notifications().Broadcast(&browser_, 7);
  EXPECT_TRUE(throbber.IsAnimating());
  browser_.Tell(false);
  EXPECT_FALSE(throbber.IsAnimating());
  EXPECT_EQ(throbber.Button().CurrentFrame(), 0) << "standing still on its first picture";
  browser_.Tell(true);
  EXPECT_EQ(throbber.Button().Starts(), 2);
}

}  // namespace
