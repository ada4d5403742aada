#include "platform/net/verir/dav_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/recording_callback.h"
#include "platform/net/verir/steady_transfer_check.h"
#include "platform/net/verir/verir_exception.h"
#include "platform/net/verir/verir_utils.h"

namespace QVVerIR {
namespace {

namespace fs = std::filesystem;
using testing::ChannelPtr;
using testing::DavTestServer;
using testing::Failure;
using testing::RecordingCallback;

class DavChannelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new DavTestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = fs::path(server_->root()) / name_;
    fs::create_directories(folder_);
    server_->handOver(folder_);
  }

  static ChannelPtr Make(const NetOptions& options = {}) {
    ChannelPtr channel(NetChannelFactory::createNetChannel("NetIODAV"));
    channel->setOptions(options);
    return channel;
  }

  ChannelPtr Connected(const std::string& area = "/basic", const NetOptions& options = {}) {
    ChannelPtr channel = Make(options);
    channel->connect(URI(server_->address(area + "/" + name_ + "/")), nullptr);
    return channel;
  }

  void Put(NetChannel& channel, const std::string& address, const std::string& data, int flags = 0) {
    std::istringstream in(data);
    channel.putFile(in, URI(address), flags, nullptr);
  }

  static DavTestServer* server_;
  std::string name_;
  fs::path folder_;
};

DavTestServer* DavChannelTest::server_ = nullptr;

TEST_F(DavChannelTest, ListsTheFolderWithoutItselfAndDecodesNames) {
  ChannelPtr channel = Connected();
  EXPECT_EQ(channel->getWorkingFolder().GetPath(), "/basic/" + name_ + "/");
  EXPECT_EQ(channel->getSystemName(), "webdav");
  ASSERT_NE(channel->asLock(), nullptr);
  Put(*channel, "a b%c.htm", "12345");
  Put(*channel, "\xC3\xA9t\xC3\xA9.htm", "");
  channel->makeFolder(URI("images"), nullptr);
  EXPECT_TRUE(fs::exists(folder_ / "a b%c.htm"));

  std::vector<NetDirEntry> entries;
  RecordingCallback cb;
  ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->listFolder(URI(""), entries, 1, c); }), 0) << cb.detail;
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a b%c.htm");
  EXPECT_EQ(entries[0].kind, kNetItemFile);
  EXPECT_EQ(entries[0].size, 5);
  struct stat facts {};
  ASSERT_EQ(::stat((folder_ / "a b%c.htm").c_str(), &facts), 0);
  EXPECT_EQ(entries[0].modified, (static_cast<int64_t>(facts.st_mtime) + 11644473600LL) * 10000000LL);
  EXPECT_EQ(entries[1].name, "images");
  EXPECT_EQ(entries[1].kind, kNetItemFolder);
  EXPECT_EQ(entries[2].name, "\xC3\xA9t\xC3\xA9.htm");
  EXPECT_EQ(Failure([&] { channel->listFolder(URI("a%20b%25c.htm"), entries, 1, nullptr); }).code(), kNetNotDirectory);
  EXPECT_EQ(Failure([&] { channel->listFolder(URI("none/"), entries, 1, nullptr); }).code(), kNetResourceDoesntExist);
}

