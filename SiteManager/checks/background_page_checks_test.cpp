/*
 * Runs real background checks against test servers and compares the messages they queue. Check
 * starts one, and AwaitLast empties the queue up to the closing message, copying each result
 * before it frees the check and the result. The servers are a plain folder, FTP, SFTP and WebDAV,
 * so both ways of finding a lock are covered: a lock file and the server's own lock. The last
 * tests install the starter and let a FileStateManager take the messages instead, reading its
 * notices from a log.
 */
#include "SiteManager/checks/background_page_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SiteManager/checks/page_check_callback.h"
#include "SiteManager/states/state_machine_test_fixture.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/afx/mdi.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/dav_channel.h"
#include "platform/net/verir/net_channel_factory.h"

namespace {

using QVVerIR::URI;

// One message of a check as the page-state machine would see it.
struct Finding {
  int kind = -1;
  std::string url;
  bool exists = false;
  bool resolvedToIndex = false;
  bool locked = false;
  std::string ownerName;
  std::string ownerEmail;
};

Finding Snapshot(int kind, const FSMAsyncResult& result) {
  return {kind,
          result.url.ToString(),
          result.exists,
          result.resolvedToIndex,
          result.locked,
          pl::ToUtf8(result.lockOwnerName),
          pl::ToUtf8(result.lockOwnerEmail)};
}

// A WebDAV channel whose lock answers lose their timeout, the fifth text.
class TimeoutlessDav : public QVVerIR::NetChannel, public QVVerIR::NetChannelLock {
 public:
  TimeoutlessDav() : inner_(new QVVerIR::DavChannel()) {}
  void abortOperation() override { inner_->abortOperation(); }
  void finishOperation() override { inner_->finishOperation(); }
  void getProgress(int64_t& done, int64_t& total) override { inner_->getProgress(done, total); }
  std::string getLastMessage() override { return inner_->getLastMessage(); }
  void connect(const URI& a, QVVerIR::NetCallback* c) override { inner_->connect(a, Relay(c)); }
  void disconnect(QVVerIR::NetCallback* c) override { inner_->disconnect(Relay(c)); }
  void getFile(const URI& a, std::ostream& o, QVVerIR::NetCallback* c) override { inner_->getFile(a, o, Relay(c)); }
  void putFile(std::istream& i, const URI& a, int f, QVVerIR::NetCallback* c) override {
    inner_->putFile(i, a, f, Relay(c));
  }
  void exists(const URI& a, bool& f, QVVerIR::NetCallback* c) override { inner_->exists(a, f, Relay(c)); }
  void isFolder(const URI& a, bool& f, QVVerIR::NetCallback* c) override { inner_->isFolder(a, f, Relay(c)); }
  void getFileSize(const URI& a, int64_t& s, QVVerIR::NetCallback* c) override { inner_->getFileSize(a, s, Relay(c)); }
  void getFileTimes(const URI& a, int64_t& x, int64_t& m, int64_t& y, QVVerIR::NetCallback* c) override {
    inner_->getFileTimes(a, x, m, y, Relay(c));
  }
  void rename(const URI& f, const URI& t, QVVerIR::NetCallback* c) override { inner_->rename(f, t, Relay(c)); }
  void copy(const URI& f, const URI& t, QVVerIR::NetCallback* c) override { inner_->copy(f, t, Relay(c)); }
  URI getWorkingFolder() override { return inner_->getWorkingFolder(); }
  void changeFolder(const URI& a, QVVerIR::NetCallback* c) override { inner_->changeFolder(a, Relay(c)); }
  void makeFolder(const URI& a, QVVerIR::NetCallback* c) override { inner_->makeFolder(a, Relay(c)); }
  void deleteFile(const URI& a, QVVerIR::NetCallback* c) override { inner_->deleteFile(a, Relay(c)); }
  void removeFolder(const URI& a, QVVerIR::NetCallback* c) override { inner_->removeFolder(a, Relay(c)); }
  void setPermissions(const URI& a, int m, QVVerIR::NetCallback* c) override { inner_->setPermissions(a, m, Relay(c)); }
  void listFolder(const URI& a, std::vector<QVVerIR::NetDirEntry>& e, int f, QVVerIR::NetCallback* c) override {
    inner_->listFolder(a, e, f, Relay(c));
  }
  void setOptions(const QVVerIR::NetOptions& o) override { inner_->setOptions(o); }
  QVVerIR::NetOptions getOptions() override { return inner_->getOptions(); }
  std::string getOperationName() override { return inner_->getOperationName(); }
  std::string getOperationAddress() override { return inner_->getOperationAddress(); }
  std::string getSystemName() override { return inner_->getSystemName(); }
  std::string getRootAddress() override { return inner_->getRootAddress(); }
  // Hands out the wrapper itself, so that the check's queryLock passes through here and its answer
  // can be cut.
  NetChannelLock* asLock() override { return this; }
  void destroy() override {
    inner_->destroy();
    delete this;
  }
  void queryLock(const URI& a, QVVerIR::NetLockInfo& info, QVVerIR::NetCallback* c) override {
    // Remembers where the library will write the answer; Relayed clears the timeout there once the
    // request has ended.
    queried_ = &info;
    inner_->asLock()->queryLock(a, info, Relay(c));
  }
  void lock(const URI& a, QVVerIR::NetLockInfo& i, QVVerIR::NetCallback* c) override {
    inner_->asLock()->lock(a, i, Relay(c));
  }
  void unlock(const URI& a, const QVVerIR::NetLockInfo& i, QVVerIR::NetCallback* c) override {
    inner_->asLock()->unlock(a, i, Relay(c));
  }

