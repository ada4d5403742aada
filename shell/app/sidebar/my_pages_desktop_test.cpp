// My Pages as the user meets it on a desktop of its own: the page of a site
// on a loopback FTP server taken as a draft is listed in the sidebar; the
// browser's row browses again, the draft's row edits the draft again, and
// what is typed there is saved into the draft in the site's local folder.
// The screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Named: the program tests share unity batches.
namespace my_pages_desktop_test {

namespace fs = std::filesystem;

// The sidebar's chosen row, and where its rows' texts lie.
constexpr uint32_t kChosenRowColour = 0x000080;
constexpr int kSidebarRight = 215;
constexpr int kRowTextX = 45;
constexpr int kRowMiddle = 10;
// On the text of the page's first line.
constexpr int kPageTextX = 250;
constexpr int kPageLineY = 191;

class MyPagesDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  MyPagesDesktopTest() : ProgramDesktopTest("my-pages-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Loop home</title></head><body><p>live text</p></body></html>";
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      sites.AddSite(MakeWwwFtpSite(u"Loop", http_.Url("/"), scratch_ / "loop-local", ftp_.port(),
                                   {u"Ann", u"Ann", u"ann@site.test"}));
    });
  }
  // The pointer leaves the spot afterwards: its arrow is drawn on the screen.
  void Click(int x, int y) {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "700", "700"}));
  }
  void Shot(const std::string& name) { desktop_.Screenshot(ScreenshotFolder("my-pages") / (name + ".xwd")); }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
};

TEST_F(MyPagesDesktopTest, TheDraftsRowEditsItAgainAndTheBrowsersRowBrowses) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("first");
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("draft");

  // My Pages lists the browser, then the draft, which is the row chosen
  // while it is edited.
  int x = 0, chosenTop = 0;
  ASSERT_TRUE(desktop_.FindColour(kChosenRowColour, x, chosenTop, 0, 0, kSidebarRight)) << "no row chosen";
  const int draftRow = chosenTop + kRowMiddle;
  const int browserRow = chosenTop - kRowMiddle;
  Click(kRowTextX, browserRow);
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << "the browser's row browses";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("browsing");
  int y = 0;
  EXPECT_TRUE(desktop_.FindColour(kChosenRowColour, x, y, 0, 0, kSidebarRight) && y < chosenTop)
      << "the browser's row is chosen";

  Click(kRowTextX, draftRow);
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << "the draft's row edits it again";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("editing-again");

  // Typed into the page's line and saved: the draft in the local folder
  // has it inside the paragraph, the live page not.
  Click(kPageTextX, kPageLineY);
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", " more "}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+s");
  const std::string draft = scratch_ / "loop-local/index.htm";
  const auto typedInParagraph = [&] {
    const std::string text = program_process::ReadFile(draft);
    const size_t typed = text.find(" more ");
    return typed != std::string::npos && text.rfind("<p>", typed) != std::string::npos &&
           text.find("</p>", typed) != std::string::npos;
  };
  EXPECT_TRUE(WaitFor(typedInParagraph)) << program_process::ReadFile(draft);
  Shot("saved");
  EXPECT_EQ(program_process::ReadFile(ftp_.root() + "/www/index.htm").find("more"), std::string::npos);
}

}  // namespace my_pages_desktop_test
