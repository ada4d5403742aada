// A site administered on a desktop of the administrator's own, by keyboard,
// over a page of his site on the loopback FTP server: Site > Administer
// Site... opens on the users page, whose role list Tab reaches. Edit Writers
// Settings makes the role text-only and limits it to the folder /news/,
// chosen in the remote file browser on the server, and Enter on the users
// page is the dialog's OK: the site's shared settings file on the server
// holds the role's new settings. A user removed there leaves the site's user
// records on the server at once. From Site > Manage Sites, Administer opens
// the same administration, and Disable Site puts the site's reason in the
// action bar.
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
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/program/testing/loopback_ftp_site.h"

// Named: the program tests share unity batches.
namespace site_administration_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
using program_process::ReadFile;

constexpr char kRoleSettingsName[] = "qlhub0a1b2c3d4e5f60718.qsi";

class SiteAdministrationDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  SiteAdministrationDesktopTest() : ProgramDesktopTest("site-administration-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(ftp_.root() + "/www/_qv");
    fs::create_directories(ftp_.root() + "/www/news");
    std::ofstream(ftp_.root() + "/www/page.htm") << "<html><head><title>Shop</title></head><body>shop</body></html>";
    // The site's shared settings: the roles Admins and Writers.
    std::ofstream(SettingsPath(), std::ios::binary)
        << "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
           "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
           "\t<guard_index_filename value='index.htm' />\r\n"
           "\t<group_list>\r\n"
           "\t\t<group_list_item>\r\n\t\t\t<group_name value='Admins' />\r\n\t\t</group_list_item>\r\n"
           "\t\t<group_list_item>\r\n\t\t\t<group_name value='Writers' />\r\n\t\t</group_list_item>\r\n"
           "\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";
    fs::create_directories(scratch_ / "home/Documents");
    program_.AddEnvironment("XDG_DOCUMENTS_DIR=" + (scratch_ / "home/Documents"));
    program_.AddEnvironment("no_proxy=*");
    StoreSite();
  }

  std::string SettingsPath() const { return ftp_.root() + "/www/_qv/" + kRoleSettingsName; }
  // A user's record in the site's message store on the server, as the
  // program writes it when the user joins the site.
  std::string WriteUserRecord(const std::string& id, const std::string& name, const std::string& email) const {
    const std::string folder = ftp_.root() + "/www/_qv/ql3beta/messaging/users/list";
    fs::create_directories(folder);
    const std::string path = folder + "/UserData." + id + ".qsi";
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\r"
                                             "<qv_message_header version=\"1\"\r"
                                             "\tgenerator=\"Orvanel Quillory\"\r"
                                             "\t mailbox=\"_qv/ql3beta/messaging/users/list/\"\r"
                                             "\t id=\"UserData."
                                          << id
                                          << ".qsi\"\r"
                                             "\t sender=\"ann@shop.test\"\r"
                                             "\t recipient=\"\"\r"
                                             "\t date_sent=\"Thu, 01 Jan 1970 00:00:00 GMT\"\r"
                                             "\t msg_type=\"Orvanel-QL-User Data\"\r"
                                             "\t msg_version=\"1\"\r"
                                             "\t write_count=\"0\">\r\r"
                                             "\t<user_full_name value=\""
                                          << name << "\" />\r\t<user_e_mail value=\"" << email
                                          << "\" />\r\t<user_role value=\"Writers\" />\r\r</qv_message_header>\r";
    return path;
  }

  // The site a former run left: Ann Lee administers it in the role Admins.
  // Its log-in is sealed with the program's key in the user's settings.
  void StoreSite() {
    const char* config = getenv("XDG_CONFIG_HOME");
    const bool hadConfig = config != nullptr;
    const std::string formerConfig = hadConfig ? config : "";
    setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    const fs::path local = scratch_ / "home/sites/shop";
    auto site = MakeWwwFtpSite(u"Shop", http_.Url("/"), local, ftp_.port(), {nullptr, u"Ann Lee", u"ann@shop.test"});
    site->m_GroupName = u"Admins";
    site->m_HubFileName = CString(pl::FromUtf8(kRoleSettingsName));
    sites.AddSite(std::move(site));
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    if (hadConfig)
      setenv("XDG_CONFIG_HOME", formerConfig.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  // The connection state of the site of the page shown, by its name.
  std::string SiteState() {
    program_.ForgetOutput({"site-state.txt"});
    HandOver("site-state.htm", "tl.snapshotString('site-state.txt', tl.getCZSiteStateForCurrentURL());");
    return program_.Snapshot("site-state.txt");
  }

  // Waits for the window, then until it is drawn and still; a screen of
  // the failure is left beside the program.
  bool Shown(const std::string& title) {
    if (desktop_.WaitForActiveWindow(title)) return true;
    desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "site-administration.xwd");
    return false;
  }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
};