 private:
  // Events reach the caller as from this channel, a lock answer cut first.
  class Relayed : public QVVerIR::NetCallback {
   public:
    explicit Relayed(TimeoutlessDav& outer) : outer_(outer) {}
    void notify(QVVerIR::NetChannel*, int event) override {
      // The timeout goes before the target hears of the end, because FSMAsyncCallback reads the
      // lock info inside that very notification. The exchange also forgets the pointer, so a later
      // ended event leaves the info alone.
      if (event == QVVerIR::kNetEventEnded && outer_.queried_) std::exchange(outer_.queried_, nullptr)->timeout.clear();
      // Naming the outer channel matters: the callback makes its next request on the channel it is
      // handed, and with the inner one CheckLock would bypass the wrapper.
      if (target) target->notify(&outer_, event);
    }
    QVVerIR::NetCallback* target = nullptr;

   private:
    TimeoutlessDav& outer_;
  };
  // One relay serves all requests and holds only the latest target, so requests with a callback
  // must follow one another. A null callback stays null rather than becoming a relay with nowhere
  // to report.
  QVVerIR::NetCallback* Relay(QVVerIR::NetCallback* callback) {
    if (!callback) return nullptr;
    relay_.target = callback;
    return &relay_;
  }
  ~TimeoutlessDav() override = default;

  QVVerIR::NetChannel* inner_;
  Relayed relay_{*this};
  QVVerIR::NetLockInfo* queried_ = nullptr;
};

class BackgroundPageCheckTest : public StateMachineTest {
 protected:
  // The check's messages up to its last one, which frees it as the
  // page-state machine would; nothing when none started.
  std::vector<Finding> Check(const CString& address) {
    // Ownership turns on the outcome: with no check started the result is still this method's to
    // delete, otherwise AwaitLast frees it along with the check.
    auto* result = new FSMAsyncResult;
    PageCheck* check = StartBackgroundCheck(address, result);
    if (!check) {
      delete result;
      return {};
    }
    EXPECT_EQ(result->check, check);
    return AwaitLast();
  }

