// The main road of a user who keeps a site up to date, walked in the real
// window with the keyboard and the mouse against each kind of site, each
// connected through Site > New Site Connection from no site at all: the
// sample site on a loopback server, browsed by two links, its About page
// taken for editing, typed into and published without a save; edited again,
// cancelled; edited, finished later, reopened from the drafts and kept at
// Quit; at the next start Edit takes that draft up again, and Page >
// Revert... puts the original back, which the next Edit shows. After each
// step the server's files are read, not only the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/ssh_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/loopback_sftp_login.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/shared_settings_file.h"
#include "testing/site_user_record.h"

// Named: the program tests share unity batches.
namespace main_road_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

// Whether two files hold the same bytes; where they part, when not.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const size_t from = at < 40 ? 0 : at - 40;
  return testing::AssertionFailure() << "the bytes part at " << at << " of " << actual.size() << " (expected "
                                     << expected.size() << "):\n  got      ..." << actual.substr(from, 100)
                                     << "\n  expected ..." << expected.substr(from, 100) << "\n  then got ..."
                                     << actual.substr(at, 200);
}

// The page edited, and where the typing goes: the start of the first
// paragraph of its text.
constexpr char kPage[] = "about.html";
constexpr char kParagraphStart[] = "<p>The bakery was opened";
// Where that paragraph's first letter lies on the screen with the action
// bar hidden, a click on its left half placing the caret before it.
constexpr int kParagraphLeft = 139;
constexpr int kParagraphTop = 356;
constexpr char kHubName[] = "qlhub00112233445566780.qsi";

// How the site reaches the server's folder that the web server serves.
enum class SiteKind { kFtp, kLocalFolder, kSftp, kWebDav };

class MainRoadDesktopTest : public desktop_session::ProgramDesktopTest, public testing::WithParamInterface<SiteKind> {
 protected:
  MainRoadDesktopTest() : ProgramDesktopTest("main-road"), ftp_(FtpOverWebRoot(web_)) {}

