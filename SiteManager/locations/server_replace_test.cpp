#include "SiteManager/locations/server_replace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "SiteManager/locations/location_test_fixture.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"

namespace {

using location_testing::CountingChannel;
using QVVerIR::NetChannelFactory;
using QVVerIR::URI;
using QVVerIR::VerIRException;
using QVVerIR::testing::ChannelPtr;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;
using QVVerIR::testing::SshTestServer;
namespace fs = std::filesystem;

constexpr const char* kOld = "the old page, whole";
constexpr const char* kNew = "the new page, whole";

// A server folder that outlives the FTP servers serving it, so a server can
// be killed or stall and another one finish the job.
class ServerReplace : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(Page()) << kOld; }

  std::unique_ptr<FtpTestServer> Serve(const std::string& stall = "") {
    FtpServerOptions options;
    options.root = folder_.path();
    options.stall = stall;
    return std::make_unique<FtpTestServer>(options);
  }
  static ChannelPtr Connect(const FtpTestServer& server) {
    ChannelPtr channel(NetChannelFactory::createNetChannel("NetIOFTP"));
    channel->setOptions({{"TimeOut", "1"}});
    channel->connect(URI(server.address("/")), nullptr);
    return channel;
  }
  static URI Target(const FtpTestServer& server) { return URI(server.address("/page.htm")); }
  // Replaces the page with the new text; false when the replace failed.
  static bool Replace(QVVerIR::NetChannel& channel, const FtpTestServer& server) {
    std::istringstream in(kNew);
    try {
      ReplaceOnServer(channel, in, Target(server), CString(u"uploading"));
      return true;
    } catch (const VerIRException&) {
      return false;
    }
  }

  std::string Page(const std::string& suffix = "") const { return folder_.path() + "/page.htm" + suffix; }
  std::string Read(const std::string& suffix = "") const {
    return fs::exists(Page(suffix)) ? pl::ScratchFolder::Read(Page(suffix)) : std::string();
  }
  // The page is whole under its own name, either version.
  void ExpectLivePageWhole() const {
    const std::string live = Read();
    EXPECT_TRUE(live == kOld || live == kNew) << "page.htm holds \"" << live << "\"";
  }
  // A retry on a sound server puts the new page in and leaves nothing beside it.
  void RetryAndExpectClean() {
    std::unique_ptr<FtpTestServer> server = Serve();
    ChannelPtr channel = Connect(*server);
    EXPECT_TRUE(Replace(*channel, *server));
    EXPECT_EQ(Read(), kNew);
    EXPECT_FALSE(fs::exists(Page(".new")));
    EXPECT_FALSE(fs::exists(Page(".aside")));
  }

  pl::ScratchFolder folder_{"ql-replace"};
};

TEST_F(ServerReplace, AServerKilledBeforeAnyStepLeavesAPageWholeAndTheRetryFinishes) {
  // The steps against a server that will not rename over a file: write
  // .new, try the rename in, move the page aside, rename the new one in,
  // delete the aside copy.
  constexpr int kSteps = 5;
  for (int killedAt = 0; killedAt <= kSteps; ++killedAt) {
    SCOPED_TRACE(killedAt);
    std::ofstream(Page()) << kOld;
    std::unique_ptr<FtpTestServer> server = Serve();
    ChannelPtr inner = Connect(*server);
    CountingChannel channel(inner.get());
    channel.beforeChange = [&](int step) {
      if (step == killedAt) server.reset();
    };
    const URI target = Target(*server);
    std::istringstream in(kNew);
    bool replaced = true;
    try {
      ReplaceOnServer(channel, in, target, CString(u"uploading"));
    } catch (const VerIRException&) {
      replaced = false;
    }
    EXPECT_EQ(replaced, killedAt >= kSteps - 1);
    if (replaced) {
      EXPECT_EQ(Read(), kNew);
    } else if (!fs::exists(Page())) {
      // Only a kill between the move aside and the rename in leaves the
      // name empty; the old page waits whole beside it.
      EXPECT_EQ(killedAt, 3);
      EXPECT_EQ(Read(".aside"), kOld);
      EXPECT_EQ(Read(".new"), kNew);
    } else {
      ExpectLivePageWhole();
    }
    inner.reset();
    server.reset();
    RetryAndExpectClean();
  }
}

