// The connection wizard in the program on a desktop: Site > New Site
// Connection or the welcome page's link opens it, the user types the site's
// address, the server and login, then name and e-mail, and the new site is
// in the site list the program keeps on disk, its server folder found on
// its own and its FTP options tuned by the server check, whose failure the
// user is shown with its log a button away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace connection_wizard_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

class ConnectionWizardDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ConnectionWizardDesktopTest() : ProgramDesktopTest("connection-wizard"), ftp_(FtpOverWebRoot(web_)) {}

  // The web site's folder on both servers, with its home page when it has
  // a title (a folder without one answers 403, which serves as well).
  void MakeSite(const std::string& folder, const std::string& title) {
    const fs::path path = fs::path(web_.root()) / folder;
    fs::create_directories(path);
    if (!title.empty())
      std::ofstream(path / "index.html") << "<html><head><title>" << title << "</title></head><body>Hi</body></html>";
    web_.handOver(path);
  }
  void Type(const std::string& text) { ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", text})); }
  // The settings the program keeps on disk, once they name the text.
  std::string SettingsNaming(const std::string& text) {
    std::string settings;
    WaitFor([&] {
      settings = ReadFile(scratch_ / "registry/user.reg");
      return settings.find(text) != std::string::npos;
    });
    return settings;
  }

  // Site > New Site Connection, then every page as the user fills it:
  // the address, the access kind (by its place in the list), the server
  // and login, the user's name and e-mail, and Done.
  void ConnectThroughTheWizard(const std::string& address, int kindPlace, const std::string& server,
                               const std::string& login, const std::string& password) {
    OpenFromTheSiteMenu();
    FillServerPage(address, kindPlace, server, login, password);
    FinishAsAnnLee(kindPlace);
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
  }

  void OpenFromTheSiteMenu() {
    program_.AddEnvironment("no_proxy=*");
    const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
    child_ = program_.Start({page});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+s");
    Keys("n");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("New Site Connection")) << desktop_.ActiveWindowName();
  }

  // The open wizard from its first page up to the server page, filled and
  // left with Return.
  void FillServerPage(const std::string& address, int kindPlace, const std::string& server, const std::string& login,
                      const std::string& password) {
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Type(address);
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    // The list opens on its first kind.
    for (int i = 1; i < kindPlace; ++i) Keys("Down");
    Keys("Tab");
    Keys("ctrl+a");
    Type(server);
    Keys("Tab");
    Type(login);
    Keys("Tab");
    Type(password);
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }

  // The user's name and e-mail, then Done.
  void FinishAsAnnLee(int kindPlace) {
    // An FTP connection is checked first, under its progress window, then
    // the server folder is tried; keys typed before the next page is up
    // would go to those windows.
    if (kindPlace == 1) {
      ASSERT_TRUE(WaitFor([&] { return !CheckLog().empty(); })) << desktop_.ActiveWindowName();
      ASSERT_TRUE(desktop_.WaitUntilStill(4));
    }
    Type("Ann Lee");
    Keys("Tab");
    Type("Ann@Example.COM");
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Return");
  }

  // The welcome page's last link, the one to a new connection, clicked:
  // the left end of the lowest row of link colour is its underline.
  bool ClickTheWelcomePagesLastLink() {
    if (!desktop_.WaitUntilStill()) return false;
    int x = 0, y = 0, lastX = -1, lastY = -1;
    for (int top = kPageTop; desktop_.FindColour(kLinkColour, x, y, 0, top); top = y + 1) {
      lastX = x;
      lastY = y;
    }
    return lastY >= 0 &&
           desktop_.Xdotool({"mousemove", std::to_string(lastX + 3), std::to_string(lastY - 3), "click", "1"});
  }
  static constexpr uint32_t kLinkColour = 0x0000CC;
  static constexpr int kPageTop = 190;
  // The welcome page as the program made it last, in the data folder the
  // test gives it.
  std::string WelcomePage() {
    for (const auto& entry : fs::recursive_directory_iterator(scratch_ / "data"))
      if (entry.path().filename() == "welcome.htm" && entry.path().parent_path().filename() == "CZWelcome")
        return ReadFile(entry.path().string());
    return {};
  }

  // The server check's log, wherever the program keeps the user's data.
  std::string CheckLog() {
    for (const char* folder : {"config", "data", "home"}) {
      if (!fs::exists(scratch_ / folder)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(scratch_ / folder))
        if (entry.path().filename() == "FTPServerCheckerLog.htm") return ReadFile(entry.path().string());
    }
    return {};
  }
  std::string FtpAddress(const FtpTestServer& server) const { return "127.0.0.1:" + std::to_string(server.port()); }
  std::string WebAddress(const std::string& folder) const {
    return "http://127.0.0.1:" + std::to_string(web_.port()) + "/" + folder;
  }

  // Folders answer with their index page; one asked for without its "/"
  // is redirected to it, as servers usually do.
  DavTestServer web_{"DirectoryIndex index.html"};
  FtpTestServer ftp_;
};

