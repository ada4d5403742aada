// The shipped Stamps panel as a user meets it on a desktop of his own:
// Window > Stamps shows the panel's page as a live form, a click on its
// Rule button puts a rule into the page at the caret, and Ctrl+S saves it.
#include <gtest/gtest.h>

#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace stamps_panel_desktop_test {

using program_process::ReadFile;

class StampsPanelDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  StampsPanelDesktopTest() : ProgramDesktopTest("stamps-panel-desktop") {}
  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(StampsPanelDesktopTest, TheRuleButtonPutsARuleIntoThePage) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());

  Keys("alt+w");
  Keys("a");
  // The panel's page is drawn on its own background; its first button sits
  // near the top left corner, inside the page's and the form's margins.
  constexpr uint32_t kPanelBackground = 0xE4EEDA;
  int x = 0, y = 0;
  ASSERT_TRUE(WaitFor([&] { return desktop_.WaitUntilStill() && desktop_.FindColour(kPanelBackground, x, y); }))
      << "Window > Stamps showed no panel page\n"
      << program_.Printed();
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 28), std::to_string(y + 24), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The panel has the keyboard; the menus are the page window's.
  SaveAndPublishFromWindow("Quillory - \\[");
  std::string saved;
  WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  });
  EXPECT_EQ(Count(saved, "<hr"), Count(original, "<hr") + 1) << saved << "\n" << program_.Printed();
}

}  // namespace stamps_panel_desktop_test
