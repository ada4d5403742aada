// File > Exit in the program on a desktop, by keyboard, while a site on a
// loopback FTP server holds a draft: the reminder names the drafts, Keep
// Working leaves the program running, Quit ends it with status 0 and the
// draft stays on the disk for the next run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace quit_drafts_desktop_test {

namespace fs = std::filesystem;

class QuitDraftsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  QuitDraftsDesktopTest() : ProgramDesktopTest("quit-drafts") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(scratch_ / "home/data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "home/data"));
    program_.AddEnvironment("no_proxy=*");
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    AddLoopbackFtpSite(u"Shop", scratch_ / "home/sites", "shop", ftp_.port());
    std::ofstream(scratch_ / "home/sites/shop/page.htm") << "<html><body>draft</body></html>";
    std::ofstream(scratch_ / "home/sites/shop/page.htm.LCK") << "ann";
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // The reminder is captioned with the bare product name.
  bool ReminderShown() {
    return WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; });
  }

  QVVerIR::testing::FtpTestServer ftp_;
};

TEST_F(QuitDraftsDesktopTest, ExitWithADraftRemindsAndOnlyQuitEndsTheProgram) {
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("x");
  ASSERT_TRUE(ReminderShown()) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+k");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  int status = 0;
  EXPECT_EQ(::waitpid(child_, &status, WNOHANG), 0) << "Keep Working leaves the program running";

  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("x");
  ASSERT_TRUE(ReminderShown()) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+q");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0);
  child_ = 0;
  EXPECT_TRUE(fs::exists(scratch_ / "home/sites/shop/page.htm")) << "the draft stays for the next run";
}

}  // namespace quit_drafts_desktop_test