TEST_F(ConnectionWizardDesktopTest, TheSiteMenuConnectsAnFtpSiteWhoseFolderIsFoundOnItsOwn) {
  MakeSite("shop", "Wizard Shop");
  // A folder typed without its "/"; FTP is the first kind.
  ConnectThroughTheWizard("http://127.0.0.1:" + std::to_string(web_.port()) + "/shop", 1,
                          "127.0.0.1:" + std::to_string(ftp_.port()), FtpTestServer::kUser, FtpTestServer::kPassword);

  const std::string settings = SettingsNaming("\"Remote Directory\"=\"/shop/\"");
  EXPECT_NE(settings.find("\"Remote Directory\"=\"/shop/\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("Wizard Shop"), std::string::npos) << settings;
  EXPECT_NE(settings.find("ann@example.com"), std::string::npos) << settings;
  EXPECT_NE(settings.find("ALee"), std::string::npos) << settings;
  // The server check ran on the new connection and kept the optimization.
  EXPECT_NE(settings.find("\"FTP Optimization\"=dword:00000001"), std::string::npos) << settings;
  EXPECT_NE(CheckLog().find("All checks are done."), std::string::npos) << CheckLog();
}

TEST_F(ConnectionWizardDesktopTest, AServerWhoseQuickExistenceTestLiesLeavesTheSiteWithoutFtpOptimization) {
  MakeSite("shop", "Wizard Shop");
  FtpServerOptions options = FtpOverWebRoot(web_);
  options.phantom = "no_exist_file_.htm";
  FtpTestServer lying(options);
  ConnectThroughTheWizard(WebAddress("shop"), 1, FtpAddress(lying), FtpTestServer::kUser, FtpTestServer::kPassword);

  const std::string settings = SettingsNaming("\"Remote Directory\"=\"/shop/\"");
  EXPECT_NE(settings.find("\"FTP Optimization\"=dword:00000000"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Alternate Rename\"=dword:00000000"), std::string::npos) << settings;
  for (const auto& entry : fs::directory_iterator(fs::path(web_.root()) / "shop"))
    EXPECT_FALSE(entry.path().filename().string().starts_with("qv_diagnose_")) << "the check cleans up";
}

TEST_F(ConnectionWizardDesktopTest, AFailedServerCheckShowsItsErrorAndTheLogOpensInTheBrowser) {
  MakeSite("shop", "Wizard Shop");
  const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  program_.AddEnvironment("QUILLORY_OPENER=" + opener);
  FtpServerOptions options = FtpOverWebRoot(web_);
  options.refuse = "MKD";
  FtpTestServer strict(options);
  OpenFromTheSiteMenu();
  FillServerPage(WebAddress("shop"), 1, FtpAddress(strict), FtpTestServer::kUser, FtpTestServer::kPassword);

  ASSERT_TRUE(desktop_.WaitForActiveWindow("FTP Server Check")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+v");
  std::string opened;
  WaitFor([&] {
    opened = ReadFile(opener + ".log");
    return !opened.empty();
  });
  ASSERT_FALSE(opened.empty()) << "View Log hands the log to the browser";
  opened.pop_back();
  EXPECT_TRUE(opened.ends_with("FTPServerCheckerLog.htm")) << opened;
  const std::string log = ReadFile(opened);
  EXPECT_NE(log.find("You may not make folders in the site&apos;s folder."), std::string::npos) << log;
  EXPECT_NE(log.find("550 Refused on purpose."), std::string::npos) << log;
  EXPECT_EQ(log.find(FtpTestServer::kPassword), std::string::npos);
  // View Log has the focus now; Escape closes the dialog.
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Site Connection")) << desktop_.ActiveWindowName();
  Keys("Escape");
}

TEST_F(ConnectionWizardDesktopTest, TheSiteMenuConnectsAWebDAVSiteThroughItsServerAddress) {
  // WebDAV is the fourth kind; its address names the site's folder. An
  // index page would answer WebDAV's look at the folder in its place.
  MakeSite("news", "");
  ConnectThroughTheWizard("http://127.0.0.1:" + std::to_string(web_.port()) + "/news/", 4,
                          "http://127.0.0.1:" + std::to_string(web_.port()) + "/basic/news", DavTestServer::kUser,
                          DavTestServer::kPassword);

  const std::string settings = SettingsNaming("\"Remote Directory\"=\"/basic/news/\"");
  EXPECT_NE(settings.find("\"Remote Directory\"=\"/basic/news/\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Access Type\"=dword:00000003"), std::string::npos) << settings;
  EXPECT_TRUE(web_.accessLogHas("/basic/news/TMP")) << "the connection was proved by a page written through WebDAV";
}

// With no site yet the program opens on its welcome page, whose link runs
// the wizard over the page; the page then lists the site made, and its
// link makes another; the first site's link browses it.
TEST_F(ConnectionWizardDesktopTest, TheWelcomePagesLinkConnectsAnFtpSiteAndThenAWebDAVSite) {
  MakeSite("shop", "Wizard Shop");
  MakeSite("news", "");
  program_.AddEnvironment("no_proxy=*");
  fs::create_directories(scratch_ / "data");
  program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(ClickTheWelcomePagesLastLink());
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Site Connection")) << desktop_.ActiveWindowName();
  ASSERT_NO_FATAL_FAILURE(
      FillServerPage(WebAddress("shop"), 1, FtpAddress(ftp_), FtpTestServer::kUser, FtpTestServer::kPassword));
  ASSERT_NO_FATAL_FAILURE(FinishAsAnnLee(1));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] { return WelcomePage().find(">Wizard Shop</a>") != std::string::npos; })) << WelcomePage();

  ASSERT_TRUE(ClickTheWelcomePagesLastLink());
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Site Connection")) << desktop_.ActiveWindowName();
  ASSERT_NO_FATAL_FAILURE(FillServerPage(WebAddress("news/"), 4,
                                         "http://127.0.0.1:" + std::to_string(web_.port()) + "/basic/news",
                                         DavTestServer::kUser, DavTestServer::kPassword));
  ASSERT_NO_FATAL_FAILURE(FinishAsAnnLee(4));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();

  // Both sites in the list on disk, each with what its server check found,
  // and both on the welcome page.
  const std::string settings = SettingsNaming("\"Remote Directory\"=\"/basic/news/\"");
  EXPECT_NE(settings.find("\"Remote Directory\"=\"/shop/\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"FTP Optimization\"=dword:00000001"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"Access Type\"=dword:00000003"), std::string::npos) << settings;
  EXPECT_TRUE(web_.accessLogHas("/basic/news/TMP")) << "the WebDAV connection was proved by a page written";
  EXPECT_TRUE(WaitFor([&] {
    const std::string welcome = WelcomePage();
    size_t links = 0;
    for (size_t at = welcome.find("target=\"_top\""); at != std::string::npos;
         at = welcome.find("target=\"_top\"", at + 1))
      ++links;
    return links == 2;
  })) << WelcomePage();
  EXPECT_EQ(WelcomePage().find("switched off"), std::string::npos) << "both sites passed their validation";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("connection-wizard") / "welcome-two-sites.xwd");

  // The first site's link, the page's first: its start page.
  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(kLinkColour, x, y, 0, kPageTop));
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Wizard Shop]")) << desktop_.ActiveWindowName();
}

}  // namespace connection_wizard_desktop_test
