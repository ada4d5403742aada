// The publishing servers in the running program: the servers stored in the
// user's settings are read as the program starts; an enabled one logs in
// through the login dialog (answered here) against the loopback key
// manager, and its sites join the site list bound to it; offline, or with
// the sites switched off at start-up, every server stays disabled. On a
// desktop of her own the user answers the start-up's login by keyboard, and
// the server's site is in the site list the program keeps on disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "server/ckm/admin_server_manager.h"
#include "server/ckm/ckm_test_support.h"
#include "server/ckm/server_password_dialog.h"
#include "server/connect/online_state.h"
#include "server/notification/soap_test_service.h"
#include "testing/program_desktop_test.h"
#include "testing/program_site_list.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace publishing_servers_program_test {

constexpr char kShop[] = "http://127.0.0.1/shop/";

std::string ServerState() {
  const std::string key = "<site><localinfo sitename=\\\"Shop\\\" httpaddress=\\\"" + std::string(kShop) +
                          "\\\" /><remoteinfo accesstype=\\\"lan\\\" remoteroot=\\\"\\\\\\\\files\\\\Shop\\\\\\\" "
                          "/></site>";
  return std::string("{\"entityNamespace\": \"") + ckm_testing::kEntityNamespace +
         "\", \"byReference\": false, \"users\": {\"ann@example.test\": {\"password\": \"pw\", \"name\": \"Ann\"}}, "
         "\"sites\": {\"site-1\": {\"url\": \"" +
         kShop + "\", \"key\": \"" + key + "\", \"members\": {}}}}";
}

struct StartUp {
  bool disableSites = false;
  bool workOffline = false;
};

class PublishingServersProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    service_.ServeKeyManager(ServerState());
    RunningProgramTest::SetUp();
  }
  void TearDown() override {
    RunningProgramTest::TearDown();
    StoreWorkOfflinePreference(false);
  }

  // Two servers at the loopback key manager, the second switched off, as a
  // former run left them; the user answers the login.
  void AdjustConfiguration(const std::filesystem::path&) override {
    UseScratchUserFolders(scratch_.path());
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    const CString host(pl::FromUtf8(service_.address(ckm_testing::kServicePath)));
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Summary", u"Number of Servers", 2);
    for (int i = 0; i < 2; ++i) {
      const CString section = pl::Format(u"AdminServers\\-Server%d", i);
      pl::AppProfile().WriteProfileInt(section, u"Enabled", i == 0 ? 1 : 0);
      pl::AppProfile().WriteProfileString(section, u"Id", i == 0 ? u"100" : u"101");
      pl::AppProfile().WriteProfileString(section, u"Host", host);
    }
    pl::AppProfile().WriteProfileInt(u"General Preferences", u"Disable Sites On Startup",
                                     startUp_.disableSites ? 1 : 0);
    StoreWorkOfflinePreference(startUp_.workOffline);
    // The preference is read at the run's first check: this run's.
    GetOnlineState() = OnlineState();
    pl::SetDialogAutomation([this](HWND dialog) {
      if (!::GetDlgItem(dialog, ServerPasswordDialog::kUserId)) return;
      ++logins_;
      ::SetDlgItemTextW(dialog, ServerPasswordDialog::kUserId, u"ann@example.test");
      ::SetDlgItemTextW(dialog, ServerPasswordDialog::kPasswordId, u"pw");
      ::CheckDlgButton(dialog, ServerPasswordDialog::kTrustId, BST_CHECKED);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }

  int Calls(const std::string& operation) const {
    int n = 0;
    for (const auto& request : service_.Requests())
      for (const std::string& line : request.tree)
        if (line.find("}" + operation) != std::string::npos) {
          ++n;
          break;
        }
    return n;
  }

  notification_testing::LoopbackSoapService service_{"urn:unused"};
  StartUp startUp_;
  int logins_ = 0;
};

TEST_F(PublishingServersProgramTest, AnEnabledServerLogsInAtStartUpAndItsSitesJoinTheSiteList) {
  AdminServerManager& servers = GetAdminServerManager();
  ASSERT_EQ(servers.GetCount(), 2) << messages_;
  EXPECT_EQ(logins_, 1);
  EXPECT_EQ(Calls("login"), 1);
  AdminServer* first = servers.FindServerById(u"100");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsEnabled());
  EXPECT_TRUE(first->Client().HasSession());
  EXPECT_FALSE(servers.FindServerById(u"101")->IsEnabled());

  CSiteInfo* shop = CSites::Get().FindSiteByName(u"Shop");
  ASSERT_TRUE(shop) << messages_;
  EXPECT_EQ(shop->m_AdminServerId, u"100");
  EXPECT_EQ(shop->m_AdminServerSiteId, u"site-1");
  EXPECT_EQ(shop->GetRootURL(), CString(pl::FromUtf8(kShop)));
  // The site definitions find their server through the list.
  EXPECT_EQ(shop->GetPublishingServer(), first);
  EXPECT_TRUE(shop->GetPublishingServerSite());
}

