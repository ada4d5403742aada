/*
 * Drives the animated button on a virtual clock and reads which frame was painted from the draw
 * counts of fake pictures. SetUp gives the button a still picture and five frames looping from
 * frame 2. Ticks then advances one timer interval at a time, lets the messages run and compares
 * the counts before and after. The tests check the order of frames, the still picture while
 * stopped or pressed, and the refusal to start after destruction.
 */
#include "shell/controls/buttons/button_bitmap_animated.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/time/clock.h"
#include "platform/win/paint/window_paint.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::Canvas;
using controls_test::FakePicture;

class AnimatedButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) frames_.push_back(std::make_unique<FakePicture>(SIZE{16, 16}, RGB(10 * i, 0, 0)));
    button_ = std::make_unique<CButtonBitmapAnimated>();
    ASSERT_TRUE(button_->Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &parent_, 9));
    button_->SetImages(&still_, nullptr, nullptr, nullptr);
    std::vector<CorvelURLObject*> images;
    for (auto& frame : frames_) images.push_back(frame.get());
    ASSERT_TRUE(button_->SetFrames(images.data(), 5, 2));
  }
  void TearDown() override { button_.reset(); }

  // For each timer tick, the frame the button drew when it was next
  // painted, by the message loop or, still invalid after it, by a grab;
  // -1 when the tick drew no frame.
  std::vector<int> Ticks(int count) {
    std::vector<int> drawn;
    for (int tick = 0; tick < count; ++tick) {
      ::ValidateRect(button_->m_hWnd, nullptr);
      // Counts are compared with their values before the tick, so draws from earlier ticks or
      // tests of the still picture do not matter.
      std::vector<int> before;
      for (auto& frame : frames_) before.push_back(frame->draws);
      pl::VirtualClock::AdvanceTime(kAnimationIntervalMs);
      PumpUntilIdle();
      // A window still invalid after the pump has not painted, and without the grab the tick would
      // report -1.
      if (::GetUpdateRect(button_->m_hWnd, nullptr, FALSE)) controls_test::Grab(button_->m_hWnd);
      int which = -1;
      int draws = 0;
      for (size_t i = 0; i < frames_.size(); ++i) {
        if (frames_[i]->draws == before[i]) continue;
        which = static_cast<int>(i);
        draws += frames_[i]->draws - before[i];
      }
      EXPECT_LE(draws, 1) << "a tick draws its frame once";
      drawn.push_back(which);
    }
    return drawn;
  }

  pl::VirtualClock clock_;
  controls_test::ParentWindow parent_;
  FakePicture still_{{16, 16}, RGB(0, 0, 255)};
  std::vector<std::unique_ptr<FakePicture>> frames_;
  std::unique_ptr<CButtonBitmapAnimated> button_;
};

TEST_F(AnimatedButtonTest, TheFirstPassPlaysEveryFrameLaterPassesLoopFromTheLoopStart) {
  // Paints left over from creation run before the start; coming after it, they would use up frame
  // 0 before the first tick.
  PumpUntilIdle();
  EXPECT_EQ(button_->StartAnimation(), 2);
  EXPECT_EQ(Ticks(8), (std::vector<int>{0, 1, 2, 3, 4, 2, 3, 4}));
  // Starting again plays the opening again on the running timer.
  EXPECT_EQ(button_->StartAnimation(), 2);
  EXPECT_EQ(button_->currentFrame, 0);
  EXPECT_EQ(Ticks(3), (std::vector<int>{0, 1, 2}));
  button_->StopAnimation();
  EXPECT_EQ(button_->timerId, 0);
  EXPECT_EQ(Ticks(2), (std::vector<int>{-1, -1})) << "stopped, the ticks end";
  controls_test::Grab(button_->m_hWnd);
  EXPECT_GT(still_.draws, 0) << "and it shows its still picture";
}

TEST_F(AnimatedButtonTest, ALoopStartOfZeroCyclesThroughAllFrames) {
  std::vector<CorvelURLObject*> images;
  for (auto& frame : frames_) images.push_back(frame.get());
  button_->SetFrames(images.data(), 3, 0);
  PumpUntilIdle();
  button_->StartAnimation();
  // After frame 2 the step gives (2 + 1) % 3 = 0, which is not below the loop start of 0, so no
  // jump follows.
  EXPECT_EQ(Ticks(7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(AnimatedButtonTest, APressedButtonDrawsItsStillPicture) {
  button_->StartAnimation();
  Canvas canvas(20, 20, RGB(255, 255, 255));
  button_->Paint(&canvas.dc, RECT{0, 0, 20, 20}, TRUE, FALSE);
  EXPECT_EQ(still_.draws, 1);
  EXPECT_EQ(button_->currentFrame, 0) << "no frame was used up";
  button_->Paint(&canvas.dc, RECT{0, 0, 20, 20}, FALSE, FALSE);
  EXPECT_EQ(frames_[0]->draws, 1);
  EXPECT_EQ(button_->currentFrame, 1);
}

TEST_F(AnimatedButtonTest, NoAnimationStartsOnceTheWindowIsDestroyed) {
  button_->StartAnimation();
  button_->DestroyWindow();
  EXPECT_EQ(button_->timerId, 0);
  // The non-zero answer is the destroyed flag and not a timer id, which is why timerId is checked
  // separately.
  EXPECT_NE(button_->StartAnimation(), 0);
  EXPECT_EQ(button_->timerId, 0);
}

}  // namespace
