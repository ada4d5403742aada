// The site window in the running program on a desktop with a window
// manager: when the user comes back from another program, the floating
// panel the program keeps in front comes forward over the program's other
// windows, and the window the user came back to stays active. The program
// makes no site window; the test makes one inside it, in a copy of this
// test program put on the desktop.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/testing/xvfb_session.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "siteviews/window/testing/test_made_site_window.h"
#include "testing/desktop_session.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_window_desktop_test {

constexpr const char* kChildOut = "QUILLORY_SITE_WINDOW_DESKTOP_OUT";

class ForwardPanel : public CFloaterFrame {
 public:
  int GetPanelId() override { return kSiteFrameRaisedPanelId; }
};

// The desktop's top-level windows, bottom first, as the window manager
// stacks them.
std::vector<unsigned long> Stacking() {
  std::vector<unsigned long> windows;
  FILE* reading = ::popen("xprop -root _NET_CLIENT_LIST_STACKING", "r");
  if (!reading) return windows;
  std::string text;
  char buffer[512];
  while (::fgets(buffer, sizeof buffer, reading)) text += buffer;
  ::pclose(reading);
  const size_t list = text.find('#');
  if (list == std::string::npos) return windows;
  std::istringstream ids(text.substr(list + 1));
  for (std::string id; std::getline(ids, id, ',');) windows.push_back(std::strtoul(id.c_str(), nullptr, 16));
  return windows;
}

// Where the window manager stacks the window; -1 while it has not taken it.
long StackPlace(HWND window) {
  QWidget* widget = pl::WidgetOf(window);
  if (!widget) return -1;
  const std::vector<unsigned long> order = Stacking();
  const auto found = std::find(order.begin(), order.end(), static_cast<unsigned long>(widget->winId()));
  return found == order.end() ? -1 : found - order.begin();
}

// A window of another program on the desktop: its own connection to the
// X server, as another program has.
class ForeignWindow {
 public:
  ForeignWindow() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (!screen) return;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 300, 300, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    constexpr char kName[] = "Elsewhere";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof kName - 1, kName);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
  }
  ~ForeignWindow() { xcb_disconnect(connection_); }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  // Mapped and taken by the window manager.
  bool Shown() const {
    return window_ != 0 && WaitFor([&] {
             const std::vector<unsigned long> order = Stacking();
             return std::find(order.begin(), order.end(), static_cast<unsigned long>(window_)) != order.end();
           });
  }
  unsigned long Id() const { return window_; }

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
};

// The window manager activates the window, as a click on it would.
bool Activate(unsigned long window) {
  return std::system(("xdotool windowactivate --sync " + std::to_string(window)).c_str()) == 0;
}

class SiteWindowDesktopTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    if (!std::getenv(kChildOut)) GTEST_SKIP() << "run on a desktop by APanelKeptInFrontComesForward";
    RunningProgramTest::SetUp();
  }
  void TearDown() override {
    if (std::getenv(kChildOut)) RunningProgramTest::TearDown();
  }
  // Pumps the program's messages until the condition holds.
  static bool PumpUntil(const std::function<bool()>& condition) {
    return WaitFor([&] {
      PumpUntilIdle();
      return condition();
    });
  }
};

TEST_F(SiteWindowDesktopTest, ForwardPanelChild) {
  RegisterPanelClass(kSiteFrameRaisedPanelId, []() -> CFloaterFrame* { return new ForwardPanel; });
  TestMadeSiteWindow site;
  ASSERT_TRUE(site.Made());
  CFloaterManager* manager = GetFloaterManager();
  ASSERT_NE(manager, nullptr);
  manager->ShowFloater(kSiteFrameRaisedPanelId, 1, CString());
  CFloaterFrame* panel = FindFloaterByID(kSiteFrameRaisedPanelId, false);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsWindowVisible());
  const HWND panelFrame = panel->GetTopLevelParent()->m_hWnd;
  ASSERT_NE(panelFrame, site.Frame().m_hWnd) << "the panel floats";

  // Another of the program's windows over the panel, active.
  RECT under{};
  ::GetWindowRect(panelFrame, &under);
  CFrameWnd* cover = new CFrameWnd;  // deletes itself when destroyed
  ASSERT_TRUE(cover->Create(nullptr, u"Cover", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            RECT{under.left - 20, under.top - 20, under.right + 20, under.bottom + 20}));
  ::SetForegroundWindow(cover->m_hWnd);
  ASSERT_TRUE(PumpUntil([&] {
    return StackPlace(panelFrame) >= 0 && StackPlace(cover->m_hWnd) > StackPlace(panelFrame) &&
           ::GetActiveWindow() == cover->m_hWnd;
  })) << "the cover never came over the panel";
  // The toolkit holds the program's activation of a window until it hears
  // the window was mapped, and asks the window manager only then: a visit
  // elsewhere made before that would be taken back by the late request.
  QWindow* const coverShown = pl::WidgetOf(cover->m_hWnd)->windowHandle();
  ASSERT_TRUE(PumpUntil([&] { return QGuiApplication::focusWindow() == coverShown; }))
      << "the desktop never gave the cover the focus";

  // The user goes to another program and comes back to the cover.
  ForeignWindow elsewhere;
  ASSERT_TRUE(elsewhere.Shown());
  ASSERT_TRUE(Activate(elsewhere.Id()));
  ASSERT_TRUE(PumpUntil([] { return ::GetActiveWindow() == nullptr; })) << "the program never learnt it was left";
  ASSERT_TRUE(Activate(pl::WidgetOf(cover->m_hWnd)->winId()));
  ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == cover->m_hWnd; })) << "the program never came back";
  const bool forward = PumpUntil([&] { return StackPlace(panelFrame) > StackPlace(cover->m_hWnd); });
  std::ofstream(std::getenv(kChildOut)) << (forward ? "panel forward" : "panel behind") << "\n"
                                        << (::GetActiveWindow() == cover->m_hWnd ? "cover active" : "cover inactive")
                                        << "\n";
  cover->DestroyWindow();
  manager->ShowFloater(kSiteFrameRaisedPanelId, 0, CString());
  RegisterPanelClass(kSiteFrameRaisedPanelId, nullptr);
}

TEST(SiteWindowOnADesktopTest, APanelKeptInFrontComesForwardWhenTheProgramBecomesActive) {
  if (std::getenv(kChildOut)) GTEST_SKIP() << "child";
  if (!desktop_session::ToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, xdotool or xprop is not installed";
  pl::ScratchFolder scratch("site-window-desktop");
  desktop_session::DesktopSession desktop(scratch);
  ASSERT_TRUE(desktop.Ready()) << desktop.StartLog();
  const std::filesystem::path result = scratch / "result";
  std::vector<std::string> env = desktop.Environment();
  env.push_back(std::string(kChildOut) + "=" + result.string());
  const pid_t child =
      testkit::Spawn({testkit::SelfPath(), "--gtest_filter=SiteWindowDesktopTest.ForwardPanelChild"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  pid_t done = 0;
  const bool ended =
      WaitFor([&] { return (done = ::waitpid(child, &status, WNOHANG)) != 0; }, {}, std::chrono::seconds(300));
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the program on the desktop did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(testkit::Slurp(result), "panel forward\ncover active\n");
}

}  // namespace site_window_desktop_test
