/*
 * Runs puts and gets against a loopback FTP server, where connections can break and a second user
 * can step in. Ann works over FTP through site_, while Bob reaches the same server folder directly
 * through rival_, so each sees the other's lock files. The tests kill the server during a put,
 * recover a page left aside by an interrupted replace, restore permissions and race two
 * check-outs. Each connects site_ before its first transfer, and the fixture disconnects it at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/puts/put_finish.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/system/message_box.h"

namespace {

using namespace put_testing;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

// Stops the server and starts it again once a put has sent enough of the
// file, as a server that is killed mid-put.
class KillingStatusDialog : public agent_testing::RecordingStatusDialog {
 public:
  explicit KillingStatusDialog(FtpTestServer& server) : server_(server) {}
  void SetProgress(int64_t done, int64_t total) override {
    // Fires once the progress reaches killAfter, 8 MiB by default, and only for files larger than
    // that, so small transfers never trigger it. With killsLeft at 0 the dialog merely records.
    if (killsLeft > 0 && done >= killAfter && total > killAfter) {
      --killsLeft;
      server_.Restart();
    }
  }
  int killsLeft = 0;
  int64_t killAfter = 8 << 20;

 private:
  FtpTestServer& server_;
};

class FtpPuts : public StepTest {
 protected:
  FtpPuts() : local_("ql-ftp-puts"), rivalLocal_("ql-ftp-puts-rival") {
    MakeLoopbackFtpSite(site_, server_, local_);
    // Marked as measured so that the puts do not begin by working out the clock offset.
    site_.m_RemoteAccess.m_ClockOffsetMeasured = true;
    // The other user reaches the same server folder as a folder site.
    rival_.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    // Bob's remote folder is the FTP server's own root on disk, so his writes are visible to Ann
    // at once without a second connection.
    rival_.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.root())) + u"\\";
    rival_.m_RemoteAccess.m_EnableCheckInOut = true;
    rival_.m_RemoteAccess.m_ClockOffsetMeasured = true;
    rival_.m_LocalDirectory = CString(pl::FromNative(rivalLocal_.path())) + u"\\";
    rival_.m_UserAlias = u"Bob";
    rival_.m_EmailAddress = u"bob@example.test";
    rival_.m_UseMetafile = false;
  }
  // The destructor body runs while site_ and server_ still exist, so the shared agent lets go of
  // the connection before either is destroyed. Its cached listings go too, as the next test has a
  // new server.
  ~FtpPuts() override {
    GetVerIRAgent().Disconnect(&site_);
    GetVerIRAgent().ClearListingCache();
  }
  std::string ServerFile(const std::string& path) const { return server_.root() + "/" + path; }
  std::string LocalFile(const std::string& path) const { return local_.path() + "/" + path; }
  // No folders are set, so the file lies in the root on both sides; the site decides whether Ann
  // or Bob is putting.
  PutFileRequest Request(const std::string& name, CSiteInfo* site) {
    PutFileRequest request;
    request.fileName = Wide(name);
    request.answers = &answers_;
    request.site = site;
    return request;
  }

  FtpTestServer server_;
  pl::ScratchFolder local_;
  pl::ScratchFolder rivalLocal_;
  CSiteInfo site_;
  CSiteInfo rival_;
  PutAnswers answers_;
};

TEST_F(FtpPuts, AServerKilledMidPutLeavesTheOldFileAndNoTwin) {
  KillingStatusDialog status(server_);
  ScriptedSiteErrors errors;
  // Skip at the third loss; a reconnection that fails is asked about, and
  // answered stop, so the case ends rather than trying on for ever.
  errors.replies = {kErrorAnswerFirst, kErrorAnswerMiddle};
  std::string old(1 << 20, 'o');
  // The tail has a line end and a control byte, so a cut-off file or a text conversion would show
  // in the comparison.
  old += "\r\n\x01 end of the old file";
  Write(ServerFile("big.bin"), old);
  // At 64 MiB against a kill at 8 MiB, most of the file is still unsent when the server goes down.
  Write(LocalFile("big.bin"), std::string(64 << 20, 'n'));
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  // Each kill ends one attempt. The first two are retried unasked and the third brings up the
  // single question, answered with skip.
  status.killsLeft = 3;
  EXPECT_EQ(PutLocalFile(Request("big.bin", &site_)), kPutSkippedLostConnection) << "skipped by the user";
  EXPECT_EQ(status.killsLeft, 0);
  ASSERT_EQ(errors.shown.size(), 1u) << "asked only after the third loss";
  ASSERT_EQ(SkippedFiles().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(SkippedFiles()[0]), "big.bin was skipped.");
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing a megabyte of text.
  EXPECT_TRUE(Read(ServerFile("big.bin")) == old) << "the old server file, byte for byte";
  EXPECT_EQ(EntryNames(server_.root()), std::vector<std::string>{"big.bin"}) << "no twin after reconnecting";
  EXPECT_FALSE(fs::exists(ServerFile("big.bin.LCK"))) << "nothing checked out";

  // Killed once, the put is tried again and replaces the file whole.
  ClearHandledItems();
  // The list is kept across puts, so the line from the skipped put must go before the later check
  // that it is empty.
  SkippedFiles().clear();
  status.killsLeft = 1;
  EXPECT_EQ(PutLocalFile(Request("big.bin", &site_)), 0);
  EXPECT_EQ(fs::file_size(ServerFile("big.bin")), 64u << 20);
  EXPECT_TRUE(SkippedFiles().empty());
  // The lock file appears this time because the put succeeded and was followed by a check-out.
  EXPECT_EQ(EntryNames(server_.root()), (std::vector<std::string>{"big.bin", "big.bin.LCK"}));
}

TEST_F(FtpPuts, AGetFindsThePageAReplaceCutOffLeftAsideAndPutsItBack) {
  agent_testing::RecordingStatusDialog status;
  // Sets up a replace that stopped halfway: the old page has been moved aside, the new one is
  // still under its temporary name, and page.htm itself does not exist.
  Write(ServerFile("page.htm.aside"), "old server page");
  Write(ServerFile("page.htm.new"), "new local page");
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  const CString local(pl::FromNative(LocalFile("got.htm")));
  EXPECT_EQ(GetVerIRAgent().GetFile(CString(u"/page.htm"), local, 0, &site_), 0);
  EXPECT_EQ(Read(LocalFile("got.htm")), "old server page");
  // The get repairs the server as well as fetching: the old page is back under its own name and
  // the aside copy is gone.
  EXPECT_EQ(Read(ServerFile("page.htm")), "old server page");
  EXPECT_FALSE(fs::exists(ServerFile("page.htm.aside")));

  // A page that is not there at all is still missing.
  EXPECT_EQ(GetVerIRAgent().GetFile(CString(u"/none.htm"), local, 0, &site_), kAgentNotListed);
}

TEST_F(FtpPuts, APutGivesTheServerFileItsFormerPermissionsBack) {
  Write(ServerFile("page.htm"), "old");
  fs::permissions(ServerFile("page.htm"), fs::perms::owner_read | fs::perms::owner_write);
  Write(LocalFile("page.htm"), "new");
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  PutFileRequest request = Request("page.htm", &site_);
  // The request holds a pointer to site_, so this still takes effect after the request is built.
  // The file is then put without being checked out.
  site_.m_RemoteAccess.m_EnableCheckInOut = false;
  int permissions = 0;
  // An output: the put stores the mode it saw before replacing the file, and the match further
  // down hands it back to the server.
  request.permissions = &permissions;
  ASSERT_EQ(PutLocalFile(request), 0);
  EXPECT_EQ(permissions, 0600) << "the mode the server listed before the put";
  CVerIRAgent& agent = GetVerIRAgent();
  // Listings taken before the put describe the old file, so the cache is dropped and the folder
  // read afresh before matching.
  agent.ClearListingCache();
  ASSERT_EQ(agent.ChangeFolder(RemoteRootOf(site_), &site_), 0);
  ASSERT_EQ(agent.RefreshListing(&site_), 0);
  MatchLocalFileToServer(
      MatchRequest{Wide(LocalFile("page.htm")), RemoteRootOf(site_) + u"page.htm", u"page.htm", permissions, &site_});
  EXPECT_EQ(Read(ServerFile("page.htm")), "new");
  // The mask leaves only the read, write and execute bits to compare with 0600.
  EXPECT_EQ(fs::status(ServerFile("page.htm")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FtpPuts, TwoUsersNeverTakeEachOthersCheckOutUnasked) {
  agent_testing::RecordingStatusDialog status;
  Write(ServerFile("page.htm"), "server page");
  Write(LocalFile("page.htm"), "Ann's page");
  Write(rivalLocal_ / "page.htm", "Bob's page");
  ASSERT_EQ(ConnectToSite(ConnectTo(&site_)), 0);
  EventLog log;

  // Bob checks out between Ann's put and the check-out that follows it.
  int rivalResult = 99;
  log.answers[kTransferPutSucceeded] = [&](TransferManager& m) {
    // The log hears puts by either user, so the site is checked to make Bob act on Ann's put only.
    if (m.site == &site_ && rivalResult == 99)
      rivalResult = WriteCheckOutLockFiles(LockFilesRequest{CString(), CString(), u"page.htm", false, true, &rival_});
  };
  ScriptedQuestion question;
  // The put succeeds even though the check-out after it loses to Bob: her page is on the server,
  // his lock stays, and she gets no local lock file.
  ASSERT_EQ(PutLocalFile(Request("page.htm", &site_)), 0);
  EXPECT_EQ(rivalResult, 0);
  EXPECT_EQ(Read(ServerFile("page.htm")), "Ann's page");
  EXPECT_EQ(Read(ServerFile("page.htm.LCK")), "Bob||bob@example.test") << "the new holder keeps his lock";
  EXPECT_TRUE(log.Heard("1:Bob|bob@example.test"));
  EXPECT_EQ(log.Count(kTransferCheckedOutByUser), 0);
  EXPECT_FALSE(fs::exists(LocalFile("page.htm.LCK")));
  EXPECT_TRUE(question.asked.empty());

  // Ann holds another file; Bob's put of it warns him, naming her.
  Write(ServerFile("other.htm"), "other");
  Write(LocalFile("other.htm"), "Ann's other");
  Write(rivalLocal_ / "other.htm", "Bob's other");
  // Starts a new command, so nothing handled in the first half affects the second.
  ClearHandledItems();
  ASSERT_EQ(PutLocalFile(Request("other.htm", &site_)), 0);
  EXPECT_EQ(Read(ServerFile("other.htm.LCK")), "Ann (user)||ann@example.test");
  question.replies = {kAnswerNo};
  // Bob gets his own answers object, so nothing remembered from Ann's puts can decide his
  // question.
  PutAnswers bobsAnswers;
  PutFileRequest bob = Request("other.htm", &rival_);
  bob.answers = &bobsAnswers;
  EXPECT_EQ(PutLocalFile(bob), kPutSkippedCheckedOut);
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(question.asked[0], "other.htm is checked out by Ann (user). Put your file over it anyway?");
  EXPECT_EQ(Read(ServerFile("other.htm")), "Ann's other");
}

}  // namespace
