// The property dialogs of a page's objects as a user reaches them on a
// desktop of the test's own: a double click on the logo opens its dialog,
// the width typed there is saved with the page and Edit > Undo takes it
// back; with the caret in a table's cell, Table > Table Properties...
// writes the border typed in and Table > Cell Properties... the cell's
// alignment chosen. Each step is checked on the page saved to disk; the
// screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace page_object_dialogs_desktop_test {

using program_process::ReadFile;

// Where the page shows the logo and the cell, the side bar closed.
constexpr int kLogoX = 215, kLogoY = 230;
constexpr int kCellX = 20, kCellY = 182;
constexpr char kTable[] = "<table border=\"1\"><tr><td>Rye</td></tr></table>\r\n";

class PageObjectDialogsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  PageObjectDialogsDesktopTest() : ProgramDesktopTest("page-object-dialogs-desktop") {}

  // The page with a one-cell table first in its body, where a click finds
  // it above everything the page's style sheet moves.
  std::string WithTable() {
    std::string page = ReadFile(page_);
    page.insert(page.find("<div id=\"page\">"), kTable);
    std::ofstream(page_, std::ios::binary) << page;
    return page;
  }
  std::string SavedAfter(const std::string& before) {
    SaveAndPublish();
    std::string now;
    WaitFor([&] {
      now = ReadFile(page_);
      return now != before;
    });
    return now;
  }
  // The dialog that open() brings up, by its title; the keys are typed in
  // it and Enter closes it. The program's main window then takes keys at
  // once: no gesture of the page outlives the dialog.
  void InDialog(const std::string& title, const std::function<void()>& open, const std::vector<std::string>& keys,
                const std::string& typed) {
    open();
    ASSERT_TRUE(desktop_.WaitForActiveWindow(title)) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("page_object_dialogs") / (title + ".xwd"));
    std::vector<std::string> pressed{"key", "--delay", "100"};
    pressed.insert(pressed.end(), keys.begin(), keys.end());
    ASSERT_TRUE(desktop_.Xdotool(pressed));
    if (!typed.empty()) ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", typed}));
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("page_object_dialogs") / (title + " closed.xwd"));
  }
  // A menu of the menu bar opened from the keyboard, then its item by its
  // access key.
  void MenuItem(const std::string& menu, const std::string& item) {
    const size_t shown = ProgramWindows();
    Keys(menu);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << menu << " opened no menu";
    Keys(item);
  }

  const std::string page_ = scratch_ / "site/about.html";
};

TEST_F(PageObjectDialogsDesktopTest, ImageAndTableDialogsWriteWhatIsTypedAndUndoTakesTheWidthBack) {
  const std::string original = WithTable();
  child_ = program_.Start({page_});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  desktop_.Screenshot(ScreenshotFolder("page_object_dialogs") / "page.xwd");

  // Width 200 by its label's access key; the height follows in proportion.
  InDialog(
      "Image Properties", [&] { ASSERT_TRUE(desktop_.ClickPage(kLogoX, kLogoY, "1", 2)); }, {"alt+w", "ctrl+a"}, "200");
  const std::string widened = SavedAfter(original);
  EXPECT_NE(widened.find("<img src=\"images/logo.gif\" width=\"200\" height=\"60\""), std::string::npos) << widened;

  // Edit > Undo brings the logo's size back.
  MenuItem("alt+e", "u");
  EXPECT_EQ(SavedAfter(widened), original);

  // A click into the cell; Table > Table Properties..., border 4.
  ASSERT_TRUE(desktop_.ClickPage(kCellX, kCellY));
  InDialog(
      "Table Properties", [&] { MenuItem("alt+t", "t"); }, {"alt+b", "ctrl+a"}, "4");
  const std::string bordered = SavedAfter(original);
  EXPECT_NE(bordered.find("<table border=\"4\"><tr><td>Rye</td>"), std::string::npos) << bordered;

  // Table > Cell Properties...: the cell's vertical alignment, one down
  // from the default.
  InDialog(
      "Table Properties", [&] { MenuItem("alt+t", "e"); }, {"alt+v", "Down"}, "");
  const std::string aligned = SavedAfter(bordered);
  EXPECT_NE(aligned.find("<table border=\"4\"><tr><td valign=\"top\">Rye</td>"), std::string::npos) << aligned;
}

}  // namespace page_object_dialogs_desktop_test
