// New and deleted folders through the browser's buttons on a site of the
// loopback FTP server, with the publishing server's notice stood in for.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "siteviews/shared/browse/browse_test_support.h"
#include "siteviews/shared/browse/file_browser_new_folder_dialog.h"
#include "siteviews/shared/browse/remote_browser_neighbours.h"
#include "siteviews/shared/browse/remote_file_browser.h"

namespace {

using Names16 = std::vector<std::u16string>;
namespace fs = std::filesystem;

struct Notice {
  std::u16string address;
  int event;
  bool sent;
};
// Shared by the whole file because the slot holds a plain function, which can't carry a fixture.
// SetUp resets both globals.
std::vector<Notice> gBrowseNotices;
int gBrowseQueueResult = 0;

// Stands in for the scope that the browser opens around a change and writes what happens into the
// notice list.
class RecordedChange final : public RemoteFolderChangeScope {
 public:
  // Keeps an index and not a pointer, since a later push_back may move the notices in memory.
  explicit RecordedChange(size_t index) : index_(index) {}
  int QueueResult() const override { return gBrowseQueueResult; }
  bool Send() override {
    gBrowseNotices[index_].sent = true;
    return true;
  }

 private:
  size_t index_;
};

// Adds the notice unsent and gives the scope its position, so the first notice has index 0.
std::unique_ptr<RemoteFolderChangeScope> RecordChange(const CString& address, int event) {
  gBrowseNotices.push_back({std::u16string(address.View()), event, false});
  return std::make_unique<RecordedChange>(gBrowseNotices.size() - 1);
}

// Puts the recording function into the neighbours' slot for each test, so each folder change that
// opens a scope leaves a notice.
class RemoteBrowserFoldersTest : public RemoteBrowserTest {
 protected:
  void SetUp() override {
    RemoteBrowserTest::SetUp();
    gBrowseNotices.clear();
    gBrowseQueueResult = 0;
    // Set after the base class has set up and cleared before it tears down, so the recorder is in
    // place only while the base fixture is.
    GetRemoteBrowserNeighbours().openFolderChangeScope = RecordChange;
  }
  void TearDown() override {
    // The slot is program-wide and would otherwise go on recording for tests of other fixtures.
    GetRemoteBrowserNeighbours().openFolderChangeScope = nullptr;
    RemoteBrowserTest::TearDown();
  }
  static RemoteFileBrowserParams Params(BrowserMode mode, int site, const char16_t* folder) {
    RemoteFileBrowserParams params;
    params.startSite = site;
    params.startFolder = folder;
    params.mode = mode;
    params.restrictToEditable = true;
    return params;
  }
  // The new-folder question answered with name.
  void AnswerNewFolder(const char16_t* name) {
    // Runs when the new-folder question opens within the browser's own dialog. It fills in the
    // name and presses OK, without which the modal question would wait for an answer.
    nested = [name](HWND question) {
      SetDlgItemTextW(question, FileBrowserNewFolderDialog::kNameEdit, name);
      SendMessageW(question, WM_COMMAND, IDOK, 0);
    };
  }
};

// Calls the name check directly, without a window. It needs only the listed rows to compare
// against.
TEST_F(RemoteBrowserFoldersTest, ANewFolderNameIsRefusedWhenTheSiteCannotHoldItOrItIsTaken) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("IMAGES", "x");
  server.WriteServer("Pics/a.gif", "x");
  RemoteFileBrowserParams params = Params(BrowserMode::OpenFile, 0, u"/");
  RemoteFileBrowser browser(params);
  // The rows have to be loaded first, or the two names already taken would pass. Both cases differ
  // from the server's spelling only in case, and the file and the folder give different refusals.
  ASSERT_TRUE(browser.LoadListing(false));
  const struct {
    const char16_t* name;
    const char16_t* refusal;
  } cases[] = {{u"images", u"RemoteFileBrowser/StrFileAlreadyExists"},
               {u"pics", u"RemoteFileBrowser/StrFolderAlreadyExists"},
               {u"caf\u00e9", u"RemoteFileBrowser/StrNoHighASCII"},
               {u"\u65e5\u672c", u"RemoteFileBrowser/StrNoHighASCII"},
               {u"", u"RemoteFileBrowser/StrMustEnterFolderName"},
               {u"a*b", u"RemoteFileBrowser/StrFolderNameBadChars"},
               {u"..", u"RemoteFileBrowser/StrFolderNameBadChars"},
               {u"tab\there", u"RemoteFileBrowser/StrFolderNameBadChars"},
               {u"fresh", nullptr}};
  for (const auto& c : cases) {
    CString bad;
    // A null result means the name is accepted, as for "fresh". For the other names it is the key
    // of the message to show.
    const char16_t* refusal = FileBrowserNewFolderDialog::RefusalOf(c.name, &browser.Items(), bad);
    if (!c.refusal)
      EXPECT_EQ(refusal, nullptr);
    else
      EXPECT_EQ(std::u16string(refusal ? refusal : u""), c.refusal) << pl::ToUtf8(std::u16string_view(c.name));
  }
}

