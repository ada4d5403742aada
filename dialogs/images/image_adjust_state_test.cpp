/*
 * Drives the two state classes without widgets, recording the preview callback's arguments so that
 * both the values and the number of calls are checked. The last test covers the geometry that
 * keeps a dialog inside the work area.
 */
#include "dialogs/images/image_adjust_state.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialogs/images/image_adjust_dialogs.h"

namespace {

TEST(SharpenDialogStateTest, ATypedAmountIsClampedAndPreviewedOnce) {
  std::vector<int> previews;
  SharpenDialogState state(3, true, [&](int v) { previews.push_back(v); });
  state.FieldLeft(15);
  EXPECT_EQ(state.Field(), 10);
  EXPECT_EQ(state.Slider(), 10);
  // Adds no preview: 10 was already recorded when the field was left.
  state.MouseReleased();
  state.FieldLeft(-4);
  EXPECT_EQ(state.Field(), 0);
  EXPECT_EQ(previews, (std::vector<int>{10, 0}));
}

TEST(SharpenDialogStateTest, PreviewOffShowsTheStartAndClosingRestoresIt) {
  std::vector<int> previews;
  SharpenDialogState state(2, true, [&](int v) { previews.push_back(v); });
  state.SliderMoved(7);
  EXPECT_EQ(state.Field(), 7);
  EXPECT_TRUE(previews.empty()) << "nothing until the button is released";
  state.MouseReleased();
  state.PreviewChanged(false);
  state.PreviewChanged(true);
  state.Close();
  // In order: the release shows 7, switching off shows the start 2, switching on shows 7 again,
  // and Close restores 2.
  EXPECT_EQ(previews, (std::vector<int>{7, 2, 7, 2}));
}

TEST(SharpenDialogStateTest, WithPreviewOffThePictureIsNeverTouched) {
  int previews = 0;
  SharpenDialogState state(4, false, [&](int) { ++previews; });
  state.SliderMoved(9);
  state.MouseReleased();
  EXPECT_EQ(previews, 0) << "preview off";
  // Going back to 4 matters, because Close compares values and ignores the preview setting;
  // closing at 9 would call the callback.
  state.SliderMoved(4);
  state.MouseReleased();
  state.Close();
  EXPECT_EQ(previews, 0) << "back at the start value: nothing to restore";
}

TEST(BrightnessContrastDialogStateTest, TypedValuesAreClampedAndTheSlidersFollow) {
  std::vector<std::pair<int, int>> previews;
  BrightnessContrastDialogState state(0, 0, [&](int c, int b) { previews.emplace_back(c, b); });
  state.FieldsLeft(-150, 30);
  EXPECT_EQ(state.Brightness(), -100);
  EXPECT_EQ(state.BrightnessSlider(), 0);
  EXPECT_EQ(state.Contrast(), 30);
  EXPECT_EQ(state.ContrastSlider(), 130);
  EXPECT_EQ(previews, (std::vector<std::pair<int, int>>{{30, -100}}));
}

TEST(BrightnessContrastDialogStateTest, CancelAfterPreviewsRestoresTheStartingValues) {
  std::vector<std::pair<int, int>> previews;
  BrightnessContrastDialogState state(10, -20, [&](int c, int b) { previews.emplace_back(c, b); });
  state.SliderMoved(BrightnessContrastDialogState::kContrastSlider, 180);
  EXPECT_EQ(state.LastScrolled(), BrightnessContrastDialogState::kContrastSlider);
  state.MouseReleased();
  state.SliderMoved(BrightnessContrastDialogState::kBrightnessSlider, 0);
  state.MouseReleased();
  state.Close();
  // Pairs hold contrast first. Position 180 gives contrast 80, position 0 gives brightness -100,
  // and Close adds the starting pair.
  EXPECT_EQ(previews, (std::vector<std::pair<int, int>>{{80, 10}, {80, -100}, {-20, 10}}));
}

TEST(AdjustDialogPlacementTest, ADialogBelowTheWorkAreaMovesUp) {
  const QRect workArea(0, 0, 1000, 700);
  const QSize size(300, 200);
  EXPECT_EQ(KeepDialogInWorkArea(QPoint(100, 600), size, workArea), QPoint(100, 490));
  // 900 + 300 passes the right edge at 1000, so x becomes 1000 - 300 - 10 = 690 while y stays.
  EXPECT_EQ(KeepDialogInWorkArea(QPoint(900, 100), size, workArea), QPoint(690, 100));
  EXPECT_EQ(KeepDialogInWorkArea(QPoint(100, 100), size, workArea), QPoint(100, 100));
}

}  // namespace
