/*
 * Drives the SFTP channel against test servers on the loopback address and compares what the
 * caller gets with what lies on the server's disk. The fixture's tests share one server but have a
 * folder and a known hosts file each; tests that need a password, a slow server, a swapped key or
 * a stalled request start their own. Failure() runs an operation and returns its exception, with
 * the code kNetOk when none was thrown, so it serves to check success as well. RecordingCallback
 * covers the same calls made with a callback, keeping progress, detail and transcript.
 */
#include "platform/net/verir/sftp_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/recording_callback.h"
#include "platform/net/verir/ssh_test_server.h"
#include "platform/net/verir/steady_transfer_check.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

namespace fs = std::filesystem;
using testing::ChannelPtr;
using testing::Failure;
using testing::RecordingCallback;
using testing::SshTestServer;
using testing::TempFolder;

// Options go in before connect(), which needs the known hosts file, the login key and the
// time-outs. The channel comes back unconnected.
ChannelPtr MakeSftp(const NetOptions& options) {
  ChannelPtr channel(NetChannelFactory::createNetChannel("NetIOSFTP"));
  channel->setOptions(options);
  return channel;
}

// server_ is static and outlives each single test, so a test in this suite must not change the
// server itself. Swapping the host key, for instance, is done on a server of its own further down.
class SftpChannelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new SshTestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    // Each test has its own folder under the server's root, and its own
    // record of accepted keys.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test names are unique within a suite, so no two tests meet in one folder.
    folder_ = fs::path(server_->root()) / info->name();
    fs::create_directories(folder_);
    // Only the path is made here. The file appears when a channel first records a key, and one
    // test relies on its absence.
    knownHosts_ = (keys_.path() / "known_hosts").string();
  }

  // Without accept, a connection depends on what the known hosts file already holds.
  NetOptions Options(bool accept = true) const {
    NetOptions options{{"known_hosts_file", knownHosts_}, {"ssh_private_key", server_->clientKey()}};
    if (accept) options.emplace_back("accept_hostkey_hash", server_->hostKeyHash());
    return options;
  }

  // Starts in folder_, so a relative address such as page.htm resolves inside the test's own
  // folder. With a null callback a failed connect throws and ends the test.
  ChannelPtr Connected() {
    ChannelPtr channel = MakeSftp(Options());
    channel->connect(URI(server_->address(folder_.string())), nullptr);
    return channel;
  }

  static SshTestServer* server_;
  fs::path folder_;
  // GoogleTest builds a new fixture object for each test, so this folder is new each time and an
  // accepted key does not carry over. It exists before SetUp() asks for its path.
  TempFolder keys_{"ql-sftp-keys"};
  std::string knownHosts_;
};

SshTestServer* SftpChannelTest::server_ = nullptr;

