#include "shell/controls/buttons/screen_color_sampler.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/non_client.h"
#include "shell/controls/testing/program_resources.h"

namespace {

TEST(ScreenColorSamplerTest, SnapsEachComponentToTheNearestWebSafeStep) {
  struct Case {
    BYTE in, out;
  } cases[] = {{0, 0}, {25, 0}, {26, 51}, {51, 51}, {76, 51}, {77, 102}, {230, 255}, {255, 255}};
  for (const Case& c : cases) {
    HTMLColor colour{c.in, c.in, c.in, 0};
    ScreenColorSampler::SnapToWebSafe(&colour);
    EXPECT_EQ(colour.red, c.out) << int(c.in);
    EXPECT_EQ(colour.blue, c.out) << int(c.in);
  }
  HTMLColor none{25, 26, 200, 1};
  ScreenColorSampler::SnapToWebSafe(&none);
  EXPECT_EQ(none.red, 25) << "no colour is left alone";
  EXPECT_EQ(none.unset, 1);
}

TEST(ScreenColorSamplerTest, PicksThePixelUnderThePointAndWhiteOffTheDisplay) {
  gdi::EnsureGuiApplication();
  struct Case {
    POINT at;
  } cases[] = {{{5, 5}}, {{GetSystemMetrics(SM_CXSCREEN) + 40, 3}}, {{-20, -20}}};
  for (const Case& c : cases) {
    HTMLColor colour{1, 2, 3, 1};
    ScreenColorSampler::PickScreenColor(c.at.x, c.at.y, &colour);
    // Offscreen the display reads white; off it the invalid colour is white.
    EXPECT_EQ(colour.red, 255);
    EXPECT_EQ(colour.green, 255);
    EXPECT_EQ(colour.blue, 255);
    EXPECT_EQ(colour.unset, 0);
  }
}

TEST(ScreenColorSamplerTest, TheEyedropperShowsOnceAndPutsBackTheCursorItFound) {
  const controls_test::ProgramResources resources;
  const HINSTANCE library = resources.Library();
  ASSERT_NE(library, nullptr);
  const HCURSOR eyedropper = LoadCursorW(library, MAKEINTRESOURCEW(ScreenColorSampler::kEyedropperCursor));
  ASSERT_NE(eyedropper, nullptr);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);

  ScreenColorSampler::EyedropperState state;
  state.End();
  EXPECT_EQ(GetCursor(), arrow) << "End without Begin changes nothing";
  HTMLColor colour{1, 2, 3, 1};
  state.PickIfActive(5, 5, &colour);
  EXPECT_EQ(colour.unset, 1) << "nothing is picked while inactive";

  state.Begin();
  EXPECT_EQ(state.isActive, 1);
  EXPECT_EQ(GetCursor(), eyedropper);
  state.Begin();
  EXPECT_EQ(state.previousCursor, arrow) << "a second Begin keeps the first cursor";
  state.PickIfActive(5, 5, &colour);
  EXPECT_EQ(colour.unset, 0);
  state.End();
  EXPECT_EQ(state.isActive, 0);
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