TEST_F(DavChannelTest, EveryOperationWorksAndFailsWithItsCode) {
  ChannelPtr channel = Connected();
  const std::string data(200000, 'd');
  std::istringstream in(data);
  RecordingCallback cb;
  ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(in, URI("page.htm"), 0, c); }), 0) << cb.detail;
  ASSERT_FALSE(cb.progress.empty());
  EXPECT_EQ(cb.progress.back().first, static_cast<int64_t>(data.size()));
  std::ostringstream out;
  channel->getFile(URI("page.htm"), out, nullptr);
  EXPECT_EQ(out.str(), data);
  EXPECT_EQ(Failure([&] { Put(*channel, "page.htm", "x", kNetPutExclusive); }).code(), kNetResourceExists);
  EXPECT_EQ(testing::ReadWhole(folder_ / "page.htm"), data);
  Put(*channel, "new.htm", "fresh", kNetPutExclusive);

  bool flag = false;
  channel->exists(URI("page.htm"), flag, nullptr);
  EXPECT_TRUE(flag);
  channel->exists(URI("none.htm"), flag, nullptr);
  EXPECT_FALSE(flag);
  channel->isFolder(URI("page.htm"), flag, nullptr);
  EXPECT_FALSE(flag);
  int64_t size = 0, created = 0, modified = 0, accessed = -1;
  channel->getFileSize(URI("page.htm"), size, nullptr);
  EXPECT_EQ(size, static_cast<int64_t>(data.size()));
  channel->getFileTimes(URI("page.htm"), created, modified, accessed, nullptr);
  EXPECT_GT(modified, 0);
  EXPECT_EQ(accessed, 0);

  channel->makeFolder(URI("sub"), nullptr);
  EXPECT_TRUE(fs::is_directory(folder_ / "sub"));
  EXPECT_EQ(Failure([&] { channel->makeFolder(URI("sub"), nullptr); }).code(), kNetResourceExists);
  EXPECT_EQ(Failure([&] { channel->makeFolder(URI("none/sub"), nullptr); }).code(), kNetResourceDoesntExist);
  channel->isFolder(URI("sub"), flag, nullptr);
  EXPECT_TRUE(flag);
  channel->copy(URI("page.htm"), URI("sub/copy.htm"), nullptr);
  EXPECT_EQ(testing::ReadWhole(folder_ / "sub" / "copy.htm"), data);
  EXPECT_EQ(Failure([&] { channel->copy(URI("page.htm"), URI("sub/copy.htm"), nullptr); }).code(), kNetResourceExists);
  channel->rename(URI("sub/copy.htm"), URI("sub/moved.htm"), nullptr);
  EXPECT_TRUE(fs::exists(folder_ / "sub" / "moved.htm"));
  EXPECT_FALSE(fs::exists(folder_ / "sub" / "copy.htm"));
  EXPECT_EQ(Failure([&] { channel->rename(URI("gone.htm"), URI("x.htm"), nullptr); }).code(), kNetResourceDoesntExist);

  EXPECT_EQ(Failure([&] { channel->removeFolder(URI("sub"), nullptr); }).code(), kNetNotEmpty);
  EXPECT_EQ(Failure([&] { channel->deleteFile(URI("sub"), nullptr); }).code(), kNetNotFile);
  EXPECT_EQ(Failure([&] { channel->getFile(URI("sub"), out, nullptr); }).code(), kNetNotFile);
  EXPECT_EQ(Failure([&] { channel->changeFolder(URI("page.htm"), nullptr); }).code(), kNetNotDirectory);
  EXPECT_EQ(Failure([&] { channel->setPermissions(URI("page.htm"), 0644, nullptr); }).code(), kNetNotImplemented);
  channel->changeFolder(URI("sub"), nullptr);
  channel->deleteFile(URI("moved.htm"), nullptr);
  channel->changeFolder(URI(".."), nullptr);
  channel->removeFolder(URI("sub"), nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "sub"));
  EXPECT_EQ(Failure([&] { channel->deleteFile(URI("none.htm"), nullptr); }).code(), kNetResourceDoesntExist);
  std::ostringstream missing;
  EXPECT_EQ(Failure([&] { channel->getFile(URI("none.htm"), missing, nullptr); }).code(), kNetResourceDoesntExist);
  EXPECT_EQ(missing.str(), "");
}

