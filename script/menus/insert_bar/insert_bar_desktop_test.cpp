// The insert bar as a user reaches it: on a desktop of its own with a window
// manager, Window > Insert Bar shows the bar, its Table button shows a
// tooltip under the pointer and a click on it puts a table at the caret, its
// category picker switches category, a menu button's menu of objects inserts
// the one chosen, and Page > Save and Publish writes the page back to its
// file. The screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace insert_bar_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class InsertBarDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  InsertBarDesktopTest() : ProgramDesktopTest("insert-bar-desktop") {}

  // The top-left corner of the client area of the program's window that is
  // not its main window.
  bool BarOrigin(int& left, int& top) {
    std::istringstream windows(desktop_.Output({"xdotool", "search", "--onlyvisible", "--class", "uillory"}));
    for (std::string window; std::getline(windows, window);) {
      if (desktop_.Output({"xdotool", "getwindowname", window}).find("Quillory - [") != std::string::npos) continue;
      const std::string geometry = desktop_.Output({"xdotool", "getwindowgeometry", "--shell", window});
      const size_t x = geometry.find("X="), y = geometry.find("Y=");
      if (x == std::string::npos || y == std::string::npos) return false;
      left = std::atoi(geometry.c_str() + x + 2);
      top = std::atoi(geometry.c_str() + y + 2);
      return true;
    }
    return false;
  }

  // A click on the bar gives it the keyboard; the menus are the page
  // window's, which Page > Save and Publish needs in front.
  void SaveAndPublishFromThePageWindow() { SaveAndPublishFromWindow("about\\.html\\*"); }
};

TEST_F(InsertBarDesktopTest, WindowInsertBarShowsTheBarAndItsTableButtonInsertsATable) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());

  // The caret in the first paragraph; the bar shown from the Window menu.
  ASSERT_TRUE(desktop_.ClickPage(300, 376));
  const size_t shown = ProgramWindows();
  Keys("alt+w");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Window menu did not open";
  Keys("i");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "the insert bar did not show";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  int left = 0, top = 0;
  ASSERT_TRUE(BarOrigin(left, top));
  desktop_.Screenshot(ScreenshotFolder("insert_bar") / "insert-bar.xwd");

  // The first button of the Common category, right of the category picker.
  const std::string x = std::to_string(left + 126), y = std::to_string(top + 42);
  // Resting on it, the pointer brings up the button's tooltip.
  const size_t withoutTip = ProgramWindows();
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", x, y}));
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(left + 127), y}));
  EXPECT_TRUE(WaitFor([&] { return ProgramWindows() > withoutTip; })) << "no tooltip over the button";
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", x, y, "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return !desktop_.WindowNamed("about\\.html\\*").empty(); }))
      << "nothing went into the page at " << x << "," << y;
  SaveAndPublishFromThePageWindow();
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  })) << "the page was not saved";
  const size_t table = saved.find("<table border=\"1\">\r\n  <tr>\r\n    <td>&nbsp;</td>\r\n    <td>&nbsp;</td>\r\n");
  ASSERT_NE(table, std::string::npos) << saved;
  EXPECT_LT(saved.find("<h1>About us</h1>"), table) << saved;
  EXPECT_LT(table, saved.find("is the same one.</p>")) << "at the caret in the first paragraph: " << saved;
}

