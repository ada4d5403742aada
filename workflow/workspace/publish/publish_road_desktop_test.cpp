// The main road of a site's user on a desktop of her own, by keyboard, over
// the sample site on a loopback FTP or WebDAV server whose shared settings
// keep rollback copies: Page > Edit takes the home page as a draft, Insert >
// Image puts in a picture new to the site and one of the site's own
// pictures, chosen from the site's local folder; Ctrl+S keeps the draft and
// Page > Publish puts it out. The server then has the new picture once, the
// site's own picture as it was, no lock file, and the page's former version
// as a rollback copy with its design note. Page > Revert... lists that copy
// by date and publisher, shows it, clicked, in its preview and puts it
// back. A server that refuses the picture's upload gets a box naming the
// picture by its path, and leaves no lock but the draft's own and its
// picture's, which Page > Cancel Draft gives back. The screens are
// left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SiteManager/workflow/page_notes.h"
#include "platform/base/strings/utf.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/accessible_texts.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace publish_road_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

constexpr char kRevertDialog[] = "Revert to an Earlier Version";
constexpr char kHubName[] = "qlhub00112233445566780.qsi";
constexpr char kNewPicture[] =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

constexpr char kHomeNote[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n<infoitem key=\"czLastSubmitter\" value=\"Sam Baker\" />\n"
    "<infoitem key=\"czLastPublishDate\" value=\"1798226335\" />\n</info>\n";

// Whether the text holds a run of nine digits or more: a time in seconds.
bool HoldsSeconds(const std::string& text) {
  int run = 0;
  for (const char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run >= 9) return true;
  }
  return false;
}

// The files below a folder, by their paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

// The web server of the site: its folder on disk, "/" being the home page.
pl::LoopbackHttpServer::Handler ServeSite(std::string folder) {
  return [folder = std::move(folder)](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = ReadFile(folder + (request.target == "/" ? "/index.html" : request.target));
    return response;
  };
}