  // Whether the user connects the site with Site > New Site Connection;
  // the tests after the main road start from an FTP site made before.
  virtual bool ThroughTheWizard() const { return true; }

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy(scratch_ / "site", Live(), fs::copy_options::recursive);
    // The site's shared settings keep rollback copies of published pages.
    WriteSharedSettingsFile(Live() / "_qv", kHubName, "Bakery", "Editors", {"<revision_history_levels value='3' />"});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Live())) web_.handOver(entry.path());
    web_.handOver(Live());
    original_ = ReadFile(Live() / kPage);
    program_.AddEnvironment("no_proxy=*");
    fs::create_directories(scratch_ / "data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    if (GetParam() == SiteKind::kSftp) {
      // The user's key where SSH clients look for it, and the site's folder
      // in the login's home folder.
      sftp_ = std::make_unique<QVVerIR::testing::SshTestServer>();
      PutClientKeyInHome(*sftp_, scratch_ / "home");
      fs::create_directory_symlink(Live(), fs::path(sftp_->root()) / "www");
    }
    if (ThroughTheWizard()) return;
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      std::unique_ptr<CSiteInfo> site =
          MakeWwwFtpSite(u"Bakery", "http://127.0.0.1:" + std::to_string(web_.port()) + "/www/",
                         scratch_ / "bakery-local", ftp_.port(), {u"Ann", u"Ann Lee", u"ann@site.test"});
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      WriteSharedSettingsFile(scratch_ / "bakery-local/_qv", kHubName, "Bakery", "Editors",
                              {"<revision_history_levels value='3' />"});
      sites.AddSite(std::move(site));
    });
  }

  fs::path Live() const { return fs::path(web_.root()) / "www"; }
  std::string WebAddress() const { return "http://127.0.0.1:" + std::to_string(web_.port()) + "/www/"; }
  // The draft in the site's local folder: the test's own, or the one the
  // program chose for a site the wizard made.
  std::string DraftFile() const {
    if (!ThroughTheWizard()) return ReadFile(fs::path(scratch_ / "bakery-local") / kPage);
    for (const char* folder : {"data", "home"})
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_ / folder))
        if (entry.path().filename() == kPage) return ReadFile(entry.path());
    return {};
  }
  std::string LivePage() const { return ReadFile(Live() / kPage); }
  // The page's lock on the server: WebDAV's own lock, or the lock file.
  bool Locked() const {
    if (GetParam() != SiteKind::kWebDav) return fs::exists(Live() / (std::string(kPage) + ".LCK"));
    QVVerIR::testing::ChannelPtr channel(QVVerIR::NetChannelFactory::createNetChannel("NetIODAV"));
    channel->connect(QVVerIR::URI(web_.address("/basic/www/")), nullptr);
    QVVerIR::NetLockInfo lock;
    channel->asLock()->queryLock(QVVerIR::URI(kPage), lock, nullptr);
    return !lock.owner.empty();
  }
  // The page as published with the text typed at the start of its first
  // paragraph, every other byte the original's.
  std::string OriginalWith(const std::string& typed) const {
    std::string page = original_;
    const size_t at = page.find(kParagraphStart);
    return at == std::string::npos ? std::string() : page.insert(at + 3, typed);
  }
  std::string Title() { return Evaluate("tl.getDocumentList()[0].getTitle ? tl.getDocumentList()[0].URL : ''"); }
  std::string ShownURL() { return Evaluate("tl.getDocumentList()[0].URL"); }
  std::string Body() { return Evaluate(kActivePageBody); }

  // A click at a place of the screen once it is still.
  bool Click(int x, int y) {
    return desktop_.WaitUntilStill() &&
           desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  // From the site's home page the navigation bar's News, then its About
  // us, as the styled page draws them with the sidebar closed (a closed
  // sidebar stays closed at the next start).
  void BrowseToTheAboutPage(bool closeSidebar) {
    const bool home = desktop_.WaitForActiveWindow("[Harbour Street Bakery");
    if (!home) desktop_.Screenshot(ScreenshotFolder("main_road") / "no-home.xwd");
    ASSERT_TRUE(home) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForSplashGone());
    if (closeSidebar) ASSERT_TRUE(desktop_.CloseSidebar());
    ASSERT_TRUE(Click(602, 268));
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[News - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(Click(233, 268));
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[About us - Harbour Street Bakery]")) << desktop_.ActiveWindowName();
  }
  // Page > Edit Page: the lock on the server, the window in the edit state
  // showing the page's own text.
  void EditThePage() {
    Menu({"p", "e"});
    const bool editing = WaitFor([&] { return WorkspaceState() == "edit"; });
    if (!editing) desktop_.Screenshot(ScreenshotFolder("main_road") / "not-editing.xwd");
    ASSERT_TRUE(editing) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitFor([&] { return Locked(); })) << "the draft holds the page's lock";
    ASSERT_TRUE(WaitFor([&] { return ShownURL().find(kPage) != std::string::npos; }))
        << "the window shows " << ShownURL() << " in " << desktop_.ActiveWindowName() << ReadFile(scratch_ / "out-0");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("about.html")) << desktop_.ActiveWindowName();
  }
  // Page > Cancel Draft, and Yes to the question whether the changes may go.
  void CancelTheDraft() {
    // An item that opens a window of its own is chosen by its keys.
    Keys("alt+p");
    Keys("c");
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForProgramIdle());
    Keys("alt+y");
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << desktop_.ActiveWindowName();
  }
  // A click before the first paragraph's first letter, and the text typed
  // there.
  void TypeAtTheParagraphStart(const std::string& text) {
    ASSERT_TRUE(desktop_.ClickPage(kParagraphLeft, kParagraphTop));
    TypeIntoPage(text);
  }

  // The Connect using list's entries in their order, the first chosen at
  // first.
  static int DownsToTheKind(SiteKind kind) {
    switch (kind) {
      case SiteKind::kFtp: return 0;
      case SiteKind::kSftp: return 1;
      case SiteKind::kLocalFolder: return 2;
      case SiteKind::kWebDav: return 3;
    }
    return 0;
  }
  // Site > New Site Connection, each page filled as the user does: the
  // site's address, the kind of access by its place in the list, the
  // server, login and password or the folder's path, then the user's name
  // and e-mail, and Done; the window then shows the site's home page.
  void ConnectThroughTheWizard() {
    Keys("alt+s");
    Keys("n");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("New Site Connection")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Type(WebAddress());
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    const SiteKind kind = GetParam();
    for (int down = 0; down < DownsToTheKind(kind); ++down) Keys("Down");
    Keys("Tab");
    Keys("ctrl+a");
    switch (kind) {
      case SiteKind::kFtp:
        Type("127.0.0.1:" + std::to_string(ftp_.port()));
        Keys("Tab");
        Type(QVVerIR::testing::FtpTestServer::kUser);
        Keys("Tab");
        Type(QVVerIR::testing::FtpTestServer::kPassword);
        break;
      case SiteKind::kLocalFolder: Type(Live().string()); break;
      case SiteKind::kSftp:
        Type("127.0.0.1:" + std::to_string(sftp_->port()));
        Keys("Tab");
        Type(sftp_->user());
        break;
      case SiteKind::kWebDav:
        Type("http://127.0.0.1:" + std::to_string(web_.port()) + "/basic/www");
        Keys("Tab");
        Type(QVVerIR::testing::DavTestServer::kUser);
        Keys("Tab");
        Type(QVVerIR::testing::DavTestServer::kPassword);
        break;
    }
    Keys("Return");
    if (kind == SiteKind::kSftp) ASSERT_TRUE(TrustServerIdentity(desktop_, ping_));
    const bool back = desktop_.WaitForActiveWindow("New Site Connection");
    if (!back) desktop_.Screenshot(ScreenshotFolder("main_road") / "wizard-server.xwd");
    ASSERT_TRUE(back) << desktop_.ActiveWindowName() << web_.accessLog();
    ASSERT_TRUE(desktop_.WaitUntilStill(4));
    desktop_.Screenshot(ScreenshotFolder("main_road") / "wizard-personal.xwd");
    Type("Ann Lee");
    Keys("Tab");
    Type("ann@site.test");
    Keys("Return");
    // The site's shared settings offer their one role, chosen already.
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("main_road") / "wizard-role.xwd");
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("main_road") / "wizard-final.xwd");
    Keys("Return");
  }
  // A site the wizard made leaves the welcome page to greet the next start;
  // its link there, the page's first, goes to the site.
  void FollowTheWelcomePagesSiteLink() {
    constexpr uint32_t kLinkColour = 0x0000CC;
    constexpr int kPageTop = 190;
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    int x = 0, y = 0;
    ASSERT_TRUE(desktop_.FindColour(kLinkColour, x, y, 0, kPageTop));
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2), "click", "1"}));
  }
  void Type(const std::string& text) { ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", text})); }

  // Folders browsed answer with their index page.
  QVVerIR::testing::DavTestServer web_{"DirectoryIndex index.html"};
  QVVerIR::testing::FtpTestServer ftp_;
  std::unique_ptr<QVVerIR::testing::SshTestServer> sftp_;
  std::string original_;
};