// The four channels share one known hosts file and their order matters: the last connects only
// because the third has recorded the key.
TEST_F(SftpChannelTest, UnknownKeyIsRefusedAndAcceptingItsHashRecordsExactlyThatKey) {
  const std::string hash = server_->hostKeyHash();
  ChannelPtr refused = MakeSftp(Options(false));
  VerIRException unknown = Failure([&] { refused->connect(URI(server_->address()), nullptr); });
  EXPECT_EQ(unknown.code(), kNetLoginFailed);
  EXPECT_STREQ(unknown.what(), "SSH hostkey unknown");
  EXPECT_EQ(unknown.detail(), hash);
  EXPECT_FALSE(fs::exists(knownHosts_));

  ChannelPtr wrongHash = MakeSftp(Options(false));
  // A hash of the right form that belongs to another key: naming some hash must not be enough.
  wrongHash->setOptions({{"accept_hostkey_hash", "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}});
  EXPECT_EQ(Failure([&] { wrongHash->connect(URI(server_->address()), nullptr); }).code(), kNetLoginFailed);

  ChannelPtr accepting = MakeSftp(Options(true));
  RecordingCallback cb;
  ASSERT_EQ(cb.run(*accepting, [&](NetCallback* c) { accepting->connect(URI(server_->address()), c); }), 0)
      << cb.detail;
  // Comparing the whole file shows that exactly one line was written: host:port, a blank, the hash
  // and a line feed.
  EXPECT_EQ(testing::ReadWhole(knownHosts_), "127.0.0.1:" + std::to_string(server_->port()) + " " + hash + "\n");

  // Once recorded, the key needs no acceptance.
  ChannelPtr later = MakeSftp(Options(false));
  EXPECT_EQ(Failure([&] { later->connect(URI(server_->address()), nullptr); }).code(), kNetOk);
}

TEST_F(SftpChannelTest, ConnectsAtTheEntryPathOrTheAddressedFolder) {
  ChannelPtr atEntry = MakeSftp(Options());
  atEntry->connect(URI(server_->address()), nullptr);
  // The address names no folder, so the channel starts where the login lands, and the working
  // folder is reported with a closing slash.
  EXPECT_EQ(atEntry->getWorkingFolder().GetPath(), server_->root() + "/");
  EXPECT_EQ(atEntry->getRootAddress(),
            "sftp://" + SshTestServer::user() + "@127.0.0.1:" + std::to_string(server_->port()) + "/");
  EXPECT_EQ(atEntry->getSystemName(), "sftp");
  const NetOptions options = atEntry->getOptions();
  // The options are a list of pairs; the projection makes the search compare names only.
  const auto shown =
      std::ranges::find(options, std::string("connected_hostkey_hash"), &std::pair<std::string, std::string>::first);
  ASSERT_NE(shown, options.end()) << "the connection names the key the server showed";
  EXPECT_EQ(shown->second, server_->hostKeyHash());
  EXPECT_TRUE(std::ranges::none_of(MakeSftp(Options())->getOptions(), [](const auto& option) {
    return option.first == "connected_hostkey_hash";
  })) << "nothing before a connection";

  ChannelPtr there = Connected();
  EXPECT_EQ(there->getWorkingFolder().GetPath(), folder_.string() + "/");
  ChannelPtr missing = MakeSftp(Options());
  // connect() itself has to notice that the addressed folder is missing, not the first operation
  // after it.
  EXPECT_EQ(Failure([&] { missing->connect(URI(server_->address(folder_.string() + "/none")), nullptr); }).code(),
            kNetResourceDoesntExist);
}

// Names that hold a line break or another control character would split
// into entries of their own, one named as the name's tail wishes: none of
// them is listed, the folder's plain names are.
TEST_F(SftpChannelTest, NamesWithLineBreaksOrControlCharactersListNoEntries) {
  std::ofstream(folder_ / "plain.htm") << "p";
  // What follows the line break reads as a complete long listing line, with type, mode, size, date
  // and name. A parser that trusts each line would report a file spoof5.htm of 10 bytes.
  std::ofstream(folder_ / "x\n-rw-r--r--    1 0        0              10 Jan 01 00:00 spoof5.htm") << "s";
  // Here the break comes last, so the part before it would pass for a plain file named tail.
  std::ofstream(folder_ / "tail\n") << "t";
  std::ofstream(folder_ / "bell\a.htm") << "b";
  std::ofstream(folder_ / "last.htm") << "l";
  ChannelPtr channel = Connected();
  std::vector<NetDirEntry> entries;
  // The empty address stands for the working folder, which Connected() has set to folder_.
  channel->listFolder(URI(""), entries, 1, nullptr);
  std::vector<std::string> names;
  for (const NetDirEntry& entry : entries) names.push_back(entry.name);
  // Servers list names in no fixed order, so they are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"last.htm", "plain.htm"}));
}

TEST_F(SftpChannelTest, LoginFailuresSayNothingOfTheCredentials) {
  // The host key is accepted but no key file is given, so it is the login that fails and not the
  // key check.
  ChannelPtr noKey = MakeSftp({{"known_hosts_file", knownHosts_}, {"accept_hostkey_hash", server_->hostKeyHash()}});
  const std::string address =
      "sftp://" + SshTestServer::user() + ":Pa55-w0rd-x@127.0.0.1:" + std::to_string(server_->port()) + "/";
  RecordingCallback cb;
  EXPECT_EQ(cb.run(*noKey, [&](NetCallback* c) { noKey->connect(URI(address), c); }), kNetLoginFailed);
  // Connects a second time without a callback, to get hold of the exception itself; the first run
  // supplied the transcript and detail.
  VerIRException failure = Failure([&] { noKey->connect(URI(address), nullptr); });
  const std::string said = std::string(failure.what()) + failure.detail() + cb.transcript() + cb.detail +
                           noKey->getRootAddress() + noKey->getOperationAddress();
  EXPECT_EQ(said.find("Pa55-w0rd-x"), std::string::npos) << said;
  int64_t size = 0;
  // A failed connect must leave the channel closed, so the next operation is turned away by
  // requireConnected().
  EXPECT_EQ(Failure([&] { noKey->getFileSize(URI("a"), size, nullptr); }).code(), kNetChannelClosed);
}

// The steps build on one another: page.htm, uploaded first, is later read, copied, listed and used
// as an occupied target, so one early failure can bring down many later checks.
TEST_F(SftpChannelTest, EveryOperationWorksAndFailsWithItsCode) {
  ChannelPtr channel = Connected();
  // 300003 bytes take more than one 256 KB block: 262144 in the first and 37859 in the second. The
  // differing tail shows up a transfer that loses its end.
  const std::string data = std::string(300000, 'x') + "end";
  std::istringstream in(data);
  RecordingCallback cb;
  ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(in, URI("page.htm"), 0, c); }), 0) << cb.detail;
  EXPECT_EQ(testing::ReadWhole(folder_ / "page.htm"), data);
  ASSERT_FALSE(cb.progress.empty());
  EXPECT_EQ(cb.progress.back().first, static_cast<int64_t>(data.size()));

  std::ostringstream out;
  channel->getFile(URI("page.htm"), out, nullptr);
  EXPECT_EQ(out.str(), data);

  // The size check and the copy further down still expect the first content, so they also show
  // that this refused upload left the file alone.
  std::istringstream again("new");
  EXPECT_EQ(Failure([&] { channel->putFile(again, URI("page.htm"), kNetPutExclusive, nullptr); }).code(),
            kNetResourceExists);

  // Both start as the opposite of the first answer expected, so an output that is never written
  // fails the test.
  bool found = false, folder = true;
  channel->exists(URI("page.htm"), found, nullptr);
  EXPECT_TRUE(found);
  channel->isFolder(URI("page.htm"), folder, nullptr);
  EXPECT_FALSE(folder);
  channel->exists(URI("none.htm"), found, nullptr);
  EXPECT_FALSE(found);
  int64_t size = 0;
  channel->getFileSize(URI("page.htm"), size, nullptr);
  EXPECT_EQ(size, static_cast<int64_t>(data.size()));
  int64_t created = -1, modified = 0, accessed = -1;
  channel->getFileTimes(URI("page.htm"), created, modified, accessed, nullptr);
  struct stat facts {};
  ASSERT_EQ(::stat((folder_ / "page.htm").c_str(), &facts), 0);
  // The channel counts time in steps of 100 nanoseconds from the year 1601, and 11644473600 is the
  // number of seconds from there to 1970. Unix time 0 thus becomes 116444736000000000.
  const int64_t expected = (static_cast<int64_t>(facts.st_mtime) + 11644473600LL) * 10000000LL;
  EXPECT_EQ(modified, expected);
  EXPECT_EQ(created, 0);

  channel->makeFolder(URI("sub"), nullptr);
  EXPECT_TRUE(fs::is_directory(folder_ / "sub"));
  // The server refuses both folders with a failed mkdir; the two codes show that the channel finds
  // out whether the name is taken or the parent is missing.
  EXPECT_EQ(Failure([&] { channel->makeFolder(URI("sub"), nullptr); }).code(), kNetResourceExists);
  EXPECT_EQ(Failure([&] { channel->makeFolder(URI("none/sub"), nullptr); }).code(), kNetResourceDoesntExist);
  channel->isFolder(URI("sub"), folder, nullptr);
  EXPECT_TRUE(folder);

  channel->copy(URI("page.htm"), URI("sub/copy.htm"), nullptr);
  EXPECT_EQ(testing::ReadWhole(folder_ / "sub" / "copy.htm"), data);
  // The blank in the new name has to survive the quoting of the rename command. Later addresses
  // write the same name with %20.
  channel->rename(URI("sub/copy.htm"), URI("sub/moved name.htm"), nullptr);
  EXPECT_TRUE(fs::exists(folder_ / "sub" / "moved name.htm"));
  // The target name is free, so the missing source is what has to be reported.
  EXPECT_EQ(Failure([&] { channel->rename(URI("sub/gone.htm"), URI("sub/x.htm"), nullptr); }).code(),
            kNetResourceDoesntExist);
  EXPECT_EQ(Failure([&] { channel->rename(URI("page.htm"), URI("sub/moved%20name.htm"), nullptr); }).code(),
            kNetResourceExists);

  channel->setPermissions(URI("page.htm"), 0600, nullptr);
  ASSERT_EQ(::stat((folder_ / "page.htm").c_str(), &facts), 0);
  // The mask drops the file type bits that st_mode also carries and keeps the permission bits.
  EXPECT_EQ(facts.st_mode & 07777, 0600u);

  std::vector<NetDirEntry> entries;
  channel->listFolder(URI(""), entries, 1, nullptr);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  // Depth 1 stops at the folder itself: the file inside sub is not among the entries.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "page.htm");
  EXPECT_EQ(entries[0].kind, kNetItemFile);
  EXPECT_EQ(entries[0].size, static_cast<int64_t>(data.size()));
  EXPECT_NE(entries[0].modified, 0);
  EXPECT_EQ(entries[1].name, "sub");
  EXPECT_EQ(entries[1].kind, kNetItemFolder);
  EXPECT_EQ(Failure([&] { channel->listFolder(URI("none"), entries, 1, nullptr); }).code(), kNetResourceDoesntExist);

  // sub still holds the renamed file at this point, which is what makes the refusal kNetNotEmpty.
  EXPECT_EQ(Failure([&] { channel->removeFolder(URI("sub"), nullptr); }).code(), kNetNotEmpty);
  EXPECT_EQ(Failure([&] { channel->deleteFile(URI("sub"), nullptr); }).code(), kNetNotFile);
  EXPECT_EQ(Failure([&] { channel->changeFolder(URI("page.htm"), nullptr); }).code(), kNetNotDirectory);
  // From here relative addresses resolve inside sub. Deleting the file there empties it, and the
  // step back up lets sub be removed by its name from the parent.
  channel->changeFolder(URI("sub"), nullptr);
  EXPECT_EQ(channel->getWorkingFolder().GetPath(), folder_.string() + "/sub/");
  channel->deleteFile(URI("moved%20name.htm"), nullptr);
  channel->changeFolder(URI(".."), nullptr);
  channel->removeFolder(URI("sub"), nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "sub"));
  EXPECT_EQ(Failure([&] { channel->deleteFile(URI("none.htm"), nullptr); }).code(), kNetResourceDoesntExist);
  EXPECT_EQ(Failure([&] { channel->getFile(URI("none.htm"), out, nullptr); }).code(), kNetResourceDoesntExist);

  // Disconnecting closes the channel for good as far as operations go: they fail with
  // kNetChannelClosed and do not connect again by themselves.
  channel->disconnect(nullptr);
  EXPECT_EQ(Failure([&] { channel->exists(URI("page.htm"), found, nullptr); }).code(), kNetChannelClosed);
}

