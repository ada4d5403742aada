// An editor window's browse pane as a user meets it: on a desktop of its own
// with a window manager, the workspace leaves the open page for browsing,
// the window's browser shows the sample site's home page, a click on a link
// of the site's navigation goes there, and scripts handed to the running
// program read and steer the same browser. The window title follows the
// page shown. The screen with the home page is left in the build folder's
// "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace browse_pane_desktop_test {

namespace fs = std::filesystem;

// The browser of the program's one editor window, for a handed script.
constexpr const char* kWindowBrowser = "var b = tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser;";

class BrowsePaneDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  BrowsePaneDesktopTest() : ProgramDesktopTest("browse-pane-desktop") {}

  std::string SiteURL(const std::string& page) const {
    return pl::ToUtf8(pl::PathToFileURL(pl::FromUtf8(scratch_ / ("site/" + page))));
  }
};

TEST_F(BrowsePaneDesktopTest, TheWindowBrowsesTheSiteByClicksAndByScript) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  // Finished later, the page leaves the editor: the window browses it.
  HandOver("browse.htm", "tl.finishCurrentDocLater();");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << WorkspaceState();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[About us - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
  HandOver("home.htm", std::string(kWindowBrowser) + "b.openURL('" + SiteURL("index.html") + "');");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery - fresh bread every morning]"))
      << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("browse_pane") / "home.xwd");

  // News, in the site's navigation bar below its banner.
  ASSERT_TRUE(desktop_.ClickPage(606, 245));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[News - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
  HandOver("read.htm", std::string(kWindowBrowser) +
                           "tl.snapshotString('browser.txt', [b.getURL(), b.isCmdEnabled('back'),"
                           " b.isCmdEnabled('forward'), b.getSource().indexOf('<title>News - ') >= 0].join('|'));"
                           "b.openURL('" +
                           SiteURL("contact.html") + "');");
  EXPECT_EQ(program_.Snapshot("browser.txt"), SiteURL("news/index.html") + "|true|false|true");
  EXPECT_TRUE(desktop_.WaitForActiveWindow("[Contact us - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
}

}  // namespace browse_pane_desktop_test
