// The editing view's context menu on a desktop of the test's own: a right
// click on selected text opens the menu the shipped menu file holds for it,
// and its items change the page; Tab walks a table's cells, and a drag from
// one cell into the next selects both for the table's commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace context_menu_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

constexpr char kPrices[] =
    "<html><head><title>Prices</title></head><body>\r\n"
    "<table border=\"1\">\r\n  <tr>\r\n    <td>Rye</td>\r\n    <td>Spelt</td>\r\n  </tr>\r\n"
    "  <tr>\r\n    <td>Oat</td>\r\n    <td>Corn</td>\r\n  </tr>\r\n</table>\r\n"
    "</body></html>\r\n";

class ContextMenuDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ContextMenuDesktopTest() : ProgramDesktopTest("context-menu-desktop") {}

  std::string SavedAfter(const std::string& page, const std::string& before) {
    std::string now;
    WaitFor([&] {
      now = ReadFile(page);
      return now != before;
    });
    return now;
  }
  // Right click at a point of the screen; the menu that opens is kept in the
  // build folder's screenshots, then its item is chosen by its key.
  void ContextMenu(int x, int y, const std::string& name, const std::string& key) {
    const size_t shown = ProgramWindows();
    ASSERT_TRUE(desktop_.ClickPage(x, y, "3"));
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "no context menu at " << x << "," << y;
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("context_menus") / (name + ".xwd"));
    Keys(key);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown; })) << "the context menu stayed";
  }
};

TEST_F(ContextMenuDesktopTest, TheTextMenuEmboldensTheSelectedWord) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  // Just before the first paragraph's first word, which is then selected.
  ASSERT_TRUE(desktop_.ClickPage(138, 357));
  Keys("shift+ctrl+Right");
  ContextMenu(150, 357, "text", "b");
  SaveAndPublish();
  const std::string saved = SavedAfter(page, original);
  const bool bold = saved.find("<p><strong>The</strong> ") != std::string::npos ||
                    saved.find("<p><strong>The </strong>") != std::string::npos;
  EXPECT_TRUE(bold) << saved;
}

TEST_F(ContextMenuDesktopTest, TabAndShiftTabSelectCellsForTypingAndTheMenu) {
  const std::string page = scratch_.Write("site/prices.html", kPrices);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Prices")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  desktop_.Screenshot(ScreenshotFolder("context_menus") / "prices.xwd");
  // Tab in the first cell selects the next cell's content, which typing
  // replaces; Shift+Tab selects the first cell's, which the text's menu
  // cuts.
  ASSERT_TRUE(desktop_.ClickPage(25, 172));
  Keys("Tab");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Wheat"}));
  Keys("shift+Tab");
  ContextMenu(25, 172, "cell-text", "t");
  SaveAndPublish();
  const std::string saved = SavedAfter(page, kPrices);
  EXPECT_NE(saved.find("<td></td>\r\n    <td>Wheat</td>\r\n  </tr>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Rye"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Spelt"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<td>Oat</td>\r\n    <td>Corn</td>"), std::string::npos) << saved;
}

TEST_F(ContextMenuDesktopTest, ADragFromOneCellIntoTheNextSelectsBothForMerging) {
  const std::string page = scratch_.Write("site/prices.html", kPrices);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Prices")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The button held from the first cell's word across into the second.
  ASSERT_TRUE(desktop_.DragPage(25, 172, 85, 172));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("context_menus") / "cells-dragged.xwd");
  // Table > Merge Cells, then the page saved.
  Keys("alt+t");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("context_menus") / "table-menu-over-cells.xwd");
  Keys("m");
  SaveAndPublish();
  const std::string saved = SavedAfter(page, kPrices);
  EXPECT_NE(saved.find("colspan=\"2\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("Rye"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Spelt"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<td>Oat</td>\r\n    <td>Corn</td>"), std::string::npos) << saved;
}

}  // namespace context_menu_desktop_test