TEST_F(DavChannelTest, StatusCodesAndLoginsMapToTheirCodes) {
  Put(*Connected(), "file.htm", "x");
  struct Case {
    std::string area;
    std::string auth;
    std::string password;
    int connectCode;
    int putCode;
  };
  const Case cases[] = {
      {"/basic", "", DavTestServer::kPassword, kNetOk, kNetOk},
      {"/basic", "Basic", DavTestServer::kPassword, kNetOk, kNetOk},
      {"/basic", "", "wrong-pass", kNetLoginFailed, kNetOk},
      {"/digest", "Digest", DavTestServer::kPassword, kNetOk, kNetOk},
      {"/digest", "", DavTestServer::kPassword, kNetLoginFailed, kNetOk},  // empty means Basic
      {"/digest", "Digest", "wrong-pass", kNetLoginFailed, kNetOk},
      {"/readonly", "", DavTestServer::kPassword, kNetMethodNotAllowed, kNetOk},
      {"/full", "", DavTestServer::kPassword, kNetOk, kNetOutOfDisk},
  };
  for (const Case& c : cases) {
    ChannelPtr channel = Make({{"HttpAuth", c.auth}});
    RecordingCallback cb;
    const std::string address = server_->address(c.area + "/" + name_ + "/", c.password);
    VerIRException failure = Failure([&] { channel->connect(URI(address), nullptr); });
    EXPECT_EQ(failure.code(), c.connectCode) << c.area << " " << c.auth << " " << failure.what();
    const std::string said = std::string(failure.what()) + failure.detail();
    EXPECT_EQ(said.find(c.password), std::string::npos) << said;
    if (failure.code() == kNetLoginFailed) {
      EXPECT_NE(said.find(c.area == "/digest" ? "Digest" : "Basic"), std::string::npos) << said;
    }
    if (c.connectCode != kNetOk) continue;
    std::istringstream in("x");
    EXPECT_EQ(cb.run(*channel, [&](NetCallback* cbp) { channel->putFile(in, URI("file.htm"), 0, cbp); }), c.putCode)
        << c.area;
    EXPECT_EQ(cb.transcript().find(c.password), std::string::npos);
  }
  // A write where the server takes no WebDAV is refused with 405.
  ChannelPtr basic = Connected();
  std::istringstream in("x");
  const std::string readonly = "http://127.0.0.1:" + std::to_string(server_->port()) + "/readonly/" + name_ + "/r.htm";
  EXPECT_EQ(Failure([&] { basic->putFile(in, URI(readonly), 0, nullptr); }).code(), kNetMethodNotAllowed);
}

TEST_F(DavChannelTest, LocksAreTakenSeenHonouredAndReleased) {
  ChannelPtr mine = Connected();
  ChannelPtr theirs = Connected();
  NetChannelLock& myLocks = *mine->asLock();
  NetChannelLock& theirLocks = *theirs->asLock();
  Put(*mine, "page.htm", "v1");

  NetLockInfo taken;
  taken.type = "write";
  taken.scope = "exclusive";
  taken.owner = "Ann Editor||ann@example.org";
  myLocks.lock(URI("page.htm"), taken, nullptr);
  EXPECT_EQ(taken.type, "write");
  EXPECT_EQ(taken.scope, "exclusive");
  EXPECT_EQ(taken.owner, "Ann Editor||ann@example.org");
  EXPECT_FALSE(taken.token.empty());
  EXPECT_FALSE(taken.timeout.empty());

  NetLockInfo seen;
  theirLocks.queryLock(URI("page.htm"), seen, nullptr);
  EXPECT_EQ(seen.owner, "Ann Editor||ann@example.org");
  EXPECT_EQ(seen.scope, "exclusive");
  EXPECT_EQ(seen.token, taken.token);
  NetLockInfo second = taken;
  second.owner = "Bob Other||bob@example.org";
  EXPECT_EQ(Failure([&] { theirLocks.lock(URI("page.htm"), second, nullptr); }).code(), kNetLocked);
  EXPECT_EQ(Failure([&] { Put(*theirs, "page.htm", "theirs"); }).code(), kNetLocked);
  EXPECT_EQ(Failure([&] { theirs->deleteFile(URI("page.htm"), nullptr); }).code(), kNetLocked);
  Put(*mine, "page.htm", "v2");
  EXPECT_EQ(testing::ReadWhole(folder_ / "page.htm"), "v2");

  myLocks.unlock(URI("page.htm"), NetLockInfo{}, nullptr);
  NetLockInfo none;
  theirLocks.queryLock(URI("page.htm"), none, nullptr);
  EXPECT_TRUE(none.owner.empty());
  EXPECT_TRUE(none.timeout.empty());
  EXPECT_EQ(Failure([&] { myLocks.unlock(URI("page.htm"), NetLockInfo{}, nullptr); }).code(), kNetNotLocked);
  Put(*theirs, "page.htm", "theirs");
  theirLocks.deleteFile(URI("page.htm"), nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "page.htm"));

  // A lock on a missing item leaves an empty one; a later session, which
  // holds no token, still releases it.
  NetLockInfo reserve{"write", "exclusive", "", "Ann||", "", ""};
  RecordingCallback cb;
  ASSERT_EQ(cb.run(*mine, [&](NetCallback* c) { myLocks.lock(URI("draft.htm"), reserve, c); }), 0) << cb.detail;
  int64_t size = -1;
  myLocks.getFileSize(URI("draft.htm"), size, nullptr);
  EXPECT_EQ(size, 0);
  ChannelPtr later = Connected();
  later->asLock()->unlock(URI("draft.htm"), NetLockInfo{}, nullptr);
  // The server may drop the placeholder with its lock.
  bool found = false;
  later->exists(URI("draft.htm"), found, nullptr);
  if (found) {
    theirLocks.queryLock(URI("draft.htm"), none, nullptr);
    EXPECT_TRUE(none.owner.empty());
  }
  EXPECT_EQ(Failure([&] { theirLocks.queryLock(URI("gone.htm"), none, nullptr); }).code(), kNetResourceDoesntExist);
}

