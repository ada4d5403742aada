// A site administered on a desktop of the administrator's own, by keyboard,
// over a page of his site on the loopback FTP server: Site > Administer
// Site... opens on the users page, whose role list Tab reaches. Edit Writers
// Settings makes the role text-only and limits it to the folder /news/,
// chosen in the remote file browser on the server, and Enter on the users
// page is the dialog's OK: the site's shared settings file on the server
// holds the role's new settings, and the next start, as a writer, edits a
// page in /news/ as text only and no page outside. A user removed there
// leaves the site's user records on the server at once. From Site > Manage
// Sites, Administer opens the same administration, and Disable Site puts the
// site's reason in the action bar. On a site whose users the loopback key
// manager keeps, the page lists and changes the server's users: a user
// removed, a new role, and users found on the server added to a role.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "server/ckm/ckm_test_support.h"
#include "server/notification/soap_test_service.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace site_administration_desktop_test {

namespace fs = std::filesystem;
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

  // The program browses the site's page, over a page of its own; what the
  // start asks is answered first.
  void BrowseTheSitesPage(const std::function<void()>& answerStart = {}) {
    const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
    child_ = program_.Start({page});
    if (answerStart) answerStart();
    ASSERT_TRUE(Shown("Quillory - [start.html]")) << desktop_.ActiveWindowName();
    // The window leaves the page and browses the site's page.
    HandOver("browse.htm", "tl.finishCurrentDocLater();");
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("start.html") == std::string::npos; }))
        << desktop_.ActiveWindowName();
    HandOver("shop.htm",
             "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + http_.Url("/page.htm") + "');");
    ASSERT_TRUE(Shown("[Shop]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
  }

  // The site a former run left: Ann Lee administers it in the role Admins.
  // Its log-in is sealed with the program's key in the user's settings.
  void StoreSite() {
    ChangeStoredSites([&](CSites& sites) {
      const fs::path local = scratch_ / "home/sites/shop";
      auto site = MakeWwwFtpSite(u"Shop", http_.Url("/"), local, ftp_.port(), {nullptr, u"Ann Lee", u"ann@shop.test"});
      site->m_GroupName = u"Admins";
      site->m_HubFileName = CString(pl::FromUtf8(kRoleSettingsName));
      StoreMore(*site);
      sites.AddSite(std::move(site));
    });
  }

  // The site list in the user's settings, changed while no program runs.
  void ChangeStoredSites(const std::function<void(CSites&)>& change) {
    const char* config = getenv("XDG_CONFIG_HOME");
    const bool hadConfig = config != nullptr;
    const std::string formerConfig = hadConfig ? config : "";
    setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    change(sites);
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

  // What a test's site has more, stored with it in the user's settings.
  virtual void StoreMore(CSiteInfo&) {}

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

TEST_F(SiteAdministrationDesktopTest, WritersMadeTextOnlyInNewsReachTheSettingsFileAndHoldForAWriter) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheSitesPage());

  Keys("alt+s");
  Keys("a");
  ASSERT_TRUE(Shown(" - " + http_.Url("/"))) << desktop_.ActiveWindowName();
  // The users page: from the page list, past OK, Cancel and Help, to the
  // role list; Writers is the row below Admins.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("look-road") / "administration.xwd");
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

  // The next start is a writer's: the page outside /news/ does not open for
  // editing, a page inside it does, as text only.
  ::kill(child_, SIGKILL);
  program_process::ProgramProcess::Wait(child_);
  child_ = 0;
  ChangeStoredSites([](CSites& sites) {
    CSiteInfo* shop = sites.FindSiteByName(u"Shop");
    shop->m_GroupName = u"Writers";
    // Her drafts' locks name her by this.
    shop->m_UserAlias = u"ann";
  });
  std::ofstream(ftp_.root() + "/www/news/story.htm")
      << "<html><head><title>Story</title></head><body><p>story</p></body></html>";
  ASSERT_NO_FATAL_FAILURE(BrowseTheSitesPage());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // Page > Edit Page is disabled there: the menu stays open, and goes.
  Keys("Escape");
  Keys("Escape");
  ASSERT_TRUE(Shown("[Shop]")) << desktop_.ActiveWindowName();
  EXPECT_EQ(WorkspaceState(), "browse") << "a page outside /news/ stays browsed";

  HandOver("story.htm",
           "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + http_.Url("/news/story.htm") + "');");
  ASSERT_TRUE(Shown("[Story]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  const bool editing = WaitFor([&] { return WorkspaceState() == "edit"; });
  if (!editing) desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "site-administration.xwd");
  ASSERT_TRUE(editing) << desktop_.ActiveWindowName();
  program_.ForgetOutput({"text-only.txt"});
  HandOver("text-only.htm",
           "tl.snapshotString('text-only.txt', "
           "String(tl.getDocumentDOM(tl.getDocumentList()[0].URL)"
           ".getCZSharedSetting_TextOnlyInNonTemplates()));");
  EXPECT_EQ(program_.Snapshot("text-only.txt"), "true");
}

// The users of a site that keeps them as records on its server: removing
// one on the users page deletes its record there at once.
TEST_F(SiteAdministrationDesktopTest, ARemovedUserLeavesTheSitesRecords) {
  const std::string bo = WriteUserRecord("b01", "Bo Ray", "bo@shop.test");
  const std::string cy = WriteUserRecord("c02", "Cy Moss", "cy@shop.test");
  ASSERT_NO_FATAL_FAILURE(BrowseTheSitesPage());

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

// Site > Manage Sites > Edit on a site with a draft, by keyboard: the
// address and the user's name stay greyed, and Enter still goes on from
// every page, so the role changed on the way is kept at Done, the draft and
// its lock untouched.
TEST_F(SiteAdministrationDesktopTest, EditingTheConnectionOfASiteWithADraftGoesOnToDone) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheSitesPage());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  const std::string lock = ftp_.root() + "/www/page.htm.LCK";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(lock); }));
  const std::string locked = ReadFile(lock);
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  Keys("m");
  ASSERT_TRUE(Shown("Manage Sites")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+e");
  ASSERT_TRUE(Shown("Edit Site Connection")) << desktop_.ActiveWindowName();
  const std::string wizard = desktop_.ActiveWindow();
  const fs::path shots = ScreenshotFolder("site-administration");
  // The greyed address, the server page, which checks the connection, and
  // the greyed name and e-mail; then the role page, whose list has the
  // keys: Writers, below Admins.
  for (const char* page : {"address", "server", "about-you"}) {
    ASSERT_TRUE(desktop_.WaitUntilStill(2));
    desktop_.Screenshot(shots / (std::string("edit-connection-") + page + ".xwd"));
    Keys("Return");
  }
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  Keys("Down");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  desktop_.Screenshot(shots / "edit-connection-done.xwd");
  Keys("Return");
  const bool finished = WaitFor([&] {
    return desktop_.Output({"xdotool", "search", "--onlyvisible", "--name", "Edit Site Connection"}).empty();
  });
  ASSERT_TRUE(finished) << desktop_.ActiveWindowName() << " is active";
  ASSERT_TRUE(Shown("Manage Sites")) << desktop_.ActiveWindowName();
  EXPECT_NE(desktop_.ActiveWindow(), wizard);
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  std::string settings;
  EXPECT_TRUE(WaitFor([&] {
    settings = ReadFile(scratch_ / "registry/user.reg");
    return settings.find("\"Group Name\"=\"Writers\"") != std::string::npos;
  })) << settings;
  EXPECT_EQ(ReadFile(lock), locked) << "the draft keeps its lock";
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

// The site as the loopback key manager lists it, its connection key naming
// the loopback FTP server; Ann Lee administers it there, Dan Oak writes,
// and Bob Ray and Cy Moss are users of the server not yet in the site.
class ManagedSiteAdministrationDesktopTest : public SiteAdministrationDesktopTest {
 protected:
  static std::string JsonText(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\r' || c == '\n' || c == '\t') {
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : "\\t";
        continue;
      }
      out += c;
    }
    return out;
  }

  void StoreMore(CSiteInfo& site) override {
    // The site's settings say that the server manages its users.
    std::string settings = ReadFile(SettingsPath());
    settings.insert(settings.find("\t<group_list>"), "\t<is_admin_server_type value='true' />\r\n");
    std::ofstream(SettingsPath(), std::ios::binary) << settings;
    site.m_EmailAddress = u"ann@example.test";
    site.m_AdminServerId = u"100";
    site.m_AdminServerSiteId = u"site-1";
    CString key;
    site.WriteSiteDefinition(key, false);
    service_.ServeKeyManager(
        std::string("{\"entityNamespace\": \"") + ckm_testing::kEntityNamespace +
        "\", \"users\": {"
        "\"ann@example.test\": {\"password\": \"pw\", \"name\": \"Ann Lee\", \"isAdmin\": true},"
        " \"bob@example.test\": {\"name\": \"Bob Ray\"}, \"cy@example.test\": {\"name\": \"Cy Moss\"},"
        " \"dan@example.test\": {\"name\": \"Dan Oak\"}}, \"sites\": {\"site-1\": {\"url\": \"" +
        http_.Url("/") + "\", \"key\": \"" + JsonText(pl::ToUtf8(key.View())) +
        "\", \"members\": {\"ann@example.test\": \"Admins\", \"dan@example.test\": \"Writers\"}}}}");
    // The one publishing server the user works with.
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Summary", u"Number of Servers", 1);
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Server0", u"Enabled", 1);
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Id", u"100");
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Host",
                                        CString(pl::FromUtf8(service_.address(ckm_testing::kServicePath))));
  }

  // The key manager's login at the start: Ann's, the server trusted.
  void LogIn() {
    ASSERT_TRUE(Shown("Publishing Server Log In")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+u");
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", "ann@example.test"}));
    Keys("alt+p");
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", "pw"}));
    Keys("alt+t");
    Keys("Return");
  }

  notification_testing::LoopbackSoapService service_{"urn:unused"};
};