TEST_P(MainRoadDesktopTest, EditTypePublishCancelFinishLaterQuitAndEditAgain) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Welcome]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_NO_FATAL_FAILURE(ConnectThroughTheWizard());
  ASSERT_NO_FATAL_FAILURE(BrowseToTheAboutPage(true));

  // Edit, type, Page > Publish without a save: the live page holds the
  // typed text, every other byte as it was, and the lock is gone.
  ASSERT_NO_FATAL_FAILURE(EditThePage());
  EXPECT_NE(Body().find("The bakery was opened"), std::string::npos) << Body();
  ASSERT_NO_FATAL_FAILURE(TypeAtTheParagraphStart("Fresh rye daily. "));
  // The item opens a window of its own: it is chosen by its keys.
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();
  EXPECT_TRUE(SameBytes(LivePage(), OriginalWith("Fresh rye daily. ")));
  EXPECT_FALSE(Locked()) << "the lock went with the publish";

  // Edit again: the published text. Typed, then Page > Cancel Draft, Yes:
  // the lock goes, the live page stays; the next Edit shows none of the
  // typing.
  ASSERT_NO_FATAL_FAILURE(EditThePage());
  EXPECT_NE(Body().find("Fresh rye daily. The bakery"), std::string::npos) << Body();
  ASSERT_NO_FATAL_FAILURE(TypeAtTheParagraphStart("Stale. "));
  ASSERT_NO_FATAL_FAILURE(CancelTheDraft());
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(SameBytes(LivePage(), OriginalWith("Fresh rye daily. ")));
  ASSERT_NO_FATAL_FAILURE(EditThePage());
  EXPECT_NE(Body().find("Fresh rye daily. The bakery"), std::string::npos) << Body();
  EXPECT_EQ(Body().find("Stale."), std::string::npos) << Body();
  ASSERT_NO_FATAL_FAILURE(CancelTheDraft());

  // Edit, type, Page > Finish Later keeps the text in the draft file, the
  // lock staying on the server.
  ASSERT_NO_FATAL_FAILURE(EditThePage());
  ASSERT_NO_FATAL_FAILURE(TypeAtTheParagraphStart("Warm rolls. "));
  Menu({"p", "f"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << desktop_.ActiveWindowName();
  EXPECT_TRUE(SameBytes(DraftFile(), OriginalWith("Warm rolls. Fresh rye daily. ")));
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(SameBytes(LivePage(), OriginalWith("Fresh rye daily. ")));

  // File > Drafts, the draft's link: the text is there; typed into, then
  // File > Exit, Quit at the drafts reminder: the program asks, Yes saves.
  Menu({"f", "d"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("My Drafts")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(Click(150, 276));
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] { return Body().find("Warm rolls. Fresh rye daily. The bakery") != std::string::npos; }))
      << Body();
  ASSERT_NO_FATAL_FAILURE(TypeAtTheParagraphStart("Crusty. "));
  Keys("alt+f");
  Keys("x");
  // Both the reminder and the question are captioned with the product name.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  const std::string reminder = desktop_.ActiveWindow();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("alt+q");
  // The main window is active a moment between the reminder and the question.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() != reminder && desktop_.ActiveWindowName() == "Quillory"; }))
      << "Quit asked nothing: " << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("alt+y");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0);
  child_ = 0;
  EXPECT_TRUE(SameBytes(DraftFile(), OriginalWith("Crusty. Warm rolls. Fresh rye daily. ")));
  EXPECT_TRUE(Locked()) << "the draft stays for the next run";

  // The next run: Edit on the page takes up the draft the last one left,
  // its text all there; cancelled, the live page stays as published.
  child_ = program_.Start({});
  ASSERT_NO_FATAL_FAILURE(FollowTheWelcomePagesSiteLink());
  ASSERT_NO_FATAL_FAILURE(BrowseToTheAboutPage(false));
  ASSERT_NO_FATAL_FAILURE(EditThePage());
  EXPECT_NE(Body().find("Crusty. Warm rolls. Fresh rye daily. The bakery"), std::string::npos) << Body();
  ASSERT_NO_FATAL_FAILURE(CancelTheDraft());
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(SameBytes(LivePage(), OriginalWith("Fresh rye daily. ")));

  // Page > Revert..., the copy the publish kept chosen and put back: the
  // live page is the original again, and Edit shows the original's text.
  Keys("alt+p");
  Keys("v");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Revert to an Earlier Version")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  // The list's one row, in the dialog the program centres on the screen.
  ASSERT_TRUE(Click(340, 285));
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("alt+r");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << desktop_.ActiveWindowName();
  EXPECT_TRUE(WaitFor([&] { return LivePage() == original_; })) << SameBytes(LivePage(), original_);
  ASSERT_NO_FATAL_FAILURE(EditThePage());
  EXPECT_NE(Body().find("<p>The bakery was opened"), std::string::npos) << Body();
  EXPECT_EQ(Body().find("Fresh rye daily."), std::string::npos) << Body();
  ASSERT_NO_FATAL_FAILURE(CancelTheDraft());
  EXPECT_TRUE(SameBytes(LivePage(), original_));
  EXPECT_EQ(CloseByKeyboard(), 0);
}

