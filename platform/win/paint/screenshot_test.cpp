// A window on a real X server (Xvfb, the xcb platform) is shown, painted
// through its messages and taken from the screen as a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/window_automation.h"

namespace {

// Fills the client area with the exact green that the parent test looks for in the picture.
LRESULT CALLBACK Green(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, green);
    // The brush was passed to FillRect and not selected into the DC, so it can go before EndPaint.
    DeleteObject(green);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The half that runs in the child process: it shows the window and saves the screen to the path in
// the variable. Without that variable, as in a plain run of all tests, it skips.
TEST(ScreenshotTest, ChildShowsAPaintedWindow) {
  const char* out = std::getenv("QUILLORY_SCREENSHOT_OUT");
  if (!out) GTEST_SKIP() << "run by WindowOnXvfbIsOnTheScreen";
  gdi::EnsureGuiApplication();
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  WNDCLASSW wc = {0, &Green, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"ScreenshotGreen"};
  RegisterClassW(&wc);
  HWND hwnd =
      CreateWindowExW(0, u"ScreenshotGreen", u"shot", WS_VISIBLE, 40, 30, 200, 120, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // The window manager-less server maps the window; give the toolkit time to paint it.
  for (int i = 0; i < 50; ++i) {
    // Fifty rounds with 20 ms of sleep each make this wait at least one second.
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Window 0 means the whole screen, so pixel positions in the PNG are screen coordinates.
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_TRUE(screen.save(QString::fromUtf8(out), "PNG"));
  DestroyWindow(hwnd);
}

// Starts an X server, runs this same binary again with a filter for the child test, and checks the
// PNG it leaves. A separate process lets Qt start with the server's environment already in place.
TEST(ScreenshotTest, WindowOnXvfbIsOnTheScreen) {
  if (std::getenv("QUILLORY_SCREENSHOT_OUT")) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  const std::filesystem::path png =
      std::filesystem::path(testing::TempDir()) / ("window-on-xvfb-" + std::to_string(getpid()) + ".png");
  // A picture left under the same name must not pass for the one taken now.
  std::filesystem::remove(png);
  std::vector<std::string> env = server.Environment();
  env.push_back("QUILLORY_SCREENSHOT_OUT=" + png.string());
  const pid_t child =
      testkit::Spawn({testkit::SelfPath(), "--gtest_filter=ScreenshotTest.ChildShowsAPaintedWindow"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A skipped child test also exits with 0, so the picture itself has to prove that the child ran.
  const QImage shot(QString::fromStdString(png.string()));
  ASSERT_FALSE(shot.isNull());
  // The window covers x 40 to 240 and y 30 to 150, which puts (140, 90) at its middle.
  EXPECT_EQ(QColor(shot.pixel(140, 90)), QColor(0, 200, 0));  // inside the window
  EXPECT_NE(QColor(shot.pixel(10, 10)), QColor(0, 200, 0));   // outside it
  std::filesystem::remove(png);
}

}  // namespace
