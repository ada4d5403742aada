// Put of the browser's selected rows to a server configuration on a
// loopback FTP server: the whole site asked about once, a run stopped at
// the second of three files, and the time stamps of what went, each server
// folder listed once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "siteviews/files/paste/paste_test_support.h"

namespace {

using namespace paste_testing;

// Counts the operations open.
class CountingStatus : public SiteStatusReporter {
 public:
  // Every begun operation must be ended: the count goes up here and down in EndOperation, so a run
  // that leaves one open on some way out shows as a number other than 0.
  void BeginOperation(UINT, CWnd*, const char16_t*) override { ++open; }
  void EndOperation(bool) override { --open; }
  bool IsCancelled() override { return false; }
  void SetFileName(const CString&) override {}
  void SetProgress(int64_t, int64_t) override {}
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return {}; }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return {}; }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}
  int OpenOperations() const override { return open; }
  int open = 0;
};

// The FTP commands of the run, as the log receives them.
class CommandLog : public FtpLogSink {
 public:
  // Takes the log's place for as long as the object lives. The former sink is kept first and put
  // back by the destructor, so the log never points at a dead object.
  CommandLog() : former_(GetFTPLog()) { SetFTPLog(this); }
  ~CommandLog() override { SetFTPLog(former_); }
  void AppendText(const CString& line) override { text += pl::ToUtf8(line); }
  // The search starts again one character after each match and looks at the whole text, so the
  // command is counted wherever it stands in a line, not only at its start.
  int Count(const std::string& command) const {
    int count = 0;
    for (size_t at = text.find(command); at != std::string::npos; at = text.find(command, at + 1)) ++count;
    return count;
  }
  std::string text;

 private:
  FtpLogSink* former_;
};

class PutSelectionTest : public PasteAndDropTest {
 protected:
  // The base fixture is set up first and torn down last. In between, the status dialog is this
  // test's counter, which has to be taken out again before status_ is destroyed with the fixture.
  void SetUp() override {
    PasteAndDropTest::SetUp();
    former_ = SetSiteStatusDialog(&status_);
  }
  void TearDown() override {
    SetSiteStatusDialog(former_);
    PasteAndDropTest::TearDown();
  }
  std::string Site(const std::string& below) const { return local_.path() + "/site/" + below; }
  // Files are set back ten years while IsOld draws its line at one year. The wide gap keeps a
  // clock or time zone difference between server and test from changing the answer.
  static void MakeOld(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 10));
  }
  static bool IsOld(const std::string& path) {
    return fs::last_write_time(path) < fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  }

  CountingStatus status_;
  SiteStatusReporter* former_ = nullptr;
};

// The root is selected together with two items that lie below it, and still one question is
// expected for all of them. Cancelling that question gives 0, not the -1 of a run stopped by a
// failure.
TEST_F(PutSelectionTest, TheSitesRootFolderAsksOnceAndItsCancelPutsNothing) {
  CSiteInfo* site = AddServer(u"Files", false);
  PasteWriteFile(Site("index.html"), "home");
  PasteWriteFile(Site("docs/a.html"), "a");
  const CString root = ShowLocalFolder(local_.path() + "/site");
  // The root stands in the middle of the list, so the single question cannot depend on the root
  // being the first row chosen.
  SelectOnly({root + u"\\index.html", root, root + u"\\docs"});
  cancelBoxes_ = true;
  EXPECT_EQ(view_->PutSelection(false, false, CString(), site), 0);
  EXPECT_EQ(Shown(15922), 1);
  EXPECT_FALSE(fs::exists(ServerPath("docs/a.html")));
  EXPECT_FALSE(fs::exists(ServerPath("index.html"))) << "Cancel ends the run before anything went";
  cancelBoxes_ = false;
  SelectOnly({root});
  EXPECT_EQ(view_->PutSelection(false, false, CString(), site), 0);
  // Shown counts over the whole test: one box from the cancelled run and one from this run make 2.
  EXPECT_EQ(Shown(15922), 2);
  EXPECT_EQ(PasteReadFile(ServerPath("docs/a.html")), "a");
  // Checked after both runs, so the cancelled one must have closed its operations as well.
  EXPECT_EQ(status_.open, 0);
  EXPECT_TRUE(view_->Tree()->IsSelected(RowOf(root))) << "the selection comes back";
}

