/*
 * Drives the site's own commands from end to end and checks the pages, lock files, times, notes
 * and read-only marks they leave behind. Both fixtures hold a SiteTransferServices member, which
 * keeps the engine installed while a test runs. One fixture uses a folder as the server side, the
 * other a loopback FTP server, so the same commands pass through different agents.
 */
#include "SiteFTP/transfer/agent_transfer_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/site_transfers.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

using namespace put_testing;

// The site's own file commands, run through the engine the program
// installs, on a check-in folder site.
class SiteCommandsThroughTheEngine : public PutSiteTest {
 protected:
  // As a member of the derived fixture it is built after the base fixture and destroyed before it,
  // so the site outlives the services.
  SiteTransferServices services_;

  // As the site's commands are given it: below the local root, with
  // backslashes.
  CString LocalPath(const std::string& relative) const {
    // "docs/page.htm" gives the local root followed by "docs\page.htm". Nothing is put between the
    // two, so the root has to end in a separator.
    CString path = Wide(relative);
    path.Replace(u'/', u'\\');
    return site_.m_LocalDirectory + path;
  }
  // Another user put a newer copy; the site window's refresh lists it.
  void ServerChanged(const std::string& relative, const std::string& text) {
    Write(ServerFile(relative), text);
    // The time is set 100 seconds past the local copy's, so the local file must exist first. The
    // cache is cleared afterwards, as a kept listing would still show the old time.
    SetFileSeconds(ServerFile(relative), FileSeconds(LocalFile(relative)) + 100);
    ClearListingCacheForSite(&site_);
  }
};

TEST_F(SiteCommandsThroughTheEngine, NothingIsTransferredWithoutTheEngine) {
  // The fixture has already installed the engine, so it has to be taken out before the put.
  RemoveAgentTransferEngine();
  Write(LocalFile("a.htm"), "a");
  EXPECT_EQ(site_.PutFile(LocalPath("a.htm"), 0), -1);
  EXPECT_FALSE(fs::exists(ServerFile("a.htm")));
}

TEST_F(SiteCommandsThroughTheEngine, PutCheckInCheckOutAndUndoReachTheServer) {
  Write(LocalFile("docs/page.htm"), "first");
  ASSERT_EQ(site_.PutFile(LocalPath("docs/page.htm"), 0), 0);
  EXPECT_EQ(Read(ServerFile("docs/page.htm")), "first");
  EXPECT_EQ(Read(ServerFile("docs/page.htm.LCK")), kOwnLock) << "a plain put of a writable file checks it out";
  EXPECT_EQ(FileSeconds(LocalFile("docs/page.htm")), FileSeconds(ServerFile("docs/page.htm")))
      << "the local copy takes the server copy's time";

  Write(LocalFile("docs/page.htm"), "second");
  ASSERT_EQ(site_.CheckInFile(LocalPath("docs/page.htm")), 0);
  EXPECT_EQ(Read(ServerFile("docs/page.htm")), "second");
  EXPECT_FALSE(fs::exists(ServerFile("docs/page.htm.LCK")));
  // A check-in drops the lock and leaves the local copy read-only, a mark the check-out below has
  // to lift again.
  EXPECT_TRUE(IsFileReadOnly(LocalFile("docs/page.htm")));

  // Someone changed the server copy: a check-out of the other kind takes
  // it without asking.
  ServerChanged("docs/page.htm", "from the server");
  // No reply is scripted; the empty asked list below shows that the check-out put no question.
  ScriptedQuestion question;
  ASSERT_EQ(site_.CheckOutFile(LocalPath("docs/page.htm"), false, true), 0);
  EXPECT_TRUE(question.asked.empty());
  EXPECT_EQ(Read(LocalFile("docs/page.htm")), "from the server");
  EXPECT_EQ(Read(ServerFile("docs/page.htm.LCK")), kOwnLock);
  EXPECT_FALSE(IsFileReadOnly(LocalFile("docs/page.htm")));

  // The undo releases the lock and makes the local copy read-only again, the same end state as
  // after the check-in.
  ASSERT_EQ(site_.UndoCheckOut(LocalPath("docs/page.htm"), false, false), 0);
  EXPECT_FALSE(fs::exists(ServerFile("docs/page.htm.LCK")));
  EXPECT_TRUE(IsFileReadOnly(LocalFile("docs/page.htm")));
}