// Users page: the server's roles and users; Dan Oak removed, a new role
// Reviewers, then Bob Ray and Cy Moss found on the server and added as
// Writers. The server gets the two in one batch, and the site's settings
// file the new role.
TEST_F(ManagedSiteAdministrationDesktopTest, ANewRoleAndUsersFromTheServerReachTheSettingsFileAndTheServer) {
  ASSERT_NO_FATAL_FAILURE(BrowseTheSitesPage([&] { LogIn(); }));

  Keys("alt+s");
  Keys("a");
  const std::string administration = " - " + http_.Url("/");
  ASSERT_TRUE(Shown(administration)) << desktop_.ActiveWindowName();
  // The rows: Admins, Ann Lee, Writers and Dan Oak, as the server lists
  // them. Removing Dan takes him off the server's site.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  for (int i = 0; i < 4; ++i) Keys("Tab");
  for (int i = 0; i < 3; ++i) Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+r");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find(administration) == std::string::npos; }))
      << "the removal question";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+y");
  std::string state;
  const bool removed = WaitFor([&] {
    state = service_.KeyManagerState();
    return state.find("dan@example.test\": \"Writers") == std::string::npos;
  });
  if (!removed) desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "site-administration.xwd");
  ASSERT_TRUE(removed) << state;
  ASSERT_TRUE(Shown(administration)) << desktop_.ActiveWindowName();

  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+n");
  ASSERT_TRUE(Shown("New Role")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+a");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", "Reviewers"}));
  Keys("Return");
  ASSERT_TRUE(Shown(administration)) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The server's answer to an empty search: Ann Lee (Admins), Bob Ray, Cy
  // Moss, Dan Oak (Writers); Enter on a found row adds it.
  Keys("alt+a");
  ASSERT_TRUE(Shown("Add Users")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Tab");
  Keys("Down");
  Keys("Return");
  Keys("Down");
  Keys("Return");
  // The role box: its first entry, Admins, Writers, Reviewers.
  Keys("alt+o");
  Keys("Down");
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(Shown(administration)) << desktop_.ActiveWindowName();
  const bool added = WaitFor([&] {
    state = service_.KeyManagerState();
    return state.find("\"cy@example.test\": \"Writers\"") != std::string::npos;
  });
  if (!added) desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "site-administration.xwd");
  ASSERT_TRUE(added) << desktop_.ActiveWindowName() << "\n" << state;
  EXPECT_NE(state.find("\"bob@example.test\": \"Writers\""), std::string::npos) << state;
  const std::vector<notification_testing::RecordedRequest> requests = service_.Requests();
  // One batch for the removal, one for the two added.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const notification_testing::RecordedRequest& request) {
                            return std::any_of(request.tree.begin(), request.tree.end(), [](const std::string& line) {
                              return line.find("}batchUpdateUsers") != std::string::npos;
                            });
                          }),
            2);

  // The site's administrator password is the server's: OK asks for none.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  std::string settings;
  const bool written = WaitFor([&] {
    settings = ReadFile(SettingsPath());
    return settings.find("<group_name value='Reviewers' />") != std::string::npos;
  });
  if (!written) desktop_.Screenshot(fs::path(pl::BuiltProgramFile()).parent_path() / "site-administration.xwd");
  ASSERT_TRUE(written) << desktop_.ActiveWindowName() << "\n" << settings;
  EXPECT_NE(settings.find("<group_name value='Writers' />"), std::string::npos) << settings;
}