// The keyboard is the editing view's whenever the editor shows or a dialog
// over it closes: keys typed at once after Page > Edit Page, after a draft
// chosen in the sidebar and a first click into the page, after Insert >
// Image... is closed, and after Edit Page on a draft taken from the inbox
// all reach the page, and Ctrl+S keeps them.
class MainRoadFocusDesktopTest : public MainRoadDesktopTest {
 protected:
  bool ThroughTheWizard() const override { return false; }
  // The site's users, to whom a draft can go for review.
  void SetUp() override {
    MainRoadDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WriteSiteUserRecord(Live(), "ann", "Ann Lee", "ann@site.test", "Editors");
    WriteSiteUserRecord(Live(), "bo", "Bo Brand", "bo@site.test", "Editors");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Live() / "_qv")) web_.handOver(entry);
  }
  // Keys typed as soon as the program took all input given before, with
  // no click to place them: the page's BODY gets them.
  void TypeStraightAway(const std::string& text) {
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", text}));
    ASSERT_TRUE(WaitFor([&] { return Body().find(text) != std::string::npos; }))
        << "the keys went elsewhere than the page: " << Evaluate("tl.getFocus(true)") << "\n"
        << Body();
    EXPECT_EQ(WorkspaceState(), "edit");
  }
  std::string HomeDraft() const { return ReadFile(scratch_ / "bakery-local/index.html"); }
  // The metadata of the drafts sent for review, as the server holds it.
  std::string DraftMetadataOnServer() const {
    std::string found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Live() / "_qv")) {
      const std::string text = entry.is_regular_file() ? ReadFile(entry.path()) : std::string();
      if (text.find("msg_type=\"Orvanel-QL-WIP Meta Data\"") != std::string::npos) found += text;
    }
    return found;
  }
};

