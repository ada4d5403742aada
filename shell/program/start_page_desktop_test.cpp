// The start page and the Tasks panel as the user meets them on a desktop of
// its own: a fresh profile shows the shipped tasks beside the page, Window >
// Sidebar closes that side bar and gives the page its width, Window > Tasks
// brings the tasks back, closing the last page shows the start page centred,
// and File > New from there opens a page in its place. The screens are left
// in the build folder's "screenshots".
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "shell/app/testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace start_page_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;

// The shipped tasks' category links and the welcome page's links.
constexpr uint32_t kTaskCategoryColour = 0x1f3f7f;
constexpr uint32_t kWelcomeLinkColour = 0x1d5fa8;
// The left dock lies within this many pixels of the screen's left edge.
constexpr int kLeftDockReach = 320;

class StartPageDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  StartPageDesktopTest() : ProgramDesktopTest("start-page-desktop") {}

  static fs::path ScreenshotFolder() {
    const fs::path folder =
        fs::path(pl::BuiltProgramFile()).parent_path().parent_path().parent_path() / "screenshots/start-page";
    fs::create_directories(folder);
    return folder;
  }
  bool Shows(uint32_t colour, int right = 1 << 20) {
    int x = 0, y = 0;
    return desktop_.FindColour(colour, x, y, 0, 0, right);
  }
};

TEST_F(StartPageDesktopTest, TheTasksShowBesideThePageAndTheStartPageWhenTheLastPageCloses) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "first-start.xwd");
  EXPECT_TRUE(WaitFor([&] { return Shows(kTaskCategoryColour, kLeftDockReach); }))
      << "the Tasks panel lists the shipped categories";

  // Window > Sidebar closes the side bar: the page takes the whole width.
  ASSERT_TRUE(desktop_.CloseSidebar());
  desktop_.Screenshot(ScreenshotFolder() / "panels-closed.xwd");
  EXPECT_FALSE(Shows(kTaskCategoryColour));

  // Window > Tasks, and closed again by its title.
  Keys("alt+w");
  Keys("t");
  ASSERT_TRUE(WaitFor([&] { return Shows(kTaskCategoryColour, kLeftDockReach); })) << "Window > Tasks";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "tasks-again.xwd");
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "40", "62", "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return !Shows(kTaskCategoryColour); })) << "the Tasks group stays";
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The last page closed: the start page.
  Keys("ctrl+w");
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeLinkColour); })) << "no start page";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "start-page.xwd");

  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(kWelcomeLinkColour, x, y));
  EXPECT_GT(x, kLeftDockReach / 2) << "centred in the window";

  // File > New from the start page: a new untitled page takes its place.
  Keys("ctrl+n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("(Untitled-")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "new-page.xwd");
  EXPECT_EQ(::kill(child_, 0), 0) << program_.Printed();
  EXPECT_NE(desktop_.ActiveWindowName().find("Quillory"), std::string::npos) << "the program still answers";
  EXPECT_FALSE(Shows(kWelcomeLinkColour)) << "the start page gives way to the page";
}

}  // namespace start_page_desktop_test