// MOVE with Overwrite: the live name is never empty; a lock on it is
// honoured, and its holder's own replace goes through.
TEST_F(DavChannelTest, AReplaceTakesTheLiveNameInOneStep) {
  ChannelPtr mine = Connected();
  ChannelPtr theirs = Connected();
  Put(*mine, "page.htm", "v1");
  Put(*mine, "page.htm.new", "v2");
  NetLockInfo taken;
  taken.type = "write";
  taken.scope = "exclusive";
  taken.owner = "Ann";
  mine->asLock()->lock(URI("page.htm"), taken, nullptr);
  EXPECT_EQ(Failure([&] { theirs->replace(URI("page.htm.new"), URI("page.htm"), nullptr); }).code(), kNetLocked);
  EXPECT_EQ(testing::ReadWhole(folder_ / "page.htm"), "v1");
  mine->replace(URI("page.htm.new"), URI("page.htm"), nullptr);
  EXPECT_EQ(testing::ReadWhole(folder_ / "page.htm"), "v2");
  EXPECT_FALSE(fs::exists(folder_ / "page.htm.new"));
  Put(*mine, "fresh.htm.new", "v3");
  mine->replace(URI("fresh.htm.new"), URI("fresh.htm"), nullptr);
  EXPECT_EQ(testing::ReadWhole(folder_ / "fresh.htm"), "v3");
}

// A lock taken by an earlier connection (a program run before, a cut
// line) belongs to its owner still: asked for again by that owner, its
// token is found and sent with the replace, while another owner is refused.
TEST_F(DavChannelTest, ALaterConnectionOfTheOwnerTakesUpItsLock) {
  Put(*Connected(), "page.htm", "v1");
  NetLockInfo taken{"write", "exclusive", "", "Ann||ann@example.org", "", ""};
  {
    ChannelPtr earlier = Connected();
    earlier->asLock()->lock(URI("page.htm"), taken, nullptr);
    earlier->disconnect(nullptr);
  }
  ChannelPtr later = Connected();
  Put(*later, "page.htm.new", "v2");
  EXPECT_EQ(Failure([&] { later->replace(URI("page.htm.new"), URI("page.htm"), nullptr); }).code(), kNetLocked);
  NetLockInfo bob{"write", "exclusive", "", "Bob||", "", ""};
  EXPECT_EQ(Failure([&] { later->asLock()->lock(URI("page.htm"), bob, nullptr); }).code(), kNetLocked);
  NetLockInfo again{"write", "exclusive", "", "Ann||ann@example.org", "", ""};
  later->asLock()->lock(URI("page.htm"), again, nullptr);
  EXPECT_EQ(again.token, taken.token);
  later->replace(URI("page.htm.new"), URI("page.htm"), nullptr);
  EXPECT_EQ(testing::ReadWhole(folder_ / "page.htm"), "v2");
  later->asLock()->unlock(URI("page.htm"), NetLockInfo{}, nullptr);
  NetLockInfo none;
  Connected()->asLock()->queryLock(URI("page.htm"), none, nullptr);
  EXPECT_TRUE(none.owner.empty());
}