class PublishRoadDesktopTest : public desktop_session::ProgramDesktopTest,
                               public testing::WithParamInterface<std::string> {
 protected:
  PublishRoadDesktopTest() : ProgramDesktopTest("publish-road") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (GetParam() == "ftp") {
      ftp_ = std::make_unique<QVVerIR::testing::FtpTestServer>(FtpOptions());
      server_ = fs::path(ftp_->root()) / "www";
    } else {
      dav_ = std::make_unique<QVVerIR::testing::DavTestServer>();
      server_ = fs::path(dav_->root()) / "www";
    }
    fs::copy(scratch_ / "site", server_, fs::copy_options::recursive);
    fs::copy(scratch_ / "site", local_, fs::copy_options::recursive);
    // The home page as its last publisher left it, with the design note of it.
    fs::create_directories(server_ / "_notes");
    std::ofstream(server_ / "_notes/index.html.qno", std::ios::binary) << kHomeNote;
    for (const fs::path& folder : {server_ / "_qv", local_ / "_qv"})
      WriteSharedSettingsFile(folder, kHubName, "Bakery", "Editors", {"<revision_history_levels value='3' />"});
    if (dav_)
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dav_->root())) dav_->handOver(entry);
    if (dav_) dav_->handOver(dav_->root());
    pictures_ = scratch_ / "pictures";
    fs::create_directories(pictures_);
    std::ofstream(pictures_ / "fresh.gif", std::ios::binary) << std::string(kNewPicture, sizeof kNewPicture - 1);
    http_ = std::make_unique<pl::LoopbackHttpServer>(ServeSite(server_.string()));
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site = MakeWwwFtpSite(u"Bakery", http_->Url("/"), local_, ftp_ ? ftp_->port() : 0,
                                 {u"RRoad", u"Rita Road", u"rita@bakery.test"});
      if (dav_) UseLoopbackDav(site->m_RemoteAccess);
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      sites.AddSite(std::move(site));
    });
  }

  virtual QVVerIR::testing::FtpServerOptions FtpOptions() const { return {}; }

  void UseLoopbackDav(CRemoteAccess& access) const {
    access.m_AccessType = kAccessWebDAV;
    access.m_Host = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(dav_->port()) + "/basic/www/"));
    access.m_User = CString(pl::FromUtf8(QVVerIR::testing::DavTestServer::kUser));
    access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::DavTestServer::kPassword));
    access.m_SavePassword = true;
    access.m_RemoteDirectory = u"";
  }

  void Shot(const std::string& name) {
    desktop_.Screenshot(ScreenshotFolder("publish_road") / (GetParam() + "-" + name + ".xwd"));
  }

  // Insert > Image..., the picture's path typed into the chooser.
  void InsertPicture(const fs::path& picture) {
    Keys("alt+i");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the Insert menu did not open";
    Keys("i");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Image")) << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitForProgramIdle());
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", picture.string()}));
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery"))
        << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitFor([&] {
      return Evaluate(kActivePageBody).find(picture.filename().string()) != std::string::npos;
    })) << Evaluate(kActivePageBody);
  }

  // Page > Edit, both pictures put in and the draft kept; Page > Publish
  // and the success box's OK.
  void EditAndPublish() {
    ASSERT_NO_FATAL_FAILURE(EditAndKeepDraft());
    ASSERT_NO_FATAL_FAILURE(PublishFromMenu());
  }

  void EditAndKeepDraft() {
    child_ = program_.Start({});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery"))
        << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.CloseSidebar());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+p");
    Keys("e");
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_NO_FATAL_FAILURE(TypeIntoPage("Fresh "));
    ASSERT_NO_FATAL_FAILURE(InsertPicture(pictures_ / "fresh.gif"));
    ASSERT_NO_FATAL_FAILURE(InsertPicture(local_ / "images" / "bullet.gif"));
    Keys("ctrl+s");
    ASSERT_TRUE(WaitForProgramIdle());
    Shot("draft");
  }

  void PublishFromMenu() {
    const std::string main = desktop_.ActiveWindow();
    Keys("alt+p");
    Keys("p");
    // The publish's one box is the success box: no question of a file the
    // site already has comes before it.
    ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({main}).empty()) << program_.Printed();
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
    Shot("published");
    Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();
  }

  // The lock files anywhere on the server.
  std::vector<std::string> LockFiles() const {
    std::vector<std::string> locks;
    for (const std::string& file : FilesBelow(server_))
      if (file.find(".LCK") != std::string::npos) locks.push_back(file);
    return locks;
  }

  // The preview copies of the home page beside it in a folder.
  static int PreviewCopies(const fs::path& folder) {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("index.bak.", 0) == 0) ++count;
    return count;
  }

  // The rollback copies of the home page on the server, by name.
  std::vector<std::string> RollbackCopies() const {
    std::vector<std::string> copies;
    if (!fs::is_directory(server_ / "_baks")) return copies;
    for (const fs::directory_entry& entry : fs::directory_iterator(server_ / "_baks"))
      if (entry.is_regular_file() && entry.path().filename().string().rfind("index.html.", 0) == 0)
        copies.push_back(entry.path().filename().string());
    return copies;
  }

  std::unique_ptr<QVVerIR::testing::FtpTestServer> ftp_;
  std::unique_ptr<QVVerIR::testing::DavTestServer> dav_;
  std::unique_ptr<pl::LoopbackHttpServer> http_;
  fs::path server_;
  fs::path local_ = scratch_ / "bakery-local";
  fs::path pictures_;
};

