/*
 * Checks picking, snapping and the cursor state, partly against a real X server. One test starts
 * Xvfb and runs this same program again as a child with a single test selected; an environment
 * variable tells the two apart and names the file through which the child hands back its colours.
 * The child test skips itself when the variable is missing, and the parent test skips itself when
 * it is set. The remaining tests run in the ordinary process.
 */
#include "shell/controls/buttons/screen_color_sampler.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_class.h"
#include "shell/controls/testing/program_resources.h"

namespace {

constexpr COLORREF kShownColour = RGB(200, 40, 90);

// Fills the whole client area with one known colour, so that a pick anywhere inside the window has
// a single right answer.
LRESULT CALLBACK PaintShownColour(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  const HBRUSH brush = CreateSolidBrush(kShownColour);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &paint);
  return 0;
}

// Run as a child on the X server: picks inside a window it shows and off
// the screen, and writes both colours to the file it is given.
TEST(ScreenColorSamplerTest, ChildPicksFromItsWindowOnTheScreen) {
  const char* out = std::getenv("QUILLORY_PICKED_COLOURS");
  if (!out) GTEST_SKIP() << "run by PicksWhatARealScreenShows";
  gdi::EnsureGuiApplication();
  // On another platform plugin the window would not be on the X server, and the pick would prove
  // nothing about a real screen.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  WNDCLASSW kind = {0, &PaintShownColour, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"PickedColour"};
  RegisterClassW(&kind);
  const HWND shown =
      CreateWindowExW(0, u"PickedColour", u"pick", WS_VISIBLE, 40, 30, 200, 120, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(shown, nullptr);
  // A server without a window manager maps the window at once; the toolkit
  // paints it in its own time.
  for (int i = 0; i < 50; ++i) {
    // Fifty rounds with a 20 ms sleep give the window at least one second to appear.
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The start values differ from both expected results and carry the no-colour flag, so a pick
  // that returned early would show up in the file as 1 2 3 1.
  HTMLColor inside{1, 2, 3, 1};
  HTMLColor off{1, 2, 3, 1};
  // The window starts at 40,30 and measures 200 by 120, so 140,90 is its centre, clear of any
  // edge.
  ScreenColorSampler::PickScreenColor(140, 90, &inside);
  ScreenColorSampler::PickScreenColor(5000, 5000, &off);
  // The casts print numbers, since a byte would be written as a character. The unnamed stream
  // closes at the end of the statement, so the file is complete before the child exits.
  std::ofstream(out) << int(inside.red) << ' ' << int(inside.green) << ' ' << int(inside.blue) << ' '
                     << int(inside.unset) << ' ' << int(off.red) << ' ' << int(off.green) << ' ' << int(off.blue) << ' '
                     << int(off.unset);
  DestroyWindow(shown);
}

TEST(ScreenColorSamplerTest, PicksWhatARealScreenShows) {
  if (std::getenv("QUILLORY_PICKED_COLOURS")) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  // The process id keeps runs that share the temporary folder from writing to the same file.
  const std::filesystem::path picked =
      std::filesystem::path(testing::TempDir()) / ("picked-colours-" + std::to_string(getpid()));
  // A leftover file could otherwise pass for the child's answer.
  std::filesystem::remove(picked);
  // The child runs the one test whatever shard this run is.
  std::vector<std::string> env = {"QUILLORY_PICKED_COLOURS=" + picked.string(), "GTEST_TOTAL_SHARDS=1",
                                  "GTEST_SHARD_INDEX=0"};
  // These point the child at the server started above.
  for (const std::string& variable : server.Environment()) env.push_back(variable);
  const pid_t child = testkit::Spawn(
      {testkit::SelfPath(), "--gtest_filter=ScreenColorSamplerTest.ChildPicksFromItsWindowOnTheScreen"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  // A skipped test also exits with 0, so this alone does not show that the pick ran; the
  // comparison of the file's text does.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(testkit::Slurp(picked), "200 40 90 0 255 255 255 0") << "the window's colour, and white off the screen";
  std::filesystem::remove(picked);
}

TEST(ScreenColorSamplerTest, SnapsEachComponentToTheNearestWebSafeStep) {
  // The pairs stand on both sides of the midpoints: 25 and 26 part between 0 and 51, 76 and 77
  // between 51 and 102.
  struct Case {
    BYTE in, out;
  } cases[] = {{0, 0}, {25, 0}, {26, 51}, {51, 51}, {76, 51}, {77, 102}, {230, 255}, {255, 255}};
  for (const Case& c : cases) {
    HTMLColor colour{c.in, c.in, c.in, 0};
    ScreenColorSampler::SnapToWebSafe(&colour);
    EXPECT_EQ(colour.red, c.out) << int(c.in);
    EXPECT_EQ(colour.blue, c.out) << int(c.in);
  }
  // With the flag clear, 25 would become 0 and 26 would become 51.
  HTMLColor none{25, 26, 200, 1};
  ScreenColorSampler::SnapToWebSafe(&none);
  EXPECT_EQ(none.red, 25) << "no colour is left alone";
  EXPECT_EQ(none.unset, 1);
}

TEST(ScreenColorSamplerTest, PicksThePixelUnderThePointAndWhiteOffTheDisplay) {
  gdi::EnsureGuiApplication();
  struct Case {
    // One point lies on the display, one 40 pixels past its right edge and one above and left of
    // its origin.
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
  // The GetCursor comparison below relies on a second load of this resource giving the same
  // handle.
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