TEST_F(SiteCommandsThroughTheEngine, APlainGetAsksBeforeReplacingTheLocalCopy) {
  Write(LocalFile("a.htm"), "local");
  Write(ServerFile("a.htm"), "server");
  SetFileSeconds(LocalFile("a.htm"), kPutServerSeconds);
  ScriptedQuestion question;
  // The one reply is No, so the get must report a skip and leave the local text alone.
  question.replies = {kAnswerNo};
  EXPECT_EQ(site_.GetFile(LocalPath("a.htm"), false, false, false), kGetSkipped);
  EXPECT_EQ(question.asked.size(), 1u);
  EXPECT_EQ(Read(LocalFile("a.htm")), "local");

  // A file the server does not have gives its own code, distinct from the skip above.
  EXPECT_EQ(site_.GetFile(LocalPath("missing.htm"), false, false, false), kFileNotListed);
}

TEST_F(SiteCommandsThroughTheEngine, APutTakesTheDesignNoteAlongAndAGetBringsItBack) {
  site_.m_UseMetafile = true;
  site_.m_UploadMetafile = true;
  Write(LocalFile("a.htm"), "page");
  Write(LocalFile("_notes/a.htm.qno"), "<info><infoitem key=\"status\" value=\"draft\" /></info>");
  ASSERT_EQ(site_.PutFile(LocalPath("a.htm"), 0), 0);
  EXPECT_EQ(Read(ServerFile("_notes/a.htm.qno")), Read(LocalFile("_notes/a.htm.qno")));

  // The local note is deleted and the server page made newer, so the note can only come back if
  // the get fetches it along with the page.
  fs::remove(LocalFile("_notes/a.htm.qno"));
  ServerChanged("a.htm", "newer page");
  ASSERT_EQ(site_.GetFile(LocalPath("a.htm"), false, false, true), 0);
  EXPECT_EQ(Read(LocalFile("a.htm")), "newer page");
  EXPECT_TRUE(fs::exists(LocalFile("_notes/a.htm.qno")));
}

// The same commands against a loopback FTP server.
class FtpSiteCommandsThroughTheEngine : public StepTest {
 protected:
  FtpSiteCommandsThroughTheEngine() : local_("ql-engine-ftp") {
    MakeLoopbackFtpSite(site_, server_, local_);
    site_.m_RemoteAccess.m_ClockOffsetMeasured = true;
  }
  ~FtpSiteCommandsThroughTheEngine() override {
    // This body runs before the members are destroyed, so the shared agent lets go of site_ and
    // its listings while the site and the server still exist.
    GetVerIRAgent().Disconnect(&site_);
    GetVerIRAgent().ClearListingCache();
  }

  // Members go in reverse order: the services first, then the site, the scratch folder and last
  // the server they all worked against.
  QVVerIR::testing::FtpTestServer server_;
  pl::ScratchFolder local_;
  CSiteInfo site_;
  SiteTransferServices services_;
};

TEST_F(FtpSiteCommandsThroughTheEngine, APutAndACheckInReachTheServer) {
  Write(local_.path() + "/news/today.htm", "<p>today</p>");
  const CString path = site_.m_LocalDirectory + u"news\\today.htm";
  ASSERT_EQ(site_.PutFile(path, 0), 0);
  EXPECT_EQ(Read(server_.root() + "/news/today.htm"), "<p>today</p>");
  // The lock's text has two parts split by "||", the mark CFilesystemAgent::ReadTextFile also
  // splits on.
  EXPECT_EQ(Read(server_.root() + "/news/today.htm.LCK"), "Ann (user)||ann@example.test");

  Write(local_.path() + "/news/today.htm", "<p>later</p>");
  ASSERT_EQ(site_.CheckInFile(path), 0);
  EXPECT_EQ(Read(server_.root() + "/news/today.htm"), "<p>later</p>");
  EXPECT_FALSE(fs::exists(server_.root() + "/news/today.htm.LCK"));
  EXPECT_EQ(site_.GetFile(site_.m_LocalDirectory + u"gone.htm", false, false, false), kFileNotListed);
}

}  // namespace
