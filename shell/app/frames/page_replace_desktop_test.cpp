// A page leaves its window on a desktop of the test's own: File > New puts
// an untitled page in its place, File > Close closes it, asking first about
// unsaved changes.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace page_replace_desktop_test {

class PageReplaceDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  PageReplaceDesktopTest() : ProgramDesktopTest("page-replace-desktop") {}

  // The program on the sample page, with the caret put in its first
  // paragraph by a click.
  void StartOnAboutPage() {
    child_ = program_.Start({scratch_ / "site/about.html"});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
    ASSERT_TRUE(desktop_.ClickPage(138, 357));
  }
  bool Alive() { return ::kill(child_, 0) == 0 && desktop_.ActiveWindowName().find("Quillory") != std::string::npos; }
};

TEST_F(PageReplaceDesktopTest, TheViewOfANewPageTakesKeysAndClicksWhereTheOldPageWas) {
  StartOnAboutPage();
  Keys("ctrl+n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Untitled")) << desktop_.ActiveWindowName();
  // Ctrl let go over where the old page's paragraph was, then a click there.
  Keys("ctrl");
  ASSERT_TRUE(desktop_.ClickPage(138, 357));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_TRUE(Alive()) << program_.Printed();
  EXPECT_NE(desktop_.ActiveWindowName().find("Untitled"), std::string::npos) << desktop_.ActiveWindowName();
}

TEST_F(PageReplaceDesktopTest, FileCloseAsksAboutAnUnsavedPageAndClosesIt) {
  StartOnAboutPage();
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Fresh "}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("about.html*")) << desktop_.ActiveWindowName();
  const size_t shown = ProgramWindows();
  Keys("alt+f");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the File menu did not open";
  Keys("c");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1; })) << "File > Close did not ask about the page";
  Keys("n");
  EXPECT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("About us") == std::string::npos; }))
      << "File > Close left " << desktop_.ActiveWindowName();
  EXPECT_TRUE(Alive()) << program_.Printed();
}

}  // namespace page_replace_desktop_test
