// The shipped insert bar as a user reaches it: on a desktop of its own with
// a window manager, Window > Insert Bar shows the bar, a click on its Table
// button puts a table at the caret, and Ctrl+S saves it to the page on disk.
// The screen with the bar is left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/fs/test_files.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace insert_bar_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
using program_process::ReadFile;

class InsertBarDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  InsertBarDesktopTest() : ProgramDesktopTest("insert-bar-desktop") {}

  static fs::path ScreenshotFolder() {
    const fs::path folder =
        fs::path(pl::BuiltProgramFile()).parent_path().parent_path().parent_path() / "screenshots/insert_bar";
    fs::create_directories(folder);
    return folder;
  }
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
};

TEST_F(InsertBarDesktopTest, WindowInsertBarShowsTheBarAndItsTableButtonInsertsATable) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());

  // The caret in the first paragraph; the bar shown from the Window menu.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "300", "376", "click", "1"}));
  const size_t shown = ProgramWindows();
  Keys("alt+w");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Window menu did not open";
  Keys("i");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "the insert bar did not show";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  int left = 0, top = 0;
  ASSERT_TRUE(BarOrigin(left, top));
  desktop_.Screenshot(ScreenshotFolder() / "insert-bar.xwd");

  // The first button of the Common category, right of the category picker.
  const std::string x = std::to_string(left + 126), y = std::to_string(top + 42);
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", x, y, "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return !desktop_.WindowNamed("about\\.html\\*").empty(); }))
      << "nothing went into the page at " << x << "," << y;
  Keys("ctrl+s");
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

}  // namespace insert_bar_desktop_test