TEST_F(RemoteBrowserFoldersTest, NewFolderMakesTheFolderOnTheServerAndEntersIt) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("docs/a.htm", "x");
  // Site -1 with an empty folder opens the browser on the list of sites, where making a folder
  // must be refused.
  RemoteFileBrowser browser(Params(BrowserMode::OpenFile, -1, u""));
  AnswerNewFolder(u"fresh");
  RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
    Command(dialog, RemoteFileBrowser::kNewFolderButton);
    EXPECT_EQ(Shown(), (Names16{Localized(u"RemoteFileBrowser/StrNewFolderNotAtThisLevel")}));
    EXPECT_FALSE(fs::exists(server.serverFolder() + "/fresh"));
    // The double click on the site's row enters its root, and the same button then works.
    TreeNotice(dialog, kTreeKitDoubleClick);
    ASSERT_EQ(b.currentFolder, u"/");
    Command(dialog, RemoteFileBrowser::kNewFolderButton);
    EXPECT_TRUE(fs::is_directory(server.serverFolder() + "/fresh"));
    // The browser has moved into the new folder, so the list is empty and docs is no longer shown.
    EXPECT_EQ(b.currentFolder, u"/fresh/");
    EXPECT_EQ(b.Items().GetCount(), 0);
  });
  // The refused first press opened no scope, so the only notice belongs to the folder that was
  // made.
  ASSERT_EQ(gBrowseNotices.size(), 1u);
  EXPECT_EQ(gBrowseNotices[0].address, u"http://www.example.test/site/fresh/");
  EXPECT_EQ(gBrowseNotices[0].event, kFolderMadeEvent);
  EXPECT_TRUE(gBrowseNotices[0].sent);
  EXPECT_EQ(Shown().size(), 1u);
}

// Two browsers run one after the other on the same site. The first is refused by the publishing
// server and the second makes its folder in host mode.
TEST_F(RemoteBrowserFoldersTest, ARefusedNoticeMakesNoFolderAndTheHostModeForcesDefaultPermissionsOnlyMeanwhile) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("docs/a.htm", "x");
  // Starts as false so that the host mode's temporary true can be told from the restored value
  // checked at the end.
  SiteAt(0)->m_RemoteAccess.m_UseDefaultPermissions = false;
  gBrowseQueueResult = kFolderChangeRefused;
  RemoteFileBrowser refused(Params(BrowserMode::OpenFile, 0, u"/"));
  AnswerNewFolder(u"never");
  RunBrowser(refused, [&](RemoteFileBrowser&, HWND dialog) { Command(dialog, RemoteFileBrowser::kNewFolderButton); });
  EXPECT_FALSE(fs::exists(server.serverFolder() + "/never"));
  // With nothing made, currentFolder must not gain the name that was asked for.
  EXPECT_EQ(refused.currentFolder, u"/");

  gBrowseQueueResult = 0;
  RemoteFileBrowser host(Params(BrowserMode::SelectHostFolder, 0, u"/"));
  AnswerNewFolder(u"hosted");
  RunBrowser(host, [&](RemoteFileBrowser&, HWND dialog) { Command(dialog, RemoteFileBrowser::kNewFolderButton); });
  EXPECT_TRUE(fs::is_directory(server.serverFolder() + "/hosted"));
  EXPECT_FALSE(SiteAt(0)->m_RemoteAccess.m_UseDefaultPermissions);
  EXPECT_EQ(host.currentFolder, u"/hosted/");
}