TEST_P(PublishRoadDesktopTest, APageWithANewPictureAndOneOfTheSitesOwnPublishesCleanly) {
  const std::string before = ReadFile((server_ / "index.html").string());
  const std::string bullet = ReadFile((server_ / "images/bullet.gif").string());
  ASSERT_NO_FATAL_FAILURE(EditAndPublish());

  const std::string published = ReadFile((server_ / "index.html").string());
  EXPECT_NE(published.find("Fresh "), std::string::npos) << published;
  // The new picture went up once, under a name of its own; the site's own
  // one is the server's file, untouched, and the page links to it there.
  std::vector<std::string> fresh;
  for (const std::string& file : FilesBelow(server_))
    if (file.find("fresh") != std::string::npos && file.find("_notes") == std::string::npos) fresh.push_back(file);
  ASSERT_EQ(fresh.size(), 1u) << testing::PrintToString(fresh);
  EXPECT_EQ(ReadFile((server_ / fresh.front()).string()), std::string(kNewPicture, sizeof kNewPicture - 1));
  EXPECT_EQ(ReadFile((server_ / "images/bullet.gif").string()), bullet);
  for (const std::string& file : FilesBelow(server_)) {
    EXPECT_EQ(file.find("bullet_0"), std::string::npos) << file;
    EXPECT_EQ(file.find(".LCK"), std::string::npos) << file;
  }
  EXPECT_NE(published.find("src=\"images/bullet.gif\""), std::string::npos) << published;
  EXPECT_EQ(published.find("file:"), std::string::npos) << published;

  // The page's former version is its rollback copy, with its design note.
  const std::vector<std::string> copies = RollbackCopies();
  ASSERT_EQ(copies.size(), 1u) << testing::PrintToString(FilesBelow(server_));
  EXPECT_EQ(ReadFile((server_ / "_baks" / copies.front()).string()), before);
  const std::string note = ReadFile((server_ / "_baks/_notes" / (copies.front() + ".qno")).string());
  EXPECT_NE(note.find("Sam Baker"), std::string::npos) << note;
}

// Put back through Page > Revert... once the page went out.
class RevertRoadDesktopTest : public PublishRoadDesktopTest {};

TEST_P(RevertRoadDesktopTest, TheRevertDialogListsTheCopyByDateAndPublisherShowsItAndPutsItBack) {
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  for (const std::string& entry : texts.Environment()) program_.AddEnvironment(entry);
  const std::string before = ReadFile((server_ / "index.html").string());
  ASSERT_NO_FATAL_FAILURE(EditAndPublish());
  ASSERT_EQ(RollbackCopies().size(), 1u);
  const std::string published = ReadFile((server_ / "index.html").string());

  Keys("alt+p");
  Keys("v");
  ASSERT_TRUE(desktop_.WaitForActiveWindow(kRevertDialog)) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(WaitForProgramIdle());
  desktop_.Screenshot(ScreenshotFolder("look-road") / ("revert-" + GetParam() + ".xwd"));
  // The copy's row: the date its note holds, as dates read, and who
  // published it; the info text says the same of the live page.
  const std::string date = pl::ToUtf8(FormatNoteDate(CString(u"1798226335")).View());
  std::vector<std::string> rows;
  ASSERT_TRUE(WaitFor([&] {
    rows = texts.Texts(kRevertDialog, "list item");
    return !rows.empty();
  }));
  EXPECT_EQ(rows, (std::vector<std::string>{date, "Sam Baker"}));
  const std::vector<std::string> labels = texts.Labels(kRevertDialog);
  ASSERT_EQ(labels.size(), 1u) << testing::PrintToString(labels);
  EXPECT_NE(labels.front().find("last published by RRoad on "), std::string::npos) << labels.front();
  EXPECT_FALSE(HoldsSeconds(labels.front())) << labels.front();
  EXPECT_EQ(labels.front().find('\\'), std::string::npos) << labels.front();

  // Chosen by the keyboard in the list, which has the focus, the copy
  // shows in the dialog's preview, downloaded under a browsable name
  // beside the page in the local folder; a click on its row keeps it
  // there. The server's files stay as they are.
  const std::vector<std::string> publishedFiles = FilesBelow(server_);
  Keys("End");
  ASSERT_TRUE(WaitFor([&] { return PreviewCopies(local_) == 1; })) << testing::PrintToString(FilesBelow(local_));
  Keys("Home");
  Keys("space");
  ASSERT_TRUE(WaitForProgramIdle());
  // The list's one row, in the dialog the program centres on the screen.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "340", "285", "click", "1"}));
  ASSERT_TRUE(WaitForProgramIdle());
  EXPECT_EQ(PreviewCopies(local_), 1) << testing::PrintToString(FilesBelow(local_));
  EXPECT_TRUE(PictureDrawnIn(305, 370, 700, 500));
  EXPECT_EQ(FilesBelow(server_), publishedFiles);
  EXPECT_EQ(PreviewCopies(server_), 0);
  Shot("revert-preview");

  // Revert: the copy is the page again, with its note; the page as
  // published is the newest copy; no preview is left on the site.
  Keys("alt+r");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; }))
      << desktop_.ActiveWindowName() << ": " << testing::PrintToString(texts.Labels(desktop_.ActiveWindowName()));
  EXPECT_EQ(ReadFile((server_ / "index.html").string()), before);
  EXPECT_NE(ReadFile((server_ / "_notes/index.html.qno").string()).find("Sam Baker"), std::string::npos);
  EXPECT_EQ(PreviewCopies(server_), 0);
  EXPECT_EQ(PreviewCopies(local_), 0);
  const std::vector<std::string> copies = RollbackCopies();
  ASSERT_EQ(copies.size(), 1u) << testing::PrintToString(copies);
  EXPECT_EQ(ReadFile((server_ / "_baks" / copies.front()).string()), published);
  // The lock goes once the step that held it has ended.
  EXPECT_TRUE(WaitFor([&] { return LockFiles().empty(); })) << testing::PrintToString(LockFiles());
}

