// The colour picker in the program on a desktop: the Formatting toolbar's
// text colour opens it below itself, a swatch colours the selected text and
// one Undo takes it back; Format > Color... opens it over the page, and its
// eyedropper takes the colour of a pixel of the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace toolbar_color_desktop_test {

using program_process::ReadFile;

constexpr char kPage[] = "<html><body bgcolor=\"#3366CC\"><p>first word</p></body></html>";

class ToolbarColorDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ToolbarColorDesktopTest() : ProgramDesktopTest("toolbar-colour") {}

  // Top-left of the picker, once it shows over the main window.
  bool PickerPosition(int& x, int& y) {
    if (!WaitFor([&] { return ProgramWindows() >= 2; })) return false;
    const std::string found = desktop_.Output({"xdotool", "search", "--onlyvisible", "--class", "uillory"});
    // The last window made is the picker.
    const std::string window = found.substr(found.rfind('\n', found.size() - 2) + 1);
    const std::string shown = desktop_.Output({"xdotool", "getwindowgeometry", window.substr(0, window.size() - 1)});
    const size_t at = shown.find("Position: ");
    return at != std::string::npos && std::sscanf(shown.c_str() + at, "Position: %d,%d", &x, &y) == 2;
  }
  // Saves the page, writes it back to its file and answers it once it
  // changed from before.
  std::string SaveAndRead(const std::string& before) {
    Keys("alt+f");
    Keys("s");
    Keys("alt+p");
    Keys("s");
    std::string saved;
    WaitFor([&] {
      saved = ReadFile(page_);
      return saved != before;
    });
    return saved;
  }
  std::string page_;
};

TEST_F(ToolbarColorDesktopTest, TheToolbarAndFormatColorPickASwatchOrAPixelOfTheScreen) {
  page_ = scratch_.Write("pages/colour.html", kPage);
  // The word "first" selected as the program starts.
  const std::string select =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "dom.setSelection(at[0], at[0] + 5);";
  child_ = program_.Start({page_, program_.CommandFileSwitch("select.htm", select)});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [colour.html]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());

  // The Formatting toolbar's colour item, after its "Color" label, on the
  // maximised window: the picker opens with its left edge at the item's and
  // below the toolbar row.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "214", "126", "click", "1"}));
  int x = 0, y = 0;
  ASSERT_TRUE(PickerPosition(x, y));
  EXPECT_GE(x, 200) << x << "," << y;
  EXPECT_LE(x, 214) << x << "," << y;
  EXPECT_GT(y, 126) << x << "," << y;
  EXPECT_LT(y, 200) << x << "," << y;
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Column 2 of the colour cubes, black in every row (the window manager's
  // frame may shift the grid by a row).
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 24), std::to_string(y + 89), "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the picker closed";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string coloured = SaveAndRead(kPage);
  EXPECT_EQ(coloured,
            "<html><body bgcolor=\"#3366CC\"><p><span style=\"color: #000000\">first</span> word</p></body></html>");

  // One Undo takes the whole colour back.
  Keys("ctrl+z");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_EQ(SaveAndRead(coloured), kPage);

  // Format > Color...: the eyedropper left of the picker, over the page's
  // background.
  Keys("alt+o");
  Keys("c");
  ASSERT_TRUE(PickerPosition(x, y));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x - 80), std::to_string(y + 100)}));
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x - 90), std::to_string(y + 110), "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the picker closed";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_EQ(SaveAndRead(kPage),
            "<html><body bgcolor=\"#3366CC\"><p><span style=\"color: #3366CC\">first</span> word</p></body></html>");
}

}  // namespace toolbar_color_desktop_test
