// Publishing a draft as the user does it on a desktop of its own: the start
// page of a site on a loopback FTP server, taken as a draft, uses an image
// and a style sheet and links to a page, all three new to the site and
// waiting in its local folder. Page > Publish, typed, shows the linked page in the dialog that
// names it, the four files go out (embedded files, style sheets, linked
// pages, the page), the success box follows, the window browses again and
// the welcome page lists the page first. The screens are left in the build
// folder's "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Named: the program tests share unity batches.
namespace draft_publishing_desktop_test {

namespace fs = std::filesystem;

class DraftPublishingDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  DraftPublishingDesktopTest() : ProgramDesktopTest("publishing-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Loop home</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
           "<p><a href=\"other.htm\">other</a></p><p><img src=\"logo.gif\"></p></body></html>";
    WriteNewFile("other.htm", "<html><head><title>Other page</title></head><body>other</body></html>");
    WriteNewFile("logo.gif", "GIF89a");
    WriteNewFile("site.css", "p { color: red }");
    program_.AddEnvironment("no_proxy=*");
    // The user's data folder, with the welcome page and the recently
    // published pages.
    fs::create_directories(scratch_ / "data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      sites.AddSite(MakeWwwFtpSite(u"Loop", http_.Url("/"), scratch_ / "loop-local", ftp_.port(),
                                   {u"Ann", u"Ann", u"ann@site.test"}));
    });
  }

  // A file only the local folder has, its design note marking it new.
  void WriteNewFile(const std::string& name, const std::string& content) {
    const fs::path local = scratch_ / "loop-local";
    fs::create_directories(local / "_notes");
    std::ofstream(local / name) << content;
    std::ofstream(local / "_notes" / (name + ".qno"))
        << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n<infoitem key=\"czCurrentState\" value=\"new\" />\n"
           "</info>\n";
  }
  fs::file_time_type LiveTime(const std::string& name) const {
    return fs::last_write_time(ftp_.root() + "/www/" + name);
  }
  // The welcome page as the program last wrote it in the user's data folder.
  std::string WelcomePage() const {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / "data"))
      if (entry.path().filename() == "welcome.htm" && entry.path().parent_path().filename() == "CZWelcome")
        return program_process::ReadFile(entry.path().string());
    return std::string();
  }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
};

TEST_F(DraftPublishingDesktopTest, PagePublishNamesTheLinkedPageSendsTheFilesInOrderAndListsThePage) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(fs::exists(ftp_.root() + "/www/index.htm.LCK")) << "the draft holds the page's lock";
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Page > Publish: the linked page is offered under its name, and taken.
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Publish Linked Pages")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("publishing") / "linked-pages.xwd");
  Keys("Return");

  // The success box names the page; its OK ends the publish.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("publishing") / "published.xwd");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();

  for (const char* name : {"logo.gif", "site.css", "other.htm", "index.htm"})
    ASSERT_TRUE(fs::exists(ftp_.root() + "/www/" + name)) << name << program_.Printed();
  EXPECT_LE(LiveTime("logo.gif"), LiveTime("site.css"));
  EXPECT_LE(LiveTime("site.css"), LiveTime("other.htm"));
  EXPECT_LE(LiveTime("other.htm"), LiveTime("index.htm"));
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/index.htm.LCK")) << "the lock went with the publish";

  // The welcome page: the page just published first, then the linked page.
  HandOver("welcome.htm", "CZWorkspaceManager.getManager().goToWelcomePage();");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("publishing") / "welcome.xwd");
  const std::string welcome = WelcomePage();
  const size_t home = welcome.find(">Loop home</a>");
  const size_t other = welcome.find(">Other page</a>");
  ASSERT_NE(home, std::string::npos) << welcome;
  ASSERT_NE(other, std::string::npos) << welcome;
  EXPECT_LT(home, other);
}

}  // namespace draft_publishing_desktop_test