// The bar of a program folder of the test's own: a Fields category whose
// menu button holds two form objects, the Common category and an empty one.
class InsertBarMenusDesktopTest : public InsertBarDesktopTest {
 protected:
  void SetUp() override {
    InsertBarDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path configuration = scratch_ / "program/Configuration";
    fs::create_directories(configuration.parent_path());
    fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
    fs::remove(configuration / "Objects/insertbar.xml");
    scratch_.Write("program/Configuration/Objects/insertbar.xml",
                   "<insertbar>"
                   "<category id=\"Fields\" folder=\"Forms\" name=\"Fields\">"
                   "<menubutton id=\"fields\" name=\"Fields\">"
                   "<button id=\"TextField\" name=\"Text Field\" file=\"Forms/TextField.htm\"/>"
                   "<button id=\"Button\" name=\"Button\" file=\"Forms/Button.htm\"/>"
                   "</menubutton></category>"
                   "<category id=\"Common\" folder=\"Common\" name=\"Common\">"
                   "<button id=\"Table\" name=\"Table\" file=\"Common/Table.htm\"/></category>"
                   "<category id=\"Empty\" folder=\"Layout\" name=\"Empty\"></category>"
                   "</insertbar>");
    program_.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch_ / "program"));
    program_.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  }
  std::vector<std::string> VisibleWindows() {
    std::istringstream found(desktop_.Output({"xdotool", "search", "--onlyvisible", "--class", "uillory"}));
    std::vector<std::string> windows;
    for (std::string window; std::getline(found, window);) windows.push_back(window);
    return windows;
  }
  // The top-left corner of a window that is shown now and was not before.
  bool NewWindowOrigin(const std::vector<std::string>& before, int& left, int& top) {
    for (const std::string& window : VisibleWindows()) {
      if (std::find(before.begin(), before.end(), window) != before.end()) continue;
      const std::string geometry = desktop_.Output({"xdotool", "getwindowgeometry", "--shell", window});
      const size_t x = geometry.find("X="), y = geometry.find("Y=");
      if (x == std::string::npos || y == std::string::npos) return false;
      left = std::atoi(geometry.c_str() + x + 2);
      top = std::atoi(geometry.c_str() + y + 2);
      return true;
    }
    return false;
  }
  // Clicks at the point and waits for a new window there: its origin.
  bool ClickForPopup(int x, int y, int& left, int& top) {
    const std::vector<std::string> before = VisibleWindows();
    if (!desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"})) return false;
    return WaitFor([&] { return NewWindowOrigin(before, left, top); }) && desktop_.WaitUntilStill();
  }
};

TEST_F(InsertBarMenusDesktopTest, ThePickerSwitchesCategoryAndAMenuButtonInsertsTheChosenObject) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.ClickPage(300, 376));
  const size_t shown = ProgramWindows();
  Keys("alt+w");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Window menu did not open";
  Keys("i");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "the insert bar did not show";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  int left = 0, top = 0;
  ASSERT_TRUE(BarOrigin(left, top));

  // The picker shows Common; its list opens with Common over the button and
  // Fields, the first category, above it.
  int menuLeft = 0, menuTop = 0;
  ASSERT_TRUE(ClickForPopup(left + 30, top + 42, menuLeft, menuTop)) << "the category list did not open";
  desktop_.Screenshot(ScreenshotFolder("insert_bar") / "category-picker.xwd");
  EXPECT_LT(menuTop, top + 42 - 8) << "the current category lies over the picker, the first above it";
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(menuLeft + 30), std::to_string(menuTop + 10)}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "the category list did not close";
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Fields shows its menu button first; it has no current item, so a press
  // drops its menu of objects with their icons.
  ASSERT_TRUE(ClickForPopup(left + 126, top + 42, menuLeft, menuTop)) << "the menu button's menu did not open";
  desktop_.Screenshot(ScreenshotFolder("insert_bar") / "menu-button.xwd");
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(menuLeft + 30), std::to_string(menuTop + 10)}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return !desktop_.WindowNamed("about\\.html\\*").empty(); }))
      << "nothing went into the page";
  SaveAndPublishFromThePageWindow();
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  })) << "the page was not saved";
  const size_t field = saved.find("<input type=\"text\" name=\"textfield");
  ASSERT_NE(field, std::string::npos) << saved;
  EXPECT_LT(saved.find("<h1>About us</h1>"), field) << saved;
  EXPECT_LT(field, saved.find("is the same one.</p>")) << "at the caret in the first paragraph: " << saved;
}

}  // namespace insert_bar_desktop_test