// The server refuses the picture's upload: the third file the program
// writes there, after the page's lock and the picture's.
class RefusedPublishRoadDesktopTest : public PublishRoadDesktopTest {
 protected:
  QVVerIR::testing::FtpServerOptions FtpOptions() const override {
    QVVerIR::testing::FtpServerOptions options;
    options.refuse = "STOR:3";
    return options;
  }
};

TEST_P(RefusedPublishRoadDesktopTest, ARefusedPictureIsNamedByItsPathAndLeavesNoLockAndTheLivePageWhole) {
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  for (const std::string& entry : texts.Environment()) program_.AddEnvironment(entry);
  const std::string before = ReadFile((server_ / "index.html").string());
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  const std::string main = desktop_.ActiveWindow();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_NO_FATAL_FAILURE(TypeIntoPage("Fresh "));
  ASSERT_NO_FATAL_FAILURE(InsertPicture(pictures_ / "fresh.gif"));
  Keys("ctrl+s");
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("alt+p");
  Keys("p");
  const std::string box = desktop_.WaitForActiveWindowOtherThan({main});
  ASSERT_FALSE(box.empty()) << program_.Printed();
  const std::string name = desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  std::vector<std::string> told;
  ASSERT_TRUE(WaitFor([&] {
    told = texts.Labels(name);
    return !told.empty();
  }));
  Shot("refused");
  // The box names the picture that did not go out by its path.
  const std::string picture = (local_ / "images" / "fresh.gif").string();
  EXPECT_EQ(told, std::vector<std::string>{picture + " could not be published."});
  EXPECT_EQ(texts.Texts(name, "push button"), (std::vector<std::string>{"Retry", "Cancel"}));

  // Cancelled, the publish leaves the page the user's draft, which holds
  // its lock and the name its picture was given in the site when it was
  // put in; the live page as it was.
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == main; })) << desktop_.ActiveWindowName();
  EXPECT_EQ(WorkspaceState(), "edit");
  EXPECT_EQ(ReadFile((server_ / "index.html").string()), before);
  EXPECT_TRUE(WaitFor([&] {
    return LockFiles() == std::vector<std::string>{"images/fresh.gif.LCK", "index.html.LCK"};
  })) << testing::PrintToString(LockFiles());
  EXPECT_EQ(ReadFile((server_ / "index.html.LCK").string()), "RRoad||rita@bakery.test");

  // Page > Cancel Draft ends the draft and both locks.
  Keys("alt+p");
  Keys("c");
  ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({main}).empty());
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("y");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();
  // The lock goes once the step that held it has ended.
  EXPECT_TRUE(WaitFor([&] { return LockFiles().empty(); })) << testing::PrintToString(LockFiles());
  EXPECT_EQ(ReadFile((server_ / "index.html").string()), before);
}