TEST(SftpPassword, ThePasswordOfTheAddressLogsIn) {
  SshTestServer server("pw-Right-1");
  TempFolder keys("ql-sftp-pw");
  // With no key file among the options, the password in the address has to do the login.
  const NetOptions options{{"known_hosts_file", (keys.path() / "known_hosts").string()},
                           {"accept_hostkey_hash", server.hostKeyHash()}};
  const std::string host = "@127.0.0.1:" + std::to_string(server.port()) + "/";
  ChannelPtr right = MakeSftp(options);
  EXPECT_EQ(
      Failure([&] { right->connect(URI("sftp://" + SshTestServer::user() + ":pw-Right-1" + host), nullptr); }).code(),
      kNetOk);
  EXPECT_EQ(right->getWorkingFolder().GetPath(), server.root() + "/");
  ChannelPtr wrong = MakeSftp(options);
  VerIRException refused =
      Failure([&] { wrong->connect(URI("sftp://" + SshTestServer::user() + ":pw-Wrong-2" + host), nullptr); });
  EXPECT_EQ(refused.code(), kNetLoginFailed);
  // The refused password must not turn up in the message or its detail.
  EXPECT_EQ((std::string(refused.what()) + refused.detail()).find("pw-Wrong-2"), std::string::npos);
}

