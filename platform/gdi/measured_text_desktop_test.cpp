// Text drawn where it is measured, on a desktop of the test's own: a line
// whose letters the toolkit would join (fi, fl, ff) and a line without
// them, both ending in the same letter, are each selected with Home and
// Shift+End; the selection, measured from the text, ends as far past the
// last letter's ink on both lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace measured_text_desktop_test {

namespace fs = std::filesystem;

class MeasuredTextDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  MeasuredTextDesktopTest() : ProgramDesktopTest("measured-text-desktop") {}

  // How far the selection (drawn black, its text white) reaches past the
  // right-most ink of its text; -1 when no selected line is found. The
  // page's text starts at the view's left edge plus the page's margin;
  // bandBottom is where the selected line ends on the screen.
  int SelectionPastInk(int* bandBottom = nullptr) {
    constexpr int kWidth = 1024, kTop = 100, kBottom = 740, kTextLeft = 23;
    const std::vector<uint32_t> pixels = desktop_.Pixels(0, kTop, kWidth, kBottom);
    if (pixels.empty()) return -1;
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>((y - kTop) * kWidth + x)]; };
    const auto selectedRow = [&](int y) {
      for (int x = kTextLeft; x < kTextLeft + 40; ++x)
        if (at(x, y) != 0) return false;
      return true;
    };
    // The tallest band of rows selected from the text's left edge, the
    // rows its letters cross (white in it) joined to the rows above and
    // below them.
    int top = -1, bottom = -1;
    for (int y = kTop, first = -1, last = -1; y <= kBottom; ++y) {
      if (y < kBottom && selectedRow(y)) {
        if (first < 0 || y - last > 16) first = y;
        last = y;
      }
      if (first >= 0 && (y == kBottom || y - last > 16)) {
        if (last + 1 - first > bottom - top) top = first, bottom = last + 1;
        first = -1;
      }
    }
    if (bottom - top < 10) return -1;
    if (bandBottom) *bandBottom = bottom;
    int right = kTextLeft;
    while (right + 1 < kWidth && at(right + 1, top) == 0) ++right;
    int ink = -1;
    for (int y = top + 1; y < bottom - 1; ++y)
      for (int x = kTextLeft; x <= right; ++x)
        if (at(x, y) != 0 && x > ink) ink = x;
    return ink < 0 ? -1 : right - ink;
  }
};

TEST_F(MeasuredTextDesktopTest, ASelectedLineEndsAsFarPastItsLastLetterWhateverLettersItJoins) {
  const fs::path page = scratch_ / "site/letters.html";
  std::ofstream(page) << "<html><head><title>Letters</title></head>\n"
                         "<body style=\"margin: 20px; font: 16px Verdana\">\n"
                         "<p>office fluffy affirms offline W</p>\n"
                         "<p>hope and rooms stay online W</p>\n"
                         "</body></html>\n";
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Letters")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const fs::path screens = ScreenshotFolder("measured-text");
  Keys("ctrl+Home");
  Keys("shift+End");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(screens / "joined.xwd");
  int lineBottom = 0;
  const int joined = SelectionPastInk(&lineBottom);
  ASSERT_GE(joined, 0) << "no selected line";
  // A click into the second line, a line's height below the first, then
  // Home and Shift+End, the pointer put aside.
  ASSERT_TRUE(
      desktop_.Xdotool({"mousemove", "60", std::to_string(lineBottom + 28), "click", "1", "mousemove", "700", "600"}));
  Keys("Home");
  Keys("shift+End");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(screens / "plain.xwd");
  const int plain = SelectionPastInk();
  ASSERT_GE(plain, 0) << "no selected line";
  EXPECT_EQ(joined, plain);
}

}  // namespace measured_text_desktop_test
