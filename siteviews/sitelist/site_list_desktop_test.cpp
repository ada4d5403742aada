// Site > Manage Sites in the program on a desktop, by keyboard: the user
// removes a switched-off site whose server is gone, its drafts going to the
// trash, and the site list the program keeps on disk no longer holds it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace site_list_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class SiteListDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  SiteListDesktopTest() : ProgramDesktopTest("site-list") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(scratch_ / "home/Documents");
    fs::create_directories(scratch_ / "home/data");
    program_.AddEnvironment("XDG_DOCUMENTS_DIR=" + (scratch_ / "home/Documents"));
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "home/data"));
    program_.AddEnvironment("no_proxy=*");
    StoreSites();
  }

  // The sites a former run left: "Blog", switched off, whose server is gone
  // and which holds a draft, and "Shop" on the loopback FTP server.
  void StoreSites() {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    CSiteInfo* blog = AddSite(u"Blog", "blog", 1);
    blog->m_ConnectionState = kSiteSwitchedOff;
    blog->m_ConnectionStateMessage = u"Switched off";
    std::ofstream(scratch_ / "home/sites/blog/page.htm") << "<html><body>draft</body></html>";
    std::ofstream(scratch_ / "home/sites/blog/page.htm.LCK") << "ann";
    AddSite(u"Shop", "shop", ftp_.port());
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  CSiteInfo* AddSite(const char16_t* name, const std::string& folder, int port) {
    return AddLoopbackFtpSite(name, scratch_ / "home/sites", folder, port);
  }

  // Every message box in front answered with its default button until the
  // window named is active again.
  bool AnswerBoxesUntil(const std::string& window) {
    return WaitFor([&] {
      const std::string active = desktop_.ActiveWindowName();
      if (active == "Quillory") desktop_.Xdotool({"key", "Return"});
      return active.find(window) != std::string::npos && active != "Quillory";
    });
  }

  QVVerIR::testing::FtpTestServer ftp_;
};

TEST_F(SiteListDesktopTest, RemovingASiteWhoseServerIsGoneSendsItsDraftsToTheTrash) {
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  Keys("m");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Manage Sites")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The first row, Blog, is selected: Remove, and Yes to sending its
  // drafts to the trash.
  Keys("alt+r");
  const fs::path trashed = scratch_ / "home/data/Trash/files/Blog/page.htm";
  ASSERT_TRUE(WaitFor([&] {
    if (desktop_.ActiveWindowName() == "Quillory") desktop_.Xdotool({"key", "Return"});
    return fs::exists(trashed);
  })) << desktop_.ActiveWindowName();
  EXPECT_EQ(ReadFile(trashed), "<html><body>draft</body></html>");
  EXPECT_FALSE(fs::exists(scratch_ / "home/sites/blog"));

  ASSERT_TRUE(AnswerBoxesUntil("Manage Sites")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] {
    return desktop_.Output({"xdotool", "search", "--onlyvisible", "--name", "Manage Sites"}).empty();
  })) << desktop_.ActiveWindowName();
  // The list on disk was saved without the site.
  const std::string settings = ReadFile(scratch_ / "registry/user.reg");
  EXPECT_EQ(settings.find("\"Site Name\"=\"Blog\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Site Name\"=\"Shop\""), std::string::npos) << settings;
}

}  // namespace site_list_desktop_test
