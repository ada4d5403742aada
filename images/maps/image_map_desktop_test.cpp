// Hotspots drawn as the user draws them on a desktop of the test's own: the
// sample site's logo (a linked picture the sheet floats) is clicked, the
// rectangle, circle and polygon tools of Format > Image draw over it with the
// mouse (the new map's marker standing beside the logo), the arrows move the
// new area and Undo takes one step back; the saved page holds the MAP, its
// AREAs and the picture's USEMAP. The screens are left in the build folder's
// "screenshots".
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace image_map_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class ImageMapDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ImageMapDesktopTest() : ProgramDesktopTest("image-map-desktop") {}

  // Format > Image, then the item of the key.
  void ImageMenu(const std::string& key) {
    const size_t shown = ProgramWindows();
    ASSERT_NO_FATAL_FAILURE(OpenFormatImageMenu(shown, ScreenshotFolder("image_map") / ("menu-" + key + ".xwd")));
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

// The numbers of an AREA's COORDS, the first AREA of the shape after from.
std::vector<int> AreaCoords(const std::string& page, const std::string& shape, size_t from) {
  const std::string opening = "<area shape=\"" + shape + "\" coords=\"";
  const size_t at = page.find(opening, from);
  std::vector<int> numbers;
  if (at == std::string::npos) return numbers;
  std::istringstream coords(
      page.substr(at + opening.size(), page.find('"', at + opening.size()) - at - opening.size()));
  for (std::string number; std::getline(coords, number, ',');) numbers.push_back(std::stoi(number));
  return numbers;
}

TEST_F(ImageMapDesktopTest, TheHotspotToolsDrawOverTheClickedLogoAndTheArrowsMoveTheNewArea) {
  const fs::path page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  ASSERT_EQ(original.find("<map"), std::string::npos);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  desktop_.Screenshot(ScreenshotFolder("image_map") / "page.xwd");

  // A click on the logo (160 x 48 at the page's top left, the page centred
  // in the window) selects it; each tool then draws over it, the picture
  // staying selected for the next one.
  ASSERT_TRUE(desktop_.ClickPage(200, 215));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The logo's top-left corner inside the selection frame, left of every
  // shape drawn below, and the room right of the logo, where the map's
  // marker takes its place.
  const int shift = desktop_.ActionBarHeight();
  const auto corner = [&] { return desktop_.Pixels(140, 177 + shift, 154, 197 + shift); };
  const auto besideLogo = [&] { return desktop_.Pixels(300, 175 + shift, 345, 197 + shift); };
  desktop_.Screenshot(ScreenshotFolder("image_map") / "selected.xwd");
  const std::vector<uint32_t> cornerBefore = corner();
  const std::vector<uint32_t> besideBefore = besideLogo();
  ASSERT_FALSE(cornerBefore.empty());
  ImageMenu("h");
  ASSERT_TRUE(Drag(160, 177, 230, 205));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("image_map") / "first-area.xwd");
  // The first area made the map: its marker stands beside the floated
  // logo, not over the logo's corner.
  EXPECT_EQ(corner(), cornerBefore) << "the marker is drawn over the logo";
  EXPECT_NE(besideLogo(), besideBefore) << "no marker beside the logo";
  ImageMenu("c");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Drag(240, 177, 256, 193));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ImageMenu("y");
  for (const auto& [x, y] : {std::pair{265, 177}, std::pair{285, 203}, std::pair{262, 203}}) {
    ASSERT_TRUE(desktop_.ClickPage(x, y));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  desktop_.Screenshot(ScreenshotFolder("image_map") / "drawn.xwd");
  // The polygon just drawn is the selected area: three steps right, one
  // taken back.
  for (int step = 0; step < 3; ++step) {
    Keys("Right");
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  Keys("ctrl+z");
  ASSERT_TRUE(desktop_.WaitUntilStill());

  const size_t shown = ProgramWindows();
  Keys("alt+f");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the File menu did not open";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("s");
  // The draft goes back to the page's file.
  Keys("alt+p");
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
  EXPECT_EQ(saved.find("<map", map + 1), std::string::npos) << "one map: " << saved;
  const std::vector<int> rect = AreaCoords(saved, "rect", map);
  const std::vector<int> circle = AreaCoords(saved, "circle", map);
  const std::vector<int> poly = AreaCoords(saved, "poly", map);
  ASSERT_EQ(rect.size(), 4u) << saved;
  ASSERT_EQ(circle.size(), 3u) << saved;
  ASSERT_EQ(poly.size(), 6u) << saved;
  // In the picture's pixels, from where the rectangle began.
  EXPECT_EQ(std::vector<int>({rect[2] - rect[0], rect[3] - rect[1]}), std::vector<int>({70, 28})) << saved;
  EXPECT_EQ(std::vector<int>({circle[0] - rect[0], circle[1] - rect[1], circle[2]}), std::vector<int>({88, 8, 8}))
      << saved;
  EXPECT_EQ(std::vector<int>({poly[0] - rect[0], poly[1] - rect[1], poly[2] - rect[0], poly[3] - rect[1],
                              poly[4] - rect[0], poly[5] - rect[1]}),
            std::vector<int>({107, 0, 127, 26, 104, 26}))
      << "the polygon two steps right: " << saved;
  EXPECT_NE(saved.find("href=\"#\"", map), std::string::npos) << saved;
}

}  // namespace image_map_desktop_test