TEST_P(MainRoadFocusDesktopTest, TheEditingViewHasTheKeyboardWheneverTheEditorShows) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());

  Menu({"p", "e"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] { return ShownURL().find("index.html") != std::string::npos; })) << ShownURL();
  ASSERT_NO_FATAL_FAILURE(TypeStraightAway("Alpha"));

  // Finish Later, then the draft's row in the sidebar's My Pages, below
  // the browser's row chosen while the window browses; then a click into
  // the page's text.
  Menu({"p", "f"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  constexpr uint32_t kChosenRowColour = 0x000080;
  constexpr int kSidebarRight = 215;
  int x = 0, chosenTop = 0;
  ASSERT_TRUE(desktop_.FindColour(kChosenRowColour, x, chosenTop, 0, 0, kSidebarRight)) << "no row chosen";
  ASSERT_TRUE(Click(45, chosenTop + 30));
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] { return Body().find("Alpha") != std::string::npos; })) << Body();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(Click(600, 500));
  ASSERT_NO_FATAL_FAILURE(TypeStraightAway("Bravo"));

  // A dialog over the editor, closed: the keys are the page's again, and
  // Ctrl+S saves what they typed.
  const std::string main = desktop_.ActiveWindow();
  Keys("alt+i");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the Insert menu did not open";
  Keys("i");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Image")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == main; })) << desktop_.ActiveWindowName();
  ASSERT_NO_FATAL_FAILURE(TypeStraightAway("Carol"));
  Keys("ctrl+s");
  EXPECT_TRUE(WaitFor([&] { return HomeDraft().find("Carol") != std::string::npos; })) << HomeDraft();

  // The draft sent to Bo for review with Page > Send for Review, then taken
  // back with Page > Take Back, waits in the user's own inbox; Page > Edit
  // Page takes it from there into the editor.
  Keys("alt+p");
  Keys("r");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Send for Review")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("alt+c");
  Type("Please look");
  Keys("shift+Tab");
  Type("Bo");
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Sent for review")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == main && WorkspaceState() == "InBox"; }))
      << desktop_.ActiveWindowName();
  Menu({"p", "t"});
  ASSERT_TRUE(WaitFor([&] { return DraftMetadataOnServer().find("Taken back.") != std::string::npos; }))
      << DraftMetadataOnServer();
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "InBox"; })) << WorkspaceState();
  Menu({"p", "e"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] { return Body().find("Carol") != std::string::npos; })) << Body();
  ASSERT_NO_FATAL_FAILURE(TypeStraightAway("Delta"));
  Keys("ctrl+s");
  EXPECT_TRUE(WaitFor([&] { return HomeDraft().find("Delta") != std::string::npos; })) << HomeDraft();
}