// Three rows are tried in one dialog: a folder holding a page, a file, and a folder holding
// nothing but _notes and _baks.
TEST_F(RemoteBrowserFoldersTest, AFolderWithOnlyBookkeepingIsRemovedAndAnythingMoreKeepsIt) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  server.WriteServer("old/_notes/a.htm.qno", "x");
  server.WriteServer("old/_baks/a.htm.0001.ab12.bak", "x");
  server.WriteServer("kept/_notes/a.htm.qno", "x");
  server.WriteServer("kept/a.htm", "x");
  server.WriteServer("page.htm", "x");
  RemoteFileBrowser browser(Params(BrowserMode::OpenFile, 0, u"/"));
  RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
    // The page beside _notes makes the folder count as not empty, so a warning appears and both
    // files stay.
    SelectRow(dialog, RowNamed(b, u"kept"));
    Command(dialog, RemoteFileBrowser::kDeleteFolderButton);
    EXPECT_TRUE(fs::exists(server.serverFolder() + "/kept/a.htm"));
    ASSERT_EQ(Shown().size(), 1u);
    // The warning is built with the program's title, so its text is searched for the title and not
    // compared whole.
    EXPECT_NE(Shown()[0].find(u"Quillory"), std::u16string::npos);
    SelectRow(dialog, RowNamed(b, u"page.htm"));
    Command(dialog, RemoteFileBrowser::kDeleteFolderButton);
    EXPECT_EQ(Shown().back(), Localized(u"RemoteFileBrowser/DeleteFileMessage"));
    // Both bookkeeping folders have files in them, so they must be removed with their contents
    // before old itself can go.
    SelectRow(dialog, RowNamed(b, u"old"));
    Command(dialog, RemoteFileBrowser::kDeleteFolderButton);
    EXPECT_FALSE(fs::exists(server.serverFolder() + "/old"));
    EXPECT_EQ(Names(b), (Names16{u"kept", u"page.htm"}));
  });
  // The other two attempts end in OnDeleteFolder before a change scope is opened, which leaves a
  // single notice.
  ASSERT_EQ(gBrowseNotices.size(), 1u);
  EXPECT_EQ(gBrowseNotices[0].address, u"http://www.example.test/site/old/");
  EXPECT_EQ(gBrowseNotices[0].event, kFolderRemovedEvent);
  EXPECT_TRUE(gBrowseNotices[0].sent);
}

// The role may edit only /docs/. A bookkeeping-only folder inside it can be deleted, while docs
// itself has to stay.
TEST_F(RemoteBrowserFoldersTest, NoFolderIsRemovedOutsideTheRoleOrAtAnEditableRoot) {
  site_testing::SiteOnServer& server = AddSite("ftp", "http://www.example.test/site/", {CString(u"/docs/")});
  server.WriteServer("docs/empty/_notes/n.qno", "x");
  server.WriteServer("docs/inner/_baks/b.bak", "x");
  RemoteFileBrowser browser(Params(BrowserMode::OpenFile, 0, u"/docs/"));
  RunBrowser(browser, [&](RemoteFileBrowser& b, HWND dialog) {
    SelectRow(dialog, RowNamed(b, u"empty"));
    Command(dialog, RemoteFileBrowser::kDeleteFolderButton);
    EXPECT_FALSE(fs::exists(server.serverFolder() + "/docs/empty"));
  });
  RemoteFileBrowserParams params = Params(BrowserMode::OpenFile, 0, u"/");
  // With the restriction off the site's root can be listed, which makes docs a row that can be
  // selected.
  params.restrictToEditable = false;
  RemoteFileBrowser outside(params);
  RunBrowser(outside, [&](RemoteFileBrowser& b, HWND dialog) {
    SelectRow(dialog, RowNamed(b, u"docs"));
    // Called directly because OnDeleteFolder would stop earlier: docs holds inner, which is not an
    // allowed leftover. This way the check for an editable root is the one that answers.
    ASSERT_TRUE(b.DeleteFolderAt() == false);
  });
  EXPECT_TRUE(fs::exists(server.serverFolder() + "/docs/inner/_baks/b.bak"));
  EXPECT_EQ(Shown().back(), Localized(u"RemoteFileBrowser/StrYouDoNotHavePermissionsToDeleteFolder"));
}

}  // namespace