TEST_F(ServerReplace, TheNextConnectionTakesBackAReplaceCutOffBetweenItsRenames) {
  // Killed by the server itself as the new page's rename in arrives (the
  // move aside is the first rename sent), and after the rename in.
  for (const char* kill : {"RNFR:2", "DELE"}) {
    SCOPED_TRACE(kill);
    std::ofstream(Page()) << kOld;
    {
      FtpServerOptions options;
      options.root = folder_.path();
      options.kill = kill;
      FtpTestServer server(options);
      ChannelPtr channel = Connect(server);
      Replace(*channel, server);
    }
    EXPECT_TRUE(fs::exists(Page(".aside")));
    const bool emptied = !fs::exists(Page());
    std::unique_ptr<FtpTestServer> server = Serve();
    ChannelPtr channel = Connect(*server);
    EXPECT_EQ(MendCutReplaceOnServer(*channel, Target(*server)), emptied);
    ExpectLivePageWhole();
    EXPECT_EQ(Read(), emptied ? kOld : kNew);
    EXPECT_FALSE(fs::exists(Page(".aside")));
    channel.reset();
    server.reset();
    RetryAndExpectClean();
  }
}

TEST_F(ServerReplace, AServerThatStallsAtAnyCommandKeepsThePageWhole) {
  for (const char* stall : {"STOR", "RNFR", "RNTO", "DELE"}) {
    SCOPED_TRACE(stall);
    std::ofstream(Page()) << kOld;
    {
      std::unique_ptr<FtpTestServer> server = Serve(stall);
      ChannelPtr channel = Connect(*server);
      Replace(*channel, *server);
      ExpectLivePageWhole();
    }
    RetryAndExpectClean();
  }
}

TEST_F(ServerReplace, ANewPageTakesAFreeNameAndANameEndingInNewIsWrittenDirectly) {
  fs::remove(Page());
  std::unique_ptr<FtpTestServer> server = Serve();
  ChannelPtr channel = Connect(*server);
  EXPECT_TRUE(Replace(*channel, *server));
  EXPECT_EQ(Read(), kNew);
  std::istringstream in("direct");
  ReplaceOnServer(*channel, in, URI(server->address("/page.htm.new")), CString(u"uploading"));
  EXPECT_EQ(Read(".new"), "direct");
  EXPECT_FALSE(fs::exists(Page(".new.new")));
}

// SFTP's rename will not take a name that is in use, so its replace moves
// the page aside too; a server killed with its session between the steps
// leaves the same states for the next connection to settle.
class SftpServerReplace : public ::testing::Test {
 protected:
  ChannelPtr Connect() const { return ConnectTo(server_); }
  ChannelPtr ConnectTo(const SshTestServer& server) const {
    ChannelPtr channel(NetChannelFactory::createNetChannel("NetIOSFTP"));
    // A killed server closes its socket, so nothing here waits out the limit;
    // its key exchange on a busy machine can outlast a second.
    channel->setOptions({{"TimeOut", "10"},
                         {"known_hosts_file", keys_.path() + "/known_hosts"},
                         {"ssh_private_key", server.clientKey()},
                         {"accept_hostkey_hash", server.hostKeyHash()}});
    channel->connect(URI(server.address(server.root() + "/")), nullptr);
    return channel;
  }
  URI Target() const { return URI(server_.address(Page())); }
  std::string Page(const std::string& suffix = "") const { return server_.root() + "/page.htm" + suffix; }
  std::string Read(const std::string& suffix = "") const {
    return fs::exists(Page(suffix)) ? pl::ScratchFolder::Read(Page(suffix)) : std::string();
  }
  static bool Replace(QVVerIR::NetChannel& channel, const URI& target) {
    std::istringstream in(kNew);
    try {
      ReplaceOnServer(channel, in, target, CString(u"uploading"));
      return true;
    } catch (const VerIRException&) {
      return false;
    }
  }

  SshTestServer server_;
  pl::ScratchFolder keys_{"ql-replace-keys"};
};

TEST_F(SftpServerReplace, AServerKilledAtAnyStepLeavesThePageToTheNextConnection) {
  // Write .new, try the rename in, move the page aside, rename the new one
  // in, delete the aside copy.
  constexpr int kSteps = 5;
  for (int killedAt = 0; killedAt <= kSteps; ++killedAt) {
    SCOPED_TRACE(killedAt);
    for (const char* suffix : {"", ".new", ".aside"}) fs::remove(Page(suffix));
    std::ofstream(Page()) << kOld;
    {
      ChannelPtr inner = Connect();
      CountingChannel channel(inner.get());
      channel.beforeChange = [&](int step) {
        if (step == killedAt) server_.Kill();
      };
      EXPECT_EQ(Replace(channel, Target()), killedAt >= kSteps - 1);
      if (killedAt == 3) {
        EXPECT_FALSE(fs::exists(Page())) << "cut between the renames";
        EXPECT_EQ(Read(".aside"), kOld);
      }
      server_.Restart();
    }
    const bool emptied = !fs::exists(Page());
    ChannelPtr channel = Connect();
    EXPECT_EQ(MendCutReplaceOnServer(*channel, Target()), emptied);
    EXPECT_EQ(Read(), killedAt >= kSteps - 1 ? kNew : kOld);
    EXPECT_FALSE(fs::exists(Page(".aside")));
    EXPECT_TRUE(Replace(*channel, Target()));
    EXPECT_EQ(Read(), kNew);
    EXPECT_FALSE(fs::exists(Page(".new")));
  }
}

