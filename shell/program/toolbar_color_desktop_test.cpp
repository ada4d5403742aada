// The Formatting toolbar's text colour in the program on a desktop: the item
// opens the program's colour chooser below itself, the user takes a colour
// there with the keyboard, the selected text takes it, and one Undo takes it
// back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/app/testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace toolbar_color_desktop_test {

using desktop_session::WaitFor;
using program_process::ReadFile;

constexpr char kPage[] = "<html><body><p>first word</p></body></html>";

class ToolbarColorDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ToolbarColorDesktopTest() : ProgramDesktopTest("toolbar-colour") {}

  // Top-left of the active window on the screen.
  bool ActivePosition(int& x, int& y) {
    const std::string shown = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry"});
    const size_t at = shown.find("Position: ");
    return at != std::string::npos && std::sscanf(shown.c_str() + at, "Position: %d,%d", &x, &y) == 2;
  }
  std::string page_;
};

TEST_F(ToolbarColorDesktopTest, TheItemOpensTheChooserBelowItselfAndTheSelectionTakesTheColourInOneUndoStep) {
  page_ = scratch_.Write("pages/colour.html", kPage);
  // The word "first" selected as the program starts.
  const std::string select =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "dom.setSelection(at[0], at[0] + 5);";
  child_ = program_.Start({page_, program_.CommandFileSwitch("select.htm", select)});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [colour.html]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The Formatting toolbar's colour item, after its "Color" label, on the
  // maximised window: its chooser opens with its left edge at the item's
  // and its frame below the toolbar row.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "214", "126", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Color")) << desktop_.ActiveWindowName();
  int x = 0, y = 0;
  ASSERT_TRUE(ActivePosition(x, y));
  EXPECT_GE(x, 200) << x << "," << y;
  EXPECT_LE(x, 214) << x << "," << y;
  EXPECT_GT(y, 126) << x << "," << y;
  EXPECT_LT(y, 200) << x << "," << y;

  // Return takes the chooser's colour: the item's, black, as no colour was
  // shown.
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [colour.html")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("s");
  std::string coloured;
  WaitFor([&] {
    coloured = ReadFile(page_);
    return coloured != kPage;
  });
  EXPECT_EQ(coloured, "<html><body><p><span style=\"color: #000000\">first</span> word</p></body></html>");

  // One Undo takes the whole colour back: the page saved again is the page
  // as it was.
  Keys("ctrl+z");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("s");
  std::string undone;
  WaitFor([&] {
    undone = ReadFile(page_);
    return undone != coloured;
  });
  EXPECT_EQ(undone, kPage);
}

}  // namespace toolbar_color_desktop_test