TEST_F(DavChannelTest, ProxySettingsAreReadAndApplied) {
  ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(server_->port())).c_str(), 1);
  ::unsetenv("no_proxy");
  std::string proxy;
  ASSERT_TRUE(Utils::GetHttpProxySettings(proxy));
  ::unsetenv("http_proxy");
  ChannelPtr channel = Connected("/basic", {{"ProxyInfo", proxy}});
  Put(*channel, "via-proxy.htm", "p");
  EXPECT_TRUE(server_->accessLogHas("PUT http://127.0.0.1:" + std::to_string(server_->port()) + "/basic/" + name_ +
                                    "/via-proxy.htm HTTP/1.1 201"))
      << server_->accessLog();
}

TEST_F(DavChannelTest, TlsServersAreVerified) {
  const std::string address = server_->tlsAddress("/basic/" + name_ + "/");
  ChannelPtr untrusting = Make();
  EXPECT_EQ(Failure([&] { untrusting->connect(URI(address), nullptr); }).code(), kNetConnectFailed);
  ChannelPtr trusting = Make({{"trusted_certificates", server_->certificate()}});
  trusting->connect(URI(address), nullptr);
  Put(*trusting, "secure.htm", "s");
  EXPECT_EQ(testing::ReadWhole(folder_ / "secure.htm"), "s");
}