TEST(SftpSteadyTransfer, ASlowButSteadyTransferOutlastsEveryTimeOut) {
  // Progress shows once per block the channel asks for (256 KB), so the
  // server sends more than a block within each time-out.
  SshTestServer server(SshTestServer::Options{.password = {}, .refuseRenames = false, .bytesPerSecond = 300 * 1024});
  // 1200 KB at 300 KB a second take about four seconds, longer than each three second limit below,
  // while a 256 KB block arrives in less than one second. The transfer therefore passes only if
  // the limits measure silence and not the whole duration.
  const std::string data = testing::PatternBytes(1200 * 1024);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // channel asks for it.
  std::ofstream(server.root() + "/big.bin", std::ios::binary) << data;
  TempFolder keys("ql-sftp-steady");
  ChannelPtr channel = MakeSftp({{"known_hosts_file", (keys.path() / "known_hosts").string()},
                                 {"ssh_private_key", server.clientKey()},
                                 {"accept_hostkey_hash", server.hostKeyHash()},
                                 {"CnTOut", "3"},
                                 {"TimeOut", "3"},
                                 {"OpTOut", "3"}});
  channel->connect(URI(server.address(server.root() + "/")), nullptr);
  testing::ExpectSlowGetOutlastsTimeOuts(*channel, "big.bin", data);
}