INSTANTIATE_TEST_SUITE_P(SiteKinds, MainRoadFocusDesktopTest, testing::Values(SiteKind::kFtp),
                         [](const testing::TestParamInfo<SiteKind>&) { return "Ftp"; });

// While the window browses, what edits a page reaches none, not the page
// kept hidden behind the browser: keys typed into the browsed page change
// nothing, the items that edit a page are greyed (chosen, they leave their
// menu open), and letters typed into the address box go there. Copy and
// Select All work on the browsed page. Edit Page on a page browsed to after
// another's edit shows the page edited last.
class MainRoadBrowseDesktopTest : public MainRoadDesktopTest {
 protected:
  bool ThroughTheWizard() const override { return false; }
  // The window's own page behind the browser.
  std::string HiddenPage() { return Evaluate("tl.getDocumentList()[0].documentElement.outerHTML"); }
  void ExpectGreyed(const std::string& menu, const std::string& item) {
    const std::set<std::string> before = ProgramWindowIds();
    Keys("alt+" + menu);
    ASSERT_TRUE(WaitFor([&] { return WindowsBesides(before) >= 1; })) << "Alt+" << menu << " opened no menu";
    Keys(item);
    ASSERT_TRUE(WaitForProgramIdle());
    EXPECT_GE(WindowsBesides(before), 1u) << "Alt+" << menu << ", " << item << " was chosen while browsing";
    Keys("Escape");
    ASSERT_TRUE(WaitFor([&] {
      return WindowsBesides(before) == 0 && desktop_.ActiveWindowName().find("[Harbour") != std::string::npos;
    })) << DescribeWindowsBesides(before);
  }
  // The address box's text chosen whole and typed over with the site's
  // page, and Return: the window shows the page of the title.
  void TypeIntoTheAddressBox(const std::string& page, const std::string& title) {
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "200", "126", "click", "--repeat", "3", "1"}));
    ASSERT_TRUE(WaitForProgramIdle());
    Type(WebAddress() + page);
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow(title)) << desktop_.ActiveWindowName();
  }
  // Page > Edit Page: the window edits the page of the address.
  void EditAndExpectShown(const std::string& page) {
    Menu({"p", "e"});
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitFor([&] { return ShownURL().find(page) != std::string::npos; })) << ShownURL();
  }
  // What the keys put on the clipboard, once it holds what is wanted.
  testing::AssertionResult CopiedBy(const std::vector<std::string>& keys,
                                    const std::function<bool(const std::string&)>& wanted) {
    for (const std::string& key : keys) {
      if (!WaitForProgramIdle() || !desktop_.Xdotool({"key", key})) return testing::AssertionFailure() << key;
    }
    std::string copied;
    if (WaitFor([&] {
          copied = desktop_.Output({"xclip", "-o", "-selection", "clipboard", "-t", "text/plain"});
          return wanted(copied);
        }))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << keys.back() << " copied \"" << copied << "\"";
  }
};

