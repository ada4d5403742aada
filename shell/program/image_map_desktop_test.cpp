// Hotspots drawn as the user draws them on a desktop of the test's own: the
// sample site's logo (a linked picture the sheet floats) is clicked, Format >
// Image > Rectangle Hotspot chosen, a rectangle dragged over the logo with
// the mouse, and the saved page holds the MAP, its AREA and the picture's
// USEMAP. The screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace image_map_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
using program_process::ReadFile;

class ImageMapDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ImageMapDesktopTest() : ProgramDesktopTest("image-map-desktop") {}

  // Format > Image, then the item of the key.
  void ImageMenu(const std::string& key) {
    const size_t shown = ProgramWindows();
    Keys("alt+o");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Format menu did not open";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("m");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown + 1; })) << "the Image menu did not open";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("image_map") / ("menu-" + key + ".xwd"));
    Keys(key);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the menu stayed";
  }
  // A press, two moves and a release, at places of the page.
  bool Drag(int fromX, int fromY, int toX, int toY) {
    const int shift = desktop_.ActionBarHeight();
    fromY += shift;
    toY += shift;
    return desktop_.Xdotool({"mousemove", std::to_string(fromX), std::to_string(fromY), "mousedown", "1", "mousemove",
                             std::to_string((fromX + toX) / 2), std::to_string((fromY + toY) / 2), "mousemove",
                             std::to_string(toX), std::to_string(toY), "mouseup", "1"});
  }
};

TEST_F(ImageMapDesktopTest, TheRectangleHotspotToolDrawsAnAreaOverTheClickedLogo) {
  const fs::path page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  ASSERT_EQ(original.find("<map"), std::string::npos);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  desktop_.Screenshot(ScreenshotFolder("image_map") / "page.xwd");

  // A click on the logo (160 x 48 at the page's top left, the page centred
  // in the window) selects it; the tool then draws over it.
  ASSERT_TRUE(desktop_.ClickPage(200, 215));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ImageMenu("h");
  ASSERT_TRUE(Drag(160, 200, 230, 228));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("image_map") / "drawn.xwd");

  const size_t shown = ProgramWindows();
  Keys("alt+f");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the File menu did not open";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("s");
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  })) << "the page was not saved";
  const size_t map = saved.find("<map name=\"");
  ASSERT_NE(map, std::string::npos) << saved;
  const size_t nameEnd = saved.find('"', map + 11);
  const std::string name = saved.substr(map + 11, nameEnd - map - 11);
  EXPECT_NE(saved.find("usemap=\"#" + name + "\""), std::string::npos) << saved;
  const size_t area = saved.find("<area shape=\"rect\" coords=\"", map);
  ASSERT_NE(area, std::string::npos) << saved;
  EXPECT_NE(saved.find("href=\"#\"", area), std::string::npos) << saved;
}

}  // namespace image_map_desktop_test