TEST(SftpHostKey, ASwappedKeyIsAMismatchUntilItsHashIsAccepted) {
  SshTestServer server;
  TempFolder keys("ql-sftp-swap");
  const std::string knownHosts = (keys.path() / "known_hosts").string();
  const NetOptions base{{"known_hosts_file", knownHosts}, {"ssh_private_key", server.clientKey()}};
  // Records the original key first. Without that record the swapped key would be unknown, not a
  // mismatch.
  ChannelPtr first = MakeSftp(base);
  first->setOptions({{"accept_hostkey_hash", server.hostKeyHash()}});
  first->connect(URI(server.address()), nullptr);

  server.swapHostKey();
  // Asked again after the swap, since the hash has to be that of the new key.
  const std::string swapped = server.hostKeyHash();
  ChannelPtr second = MakeSftp(base);
  VerIRException mismatch = Failure([&] { second->connect(URI(server.address()), nullptr); });
  EXPECT_EQ(mismatch.code(), kNetLoginFailed);
  EXPECT_STREQ(mismatch.what(), "SSH hostkey mismatch");
  EXPECT_EQ(mismatch.detail(), swapped);

  // Passes only if setOptions() adds to what is already set: the login key and the known hosts
  // path still come from base.
  second->setOptions({{"accept_hostkey_hash", swapped}});
  EXPECT_EQ(Failure([&] { second->connect(URI(server.address()), nullptr); }).code(), kNetOk);
  EXPECT_NE(testing::ReadWhole(knownHosts).find(swapped), std::string::npos);
}

