// The publishing server's notification service on a desktop of its own: a
// site on a loopback FTP server whose shared settings name the loopback
// notification service. The start page, taken as a draft through Page >
// Edit, uses an image new to the site; Page > Publish, typed, tells the
// service once of the page and names the image among its dependents. With
// the service stopped, Page > Publish tells the user there is no
// connection to it, and the site is switched off with the action bar
// saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "server/notification/notification_messages.h"
#include "server/notification/soap_test_service.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace notification_desktop_test {

namespace fs = std::filesystem;

constexpr char kSettingsName[] = "qlhub00112233445566779.qsi";

class NotificationDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  NotificationDesktopTest() : ProgramDesktopTest("notification-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    service_ = std::make_unique<notification_testing::LoopbackSoapService>(ConfiguredNotificationNamespace());
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Loop home</title></head><body><p><img src=\"logo.gif\"></p></body></html>";
    WriteSharedSettingsFile(ftp_.root() + "/www/_qv", kSettingsName,
                            {"<server_notification_url value='" + service_->address() + "' />"},
                            {{"Writers", {"<group_full_edit_access value='true' />"}}});
    // The image only the local folder has, its design note marking it new.
    const fs::path local = scratch_ / "loop-local";
    fs::create_directories(local / "_notes");
    std::ofstream(local / "logo.gif") << "GIF89a";
    std::ofstream(local / "_notes" / "logo.gif.qno")
        << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n<infoitem key=\"czCurrentState\" value=\"new\" />\n"
           "</info>\n";
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites&) {
      CSiteInfo* site = AddLoopbackFtpSite(u"Loop", scratch_.path(), "loop-local", ftp_.port());
      site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
      site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
      site->m_UserAlias = u"ALee";
      site->m_FullName = u"Ann Lee";
      site->m_EmailAddress = u"ann@site.test";
      site->m_GroupName = u"Writers";
      site->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
      site->hasSharedSettings = true;
      site->editableFolders = {CString(u"/")};
    });
  }

  // The connection state of the site of the page shown, by its name.
  std::string SiteState() {
    program_.ForgetOutput({"site-state.txt"});
    HandOver("site-state.htm", "tl.snapshotString('site-state.txt', tl.getCZSiteStateForCurrentURL());");
    return program_.Snapshot("site-state.txt");
  }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
  std::unique_ptr<notification_testing::LoopbackSoapService> service_;
};

TEST_F(NotificationDesktopTest, PagePublishTellsTheServiceOnceAndNamesTheImage) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const size_t before = service_->Requests().size();

  Keys("alt+p");
  Keys("p");
  // The success box names the page; its OK ends the publish.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();
  ASSERT_TRUE(fs::exists(ftp_.root() + "/www/logo.gif")) << program_.Printed();

  const std::vector<std::string> operations = service_->Operations();
  ASSERT_EQ(std::count(operations.begin() + static_cast<std::ptrdiff_t>(before), operations.end(), "publish"), 1)
      << program_.Printed();
  const notification_testing::RecordedRequest publish =
      service_->Requests()[std::find(operations.begin() + static_cast<std::ptrdiff_t>(before), operations.end(),
                                     "publish") -
                           operations.begin()];
  const std::string cn = "{" + ConfiguredNotificationNamespace() + "}";
  std::vector<std::string> dependents;
  for (const std::string& line : publish.tree)
    if (line.find("/" + cn + "dependents/") != std::string::npos && line.find(cn + "itemURI=") != std::string::npos)
      dependents.push_back(line.substr(line.find('=') + 1));
  EXPECT_EQ(dependents, std::vector<std::string>{http_.Url("/logo.gif")});
  EXPECT_NE(std::find(publish.tree.begin(), publish.tree.end(),
                      "/" + cn + "publish/" + cn + "location/" + cn + "itemURI=" + http_.Url("/index.htm")),
            publish.tree.end());
}

TEST_F(NotificationDesktopTest, WithTheServiceStoppedPagePublishSaysSoAndSwitchesTheSiteOff) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  const std::string main = desktop_.ActiveWindow();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_EQ(SiteState(), "enabled");
  ASSERT_GT(desktop_.ActionBarLinkPixels(), 0u) << "the bar offers to publish the draft";

  service_->Stop();
  Keys("alt+p");
  Keys("p");
  // The box that says the service cannot be reached, before any other.
  ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({main}).empty()) << program_.Printed();
  // The message comes up first, then takes the focus.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  desktop_.Screenshot(ScreenshotFolder("notification") / "no-connection.xwd");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == main; })) << desktop_.ActiveWindowName();
  EXPECT_EQ(SiteState(), "publishingservicesserver_down");
  // The bar's offer gives way to the reason the site is off, which has no
  // link to follow.
  EXPECT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0 && desktop_.ActionBarLinkPixels() == 0; }));
  desktop_.Screenshot(ScreenshotFolder("notification") / "site-disabled.xwd");
  // The draft stays a draft, its image on no server.
  EXPECT_EQ(WorkspaceState(), "edit");
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/logo.gif"));
}

}  // namespace notification_desktop_test
