// The workspace as the user meets it on a desktop of its own: a site on a
// loopback web server is defined, and the next start's window opens on the
// site's start page. A link clicked in the page and an address typed into
// the browse bar's address field take the window and its workspace to
// other pages of the site; File > Drafts shows the drafts page, the browse
// bar's Back and Forward move between it and the site, and the window's
// title follows the page shown. On a site of a loopback FTP server the action bar
// shows above the browse and edit panes and its links mail the owner of a
// page's lock, edit and publish; a configuration command's condition refuses
// Publish, Page > Delete from Server removes a page, and Page > Finish Later
// leaves the draft with its lock, whose link on the drafts page opens it for
// editing again; the same site defined for a second user finds the page
// taken. The screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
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
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Named: the program tests share unity batches.
namespace workspace_desktop_test {

namespace fs = std::filesystem;

// The address of the page the running program's window shows, as a
// handed-over script reads it from the window's workspace.
std::string WorkspaceURLOf(program_process::ProgramProcess& program) {
  program.ForgetOutput({"url.txt"});
  if (program.Run({program.CommandFileSwitch(
          "url.htm", "tl.snapshotString('url.txt', CZWorkspaceManager.getManager().getURL());")}) != 0)
    return std::string();
  return program.Snapshot("url.txt");
}

class WorkspaceDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  WorkspaceDesktopTest() : ProgramDesktopTest("workspace-desktop") {}

  std::string WorkspaceURL() { return WorkspaceURLOf(program_); }
  // The first link of the page, below the bars.
  bool ClickFirstLink() {
    int x = 0, y = 0;
    return desktop_.WaitUntilStill() && desktop_.FindColour(kLinkColour, x, y, 0, kPageTop) &&
           desktop_.Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2), "click", "1"});
  }
  static constexpr uint32_t kLinkColour = 0x0000CC;
  static constexpr int kPageTop = 190;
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
                    "</h1><p><a href=\"two.htm\">two</a></p><p><a href=\"three.htm\">three</a></p></body></html>";
    return response;
  }};
};

TEST_F(WorkspaceDesktopTest, TheWindowOpensOnTheSitesStartFollowsLinksAndTheAddressFieldAndMovesBackAndForth) {
  // The first start: the welcome page, whose one link (no site is listed
  // yet) keeps it from showing again; the site is defined, and kept when
  // the program ends.
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(ClickFirstLink()) << "the welcome page's link";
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
  desktop_.Screenshot(ScreenshotFolder("workspace") / "start.xwd");

  // A link of the page.
  ASSERT_TRUE(ClickFirstLink());
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop page two.htm]")) << desktop_.ActiveWindowName();
  EXPECT_TRUE(WaitFor([&] { return WorkspaceURL() == server_.Url("/two.htm"); })) << WorkspaceURL();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("workspace") / "link.xwd");

  // The address field: its text chosen whole and typed over.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "200", "149", "click", "--repeat", "3", "1"}));
  ASSERT_TRUE(desktop_.Xdotool({"type", server_.Url("/three.htm")}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop page three.htm]")) << desktop_.ActiveWindowName();
  EXPECT_TRUE(WaitFor([&] { return WorkspaceURL() == server_.Url("/three.htm"); })) << WorkspaceURL();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("workspace") / "address.xwd");

  // File > Drafts.
  Keys("alt+f");
  Keys("d");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[My Drafts]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("workspace") / "drafts.xwd");

  // The browse bar's Back and Forward.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "36", "119", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop page three.htm]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "98", "119", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[My Drafts]")) << desktop_.ActiveWindowName();
}