// The server dies as the rollback copy's design note is renamed in, the
// sixth rename of the publish (after the picture's three and the page
// note's and the copy's own); the user cancels the box that tells it,
// the server is served again and the user publishes once more.
class KilledPublishReliabilityRoadDesktopTest : public PublishRoadDesktopTest {
 protected:
  QVVerIR::testing::FtpServerOptions FtpOptions() const override {
    QVVerIR::testing::FtpServerOptions options;
    options.kill = "RNFR:6";
    return options;
  }
};

TEST_P(KilledPublishReliabilityRoadDesktopTest, TheNextPublishLeavesNothingHalfMadeAndOneCopyOfTheOldPage) {
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  for (const std::string& entry : texts.Environment()) program_.AddEnvironment(entry);
  const std::string before = ReadFile((server_ / "index.html").string());
  ASSERT_NO_FATAL_FAILURE(EditAndKeepDraft());
  const std::string main = desktop_.ActiveWindow();
  Keys("alt+p");
  Keys("p");
  ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({main}).empty()) << program_.Printed();
  const std::string box = desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  std::vector<std::string> told;
  EXPECT_TRUE(WaitFor([&] {
    told = texts.Labels(box);
    return !told.empty();
  }));
  Shot("killed");
  EXPECT_EQ(ReadFile((server_ / "index.html").string()), before) << testing::PrintToString(told);

  // The same folder served again on the same port.
  QVVerIR::testing::FtpServerOptions again;
  again.root = ftp_->root();
  again.port = ftp_->port();
  QVVerIR::testing::FtpTestServer served(again);
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == main; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_NO_FATAL_FAILURE(PublishFromMenu());

  const std::string published = ReadFile((server_ / "index.html").string());
  EXPECT_NE(published.find("Fresh "), std::string::npos) << published;
  for (const std::string& file : FilesBelow(server_))
    for (const char* part : {".new", ".aside", ".ql-guard", ".LCK"})
      EXPECT_EQ(file.find(part), std::string::npos) << file;
  const std::vector<std::string> copies = RollbackCopies();
  ASSERT_EQ(copies.size(), 1u) << testing::PrintToString(FilesBelow(server_));
  EXPECT_EQ(ReadFile((server_ / "_baks" / copies.front()).string()), before);
  const std::string note = ReadFile((server_ / "_baks/_notes" / (copies.front() + ".qno")).string());
  EXPECT_NE(note.find("Sam Baker"), std::string::npos) << note;
}

// A new page of the site published through the naming step, whose Address
// line follows the name typed and the folder chosen.
class NewPagePublishRoadDesktopTest : public PublishRoadDesktopTest {
 protected:
  // The naming step's Address line as the screen shows it, in the dialog
  // the window manager puts at the screen's top left.
  std::vector<uint32_t> AddressLine() { return desktop_.Pixels(108, 155, 412, 169); }
  // The name box's text replaced by typing; the Address line then differs
  // from what it showed.
  testing::AssertionResult Rename(const std::string& name, const std::vector<uint32_t>& shown) {
    Keys("ctrl+a");
    if (!desktop_.Xdotool({"type", "--delay", "50", name})) return testing::AssertionFailure() << "no typing";
    if (!WaitForProgramIdle()) return testing::AssertionFailure() << "busy";
    if (WaitFor([&] { return AddressLine() != shown; })) return testing::AssertionSuccess();
    Shot("address-" + name);
    return testing::AssertionFailure() << "the Address line still shows what it showed before " << name;
  }
};

