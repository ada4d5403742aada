// The workspace as the user meets it on a desktop of its own: a site on a
// loopback web server is defined, and the next start's window opens on the
// site's start page. File > Drafts shows the drafts page, the browse bar's
// Back and Forward move between it and the site, and the window's title
// follows the page shown. On a site of a loopback FTP server the action bar
// shows above the page and mails the owner of a page's lock. The screens are
// left in the build folder's "screenshots".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"
#include "shell/program/testing/loopback_ftp_site.h"

// Named: the program tests share unity batches.
namespace workspace_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;

fs::path ScreenshotFolder() {
  const fs::path folder =
      fs::path(pl::BuiltProgramFile()).parent_path().parent_path().parent_path() / "screenshots/workspace";
  fs::create_directories(folder);
  return folder;
}

class WorkspaceDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  WorkspaceDesktopTest() : ProgramDesktopTest("workspace-desktop") {}

  // A second start of the program hands the script to the running one,
  // which has run it when the start ends.
  void HandOver(const std::string& name, const std::string& script) {
    ASSERT_EQ(program_.Run({program_.CommandFileSwitch(name, script)}), 0) << program_.Printed();
  }
  // The site's definition file, as another program or the site's
  // administrator hands it out.
  std::string SiteDefinition() {
    fs::create_directories(scratch_ / "loop-local");
    const std::string local = pl::ToUtf8(pl::FromNative(scratch_ / "loop-local"));
    const std::string file =
        scratch_.Write("loop.ste",
                       "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<site>\r\n"
                       "<localinfo sitename=\"Loop\" localroot=\"" +
                           local + "\\\" httpaddress=\"" + server_.Url("/") + "\" />\r\n</site>\r\n");
    return pl::ToUtf8(pl::PathToFileURL(pl::FromNative(file)));
  }

  pl::LoopbackHttpServer server_{[](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    const std::string name = request.target == "/" ? "/index.htm" : request.target;
    const std::string title = name == "/index.htm" ? "Loop home" : "Loop page " + name.substr(1);
    response.body = "<html><head><title>" + title + "</title></head><body><h1>" + title +
                    "</h1><p><a href=\"two.htm\">two</a> <a href=\"three.htm\">three</a></p></body></html>";
    return response;
  }};
};

TEST_F(WorkspaceDesktopTest, TheWindowOpensOnTheSitesStartAndTheBrowseBarMovesToTheDraftsPageAndBack) {
  // The first start: the site is defined, and kept when the program ends.
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  HandOver("import.htm", "tl.snapshotString('imported.txt', '' + site.importSite('" + SiteDefinition() + "'));");
  ASSERT_EQ(program_.Snapshot("imported.txt"), "true");
  ASSERT_TRUE(desktop_.CloseSidebar());
  Keys("alt+F4");
  ASSERT_EQ(program_process::ProgramProcess::Wait(child_), 0);
  child_ = 0;

  // The next start: the window shows the site's start page, the sidebar
  // still closed.
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "start.xwd");

  // File > Drafts.
  Keys("alt+f");
  Keys("d");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[My Drafts]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "drafts.xwd");

  // The browse bar's Back and Forward.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "36", "179", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "98", "179", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[My Drafts]")) << desktop_.ActiveWindowName();
}

// A site of the user Ann on a loopback FTP server, served over loopback
// HTTP; its page "page.htm" is locked by Bo. The links the program hands to
// the desktop are written to "opened.txt".
class ActionBarDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ActionBarDesktopTest() : ProgramDesktopTest("action-bar-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    // The start page is one large link to the locked page.
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Loop home</title></head><body style=\"margin:0\">"
        << "<p style=\"font-size:80px;margin:0\"><a href=\"page.htm\">Shared page</a></p></body></html>";
    std::ofstream(ftp_.root() + "/www/page.htm") << "<html><head><title>Shared page</title></head><body><p>live</p>"
                                                 << "</body></html>";
    std::ofstream(ftp_.root() + "/www/page.htm.LCK") << "Bo <b>||bo@site.test";
    const std::string opener =
        scratch_.Write("opener.sh", "#!/bin/sh\necho \"$@\" >> \"" + (scratch_ / "opened.txt") + "\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    program_.AddEnvironment("QUILLORY_OPENER=" + opener);
    program_.AddEnvironment("no_proxy=*");

    // The site's password is sealed with the key of the program's user.
    const char* ownConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = ownConfig ? ownConfig : "";
    setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    CSiteInfo* site = AddLoopbackFtpSite(u"Loop", scratch_.path(), "loop-local", ftp_.port());
    site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
    site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
    site->m_UserAlias = u"Ann";
    site->m_FullName = u"Ann";
    site->m_EmailAddress = u"ann@site.test";
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    if (ownConfig)
      setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body =
        program_process::ReadFile(ftp_.root() + "/www" + (request.target == "/" ? "/index.htm" : request.target));
    return response;
  }};
};

TEST_F(ActionBarDesktopTest, TheBarShowsAboveThePageAndMailsTheOwnerOfTheLock) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; })) << "the browse hint";

  // The page as it lies below the bar: the link to the locked page.
  ASSERT_TRUE(desktop_.ClickPage(120, 250));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shared page]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  int left = 0, top = 0;
  ASSERT_TRUE(desktop_.FindColour(0xFFFFCC, left, top));
  const int height = desktop_.ActionBarHeight();
  EXPECT_GT(top, 150) << "below the toolbars, above the page";

  // Bo's name, the first words of the text once the lock is read from the
  // server, mails him; the browse hint that may stand there before has no
  // link.
  std::string opened;
  EXPECT_TRUE(WaitFor([&] {
    desktop_.Xdotool({"mousemove", std::to_string(left + 40), std::to_string(top + height / 2), "click", "1"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    opened = program_process::ReadFile(scratch_ / "opened.txt");
    return !opened.empty();
  }));
  EXPECT_NE(opened.find("mailto:bo@site.test"), std::string::npos) << opened;
  desktop_.Screenshot(ScreenshotFolder() / "locked.xwd");
}

}  // namespace workspace_desktop_test
