// A page made from a template, clicked on a desktop of the test's own where
// its locked footer stands, then typed into: the keys are refused with the
// locked-region message and land nowhere, the page keeps every byte; keys
// moved back into the editable region type there again.
#include <gtest/gtest.h>

#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace locked_click_desktop_test {

using program_process::ReadFile;

class LockedClickDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  LockedClickDesktopTest() : ProgramDesktopTest("locked-click-desktop") {}

  bool Click(int x, int y) {
    return desktop_.WaitUntilStill() &&
           desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
};

TEST_F(LockedClickDesktopTest, TypingAfterAClickInALockedRegionIsRefusedWithTheMessageAndChangesNothing) {
  const std::string page = scratch_ / "site/wholesale.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Choose the Site's Root Folder")) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale bread")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; }));
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string before = Evaluate(kActivePageBody);
  ASSERT_NE(before.find("Harbour Street Bakery"), std::string::npos) << before;

  // The footer's text, locked, clicked; the keys typed then are refused
  // with the message, which asks nothing more.
  ASSERT_TRUE(Click(400, 571));
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Z"}));
  const bool refused = WaitFor([&] { return ProgramWindows() == 2; });
  desktop_.Screenshot(ScreenshotFolder("locked_click") / "typed.xwd");
  ASSERT_TRUE(refused) << "typing in the locked footer was not refused" << ReadFile(scratch_ / "out-0");
  // The message comes up first, then takes the focus.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; }));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale bread")) << desktop_.ActiveWindowName();
  EXPECT_EQ(Evaluate(kActivePageBody), before) << "the refused key changed the page";

  // A click in the content region's text types there again.
  ASSERT_TRUE(Click(256, 376));
  TypeIntoPage("Fresh ");
  std::string typed = Evaluate(kActivePageBody);
  const size_t at = typed.find("Fresh ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(typed.find("villages "), std::string::npos);
  EXPECT_GT(at, typed.find("Wholesale bread")) << "typed in the content region";
  EXPECT_EQ(typed.erase(at, 6), before);
  EXPECT_EQ(ReadFile(page), original);
}

}  // namespace locked_click_desktop_test