class ServersSwitchedOffProgramTest : public PublishingServersProgramTest,
                                      public ::testing::WithParamInterface<StartUp> {
 protected:
  void SetUp() override {
    startUp_ = GetParam();
    PublishingServersProgramTest::SetUp();
  }
};

TEST_P(ServersSwitchedOffProgramTest, EveryServerStaysDisabledAndUnasked) {
  AdminServerManager& servers = GetAdminServerManager();
  ASSERT_EQ(servers.GetCount(), 2) << messages_;
  EXPECT_FALSE(servers.GetAt(0)->IsEnabled());
  EXPECT_FALSE(servers.GetAt(1)->IsEnabled());
  EXPECT_EQ(logins_, 0);
  EXPECT_EQ(service_.Requests().size(), 0u);
  EXPECT_FALSE(CSites::Get().FindSiteByName(u"Shop"));
}

INSTANTIATE_TEST_SUITE_P(StartUps, ServersSwitchedOffProgramTest,
                         ::testing::Values(StartUp{.disableSites = true}, StartUp{.workOffline = true}));

class PublishingServersDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  PublishingServersDesktopTest() : ProgramDesktopTest("publishing-servers-desktop") {}

  void Type(const std::string& text) { ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", text})); }

  notification_testing::LoopbackSoapService service_{"urn:unused"};
};

TEST_F(PublishingServersDesktopTest, TheStartUpLoginTypedByTheUserBringsTheServersSiteIntoTheSiteList) {
  service_.ServeKeyManager(ServerState());
  const CString host(pl::FromUtf8(service_.address(ckm_testing::kServicePath)));
  SaveProgramSiteList(scratch_.path(), [&](CSites&) {
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Summary", u"Number of Servers", 1);
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Server0", u"Enabled", 1);
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Id", u"100");
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Host", host);
  });
  program_.AddEnvironment("no_proxy=*");
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Publishing Server Log In")) << desktop_.ActiveWindowName() << "\n"
                                                                        << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // Each box reached by its label's access key, which selects what it
  // holds; the server is reached by plain http, so it is trusted by hand.
  Keys("alt+u");
  Type("ann@example.test");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Type("pw");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+t");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  const bool back = desktop_.WaitForActiveWindow("Quillory - [");
  if (!back) desktop_.Screenshot(ScreenshotFolder("publishing-servers") / "login.xwd");
  ASSERT_TRUE(back) << desktop_.ActiveWindowName() << "\n" << program_.Printed();

  std::string settings;
  EXPECT_TRUE(WaitFor([&] {
    settings = program_process::ReadFile(scratch_ / "registry/user.reg");
    return settings.find("\"Admin Server Site Id\"=\"site-1\"") != std::string::npos;
  })) << settings;
  EXPECT_NE(settings.find("\"Site Name\"=\"Shop\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Admin Server Id\"=\"100\""), std::string::npos) << settings;
  int logins = 0;
  for (const auto& request : service_.Requests())
    for (const std::string& line : request.tree)
      if (line.find("}login/") != std::string::npos) {
        ++logins;
        break;
      }
  EXPECT_EQ(logins, 1);
}

}  // namespace publishing_servers_program_test