// Stamping has to happen for the files already put even when the run ends early. The three files
// therefore end differently: the first is put and stamped, the second is refused, and the third is
// never reached.
TEST_F(PutSelectionTest, ACancelAtTheSecondOfThreeFilesStillStampsTheFirst) {
  // The server refuses the second upload; Cancel in the failure's box
  // stops the run.
  QVVerIR::testing::FtpServerOptions refusing;
  refusing.refuse = "STOR:2";
  ftp_ = std::make_unique<FtpTestServer>(refusing);
  // The new server gets its root folder made here, before a configuration is added for it.
  fs::create_directories(ServerPath(""));
  CSiteInfo* site = AddServer(u"Files", false);
  for (const char* name : {"f1.html", "f2.html", "f3.html"}) {
    // Each file holds its own name as content, so the check on f1.html would also notice another
    // file's bytes arriving under that name.
    PasteWriteFile(Site(name), name);
    MakeOld(Site(name));
  }
  const CString root = ShowLocalFolder(local_.path() + "/site");
  SelectOnly({root + u"\\f1.html", root + u"\\f2.html", root + u"\\f3.html"});
  cancelBoxes_ = true;
  // The cancelled failure box must come back as -1, which sets a stopped run apart from the 0 of
  // the cancelled question in the test above.
  EXPECT_EQ(view_->PutSelection(false, false, CString(), site), -1);
  EXPECT_EQ(PasteReadFile(ServerPath("f1.html")), "f1.html");
  EXPECT_FALSE(fs::exists(ServerPath("f3.html")));
  EXPECT_FALSE(IsOld(Site("f1.html"))) << "the put file took the server's time";
  EXPECT_TRUE(IsOld(Site("f2.html")));
  EXPECT_TRUE(IsOld(Site("f3.html")));
}

// The row's own mark and the site's list of cloaked folders are set against each other. With the
// list unchanged, the same row is put twice, and only its mark differs between the runs.
TEST_F(PutSelectionTest, ARowMarkedCloakedIsPutWholeAndAnUnmarkedOneKeepsTheSitesCloaking) {
  CSiteInfo* site = AddServer(u"Files", false);
  site->m_CloakedDirs = {CString(u"docs/")};
  PasteWriteFile(Site("docs/a.html"), "a");
  const CString root = ShowLocalFolder(local_.path() + "/site");
  const CString docs = root + u"\\docs";
  SelectOnly({docs});
  SiteTreeItem* row = view_->ItemOf(RowOf(docs));
  ASSERT_EQ(row->cloaked, 1) << "the listing marks the folder";
  // Taking the mark off by hand leaves m_CloakedDirs as it was, so the site's list alone decides
  // in the first run. That run still returns 0: files held back by cloaking are no failure.
  row->cloaked = 0;
  EXPECT_EQ(view_->PutSelection(false, false, CString(), site), 0);
  EXPECT_FALSE(fs::exists(ServerPath("docs/a.html"))) << "the site's cloaking keeps the folder's files";
  // A row marked cloaked was chosen as it is: the put takes it whole.
  row->cloaked = 1;
  EXPECT_EQ(view_->PutSelection(false, false, CString(), site), 0);
  EXPECT_EQ(PasteReadFile(ServerPath("docs/a.html")), "a");
  // The bypass is a state outside the row, so it has to be off again after the put, or later
  // transfers would pass over the cloaking too.
  EXPECT_FALSE(IsCloakingBypassed()) << "only for the step";
}

// Three files in two folders must cost two listings. One listing per file would give 3, and a
// single listing of the site's root would give 1.
TEST_F(PutSelectionTest, StampingListsEachServerFolderOnce) {
  CSiteInfo* site = AddServer(u"Files", false);
  for (const char* name : {"a/one.html", "a/two.html", "b/three.html"}) PasteWriteFile(Site(name), name);
  // The server's copies are written straight to its disk, without a put. Their times are of now,
  // so a local file that takes the server's time stops being old.
  PasteWriteFile(ServerPath("a/one.html"), "x");
  PasteWriteFile(ServerPath("a/two.html"), "x");
  PasteWriteFile(ServerPath("b/three.html"), "x");
  CTransferAgent* agent = GetTransferAgentForSite(site);
  ASSERT_NE(agent, nullptr);
  ASSERT_EQ(ConnectToSite(ConnectRequest{site, CString(), 0, false, nullptr}), 0);
  const CString remote = RemoteRootOf(*site);
  std::vector<PutFileStamp> stamps;
  for (const char* name : {"a/one.html", "a/two.html", "b/three.html"}) {
    const std::string path(name);
    // For "a/one.html" the slash is at 1, so the folder is "a/" with its slash and the file is
    // "one.html". The slash must stay, as the folder is joined to the remote root just as the full
    // path is.
    const std::string folder = path.substr(0, path.find('/') + 1);
    const std::string file = path.substr(path.find('/') + 1);
    MakeOld(Site(name));
    stamps.push_back(
        PutFileStamp{PasteLocal(Site(name)), remote + PasteWide(path), remote + PasteWide(folder), PasteWide(file), 0});
  }
  // The log starts only after the connection is made, so commands sent while connecting are not
  // counted.
  CommandLog log;
  CFileView::StampPutFiles(*agent, stamps, site);
  // Either command may fetch a folder's listing, so both are counted and the test does not depend
  // on which one the agent picks.
  const int listings = log.Count("LIST") + log.Count("MLSD");
  EXPECT_EQ(listings, 2) << log.text;
  // Few listings alone would prove little: each of the three files must also have received its
  // time.
  for (const char* name : {"a/one.html", "a/two.html", "b/three.html"}) EXPECT_FALSE(IsOld(Site(name))) << name;
}

}  // namespace