TEST_P(MainRoadBrowseDesktopTest, NothingEditsAPageWhileTheWindowBrowsesAndCopyTakesTheBrowsedText) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  const std::string hidden = HiddenPage();
  ASSERT_FALSE(hidden.empty());

  // A click into the browsed page, keys typed there, then the items.
  ASSERT_TRUE(Click(500, 600));
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "zq"}));
  ASSERT_TRUE(WaitForProgramIdle());
  const std::pair<const char*, const char*> items[] = {{"e", "u"}, {"e", "p"}, {"i", "t"},
                                                       {"o", "c"}, {"o", "b"}, {"x", "s"}};
  for (const auto& [menu, item] : items) ASSERT_NO_FATAL_FAILURE(ExpectGreyed(menu, item));
  EXPECT_EQ(HiddenPage(), hidden);
  EXPECT_EQ(WorkspaceState(), "browse");

  // A word of the browsed page chosen by a double click, and Ctrl+C; then
  // Ctrl+A and Ctrl+C copy the whole page's text.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "190", "325", "click", "--repeat", "2", "1"}));
  EXPECT_TRUE(CopiedBy({"ctrl+c"}, [](const std::string& copied) { return copied == "Welcome"; }));
  EXPECT_TRUE(CopiedBy({"ctrl+a", "ctrl+c"}, [](const std::string& copied) {
    return copied.find("Welcome") != std::string::npos && copied.find("Harbour Street") != std::string::npos &&
           copied.size() > 200;
  }));

  // The address box's text chosen whole and typed over: the window goes to
  // the page typed, and the hidden page is as it was.
  ASSERT_NO_FATAL_FAILURE(TypeIntoTheAddressBox("news/index.html", "[News - Harbour Street Bakery]"));
  EXPECT_EQ(HiddenPage(), hidden);

  // That page edited and finished later, then another page edited: the
  // window shows the one edited last.
  ASSERT_NO_FATAL_FAILURE(EditAndExpectShown("news/index.html"));
  Menu({"p", "f"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << desktop_.ActiveWindowName();
  ASSERT_NO_FATAL_FAILURE(TypeIntoTheAddressBox(kPage, "[About us - Harbour Street Bakery]"));
  ASSERT_NO_FATAL_FAILURE(EditAndExpectShown(kPage));
  EXPECT_NE(Body().find("The bakery was opened"), std::string::npos) << Body();
}

INSTANTIATE_TEST_SUITE_P(SiteKinds, MainRoadBrowseDesktopTest, testing::Values(SiteKind::kFtp),
                         [](const testing::TestParamInfo<SiteKind>&) { return "Ftp"; });

INSTANTIATE_TEST_SUITE_P(SiteKinds, MainRoadDesktopTest,
                         testing::Values(SiteKind::kFtp, SiteKind::kLocalFolder, SiteKind::kSftp, SiteKind::kWebDav),
                         [](const testing::TestParamInfo<SiteKind>& kind) {
                           switch (kind.param) {
                             case SiteKind::kFtp: return "Ftp";
                             case SiteKind::kLocalFolder: return "LocalFolder";
                             case SiteKind::kSftp: return "Sftp";
                             case SiteKind::kWebDav: return "WebDav";
                           }
                           return "";
                         });

}  // namespace main_road_desktop_test
