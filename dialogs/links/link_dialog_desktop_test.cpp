// The link dialog as a user reaches it on a desktop of its own: a word
// double-clicked, Insert > Hyperlink..., a page picked in My Pages (shown
// in the preview) and OK link the word; Edit > Undo takes the link away;
// the e-mail mode writes a mail link. Each step is checked on the page
// saved to disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace link_dialog_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class LinkDialogDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  LinkDialogDesktopTest() : ProgramDesktopTest("link-dialog-desktop") {}

  // The dialog's controls in its template's units; a unit is the dialog's
  // width or height over the template's (the advanced section folded away).
  struct DialogPlace {
    int left = 0, top = 0, width = 0, height = 0;
    int X(double units) const { return left + static_cast<int>(units * width / kTemplateWidth); }
    int Y(double units) const { return top + static_cast<int>(units * height / kFoldedTemplateHeight); }
  };
  static constexpr double kTemplateWidth = 420;
  static constexpr double kFoldedTemplateHeight = 234;

  bool ActiveDialog(DialogPlace& place) {
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const std::string& name) {
      const size_t at = geometry.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    place = {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    return place.width > 0 && place.height > 0;
  }
  void Click(int x, int y) {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
  }
  // Insert > Hyperlink... from the keyboard (its menu, or its shortcut
  // Ctrl+K), waiting for the dialog to be the active window.
  void OpenLinkDialog(DialogPlace& place, bool byShortcut = false) {
    if (byShortcut) {
      Keys("ctrl+k");
    } else {
      Keys("alt+i");
      Keys("h");
    }
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("Quillory - [") == std::string::npos; }))
        << "Insert > Hyperlink... did not open the dialog\n"
        << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(ActiveDialog(place));
  }
  void CloseDialogWithEnter() {
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  }
  std::string SaveAndRead(const std::string& page, const std::string& before) {
    SaveAndPublish();
    std::string saved;
    WaitFor([&] {
      saved = ReadFile(page);
      return saved != before;
    });
    return saved;
  }
};

TEST_F(LinkDialogDesktopTest, AWordLinksToAPageOfMyPagesUndoTakesItAwayAndTheMailModeWritesAMailLink) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());

  // "coal" in the first paragraph, double-clicked; the first row of My
  // Pages (the page itself) clicked; Enter.
  ASSERT_TRUE(desktop_.ClickPage(318, 376, "1", 2));
  DialogPlace dialog;
  OpenLinkDialog(dialog);
  // The list's first row lies under its header line.
  Click(dialog.X(7 + 40), dialog.Y(70) + 23);
  // The page picked shows in the preview, within the frame it takes the
  // place of.
  EXPECT_TRUE(PictureDrawnIn(dialog.X(283) + 5, dialog.Y(70) + 5, dialog.X(283 + 130) - 5, dialog.Y(70 + 100) - 5));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("link_dialog") / "my-pages.xwd");
  CloseDialogWithEnter();
  const std::string linked = SaveAndRead(page, original);
  const size_t link = linked.find("about.html\">coal</a>");
  ASSERT_NE(link, std::string::npos) << linked;
  EXPECT_LT(linked.rfind("<a href=\"", link), link);

  // Edit > Undo takes the link away.
  Keys("ctrl+z");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::string undone = SaveAndRead(page, linked);
  EXPECT_EQ(undone.find("coal</a>"), std::string::npos) << undone;
  EXPECT_NE(undone.find("coal store"), std::string::npos) << undone;

  // "bakery" on the first line linked to a mail address from the e-mail
  // mode, the fourth of the five mode buttons, the dialog opened by Ctrl+K.
  ASSERT_TRUE(desktop_.ClickPage(185, 351, "1", 2));
  OpenLinkDialog(dialog, true);
  Click(dialog.X(7 + 406 * 3.5 / 5), dialog.Y(26 + 20));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "orders@harbour.test"}));
  CloseDialogWithEnter();
  const std::string mailed = SaveAndRead(page, undone);
  EXPECT_NE(mailed.find("<a href=\"mailto:orders@harbour.test\">bakery</a>"), std::string::npos) << mailed;
}

}  // namespace link_dialog_desktop_test