  static std::vector<Finding> AwaitLast() {
    std::vector<Finding> seen;
    // The limit keeps a check that does not end from hanging the run; the findings so far are
    // returned and the caller's comparison fails.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      FSMAsyncMessage message;
      if (!TakeAsyncMessage(message)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      EXPECT_EQ(message.message, RegisterFSMAsyncMessage());
      auto* result = reinterpret_cast<FSMAsyncResult*>(message.lParam);
      const int kind = static_cast<int>(message.wParam);
      seen.push_back(Snapshot(kind, *result));
      // A resolved message is followed by another one, and the check still uses the result until
      // then. Failed and examined each close a check.
      if (kind == kAsyncResolved) continue;
      delete result->check;
      delete result;
      break;
    }
    return seen;
  }

  // A site of that kind under its own root, with two index names.
  site_testing::SiteOnServer& Site(const std::string& kind) {
    site_testing::SiteOnServer& site = AddSite(kind, false, "http://" + kind + ".example.test/site/");
    // The order counts: a.htm is asked for before b.htm, and the first one found stands for the
    // folder.
    SiteAt(sites_.size() - 1)->indexFileNames = {CString(u"a.htm"), CString(u"b.htm")};
    return site;
  }

  static std::vector<int> Kinds(const std::vector<Finding>& findings) {
    std::vector<int> kinds;
    for (const Finding& finding : findings) kinds.push_back(finding.kind);
    return kinds;
  }
};

TEST_F(BackgroundPageCheckTest, FoldersPagesAndMissingPagesOnEveryKindOfServer) {
  for (const std::string kind : {"folder", "ftp", "sftp", "dav"}) {
    SCOPED_TRACE(kind);
    site_testing::SiteOnServer& site = Site(kind);
    site.WriteServer("news/b.htm", "<p>b</p>");
    site.WriteServer("news/c.htm", "<p>c</p>");
    site.WriteServer("empty/other.htm", "<p>other</p>");

    // The address has no closing slash, so the server's answer alone makes it a folder. The check
    // asks for news/a.htm, gets no, asks for news/b.htm, gets yes, and reports that address.
    std::vector<Finding> seen = Check(site.Web("news"));
    ASSERT_EQ(Kinds(seen), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
    EXPECT_EQ(seen[0].url, pl::ToUtf8(site.Web("news/b.htm"))) << "a lacks, b stands for the folder";
    EXPECT_TRUE(seen[0].resolvedToIndex);
    EXPECT_TRUE(seen[0].exists);
    EXPECT_FALSE(seen[1].locked);

    seen = Check(site.Web("news/c.htm"));
    ASSERT_EQ(Kinds(seen), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
    EXPECT_EQ(seen[0].url, pl::ToUtf8(site.Web("news/c.htm")));
    EXPECT_FALSE(seen[0].resolvedToIndex);
    EXPECT_TRUE(seen[0].exists);

    // The folder question itself finds that the page is missing. The lock step is skipped, yet
    // both messages still come, one straight after the other.
    seen = Check(site.Web("news/gone.htm"));
    ASSERT_EQ(Kinds(seen), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
    EXPECT_FALSE(seen[0].exists);
    EXPECT_FALSE(seen[1].locked);

    // The page other.htm is not an index name, so the list runs out after a.htm and b.htm and the
    // folder counts as having no page.
    seen = Check(site.Web("empty/"));
    ASSERT_EQ(Kinds(seen), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
    EXPECT_FALSE(seen[0].exists) << "no index name there";
    EXPECT_FALSE(seen[0].resolvedToIndex);
  }
}

TEST_F(BackgroundPageCheckTest, LockFilesGiveTheirOwnersTrimmed) {
  site_testing::SiteOnServer& site = Site("ftp");
  // The text is split at the two bars and both halves are trimmed, so the second case gives "Bo
  // %s%n" with its percent signs intact. Without bars the whole text is the name. A text of blanks
  // still locks the page, since Report looks for an owner before it trims.
  struct Case {
    const char* text;
    bool locked;
    const char* name;
    const char* email;
  } cases[] = {
      {"Ann Lee||ann@example.test", true, "Ann Lee", "ann@example.test"},
      {"  Bo %s%n \t||  bo@example.test \r\n", true, "Bo %s%n", "bo@example.test"},
      {"Cy", true, "Cy", ""},
      {"   ", true, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    site.WriteServer("page.htm", "<p>page</p>");
    site.WriteServer("page.htm.LCK", c.text);
    const std::vector<Finding> seen = Check(site.Web("page.htm"));
    ASSERT_EQ(Kinds(seen), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
    EXPECT_TRUE(seen[0].exists);
    EXPECT_EQ(seen[1].locked, c.locked);
    EXPECT_EQ(seen[1].ownerName, c.name);
    EXPECT_EQ(seen[1].ownerEmail, c.email);
  }
}

TEST_F(BackgroundPageCheckTest, ServerLocksCountOnlyWithTheirTimeout) {
  site_testing::SiteOnServer& site = Site("dav");
  site.WriteServer("page.htm", "<p>page</p>");
  CString serverAddress;
  ASSERT_TRUE(SiteAt(1)->WebToServerAddress(site.Web("page.htm"), serverAddress));
  // The lock is taken through the site's own channel and looked up through the check's, so the
  // answer has to come from the server.
  QVVerIR::NetChannel* channel = SiteAt(1)->GetChannel(false);
  ASSERT_NE(channel, nullptr);
  QVVerIR::NetLockInfo held;
  held.owner = " Dee ||dee@example.test";
  channel->asLock()->lock(URI(pl::ToUtf8(serverAddress)), held, nullptr);

  std::vector<Finding> seen = Check(site.Web("page.htm"));
  ASSERT_EQ(Kinds(seen), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
  EXPECT_TRUE(seen[1].locked);
  EXPECT_EQ(seen[1].ownerName, "Dee");
  EXPECT_EQ(seen[1].ownerEmail, "dee@example.test");

  // The factory makes a channel by kind, so a check started now gets the wrapper. The usual maker
  // is put back before the assertions, because a failing ASSERT leaves the test at once and later
  // tests would keep the wrapper.
  QVVerIR::NetChannelFactory::registerKind("NetIODAV", [] { return new TimeoutlessDav(); });
  seen = Check(site.Web("page.htm"));
  QVVerIR::NetChannelFactory::registerKind("NetIODAV", [] { return new QVVerIR::DavChannel(); });
  ASSERT_EQ(Kinds(seen), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
  EXPECT_FALSE(seen[1].locked) << "an owner without the fifth text";
  EXPECT_EQ(seen[1].ownerName, "");
}

TEST_F(BackgroundPageCheckTest, FailuresEndTheCheckAndNothingStartsWithoutASite) {
  site_testing::SiteOnServer& site = Site("ftp");
  // The login fails while connecting, before there is anything to say about the page, so the
  // failure is the only message.
  SiteAt(1)->m_RemoteAccess.m_Password = CString(u"wrong");
  EXPECT_EQ(Kinds(Check(site.Web("page.htm"))), (std::vector<int>{kAsyncFailed}));

  EXPECT_TRUE(Check(CString(u"http://elsewhere.example.test/page.htm")).empty());
  SiteAt(0)->hasSharedSettings = false;
  EXPECT_TRUE(Check(server_->Web("page.htm")).empty()) << "no shared settings";
}

TEST_F(BackgroundPageCheckTest, ACancelledCheckStillEnds) {
  site_testing::SiteOnServer& site = Site("ftp");
  site.WriteServer("page.htm", "<p>page</p>");
  auto* result = new FSMAsyncResult;
  PageCheck* check = StartBackgroundCheck(site.Web("page.htm"), result);
  ASSERT_NE(check, nullptr);
  // How far the check gets before the cancel is a matter of timing: it may fail, or finish if its
  // last request was already through. So the test asks only that some closing message comes.
  check->Cancel();
  const std::vector<Finding> seen = AwaitLast();
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back().kind, kAsyncResolved);
}

TEST_F(BackgroundPageCheckTest, ChecksKeepTheirScratchFolderBesideTheUserData) {
  const pl::ScratchFolder data("ql-user-data");
  static CString dataFolder;
  dataFolder = CString(pl::FromNative(data.path())) + u"\\Quillory\\";
  const auto former = GetAppNeighbours().getUserDataFolder;
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    folder = dataFolder;
    return true;
  };
  // AsyncTemp takes the place of the data folder's last part, closing backslash and all: it lies
  // beside that folder, not in it.
  EXPECT_EQ(GetAsyncTempFolder(), CString(pl::FromNative(data.path())) + u"\\AsyncTemp");
  site_testing::SiteOnServer& site = Site("folder");
  site.WriteServer("page.htm", "<p>page</p>");
  EXPECT_EQ(Kinds(Check(site.Web("page.htm"))), (std::vector<int>{kAsyncResolved, kAsyncExamined}));
  GetAppNeighbours().getUserDataFolder = former;
  EXPECT_TRUE(std::filesystem::is_directory(data.path() + "/AsyncTemp/_notes"));

  GetAppNeighbours().getUserDataFolder = nullptr;
  EXPECT_TRUE(GetAsyncTempFolder().IsEmpty());
  GetAppNeighbours().getUserDataFolder = former;
}

// Lets a real FileStateManager start the checks: checks_ installs the starter for as long as the
// fixture lives, so SetURL reaches StartBackgroundCheck.
class ManagedPageCheckTest : public BackgroundPageCheckTest {
 protected:
  // Applies messages until the log holds the entry.
  bool ApplyUntil(const FileChangeLog& log, const std::string& entry) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      // The log is searched before each message is applied, so the loop stops as soon as the entry
      // is there and leaves later messages in the queue.
      for (const std::string& seen : log.entries)
        if (seen == entry) return true;
      if (!FileStateManager::ProcessPendingResult()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  BackgroundPageChecks checks_;
  CMDIChildWnd frame_;
};

TEST_F(ManagedPageCheckTest, AForcedRestartDropsTheOldCheck) {
  site_testing::SiteOnServer& site = Site("ftp");
  site.WriteServer("page.htm", "<p>page</p>");
  site.WriteServer("page.htm.LCK", "Eve||eve@example.test");
  const CString page = site.Web("page.htm");
  const std::string text = pl::ToUtf8(page);
  FileStateManager manager(&frame_);
  FileChangeLog log;
  manager.SetURL(page);
  ASSERT_TRUE(manager.HasPendingCheck());
  manager.RestartBackgroundCheck(true);
  ASSERT_TRUE(manager.HasPendingCheck());
  // Either check may end first. The log keeps its entries, so both waits pass in whichever order
  // the notices come.
  ASSERT_TRUE(ApplyUntil(log, "6 after " + text)) << "the old check ends outdated";
  ASSERT_TRUE(ApplyUntil(log, "4 after " + text));
  CString name, email;
  EXPECT_EQ(manager.GetLockStatus(name, email), FileStateManager::kLockHeld);
  EXPECT_EQ(name, CString(u"Eve"));
  EXPECT_EQ(email, CString(u"eve@example.test"));
  EXPECT_FALSE(manager.HasPendingCheck());
  int lockNotices = 0;
  // The comparison adds 1 for each match. Had the old check's findings been applied too, the lock
  // notice would appear twice.
  for (const std::string& entry : log.entries) lockNotices += entry == "4 after " + text;
  EXPECT_EQ(lockNotices, 1) << "only the new check is applied";
}

TEST_F(ManagedPageCheckTest, ASwitchedOffSiteStartsNothing) {
  site_testing::SiteOnServer& site = Site("ftp");
  site.WriteServer("page.htm", "<p>page</p>");
  SiteAt(1)->SetConnectionState(kSiteSwitchedOff, CString(u"off"));
  FileStateManager manager(&frame_);
  FileChangeLog log;
  manager.SetURL(site.Web("page.htm"));
  EXPECT_FALSE(manager.HasPendingCheck());
  // The space belongs to the comparison: it rules out entry 3 alone, not one whose number merely
  // begins with that digit.
  for (const std::string& entry : log.entries) EXPECT_NE(entry.substr(0, 2), "3 ") << entry;
}

}  // namespace