// The wizards' frame by keyboard, on a site with a draft whose address box
// is greyed: Return goes on as the default button Next does, and asks for
// no help.
using WizardKeysLookRoadTest = SiteAdministrationDesktopTest;

TEST_F(WizardKeysLookRoadTest, ReturnInTheEditSiteConnectionWizardOfASiteWithADraftGoesOn) {
  const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  program_.AddEnvironment("QUILLORY_OPENER=" + opener);
  ASSERT_NO_FATAL_FAILURE(BrowseTheSitesPage());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  Keys("m");
  ASSERT_TRUE(Shown("Manage Sites")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+e");
  ASSERT_TRUE(Shown("Edit Site Connection")) << desktop_.ActiveWindowName();
  const fs::path shots = ScreenshotFolder("look-road");
  for (int page = 1; page <= 2; ++page) {
    ASSERT_TRUE(desktop_.WaitUntilStill(2));
    const fs::path before = shots / ("edit-connection-with-draft-" + std::to_string(page) + ".xwd");
    ASSERT_TRUE(desktop_.Screenshot(before));
    Keys("Return");
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_TRUE(desktop_.WaitUntilStill(2));
    EXPECT_EQ(ReadFile(opener + ".log"), "") << "Return on page " << page << " asked for help";
    EXPECT_TRUE(desktop_.ScreenChangedSince(before)) << "Return stayed on page " << page;
  }
}

}  // namespace site_administration_desktop_test