TEST(DavChannel, ASilentServerTimesOutAndAnAbortCancels) {
  pl::LoopbackHttpServer silent([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.kind = pl::LoopbackResponse::Kind::kStallBeforeHeaders;
    return response;
  });
  const URI address("http://u:p@127.0.0.1:" + std::to_string(silent.port()) + "/site/");
  ChannelPtr timed(NetChannelFactory::createNetChannel("NetIODAV"));
  timed->setOptions({{"TimeOut", "1"}});
  EXPECT_EQ(Failure([&] { timed->connect(address, nullptr); }).code(), kNetTimedOut);

  ChannelPtr aborted(NetChannelFactory::createNetChannel("NetIODAV"));
  RecordingCallback cb;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(cb.run(*aborted,
                   [&](NetCallback* c) {
                     aborted->connect(address, c);
                     std::this_thread::sleep_for(std::chrono::milliseconds(200));
                     aborted->abortOperation();
                   }),
            kNetCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(DavChannel, HrefsOutsideTheFolderAreDropped) {
  const std::string body =
      "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">"
      "<D:response><D:href>/site/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype>"
      "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
      "<D:response><D:href>http://127.0.0.1/site/ok%20one.htm</D:href><D:propstat><D:prop><D:getcontentlength>7"
      "</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
      "<D:response><D:href>/etc/passwd</D:href><D:propstat><D:prop/><D:status>HTTP/1.1 200 OK</D:status>"
      "</D:propstat></D:response>"
      "<D:response><D:href>/site/../secret.htm</D:href><D:propstat><D:prop/><D:status>HTTP/1.1 200 OK</D:status>"
      "</D:propstat></D:response>"
      "<D:response><D:href>/site%2F..%2Fup.htm</D:href><D:propstat><D:prop/><D:status>HTTP/1.1 200 OK"
      "</D:status></D:propstat></D:response>"
      "<D:response><D:href>/site/deep/er.htm</D:href><D:propstat><D:prop/><D:status>HTTP/1.1 200 OK</D:status>"
      "</D:propstat></D:response>"
      "<D:response><D:href>/sitemap.htm</D:href><D:propstat><D:prop/><D:status>HTTP/1.1 200 OK</D:status>"
      "</D:propstat></D:response></D:multistatus>";
  pl::LoopbackHttpServer server([&](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.status = 207;
    response.reason = "Multi-Status";
    response.headers = {{"Content-Type", "application/xml"}};
    response.body = body;
    return response;
  });
  ChannelPtr channel(NetChannelFactory::createNetChannel("NetIODAV"));
  channel->connect(URI("http://u:p@127.0.0.1:" + std::to_string(server.port()) + "/site/"), nullptr);
  std::vector<NetDirEntry> entries;
  channel->listFolder(URI(""), entries, 1, nullptr);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "ok one.htm");
  EXPECT_EQ(entries[0].size, 7);
}

// The status of the folder "/site/" as a server answers a PROPFIND.
constexpr const char* kSiteFolderStatus =
    "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/site/</D:href><D:propstat>"
    "<D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
    "</D:propstat></D:response></D:multistatus>";

pl::LoopbackResponse SiteFolderStatus() {
  pl::LoopbackResponse response;
  response.status = 207;
  response.reason = "Multi-Status";
  response.headers = {{"Content-Type", "application/xml"}};
  response.body = kSiteFolderStatus;
  return response;
}

TEST(DavChannel, AFolderAskedForWithoutItsSlashFollowsOnlyTheRedirectToIt) {
  std::vector<std::string> asked;
  std::mutex askedLock;
  pl::LoopbackHttpServer server([&](const pl::LoopbackRequest& request) {
    {
      std::lock_guard<std::mutex> hold(askedLock);
      asked.push_back(request.method + " " + request.target);
    }
    pl::LoopbackResponse response;
    if (request.target == "/site/") {
      response = SiteFolderStatus();
    } else {
      response.status = 301;
      response.reason = "Moved Permanently";
      const bool toItsFolder = request.target == "/site";
      response.headers = {{"Location", toItsFolder ? "http://127.0.0.1/site/" : "http://127.0.0.1/elsewhere/"}};
    }
    return response;
  });
  const std::string origin = "http://u:p@127.0.0.1:" + std::to_string(server.port());
  ChannelPtr channel(NetChannelFactory::createNetChannel("NetIODAV"));
  channel->connect(URI(origin + "/site"), nullptr);
  EXPECT_EQ(channel->getWorkingFolder().GetPath(), "/site/");

  ChannelPtr moved(NetChannelFactory::createNetChannel("NetIODAV"));
  EXPECT_NE(Failure([&] { moved->connect(URI(origin + "/other"), nullptr); }).code(), kNetOk);
  std::lock_guard<std::mutex> hold(askedLock);
  EXPECT_EQ(asked, (std::vector<std::string>{"PROPFIND /site", "PROPFIND /site/", "PROPFIND /other"}));
}

TEST(DavChannel, ASlowButSteadyTransferOutlastsEveryTimeOut) {
  const std::string data = testing::PatternBytes(600 * 1024);
  pl::LoopbackHttpServer server([&](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    if (request.method == "PROPFIND") {
      response = SiteFolderStatus();
    } else {
      response.body = data;
      response.bytesPerSecond = 100 * 1024;
    }
    return response;
  });
  ChannelPtr channel(NetChannelFactory::createNetChannel("NetIODAV"));
  channel->setOptions({{"CnTOut", "3"}, {"TimeOut", "3"}, {"OpTOut", "3"}});
  channel->connect(URI("http://u:p@127.0.0.1:" + std::to_string(server.port()) + "/site/"), nullptr);
  testing::ExpectSlowGetOutlastsTimeOuts(*channel, "big.bin", data);
}

}  // namespace
}  // namespace QVVerIR