TEST_F(SftpServerReplace, AServerRefusingRenamesKeepsTheLivePageWholeAndTheReplaceFails) {
  SshTestServer refusing(SshTestServer::Options{.password = {}, .refuseRenames = true});
  const std::string page = refusing.root() + "/page.htm";
  std::ofstream(page) << kOld;
  ChannelPtr channel = ConnectTo(refusing);
  EXPECT_FALSE(Replace(*channel, URI(refusing.address(page))));
  EXPECT_EQ(pl::ScratchFolder::Read(page), kOld);
  EXPECT_FALSE(fs::exists(page + ".new"));
  EXPECT_FALSE(fs::exists(page + ".aside"));
}

// WebDAV replaces in one MOVE: a server that refuses it, or leaves it
// unanswered past the client's time-out, leaves the old page whole and no
// new copy beside it.
TEST(DavServerReplace, AMoveRefusedOrUnansweredKeepsTheLivePageWholeAndTheReplaceFails) {
  struct Case {
    const char* trace;
    QVVerIR::testing::DavTestServer::Faults faults;
  };
  const Case cases[] = {
      {"refused", {.refuse = "MOVE"}},
      {"unanswered", {.stall = "MOVE", .stallSeconds = 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    QVVerIR::testing::DavTestServer server({}, c.faults);
    const std::string page = server.root() + "/page.htm";
    std::ofstream(page) << kOld;
    server.handOver(page);
    ChannelPtr channel(NetChannelFactory::createNetChannel("NetIODAV"));
    channel->setOptions({{"TimeOut", "1"}});
    channel->connect(URI(server.address("/basic/")), nullptr);
    std::istringstream in(kNew);
    EXPECT_THROW(ReplaceOnServer(*channel, in, URI(server.address("/basic/page.htm")), CString(u"uploading")),
                 VerIRException);
    EXPECT_EQ(pl::ScratchFolder::Read(page), kOld);
    EXPECT_FALSE(fs::exists(page + ".new"));
    EXPECT_TRUE(server.accessLogHas("MOVE /basic/page.htm.new")) << "the MOVE reached the server";
  }
}

// A server that dies as the MOVE arrives has not carried it out: the old
// page is whole, the replace fails, and the next connection reads the old
// page and replaces it over the new copy left beside it.
TEST(DavServerReplace, AServerKilledOnTheMoveLeavesTheOldPageWholeForTheNextConnection) {
  QVVerIR::testing::DavTestServer server({}, {.kill = "MOVE"});
  const std::string page = server.root() + "/page.htm";
  std::ofstream(page) << kOld;
  server.handOver(page);
  auto connect = [&server] {
    ChannelPtr channel(NetChannelFactory::createNetChannel("NetIODAV"));
    channel->setOptions({{"TimeOut", "1"}});
    channel->connect(URI(server.address("/basic/")), nullptr);
    return channel;
  };
  {
    ChannelPtr channel = connect();
    std::istringstream in(kNew);
    EXPECT_THROW(ReplaceOnServer(*channel, in, URI(server.address("/basic/page.htm")), CString(u"uploading")),
                 VerIRException);
  }
  EXPECT_EQ(pl::ScratchFolder::Read(page), kOld);
  EXPECT_FALSE(fs::exists(page + ".aside"));

  server.Restart();
  ChannelPtr channel = connect();
  const URI target(server.address("/basic/page.htm"));
  std::ostringstream read;
  channel->getFile(target, read, nullptr);
  EXPECT_EQ(read.str(), kOld);
  std::istringstream in(kNew);
  ReplaceOnServer(*channel, in, target, CString(u"uploading"));
  EXPECT_EQ(pl::ScratchFolder::Read(page), kNew);
  EXPECT_FALSE(fs::exists(page + ".new"));
}

}  // namespace
