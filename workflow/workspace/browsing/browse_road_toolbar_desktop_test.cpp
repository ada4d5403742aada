// The Browse and Address bars as a user meets them in a window started with
// a page to edit: after Finish Later the window browses the page just left,
// and after two clicks on links and Back the Address box shows the page
// Back went to, with Forward and Edit offered. The bars are read as a
// screen reader reads them; the screens are left in the build folder's
// "screenshots".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/accessible_texts.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace browse_road_toolbar_desktop_test {

using desktop_session::AccessibleTexts;

// What the two bars show: the Address box's text and the Browse bar's
// buttons, left to right (Back, Forward, Refresh, Drafts, Edit).
struct BrowseBars {
  AccessibleTexts::Shown address;
  std::vector<AccessibleTexts::Shown> buttons;
  bool Found() const { return !address.role.empty() && buttons.size() >= 5; }
  bool Enabled(size_t button) const { return button < buttons.size() && buttons[button].enabled; }
};

class BrowseRoadToolbarDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  BrowseRoadToolbarDesktopTest() : ProgramDesktopTest("browse-road-toolbar-desktop") {}

  // The Address box shows a file's address as the user's system writes it.
  std::string SiteURL(const std::string& page) const { return "file://" + scratch_ / ("site/" + page); }
  // The Browse bar is the row of buttons right above the Address box.
  BrowseBars ReadBars() {
    BrowseBars bars;
    const std::vector<AccessibleTexts::Shown> shown = texts_.ShownObjects("Quillory");
    for (const AccessibleTexts::Shown& item : shown)
      if (item.role == "text" && item.width > 100) bars.address = item;
    if (bars.address.role.empty()) return bars;
    for (const AccessibleTexts::Shown& item : shown) {
      const int middle = item.top + item.height / 2;
      if (item.role == "push button" && middle < bars.address.top && middle > bars.address.top - 30)
        bars.buttons.push_back(item);
    }
    std::sort(bars.buttons.begin(), bars.buttons.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
    return bars;
  }
  // Waits until the bars are read and show what the condition wants.
  bool WaitForBars(const std::function<bool(const BrowseBars&)>& wanted) {
    return WaitFor([&] {
      bars_ = ReadBars();
      return bars_.Found() && wanted(bars_);
    });
  }
  std::string Described() const {
    std::string told = "address \"" + bars_.address.text + "\", buttons";
    for (const auto& button : bars_.buttons) told += button.enabled ? " on" : " off";
    return told;
  }

  static constexpr size_t kBack = 0, kForward = 1, kEdit = 4;
  AccessibleTexts texts_{scratch_, desktop_};
  BrowseBars bars_;
};

TEST_F(BrowseRoadToolbarDesktopTest, TheBarsFollowTheBrowserAfterFinishLater) {
  ASSERT_TRUE(texts_.Ready());
  for (const std::string& entry : texts_.Environment()) program_.AddEnvironment(entry);
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_EQ(WorkspaceState(), "edit");

  // Page > Finish Later: the window browses the page just left.
  Menu({"p", "f"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; }));
  EXPECT_TRUE(WaitForBars([&](const BrowseBars& bars) { return bars.address.text == SiteURL("about.html"); }))
      << Described();
  EXPECT_TRUE(desktop_.WaitForActiveWindow("[About us - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("browse-road-toolbar") / "finished-later.xwd");

  // News, then Contact, in the site's navigation bar below its banner.
  ASSERT_TRUE(desktop_.ClickPage(606, 245));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[News - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.ClickPage(781, 245));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Contact us - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
  EXPECT_TRUE(WaitForBars([&](const BrowseBars& bars) {
    return bars.address.text == SiteURL("contact.html") && bars.Enabled(kBack) && !bars.Enabled(kForward);
  })) << Described();

  // Back, clicked on the Browse bar: the Address box, Forward and Edit
  // follow the browser.
  const AccessibleTexts::Shown back = bars_.buttons.at(kBack);
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(back.left + back.width / 2),
                                std::to_string(back.top + back.height / 2), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[News - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
  EXPECT_TRUE(WaitForBars([&](const BrowseBars& bars) {
    return bars.address.text == SiteURL("news/index.html") && bars.Enabled(kForward) && bars.Enabled(kEdit);
  })) << Described();
  desktop_.Screenshot(ScreenshotFolder("browse-road-toolbar") / "back.xwd");
}

}  // namespace browse_road_toolbar_desktop_test
