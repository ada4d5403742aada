// The start page and the Tasks panel as the user meets them on a desktop of
// its own: a fresh profile shows the shipped tasks beside the page, Window >
// Sidebar closes that side bar and gives the page its width, Window > Tasks
// brings the tasks back, whose links open a category, a task's help page and
// the way back; closing the last page shows the start page centred, and its
// new-page link, as File > New, opens a page in its place. The screens are left
// in the build folder's "screenshots".
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace start_page_desktop_test {

namespace fs = std::filesystem;

// The shipped tasks' category links and the welcome page's links.
constexpr uint32_t kTaskCategoryColour = 0x1f3f7f;
constexpr uint32_t kWelcomeLinkColour = 0x1d5fa8;
// The shipped tasks' own links.
constexpr uint32_t kTaskColour = 0x000000;
// Where the pointer waits between clicks: the bottom of the screen, away
// from the panels' links and the start page.
constexpr int kPointerRestX = 500;
constexpr int kPointerRestY = 760;
// The picture before each category's name, with its gap.
constexpr int kCategoryPictureWidth = 12;
// A category's line and its first task's lie within this many pixels; a
// line of the panel's text is taller than the other.
constexpr int kTaskLinesApart = 40;
constexpr int kTaskLineHeight = 12;
// The left dock lies within this many pixels of the screen's left edge.
constexpr int kLeftDockReach = 320;

class StartPageDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  StartPageDesktopTest() : ProgramDesktopTest("start-page-desktop") {}

  // The pointer leaves the spot afterwards: its arrow is drawn on the screen.
  void Click(int x, int y) {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(kPointerRestX), std::to_string(kPointerRestY)}));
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
  desktop_.Screenshot(ScreenshotFolder("start-page") / "first-start.xwd");
  EXPECT_TRUE(WaitFor([&] { return Shows(kTaskCategoryColour, kLeftDockReach); }))
      << "the Tasks panel lists the shipped categories";

  // Window > Sidebar closes the side bar: the page takes the whole width.
  ASSERT_TRUE(desktop_.CloseSidebar());
  desktop_.Screenshot(ScreenshotFolder("start-page") / "panels-closed.xwd");
  EXPECT_FALSE(Shows(kTaskCategoryColour));

  // Window > Tasks, and closed again by its title.
  Keys("alt+w");
  Keys("t");
  ASSERT_TRUE(WaitFor([&] { return Shows(kTaskCategoryColour, kLeftDockReach); })) << "Window > Tasks";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("start-page") / "tasks-again.xwd");

  // The first category's link opens it; its first task, in black beneath,
  // opens the task's help page, whose only link is Back, and Back returns to
  // the list with the other categories.
  // The category's picture comes first on its line, in the same colour.
  int categoryX = 0, categoryY = 0;
  ASSERT_TRUE(desktop_.FindColour(kTaskCategoryColour, categoryX, categoryY, 0, 0, kLeftDockReach));
  ASSERT_TRUE(desktop_.FindColour(kTaskCategoryColour, categoryX, categoryY, categoryX + kCategoryPictureWidth,
                                  categoryY - 4, kLeftDockReach, categoryY + kCategoryPictureWidth));
  // The list has links of that colour on more than one line; a help page
  // only its Back link.
  const auto listShown = [&] {
    int x = 0, y = 0;
    return desktop_.FindColour(kTaskCategoryColour, x, y, 0, 0, kLeftDockReach) &&
           desktop_.FindColour(kTaskCategoryColour, x, y, 0, y + kTaskLineHeight, kLeftDockReach);
  };
  ASSERT_TRUE(listShown()) << "more categories below the first";
  Click(categoryX + 2, categoryY + 2);
  int taskX = 0, taskY = 0;
  ASSERT_TRUE(WaitFor([&] {
    return desktop_.FindColour(kTaskColour, taskX, taskY, categoryX + 4, categoryY + 8, kLeftDockReach,
                               categoryY + kTaskLinesApart);
  })) << "the category opens on its tasks";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("start-page") / "category-open.xwd");
  Click(taskX + 1, taskY + 2);
  ASSERT_TRUE(WaitFor([&] { return !listShown(); })) << "the task's help page";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("start-page") / "task-help.xwd");
  int backX = 0, backY = 0;
  ASSERT_TRUE(desktop_.FindColour(kTaskCategoryColour, backX, backY, 0, 0, kLeftDockReach)) << "its Back link";
  Click(backX + 2, backY + 2);
  ASSERT_TRUE(WaitFor(listShown)) << "Back returns to the task list";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "40", "62", "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return !Shows(kTaskCategoryColour); })) << "the Tasks group stays";
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The last page closed: the start page.
  Keys("ctrl+w");
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeLinkColour); })) << "no start page";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("start-page") / "start-page.xwd");

  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(kWelcomeLinkColour, x, y));
  EXPECT_GT(x, kLeftDockReach / 2) << "centred in the window";

  // Its first link, "New page": a blank page in its place.
  Click(x + 2, y + 2);
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Untitled-")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  // The window takes the page's name before it shows the page.
  EXPECT_TRUE(WaitFor([&] { return !Shows(kWelcomeLinkColour); })) << "the start page gives way to the page";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("start-page") / "new-page-by-link.xwd");
  EXPECT_EQ(desktop_.ActiveWindowName().find("<<"), std::string::npos) << desktop_.ActiveWindowName();

  // Closed again, and File > New from the start page.
  Keys("ctrl+w");
  ASSERT_TRUE(WaitFor([&] { return Shows(kWelcomeLinkColour); })) << "no start page the second time";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+n");
  ASSERT_TRUE(WaitFor([&] { return !Shows(kWelcomeLinkColour); })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Untitled-")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  EXPECT_EQ(desktop_.ActiveWindowName().find("<<"), std::string::npos) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("start-page") / "new-page.xwd");
  EXPECT_EQ(::kill(child_, 0), 0) << program_.Printed();
  EXPECT_NE(desktop_.ActiveWindowName().find("Quillory"), std::string::npos) << "the program still answers";
  EXPECT_FALSE(Shows(kWelcomeLinkColour)) << "the start page gives way to the page";
}

}  // namespace start_page_desktop_test
