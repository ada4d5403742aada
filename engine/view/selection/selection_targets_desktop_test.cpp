// Page > Open Linked Page in the program on a desktop, by keyboard: the
// sample site's about page, its "Home" link found with Find and Replace, opens
// the site's home page in a window of its own; Ctrl+H opens the dialog too.
#include <gtest/gtest.h>

#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace selection_targets_desktop_test {

class SelectionTargetsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  SelectionTargetsDesktopTest() : ProgramDesktopTest("selection-targets-desktop") {}
};

TEST_F(SelectionTargetsDesktopTest, OpenLinkedPageOnAFoundLinkOpensTheLinkedPage) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+f");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Find")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Home"}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  // Ctrl+H opens the same dialog, for replacing.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+h");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Find")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("l");
  EXPECT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Harbour Street Bakery - fresh bread"))
      << desktop_.ActiveWindowName();
}

}  // namespace selection_targets_desktop_test