// A server that leaves one request unanswered: the operation ends after one
// silence limit, and its text names the seconds the caller waited.
TEST(SftpStall, AStalledRequestEndsAfterOneSilenceAndSaysHowLong) {
  using Clock = std::chrono::steady_clock;
  // Used for the connect and silence limits alike, and as the measure for the wait below.
  constexpr int kSilence = 3;
  struct Case {
    const char* stall;  // counted from the connection's own requests
    std::function<void(NetChannel&)> operation;
  };
  // Lives outside the table because the getFile case holds it by reference until the loop has run
  // it.
  std::ostringstream sink;
  // Each entry pairs a request the server leaves unanswered with an operation that must run into
  // it. Plain and exclusive uploads are both listed, since putFile() takes a separate path for
  // each.
  const Case cases[] = {
      {"stat:1",
       [](NetChannel& c) {
         bool found = false;
         c.exists(URI("page.htm"), found, nullptr);
       }},
      {"stat:1",
       [](NetChannel& c) {
         int64_t size = 0;
         c.getFileSize(URI("page.htm"), size, nullptr);
       }},
      {"open:1", [&](NetChannel& c) { c.getFile(URI("page.htm"), sink, nullptr); }},
      {"readdir:2",
       [](NetChannel& c) {
         std::vector<NetDirEntry> entries;
         c.listFolder(URI("./"), entries, 0, nullptr);
       }},
      {"rename:1", [](NetChannel& c) { c.rename(URI("page.htm"), URI("moved.htm"), nullptr); }},
      {"mkdir:1", [](NetChannel& c) { c.makeFolder(URI("sub"), nullptr); }},
      {"remove:1", [](NetChannel& c) { c.deleteFile(URI("page.htm"), nullptr); }},
      {"write:1",
       [](NetChannel& c) {
         std::istringstream in("new");
         c.putFile(in, URI("new.htm"), 0, nullptr);
       }},
      {"write:1",
       [](NetChannel& c) {
         std::istringstream in("new");
         c.putFile(in, URI("new.htm"), kNetPutExclusive, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    // Each case gets a new server and a new page.htm, because some operations rename or delete the
    // file and a stall is tied to its server.
    SshTestServer server(SshTestServer::Options{.stall = c.stall});
    std::ofstream(server.root() + "/page.htm") << "page";
    TempFolder keys("ql-sftp-stall");
    ChannelPtr channel = MakeSftp({{"known_hosts_file", (keys.path() / "known_hosts").string()},
                                   {"ssh_private_key", server.clientKey()},
                                   {"accept_hostkey_hash", server.hostKeyHash()},
                                   {"CnTOut", std::to_string(kSilence)},
                                   {"TimeOut", std::to_string(kSilence)}});
    // The stall is already set while connecting, so this also checks that connect() gets through
    // and the wait falls into the operation alone.
    ASSERT_EQ(Failure([&] { channel->connect(URI(server.address(server.root() + "/")), nullptr); }).code(), kNetOk);
    const auto start = Clock::now();
    const VerIRException failure = Failure([&] { c.operation(*channel); });
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(failure.code(), kNetTimedOut) << failure.what();
    // One silence and the close of its connection; never a second wait.
    EXPECT_LT(waited, 2 * kSilence);
    std::smatch said;
    // Kept in a variable of its own, because the match results point into this string.
    const std::string text = failure.what();
    if (std::regex_search(text, said, std::regex("stayed silent for ([0-9]+) seconds")))
      EXPECT_NEAR(std::stod(said[1]), waited, 1.0) << text;
    else
      ADD_FAILURE() << "the text names no wait: " << text;
  }
}

}  // namespace
}  // namespace QVVerIR