TEST_F(SiteAdministrationDesktopTest, WritersMadeTextOnlyInNewsReachTheSettingsFile) {
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_TRUE(Shown("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  // The window leaves the page and browses the site's page.
  HandOver("browse.htm", "tl.finishCurrentDocLater();");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("start.html") == std::string::npos; }))
      << desktop_.ActiveWindowName();
  HandOver("shop.htm",
           "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + http_.Url("/page.htm") + "');");
  ASSERT_TRUE(Shown("[Shop]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());

  Keys("alt+s");
  Keys("a");
  ASSERT_TRUE(Shown(" - " + http_.Url("/"))) << desktop_.ActiveWindowName();
  // The users page: from the page list, past OK, Cancel and Help, to the
  // role list; Writers is the row below Admins.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  for (int i = 0; i < 4; ++i) Keys("Tab");
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+e");
  ASSERT_TRUE(Shown("Writers Settings - Shop")) << desktop_.ActiveWindowName();

  // Folders, the second page of the sheet's page list: only the listed
  // folders, and /news/ added from the server.
  Keys("ctrl+Tab");
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+l");
  Keys("alt+a");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Folder")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("n");
  Keys("Return");
  // Opening news lists it on the server.
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  Keys("alt+s");
  ASSERT_TRUE(Shown("Writers Settings - Shop")) << desktop_.ActiveWindowName();

  // Editing, the third page: text only.
  Keys("ctrl+Tab");
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+t");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(Shown(" - " + http_.Url("/"))) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  // The site has no administrator password: OK goes on without one.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");

  std::string settings;
  const bool written = WaitFor([&] {
    settings = ReadFile(SettingsPath());
    return settings.find("value='/news/'") != std::string::npos;
  });
  if (!written) desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "site-administration.xwd");
  ASSERT_TRUE(written) << desktop_.ActiveWindowName() << "\n" << settings;
  const size_t writers = settings.find("<group_name value='Writers' />");
  ASSERT_NE(writers, std::string::npos) << settings;
  const std::string role = settings.substr(writers);
  EXPECT_NE(role.find("<edit_text_only_in_non_templates value='true' />"), std::string::npos) << role;
  EXPECT_NE(role.find("<group_full_edit_access value='false' />"), std::string::npos) << role;
  EXPECT_NE(role.find("value='/news/'"), std::string::npos) << role;
  EXPECT_EQ(settings.substr(0, writers).find("value='/news/'"), std::string::npos) << "only Writers changed";
}

// The users of a site that keeps them as records on its server: removing
// one on the users page deletes its record there at once.
TEST_F(SiteAdministrationDesktopTest, ARemovedUserLeavesTheSitesRecords) {
  const std::string bo = WriteUserRecord("b01", "Bo Ray", "bo@shop.test");
  const std::string cy = WriteUserRecord("c02", "Cy Moss", "cy@shop.test");
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_TRUE(Shown("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  HandOver("browse.htm", "tl.finishCurrentDocLater();");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("start.html") == std::string::npos; }))
      << desktop_.ActiveWindowName();
  HandOver("shop.htm",
           "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + http_.Url("/page.htm") + "');");
  ASSERT_TRUE(Shown("[Shop]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());

  Keys("alt+s");
  Keys("a");
  const std::string administration = " - " + http_.Url("/");
  ASSERT_TRUE(Shown(administration)) << desktop_.ActiveWindowName();
  // The rows: Admins, Writers, Bo Ray and Cy Moss.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  for (int i = 0; i < 4; ++i) Keys("Tab");
  Keys("Down");
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+r");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find(administration) == std::string::npos; }))
      << "the removal question";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+y");
  const bool removed = WaitFor([&] { return !fs::exists(bo); });
  if (!removed) desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "site-administration.xwd");
  EXPECT_TRUE(removed) << desktop_.ActiveWindowName();
  EXPECT_TRUE(fs::exists(cy));
}

// Site > Manage Sites on the same desktop: Administer opens the site's
// administration, and Disable Site switches the site off, the action bar
// giving its reason, which has no link, in place of what the page allows.
TEST_F(SiteAdministrationDesktopTest, ManageSitesAdministersTheSiteAndSwitchesItOffWithItsReasonInTheBar) {
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_TRUE(Shown("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  HandOver("browse.htm", "tl.finishCurrentDocLater();");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("start.html") == std::string::npos; }))
      << desktop_.ActiveWindowName();
  HandOver("shop.htm",
           "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + http_.Url("/page.htm") + "');");
  ASSERT_TRUE(Shown("[Shop]")) << desktop_.ActiveWindowName();
  const std::string main = desktop_.ActiveWindow();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_EQ(SiteState(), "enabled");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarLinkPixels() > 0; })) << "the bar offers to edit the page";

  Keys("alt+s");
  Keys("m");
  ASSERT_TRUE(Shown("Manage Sites")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // Shop, the only site, is the selected row.
  Keys("alt+a");
  const std::string administration = " - " + http_.Url("/");
  ASSERT_TRUE(Shown(administration)) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Escape");
  ASSERT_TRUE(Shown("Manage Sites")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  Keys("alt+d");
  // The box that tells the user the site is off; then OK ends the list.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(Shown("Manage Sites")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == main; })) << desktop_.ActiveWindowName();
  EXPECT_EQ(SiteState(), "user_disabled");
  const bool reasonShown =
      WaitFor([&] { return desktop_.ActionBarHeight() > 0 && desktop_.ActionBarLinkPixels() == 0; });
  desktop_.Screenshot(ScreenshotFolder("site-administration") / "site-switched-off.xwd");
  EXPECT_TRUE(reasonShown);
}

}  // namespace site_administration_desktop_test
