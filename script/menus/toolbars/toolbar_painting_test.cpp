// Toolbars docked in a frame on a real X server (Xvfb, the xcb platform),
// painted through their messages and taken from the screen: the plain face,
// the gradient and the separators' etched lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <thread>

#include "platform/gdi/sys_colors.h"
#include "platform/win/testing/xvfb_session.h"
#include "script/menus/toolbars/toolbar_windows_test_support.h"

namespace {

using toolbar_windows_test::ToolbarWindowsTest;

// Holds the path the child saves its picture to; being set is also what tells the child from the
// parent.
constexpr const char* kShotVariable = "QUILLORY_TOOLBAR_SHOT";

QColor Colour(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// The plain sum of the channels, from 0 to 765, is enough to tell lighter from darker.
int Brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }

using ToolbarPaintingTest = ToolbarWindowsTest;

// The half that runs in a process of its own, started by the test below with an X server in its
// environment. In an ordinary run the variable is not set and it skips.
TEST_F(ToolbarPaintingTest, ChildPaintsDockedToolbars) {
  const char* out = std::getenv(kShotVariable);
  if (!out) GTEST_SKIP() << "run by ToolbarsOnXvfbArePaintedOnTheScreen";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const std::string button = "<BUTTON id=\"%\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\"/>";
  // Copies the button markup with the id in place of the percent sign.
  auto item = [&](const std::string& id) { return std::string(button).replace(button.find('%'), 1, id); };
  LoadToolbars("<TOOLBAR id=\"plain\" label=\"P\" container=\"document\">" + item("a") + "<SEPARATOR/>" + item("b") +
               "<EDITCONTROL id=\"find\" toolTip=\"t\" label=\"Find\" command=\"1\" width=\"80\"/></TOOLBAR>"
               "<TOOLBAR id=\"shaded\" label=\"S\" container=\"document\" backgroundStyle=\"gradient\">" +
               item("c") + "</TOOLBAR>");
  CFrameWnd* frame = NewFrame(20, 20, 640, 240);
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  list.UpdateAll();
  // The X server paints on its own time, so messages are pumped for at least a second (50 times 20
  // ms) before the screen is taken.
  for (int i = 0; i < 50; ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Window 0 is the whole screen, so screen coordinates can be used as pixel positions below.
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  // Saved before the colours are compared, so there is a picture even when one of those checks
  // fails.
  ASSERT_TRUE(screen.save(QString::fromUtf8(out), "PNG"));

  JSToolbarWnd* plain = list.FindToolbar(u"plain");
  const RECT bar = ScreenRect(plain);
  EXPECT_EQ(QColor(screen.pixel(bar.left + 1, bar.top + 2)), Colour(GetSysColor(COLOR_BTNFACE)));
  const JSToolbarItemWnd* separator = nullptr;
  for (const auto& window : plain->ItemWindows()) {
    if (window->IsSeparator()) separator = window.get();
  }
  ASSERT_TRUE(separator);
  RECT rect{};
  const_cast<JSToolbarItemWnd*>(separator)->GetWindowRect(&rect);
  // The item's rectangle is relative to the bar. The dark line is left of the middle: a separator
  // 8 wide gives (8 + 1) / 2 - 1 = 3, so column 3 is dark and column 4 light.
  const int x = bar.left + rect.left + (rect.right - rect.left + 1) / 2 - 1;
  const int y = bar.top + plain->Height() / 2;
  EXPECT_EQ(QColor(screen.pixel(x, y)), Colour(GetSysColor(COLOR_BTNSHADOW))) << "the etched line's dark half";
  EXPECT_EQ(QColor(screen.pixel(x + 1, y)), Colour(GetSysColor(COLOR_BTNHIGHLIGHT)));

  const RECT shaded = ScreenRect(list.FindToolbar(u"shaded"));
  EXPECT_GT(Brightness(screen.pixel(shaded.right - 2, shaded.top + 1)),
            Brightness(screen.pixel(shaded.right - 2, shaded.bottom - 2)))
      << "the gradient runs from light at the top to the face at the bottom";
}

// Starts the server, runs this same program again for the child test alone, and judges it by its
// exit code and its picture.
TEST_F(ToolbarPaintingTest, ToolbarsOnXvfbArePaintedOnTheScreen) {
  if (std::getenv(kShotVariable)) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  // The process id keeps runs going on at the same time from sharing a file.
  const std::filesystem::path png =
      std::filesystem::path(testing::TempDir()) / ("toolbars-on-xvfb-" + std::to_string(getpid()) + ".png");
  // A picture left from an earlier run would satisfy the check at the end.
  std::filesystem::remove(png);
  std::vector<std::string> env = server.Environment();
  env.push_back(std::string(kShotVariable) + "=" + png.string());
  const pid_t child =
      testkit::Spawn({testkit::SelfPath(), "--gtest_filter=ToolbarPaintingTest.ChildPaintsDockedToolbars"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal fails here as well, because WIFEXITED is then false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks on the screen";
  // A skipped test also exits with 0, so the picture is what proves that the child really painted.
  EXPECT_FALSE(QImage(QString::fromStdString(png.string())).isNull());
  std::filesystem::remove(png);
}

}  // namespace