// A site of the user Ann on a loopback FTP server, served over loopback
// HTTP: the start page links to "page.htm", locked by Bo, which links to
// "free.htm". Bo defines the same site under the loopback host's other
// name. The links the program hands to the desktop are written to
// "opened.txt". The program's configuration is a copy with one command of
// the test's own: "Publish Condition" registers a condition of publishing
// that lets it run when given "allow" and refuses it otherwise.
class ActionBarDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ActionBarDesktopTest() : ProgramDesktopTest("action-bar-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    WritePage("index.htm", "Loop home", "page.htm", "Shared page");
    WritePage("page.htm", "Shared page", "free.htm", "Free page");
    WritePage("free.htm", "Free page", "index.htm", "Home");
    std::ofstream(ftp_.root() + "/www/page.htm.LCK") << "Bo <b>||bo@site.test";
    const std::string opener =
        scratch_.Write("opener.sh", "#!/bin/sh\necho \"$@\" >> \"" + (scratch_ / "opened.txt") + "\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    program_.AddEnvironment("QUILLORY_OPENER=" + opener);
    program_.AddEnvironment("no_proxy=*");

    const fs::path configuration = scratch_ / "program/Configuration";
    fs::create_directories(configuration.parent_path());
    fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
    scratch_.Write("program/Configuration/Commands/Publish Condition.htm",
                   "<!-- menu-location: none -->\n<html><head><title>Publish Condition</title><script>\n"
                   "function receiveArguments(answer) {\n"
                   "  FileStateManager.registerCondition(\n"
                   "      {receive: function(manager, event) { return answer == 'allow'; }}, true, 'publish');\n"
                   "}\n</script></head><body></body></html>\n");
    program_.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch_ / "program"));
    program_.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());

    SaveProgramSiteList(scratch_.path(), [&](CSites&) {
      CSiteInfo* site = AddLoopbackFtpSite(u"Loop", scratch_.path(), "loop-local", ftp_.port());
      site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
      site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
      site->m_UserAlias = u"Ann";
      site->m_FullName = u"Ann";
      site->m_EmailAddress = u"ann@site.test";
      // The same server folder as Bo's site: its own address (the loopback
      // host by another name) and its own local folder.
      CSiteInfo* bo = AddLoopbackFtpSite(u"Loop as Bo", scratch_.path(), "loop-bo", ftp_.port());
      bo->m_RootURL = CString(pl::FromUtf8(BoURL("/")));
      bo->m_RemoteAccess.m_RemoteDirectory = u"/www/";
      bo->m_UserAlias = u"Bo";
      bo->m_FullName = u"Bo";
      bo->m_EmailAddress = u"bo@site.test";
    });
  }

  // A page that is one large link, at the top of the pane.
  void WritePage(const std::string& name, const std::string& title, const std::string& link, const std::string& text) {
    std::ofstream(ftp_.root() + "/www/" + name)
        << "<html><head><title>" << title << "</title></head><body style=\"margin:0\">"
        << "<p style=\"font-size:80px;margin:0\"><a href=\"" << link << "\">" << text << "</a></p></body></html>";
  }
  std::string BoURL(const std::string& path) {
    std::string address = http_.Url(path);
    return address.replace(address.find("127.0.0.1"), 9, "localhost");
  }
  std::string WorkspaceURL() { return WorkspaceURLOf(program_); }
  // The bar's pale strip: its top, its height and the first pixel of a link
  // in it that lies between the columns; false while none shows.
  bool FindBarLink(int& x, int& y, int fromColumn = 0, int toColumn = 1 << 20) {
    int left = 0, top = 0;
    if (!desktop_.FindColour(kBarColour, left, top)) return false;
    const int height = desktop_.ActionBarHeight();
    return desktop_.FindColour(kLinkColour, x, y, std::max(left, fromColumn), top, toColumn, top + height);
  }
  bool ClickBarLink(int fromColumn = 0, int toColumn = 1 << 20) {
    int x = 0, y = 0;
    return desktop_.WaitUntilStill() && WaitFor([&] { return FindBarLink(x, y, fromColumn, toColumn); }) &&
           desktop_.Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2), "click", "1"});
  }
  // Whether the Page menu's Publish may run.
  std::string PublishAllowed() { return Evaluate("tl.isPublishActionMenuItemEnabled()"); }
  // Whether the Page menu's Edit Page is offered.
  std::string EditAllowed() { return Evaluate("tl.isMenuItemEnabled('TLMenu_Page_Edit')"); }
  // A message the program shows is answered with its default button.
  void AnswerMessages() {
    while (ProgramWindows() > 1) {
      Keys("Return");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }

  static constexpr uint32_t kBarColour = 0xFFFFCC;
  static constexpr uint32_t kLinkColour = 0x0000FF;
  // The links of a page in the browse pane, below the bars.
  static constexpr uint32_t kPageLinkColour = 0x0000CC;
  static constexpr int kDraftsPageTop = 190;
  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
};

