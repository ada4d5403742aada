/*
 * Runs the connect, get and lock steps against a test FTP server, with a scratch folder as the
 * local root. The fixture ties server, folder and site together, and each test connects the site
 * before it gets files. Results are judged by return codes, by the events and messages recorded,
 * and by the files found on both sides afterwards. Two status dialogs double as hooks: the steps
 * call them in mid-work, which lets a test restart the server or let a rival act at a chosen
 * moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/probed_channel_test_support.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

using namespace step_testing;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

// Restarts the server whenever it went silent on a get, as a server that
// is stopped mid-get and started again.
class RestartingStatusDialog : public SiteStatusReporter {
 public:
  // The dialog installs itself for its own lifetime and puts the former one back at the end, so
  // such dialogs must be destroyed in the reverse order of their making.
  RestartingStatusDialog(FtpTestServer& server, std::string mark)
      : server_(server), mark_(std::move(mark)), former_(SetSiteStatusDialog(this)) {}
  ~RestartingStatusDialog() override { SetSiteStatusDialog(former_); }
  void BeginOperation(UINT, CWnd*, const char16_t*) override {}
  void EndOperation(bool) override {}
  bool IsCancelled() override { return false; }
  void SetFileName(const CString&) override {}
  void SetProgress(int64_t, int64_t) override {
    // The mark file is how the server tells that it has gone silent; progress calls without it do
    // nothing.
    if (!fs::exists(mark_)) return;
    // Removed before the restart, so that one silence causes one restart and the next silence can
    // be told apart from it.
    fs::remove(mark_);
    server_.Restart();
    ++restarts;
  }
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return CString(); }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return CString(); }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}

  int restarts = 0;

 private:
  FtpTestServer& server_;
  std::string mark_;
  SiteStatusReporter* former_;
};

class FtpSteps : public StepTest {
 protected:
  explicit FtpSteps(const FtpServerOptions& options = {}) : server_(options), local_("ql-ftp-steps") {
    MakeLoopbackFtpSite(site_, server_, local_);
  }
  // The agent does not belong to the fixture, so the connection and the cached listings are
  // dropped here, while the server member still exists, and do not reach the next test.
  ~FtpSteps() override {
    GetVerIRAgent().Disconnect(&site_);
    GetVerIRAgent().ClearListingCache();
  }
  std::string ServerFile(const std::string& path) const { return server_.root() + "/" + path; }
  std::string LocalFile(const std::string& path) const { return local_.path() + "/" + path; }

  FtpTestServer server_;
  pl::ScratchFolder local_;
  CSiteInfo site_;
};

TEST_F(FtpSteps, AServerSiteConnectsIntoItsRootOrTheLoginFolder) {
  agent_testing::RecordingStatusDialog status;
  EventLog log;
  fs::create_directories(ServerFile("docs"));
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  // The expected text is the table's own string with its "%s" filled in with the site's name, so
  // the test does not repeat the wording.
  EXPECT_TRUE(log.Heard("42:" + Text(7233).replace(Text(7233).find("%s"), 2, "Shop")));
  EXPECT_TRUE(log.Heard("42:Connected to Shop."));
  EXPECT_TRUE(log.Heard("62")) << "an empty root works in the server's current folder";
  EXPECT_FALSE(log.Heard("63"));
  EXPECT_TRUE(GetVerIRAgent().IsConnectedTo(site_.m_RemoteAccess.m_Host, &site_));

  // Cleared so that the "63" below can only come from the second connect.
  log.events.clear();
  site_.m_RemoteAccess.m_RemoteDirectory = u"/docs";
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  // The connect writes the root back into the site with a closing slash, the form in which the
  // steps append relative folders to it.
  EXPECT_EQ(site_.m_RemoteAccess.m_RemoteDirectory, u"/docs/");
  EXPECT_TRUE(log.Heard("63"));
  EXPECT_EQ(status.open, 0);

  // A missing root is told, as is a refused login.
  pl::ScriptedMessageBoxes boxes;
  site_.m_RemoteAccess.m_RemoteDirectory = u"/missing";
  EXPECT_EQ(ConnectToSite(ConnectTo(&site_)), 550);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // The root is emptied again so that the wrong password is the only reason left for a failure.
  site_.m_RemoteAccess.m_RemoteDirectory.Empty();
  site_.m_RemoteAccess.m_Password = u"wrong";
  log.events.clear();
  EXPECT_NE(ConnectToSite(ConnectTo(&site_, true)), 0);
  // The count runs on from the missing root: one box there and one here.
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_TRUE(log.Heard("42:" + Text(7237)));
  EXPECT_TRUE(log.Heard("56"));
  // A named user whose password is not kept connects with none.
  site_.m_RemoteAccess.m_Password = Wide(FtpTestServer::kPassword);
  site_.m_RemoteAccess.m_SavePassword = false;
  // The site still holds the right password, yet the connect fails; the same password given with
  // the request succeeds. That shows the stored one is not used when it is not to be kept.
  EXPECT_NE(ConnectToSite(ConnectTo(&site_)), 0);
  EXPECT_EQ(ConnectToSite(ConnectTo(&site_, false, Wide(FtpTestServer::kPassword))), 0);
}

// Tells the test which status texts are shown.
class WatchedStatusDialog : public agent_testing::RecordingStatusDialog {
 public:
  void SetFileName(const CString& text) override {
    RecordingStatusDialog::SetFileName(text);
    if (onFileName) onFileName(text);
  }
  std::function<void(const CString&)> onFileName;
};

// Plays the race in both directions: first the rival's lock lands before the user's, then the
// user's lock is there before the rival tries. In each case the server's lock keeps the winner's
// text and the loser is left without a local lock.
TEST_F(FtpSteps, OfTwoUsersRacingForACheckOutExactlyOneHoldsIt) {
  WatchedStatusDialog status;
  Write(ServerFile("page.htm"), "page");
  // The rival reaches the same server folder as a folder site.
  pl::ScratchFolder rivalLocal("ql-ftp-rival");
  CSiteInfo rival;
  rival.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  // The rival's remote root is the server's own folder on disk, so both sites work on the same
  // files by different agents.
  rival.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.root())) + u"\\";
  rival.m_RemoteAccess.m_EnableCheckInOut = true;
  rival.m_LocalDirectory = CString(pl::FromNative(rivalLocal.path())) + u"\\";
  rival.m_UserAlias = u"Bob";
  rival.m_EmailAddress = u"bob@example.test";
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  EventLog log;
  // The rival's lock lands after the user's read of the lock and before his
  // write.
  int rivalResult = 99;
  status.onFileName = [&](const CString& text) {
    // 99 stands for a rival who has not acted yet, so the lock is written once even if the same
    // text is shown again.
    if (text != u"Checking out page.htm" || rivalResult != 99) return;
    rivalResult = WriteCheckOutLockFiles(LockFilesRequest{CString(), CString(), u"page.htm", false, true, &rival});
  };
  GetFileRequest request;
  request.fileName = u"page.htm";
  request.checkOut = true;
  request.site = &site_;
  ASSERT_EQ(GetServerFile(request), 0) << "the file is got all the same";
  EXPECT_EQ(rivalResult, 0);
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), "Bob||bob@example.test");
  // The event carries name and mail separately, as HeldByOther splits them from the "||" form seen
  // in the file.
  EXPECT_TRUE(log.Heard("1:Bob|bob@example.test"));
  EXPECT_EQ(log.Count(kTransferCheckedOutByUser), 0);
  EXPECT_FALSE(fs::exists(LocalFile("page.htm.LCK"))) << "the loser keeps no lock file";
  EXPECT_EQ(Read(LocalFile("page.htm")), "page");
  EXPECT_TRUE(fs::exists(rivalLocal / "page.htm.LCK"));

  // Now the user holds another file's lock, and the rival loses.
  Write(ServerFile("other.htm"), "other");
  // The hook stays quiet for this file: the status text names another file and rivalResult is no
  // longer 99.
  request.fileName = u"other.htm";
  ASSERT_EQ(GetServerFile(request), 0);
  EXPECT_EQ(Read(ServerFile("other.htm.LCK")), "Ann (user)||ann@example.test");
  EXPECT_EQ(WriteCheckOutLockFiles(LockFilesRequest{CString(), CString(), u"other.htm", false, true, &rival}),
            kLockHeldByOther);
  EXPECT_EQ(Read(ServerFile("other.htm.LCK")), "Ann (user)||ann@example.test");
  EXPECT_FALSE(fs::exists(rivalLocal / "other.htm.LCK"));
}

// Made before the server that marks its silence in it.
struct StallMark {
  // A separate base and not a member of the fixture: bases are built in the order they are listed,
  // so the folder exists when FtpSteps starts its server with a path inside it, and it outlives
  // that server.
  pl::ScratchFolder mark_{"ql-ftp-mark"};
};

class FtpStallingSteps : protected StallMark, public FtpSteps {
 protected:
  FtpStallingSteps() : FtpSteps(Options(mark_)) {}
  static FtpServerOptions Options(pl::ScratchFolder& mark) {
    FtpServerOptions options;
    // RETR is the FTP command that fetches a file, so the login goes through and the silence comes
    // only with the get.
    options.stall = "RETR";
    options.stallMark = mark / "stalled";
    return options;
  }
};

// The first get and the two after a reconnect each run into a silence, and the dialog restarts the
// server each time. The third loss brings up the question, and the scripted answer skips the file.
TEST_F(FtpStallingSteps, AServerStoppedMidGetIsReconnectedTwiceThenTheUserChooses) {
  RestartingStatusDialog status(server_, mark_ / "stalled");
  ScriptedSiteErrors errors;
  errors.replies = {kErrorAnswerFirst};
  Write(ServerFile("page.htm"), "new server page");
  Write(LocalFile("page.htm"), "old local page\r\n");
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  EventLog log;
  GetAnswers answers{kAnswerYesToAll, 0};
  GetFileRequest request;
  request.fileName = u"page.htm";
  request.answers = &answers;
  request.site = &site_;
  EXPECT_EQ(GetServerFile(request), 0) << "skipped by the user";
  // One restart for each of the three attempts, the first included.
  EXPECT_EQ(status.restarts, 3);
  ASSERT_EQ(errors.shown.size(), 1u) << "asked only after the third loss";
  EXPECT_EQ(errors.shown[0].count, 3);
  ASSERT_EQ(SkippedFiles().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(SkippedFiles()[0]), "page.htm was skipped.");
  EXPECT_EQ(Read(LocalFile("page.htm")), "old local page\r\n");
  std::vector<std::string> names;
  // The folder is listed whole to show that no partly written file stays beside the old page.
  for (const auto& item : fs::directory_iterator(local_.path())) names.push_back(item.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"page.htm"});
  EXPECT_EQ(log.Count(kTransferFileGot), 0);
}

// Puts three names into the listing that do not name a plain item of the folder, and expects the
// get to bring only the real file.
TEST_F(FtpSteps, AHostileListingWritesNothingOutsideTheLocalFolder) {
  agent_testing::RecordingStatusDialog status;
  site_channel_testing::ProbedFtpChannels channels;
  QVVerIR::NetDirEntry up;
  up.name = "..";
  up.kind = QVVerIR::kNetItemFolder;
  QVVerIR::NetDirEntry slashed;
  slashed.name = "a/b";
  slashed.size = 3;
  QVVerIR::NetDirEntry backslashed;
  // With the backslash read as a separator, this name would lead from the local root to its parent
  // folder, which is where the last check looks.
  backslashed.name = "..\\evil.htm";
  backslashed.size = 3;
  channels.script.addedEntries = {up, slashed, backslashed};
  Write(ServerFile("site/index.htm"), "index");
  site_.m_RemoteAccess.m_RemoteDirectory = u"/site";
  // Any channel the site already has is dropped, so that the connect below starts with a new one.
  site_.DisconnectChannel();
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  GetAnswers answers;
  GetFolderRequest root;
  root.answers = &answers;
  root.site = &site_;
  EXPECT_EQ(GetServerFolder(root), 0);
  EXPECT_EQ(Read(LocalFile("index.htm")), "index");
  std::vector<std::string> names;
  // The walk is recursive, so a folder "a" holding a "b" would show up in the names as well.
  for (const auto& item : fs::recursive_directory_iterator(local_.path())) names.push_back(item.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"index.htm"});
  EXPECT_FALSE(fs::exists(fs::path(local_.path()).parent_path() / "evil.htm"));
}

}  // namespace