TEST_P(NewPagePublishRoadDesktopTest, TheNamingStepsAddressFollowsTheNameAndFolderAndThePageGoesThere) {
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  for (const std::string& entry : texts.Environment()) program_.AddEnvironment(entry);
  std::vector<std::pair<std::string, std::string>> before;
  for (const std::string& file : FilesBelow(server_)) before.emplace_back(file, ReadFile((server_ / file).string()));
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Harbour Street Bakery")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // Page > New Page, the site's blank page titled in the box that has the
  // focus.
  Keys("alt+p");
  Keys("n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Page")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("ctrl+a");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "Summer promo"}));
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // Page > Publish: the question of a page no other links to answers with
  // its own buttons; Yes leads to the naming step.
  const std::string main = desktop_.ActiveWindow();
  Keys("alt+p");
  Keys("p");
  ASSERT_FALSE(desktop_.WaitForActiveWindowOtherThan({main}).empty()) << program_.Printed();
  ASSERT_TRUE(WaitForProgramIdle());
  const std::string question = desktop_.ActiveWindowName();
  std::vector<std::string> buttons;
  EXPECT_TRUE(WaitFor([&] {
    buttons = texts.Texts(question, "push button");
    return !buttons.empty();
  }));
  EXPECT_EQ(buttons, (std::vector<std::string>{"Help", "Yes", "No"}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Name the New Page")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Shot("naming");

  // The Address line follows the name box, and shows again what it first
  // showed once the first name is typed back.
  const std::vector<uint32_t> proposed = AddressLine();
  ASSERT_FALSE(proposed.empty());
  ASSERT_TRUE(Rename("autumn.htm", proposed));
  ASSERT_TRUE(Rename("Summerpromo.htm", AddressLine()));
  EXPECT_TRUE(WaitFor([&] { return AddressLine() == proposed; })) << "the proposed name shows as it did";
  ASSERT_TRUE(Rename("autumn.htm", proposed));
  const std::vector<uint32_t> renamed = AddressLine();
  Shot("renamed");

  // Folder...: the site's "menu" folder, picked in the chooser's list and
  // selected; the Address line follows.
  const std::string naming = desktop_.ActiveWindow();
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "380", "134", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Select Folder")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "279", "378", "click", "1"}));
  ASSERT_TRUE(WaitForProgramIdle());
  Shot("folder-picked");
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "312", "550", "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == naming; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForProgramIdle());
  EXPECT_TRUE(WaitFor([&] { return AddressLine() != renamed; })) << "the Address line shows the folder chosen";
  Shot("folder-chosen");

  // Publish, clicked (the Folder... button has the focus): the page is on
  // the server under the name and in the folder the Address line showed,
  // and nowhere else; every other file as it was.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "210", "215", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published")) << desktop_.ActiveWindowName() << program_.Printed();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();
  EXPECT_NE(ReadFile((server_ / "menu/autumn.htm").string()).find("Summer promo"), std::string::npos);
  for (const auto& [file, bytes] : before) EXPECT_EQ(ReadFile((server_ / file).string()), bytes) << file;
  for (const std::string& file : FilesBelow(server_)) {
    if (file == "menu/autumn.htm" || file == "menu/_notes/autumn.htm.qno") continue;
    EXPECT_NE(std::find_if(before.begin(), before.end(), [&](const auto& known) { return known.first == file; }),
              before.end())
        << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, NewPagePublishRoadDesktopTest, testing::Values("ftp", "dav"));
INSTANTIATE_TEST_SUITE_P(Servers, RefusedPublishRoadDesktopTest, testing::Values("ftp"));
INSTANTIATE_TEST_SUITE_P(Servers, KilledPublishReliabilityRoadDesktopTest, testing::Values("ftp"));
INSTANTIATE_TEST_SUITE_P(Servers, PublishRoadDesktopTest, testing::Values("ftp", "dav"));
INSTANTIATE_TEST_SUITE_P(Servers, RevertRoadDesktopTest, testing::Values("ftp", "dav"));

}  // namespace publish_road_desktop_test