// The bar above the browse pane and the edit pane; its links mail the lock
// owner, edit the page and publish it; Page > Delete from Server removes
// the page; a condition of a configuration command refuses Publish.
TEST_F(ActionBarDesktopTest, TheBarsLinksWorkAScriptConditionRefusesPublishAndThePageIsDeletedFromTheServer) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; })) << "the browse hint";

  // The locked page: once the lock is read from the server, Bo's name opens
  // the text and mails him (the browse hint's link lies further right).
  ASSERT_TRUE(desktop_.ClickPage(120, 190));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shared page]")) << desktop_.ActiveWindowName();
  int left = 0, top = 0;
  ASSERT_TRUE(WaitFor([&] { return desktop_.FindColour(kBarColour, left, top); }));
  EXPECT_GT(top, 130) << "below the browse bars, above the page";
  ASSERT_TRUE(ClickBarLink(0, left + 60)) << "the lock owner's link";
  std::string opened;
  EXPECT_TRUE(WaitFor([&] {
    opened = program_process::ReadFile(scratch_ / "opened.txt");
    return !opened.empty();
  }));
  EXPECT_NE(opened.find("mailto:bo@site.test"), std::string::npos) << opened;
  EXPECT_EQ(EditAllowed(), "false") << "another user edits the page";
  desktop_.Screenshot(ScreenshotFolder("workspace") / "locked.xwd");

  // A free page: the browse hint's link edits it; the bar stands above the
  // edit pane, and its publish hint's link publishes the page.
  ASSERT_TRUE(desktop_.ClickPage(120, 190));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Free page]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(ClickBarLink()) << "the edit link";
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(fs::exists(ftp_.root() + "/www/free.htm.LCK")) << "the draft holds the page's lock";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // A busy program may show the bar only after a still moment of the screen.
  ASSERT_TRUE(WaitFor([&] { return desktop_.FindColour(kBarColour, left, top); })) << "the bar above the edit pane";
  EXPECT_GT(top, 100) << "below the menu and the toolbars";
  desktop_.Screenshot(ScreenshotFolder("workspace") / "edit.xwd");
  ASSERT_TRUE(ClickBarLink()) << "the publish link";
  EXPECT_TRUE(WaitFor([&] {
    AnswerMessages();
    return WorkspaceState() == "browse";
  })) << program_.Printed();
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/free.htm.LCK")) << "published, the lock is given back";
  desktop_.Screenshot(ScreenshotFolder("workspace") / "published.xwd");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Free page]")) << desktop_.ActiveWindowName();

  // Page > Delete from Server, confirmed: the page leaves its place on the
  // server for the rollback folder.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("d");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the question";
  Keys("y");
  EXPECT_TRUE(WaitFor([&] {
    AnswerMessages();
    return !fs::exists(ftp_.root() + "/www/free.htm");
  })) << program_.Printed();
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/page.htm"));

  // Conditions of a configuration command: one that lets publishing run
  // leaves Publish as it was; one that refuses greys the Page menu's item
  // and the page stays in editing.
  HandOver("home.htm", "CZWorkspaceManager.getManager().setURLAndState('" + http_.Url("/index.htm") + "', 'browse');");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  HandOver("allow.htm", "tl.runCommand('Publish Condition.htm', 'allow');");
  EXPECT_EQ(PublishAllowed(), "true");
  HandOver("refuse.htm", "tl.runCommand('Publish Condition.htm', 'refuse');");
  EXPECT_EQ(PublishAllowed(), "false");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("p");
  desktop_.Screenshot(ScreenshotFolder("workspace") / "refused.xwd");
  // The greyed item leaves the menu open.
  EXPECT_TRUE(WaitFor([&] {
    if (ProgramWindows() == 1) return true;
    desktop_.Xdotool({"key", "Escape"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return false;
  }));
  EXPECT_EQ(WorkspaceState(), "edit") << "Publish is refused";
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/index.htm.LCK")) << "the draft keeps the page's lock";

  // Page > Finish Later: back to browsing, the draft kept with its lock.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("f");
  ASSERT_TRUE(WaitFor([&] {
    AnswerMessages();
    return WorkspaceState() == "browse";
  })) << program_.Printed();
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/index.htm.LCK")) << "finished later, the draft keeps the lock";
  desktop_.Screenshot(ScreenshotFolder("workspace") / "finished-later.xwd");

  // File > Drafts lists the draft; its link, clicked, opens it for editing
  // again.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("d");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[My Drafts]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("workspace") / "drafts.xwd");
  int x = 0, y = 0;
  ASSERT_TRUE(desktop_.FindColour(kPageLinkColour, x, y, 0, kDraftsPageTop)) << "the draft's link";
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2), "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  EXPECT_EQ(WorkspaceURL(), http_.Url("/index.htm"));
  desktop_.Screenshot(ScreenshotFolder("workspace") / "draft-reopened.xwd");

  // Bo's definition of the same site, in the same program: the page Ann
  // edits is greyed for him, and the bar's link mails her.
  HandOver("bo.htm", "CZWorkspaceManager.getManager().setURLAndState('" + BoURL("/index.htm") + "', 'browse');");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceURL() == BoURL("/index.htm") && WorkspaceState() == "browse"; }))
      << WorkspaceURL();
  ASSERT_TRUE(WaitFor([&] { return EditAllowed() == "false"; })) << "Ann edits the page";
  fs::remove(scratch_ / "opened.txt");
  ASSERT_TRUE(WaitFor([&] { return desktop_.FindColour(kBarColour, left, top); }));
  ASSERT_TRUE(ClickBarLink(0, left + 60)) << "the lock owner's link";
  EXPECT_TRUE(WaitFor([&] {
    opened = program_process::ReadFile(scratch_ / "opened.txt");
    return opened.find("mailto:ann@site.test") != std::string::npos;
  })) << opened;
  desktop_.Screenshot(ScreenshotFolder("workspace") / "bo-waits.xwd");
}

}  // namespace workspace_desktop_test
