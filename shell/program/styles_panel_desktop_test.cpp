// The CSS styles panel as a user reaches it: on a desktop of its own with a
// window manager, Window > CSS Styles shows the panel over the sample home
// page, its New Style button opens the new style dialog, and Escape there
// leaves the linked sheet and the page as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace styles_panel_desktop_test {

using desktop_session::WaitFor;
using program_process::ReadFile;

class StylesPanelDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  StylesPanelDesktopTest() : ProgramDesktopTest("styles-panel-desktop") {}

  struct Box {
    int left = 0, top = 0, width = 0, height = 0;
  };
  std::string VisibleWindows() { return desktop_.Output({"xdotool", "search", "--onlyvisible", "--class", "uillory"}); }
  // Where the program's window that is neither its main window nor one of
  // those named (the menu the panel was chosen from) is on the screen.
  bool PanelBox(Box& box, const std::string& others) {
    std::istringstream windows(VisibleWindows());
    for (std::string window; std::getline(windows, window);) {
      if (others.find(window + "\n") != std::string::npos) continue;
      if (desktop_.Output({"xdotool", "getwindowname", window}).find("Quillory - [") != std::string::npos) continue;
      const std::string geometry = desktop_.Output({"xdotool", "getwindowgeometry", "--shell", window});
      const auto value = [&](const std::string& name) {
        const size_t at = geometry.find(name + "=");
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
      };
      box = {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
      return box.width > 0 && box.height > 0;
    }
    return false;
  }
};

TEST_F(StylesPanelDesktopTest, WindowCssStylesShowsThePanelAndItsNewStyleDialogCancels) {
  const std::string page = scratch_ / "site/index.html";
  const std::string sheet = scratch_ / "site/css/site.css";
  const std::string original = ReadFile(sheet);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());

  const size_t shown = ProgramWindows();
  Keys("alt+w");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Window menu did not open";
  const std::string menu = VisibleWindows();
  Keys("c");
  Box panel;
  // The menu closes as the panel shows: the panel is a window of its own.
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1 && PanelBox(panel, menu); }))
      << "the CSS styles panel did not show";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(PanelBox(panel, menu));

  // The panel's buttons sit in the bottom-right corner of its content,
  // inside the floater's border; New Style is third from the right.
  const int right = panel.left + panel.width - 9, bottom = panel.top + panel.height - 34;
  const std::string x = std::to_string(right - 3 * 26 + 13);
  const std::string y = std::to_string(bottom - 11);
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", x, y, "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New CSS Style"))
      << "at " << x << "," << y << ": " << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "note"}));
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("New CSS Style").empty(); })) << "Escape left the dialog open";
  EXPECT_EQ(ProgramWindows(), shown + 1) << "the panel stays";
  EXPECT_EQ(ReadFile(sheet), original) << "a cancelled new style writes nothing";
  EXPECT_EQ(desktop_.WindowNamed("index\\.html\\*"), "") << "nor marks the page changed";
}

}  // namespace styles_panel_desktop_test
