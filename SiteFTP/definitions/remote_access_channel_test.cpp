/*
 * Opens site channels from CRemoteAccess settings against local FTP, SSH and WebDAV test servers
 * and checks what the channel was told and what the settings hold afterwards. A test fills the
 * fields, calls GetChannel, then compares options, start folder and the fields that connecting may
 * change, such as passive mode, case sensitivity and the DAV login kind. Where listings must fail
 * on cue, ProbedFtpChannels carries a script that is filled before GetChannel and read after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/probed_channel_test_support.h"
#include "SiteFTP/definitions/remote_access.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_channel.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/ssh_test_server.h"

namespace {

using QVVerIR::NetChannel;
using QVVerIR::NetOptions;
using QVVerIR::URI;
using QVVerIR::VerIRException;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;
using site_channel_testing::ProbedChannel;
using site_channel_testing::ProbedFtpChannels;

// The map makes the comparison independent of order. If a name came twice, emplace would keep the
// first value.
std::map<std::string, std::string> AsMap(const NetOptions& options) {
  std::map<std::string, std::string> map;
  for (const auto& [name, value] : options) map.emplace(name, value);
  return map;
}

// Opens nothing, so a test can still change fields before GetChannel. The port travels inside the
// host text, as in "name:2121".
void ServeFrom(CRemoteAccess& access, const FtpTestServer& server, const char* folder = "/") {
  access.m_AccessType = kAccessFTP;
  access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server.port())));
  access.m_User = CString(pl::FromUtf8(FtpTestServer::kUser));
  access.m_Password = CString(pl::FromUtf8(FtpTestServer::kPassword));
  access.m_RemoteDirectory = CString(pl::FromUtf8(folder));
}

TEST(SiteChannel, EachKindIsToldItsOwnOptions) {
  struct Case {
    int type;
    bool sftpFlag;
    const char* kind;
    std::map<std::string, std::string> options;
    const char* connection;
  };
  const Case cases[] = {
      {kAccessFTP,
       false,
       "NetIOFTP",
       {{"IsPASV", "true"},
        {"FastFileExists", "yes"},
        {"RenameStyle", "style1"},
        {"CnTOut", "90"},
        {"OpTOut", "90"},
        {"DirListUTC", "false"}},
       "ftp://ann@files.test/"},
      // The SFTP flag speaks SFTP on its port, not FTP on 21.
      {kAccessFTP, true, "NetIOSFTP", {{"TimeOut", "90"}}, "sftp://ann@files.test/"},
      {kAccessSFTP, false, "NetIOSFTP", {{"TimeOut", "90"}}, "sftp://ann@files.test/"},
      {kAccessWebDAV, false, "NetIODAV", {{"HttpAuth", ""}, {"TimeOut", "90"}}, "http://ann@files.test/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CRemoteAccess access;
    access.m_AccessType = c.type;
    access.m_UseSFTP = c.sftpFlag;
    access.m_PassiveFTP = true;
    // New settings hold "Basic" here; emptying the field shows that an empty HttpAuth is passed on
    // and not left out.
    access.m_DAVAuthenticationType.Empty();
    access.m_Host = u"files.test";
    access.m_User = u"ann";
    access.m_Password = u"pw";
    access.m_RemoteDirectory = u"/www/";
    std::string kind;
    CString connection, root;
    NetOptions options;
    EXPECT_EQ(access.GetChannelParameters(kind, connection, root, &options), true);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(pl::ToUtf8(connection), c.connection);
    std::map<std::string, std::string> told = AsMap(options);
    // These three go unchecked here. The rest must match as a whole, so an extra option fails the
    // case just as a missing one does.
    told.erase("app_files_root");
    told.erase("known_hosts_file");
    told.erase("ProxyInfo");
    EXPECT_EQ(told, c.options);
  }
  CRemoteAccess none;
  std::string kind;
  CString connection, root;
  EXPECT_FALSE(none.GetChannelParameters(kind, connection, root, nullptr));
  EXPECT_EQ(none.OpenChannel(), nullptr);
}

// The folder is given as "www", without slashes. The login folder is "/", so the site root becomes
// "/www/" while m_StartURI stays at the login folder.
TEST(SiteChannel, AnFtpChannelOpensWithTheSiteOptionsAndAStartFolderEndingInASlash) {
  FtpTestServer server;
  std::filesystem::create_directories(server.root() + "/www");
  CRemoteAccess access;
  ServeFrom(access, server, "www");
  access.m_FTPOptimization = false;
  access.m_AlternateRename = true;
  NetChannel* channel = access.GetChannel(false);
  ASSERT_NE(channel, nullptr);
  const std::map<std::string, std::string> told = AsMap(channel->getOptions());
  const std::pair<const char*, const char*> expected[] = {
      {"IsPASV", "false"}, {"FastFileExists", "no"}, {"RenameStyle", "style2"},
      {"CnTOut", "90"},    {"OpTOut", "90"},         {"DirListUTC", "false"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(told.count(name) ? told.at(name) : "(none)", value) << name;
  EXPECT_EQ(access.m_StartURI.GetPath(), "/");
  EXPECT_TRUE(access.m_CaseSensitive);
  EXPECT_EQ(access.RemoteRootURI().GetPath(), "/www/");
  // Closing the site closes the channel, and only an open one.
  access.Disconnect();
  EXPECT_FALSE(access.HasChannel());
  EXPECT_TRUE(access.m_StartURI.IsEmpty());
  access.Disconnect();
  EXPECT_TRUE(access.m_CaseSensitive);
}

TEST(SiteChannel, TheLocalChannelStartsInTheCurrentFolderAndOptionsAreSetOneByOne) {
  pl::ScratchFolder folder("ql-current-folder");
  const std::filesystem::path previous = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is changed just around the call and put
  // back before an ASSERT can leave the test.
  std::filesystem::current_path(folder.path());
  NetChannel* channel = CreateLocalFolderChannel();
  std::filesystem::current_path(previous);
  ASSERT_NE(channel, nullptr);
  const std::string current = std::filesystem::canonical(folder.path()).string() + "/";
  EXPECT_EQ(URI::Unescape(channel->getWorkingFolder().GetPath()), current);

  // The option is kept as UTF-8: each accented letter becomes the two bytes C3 A9, so three
  // characters make five bytes.
  EXPECT_TRUE(SetChannelOption(channel, u"TimeOut", u"\u00e9t\u00e9"));
  EXPECT_EQ(AsMap(channel->getOptions())["TimeOut"], "\xc3\xa9t\xc3\xa9");
  EXPECT_FALSE(SetChannelOption(nullptr, u"TimeOut", u"90"));
  // No CRemoteAccess holds this channel, so the test disconnects and destroys it itself.
  channel->disconnect(nullptr);
  channel->destroy();

  // A site without a local folder works in the current one.
  CRemoteAccess access;
  std::filesystem::current_path(folder.path());
  NetChannel* local = access.GetLocalChannel(CString());
  std::filesystem::current_path(previous);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(URI::Unescape(local->getWorkingFolder().GetPath()), current);
  access.CloseLocalChannel();
  EXPECT_FALSE(access.HasLocalChannel());
}

TEST(SiteChannel, AFailingDataConnectionSwitchesPassiveModeAndKeepsTheWorkingOne) {
  FtpTestServer server;
  // It is not handed to access but affects the channels opened while it exists, so it has to be
  // built before GetChannel.
  ProbedFtpChannels probed;
  CRemoteAccess access;
  ServeFrom(access, server);
  access.m_PassiveFTP = false;
  // The first listing, in active mode, fails; the second, in passive mode, succeeds. Hence the
  // count of 2 and m_PassiveFTP ending as true.
  probed.script.listingFailures = 1;
  NetChannel* channel = access.GetChannel(false);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(probed.script.listings, 2);
  EXPECT_TRUE(access.m_PassiveFTP) << "the working mode is the site's setting now";
  EXPECT_EQ(AsMap(channel->getOptions()).at("IsPASV"), "true");
}

TEST(SiteChannel, ProbingSettingsTriesTheFirstTwoModesBrieflyAndTheLoginFolderEndsInASlash) {
  FtpTestServer server;
  ProbedFtpChannels probed;
  probed.script.workingFolder = "/home/ann";
  CRemoteAccess access;
  ServeFrom(access, server);
  access.m_ProbeSettings = true;
  struct Case {
    int failures;
    const char* timeOut;
  };
  // The number of failures picks the attempt that gets through. With 0 or 1 the first or second
  // succeeds under the short time-out of 5; with 2 the third succeeds under the usual 90. The
  // options come from the channel that was kept, so they show that attempt's time-out.
  for (const Case& c : {Case{0, "5"}, Case{1, "5"}, Case{2, "90"}}) {
    SCOPED_TRACE(c.failures);
    // GetChannel(false) returns a channel that is already open, so without this the next case
    // would see the previous one's options.
    access.Disconnect();
    probed.script.listingFailures = c.failures;
    NetChannel* channel = access.GetChannel(false);
    ASSERT_NE(channel, nullptr);
    const std::map<std::string, std::string> told = AsMap(channel->getOptions());
    EXPECT_EQ(told.at("CnTOut"), c.timeOut);
    EXPECT_EQ(told.at("OpTOut"), c.timeOut);
    EXPECT_EQ(access.m_StartURI.GetPath(), "/home/ann/");
  }
}

TEST(SiteChannel, FourFailedListingsEndTheConnectAsADataChannelFailure) {
  FtpTestServer server;
  ProbedFtpChannels probed;
  CRemoteAccess access;
  ServeFrom(access, server);
  // The fourth failure is final. The mode is switched after the first three, so from false it goes
  // to true, false and true again.
  probed.script.listingFailures = 4;
  // Failure runs the call and returns what it threw; the SSH and WebDAV tests also use it for
  // calls that succeed, which give kNetOk.
  const VerIRException failure = QVVerIR::testing::Failure([&] { access.GetChannel(false); });
  EXPECT_EQ(failure.code(), QVVerIR::kNetConnectFailed);
  EXPECT_EQ(failure.detail(), "DATA_CHANNEL_FAILED");
  EXPECT_EQ(probed.script.listings, 4);
  EXPECT_FALSE(access.HasChannel());
  EXPECT_TRUE(access.m_PassiveFTP) << "switched after each of the first three";
}

TEST(SiteChannel, TheCaseProbeAsksForTheUpperCaseTwinOfTheFirstNameWithout) {
  FtpTestServer server;
  struct Case {
    std::vector<std::string> names;
    bool twinsExist;
    std::vector<std::string> asked;
    bool caseSensitive;
  };
  // The probe looks for a name whose upper-case form differs and is not listed, and asks whether
  // that form exists. For "abc" it asks for ABC; if that is found, the server ignores case. When
  // each name is already upper case or has its twin in the listing, nothing is asked and the site
  // stays case-sensitive. In the last row abc is passed over because ABC is listed, so the
  // question falls on D.HTM.
  const Case cases[] = {
      {{"abc"}, true, {"ABC"}, false},
      {{"abc"}, false, {"ABC"}, true},
      {{"abc", "ABC"}, true, {}, true},
      {{"ABC", "X1"}, true, {}, true},
      {{"ABC", "abc", "d.htm"}, false, {"D.HTM"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front() + " " + std::to_string(c.names.size()));
    // A name left from an earlier case would change which twin is asked for, so the folder is made
    // anew.
    std::filesystem::remove_all(server.root());
    std::filesystem::create_directories(server.root());
    for (const std::string& name : c.names) std::ofstream(server.root() + "/" + name) << "x";
    ProbedFtpChannels probed;
    probed.script.twinsExist = c.twinsExist;
    CRemoteAccess access;
    ServeFrom(access, server);
    ASSERT_NE(access.GetChannel(false), nullptr);
    EXPECT_EQ(probed.script.asked, c.asked);
    EXPECT_EQ(access.m_CaseSensitive, c.caseSensitive);
  }
}

// Answers the key question in the user's place and records it. Ask is a static function with no
// object behind it, so answer and log are static too; they outlive a step, and each step has to
// reset them.
struct KeyAnswers {
  static inline std::vector<HostKeyQuestion> asked;
  static inline bool trust = false;
  static bool Ask(const HostKeyQuestion& question) {
    asked.push_back(question);
    return trust;
  }
};

TEST(SiteChannel, AnSshKeyIsTrustedOnlyWhenTheUserSaysSo) {
  QVVerIR::testing::SshTestServer server;
  pl::ScratchFolder keys("ql-site-keys");
  const std::string knownHosts = keys.path() + "/known_hosts";
  CRemoteAccess access;
  access.m_AccessType = kAccessSFTP;
  access.m_SiteName = u"Shop";
  access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server.port())));
  access.m_User = CString(pl::FromUtf8(server.user()));
  access.m_RemoteDirectory = CString(pl::FromUtf8(server.root() + "/"));
  // Keys accepted here are recorded in the scratch folder. The login uses the client key, which is
  // why no password is set.
  access.m_ChannelOptions = {{"known_hosts_file", knownHosts}, {"ssh_private_key", server.clientKey()}};
  SetHostKeyAsker(&KeyAnswers::Ask);
  struct Step {
    bool swapKey;
    bool trust;
    bool changed;
    bool connects;
  };
  // The steps build on one another, because the server's key and the known_hosts file carry over.
  // Step 3 connects although the answer would be no, since step 2 recorded the key; step 5 is
  // asked again about the key swapped in step 4, since refusing it recorded nothing.
  const Step steps[] = {
      {false, false, false, false},  // a new key refused: nothing is kept
      {false, true, false, true},    // a new key trusted
      {false, false, false, true},   // the known key asks nothing
      {true, false, true, false},    // a changed key refused
      {false, true, true, true},     // the changed key trusted
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(&step - steps);
    access.Disconnect();
    if (step.swapKey) server.swapHostKey();
    KeyAnswers::asked.clear();
    KeyAnswers::trust = step.trust;
    const VerIRException failure = QVVerIR::testing::Failure([&] { access.GetChannel(false); });
    EXPECT_EQ(failure.code(), step.connects ? QVVerIR::kNetOk : QVVerIR::kNetLoginFailed);
    EXPECT_EQ(access.HasChannel(), step.connects);
    if (&step == &steps[2]) {
      EXPECT_TRUE(KeyAnswers::asked.empty());
      continue;
    }
    ASSERT_EQ(KeyAnswers::asked.size(), 1u);
    const HostKeyQuestion& question = KeyAnswers::asked.front();
    EXPECT_EQ(question.siteName, CString(u"Shop"));
    EXPECT_EQ(question.host, CString(u"127.0.0.1"));
    EXPECT_EQ(pl::ToUtf8(question.fingerprint), server.hostKeyHash());
    EXPECT_EQ(question.changed, step.changed);
    // The hash must be in the file exactly when the answer was yes. After the swap it is the new
    // key's hash that is looked for.
    const std::string recorded = pl::ScratchFolder::Read(knownHosts);
    EXPECT_EQ(recorded.find(server.hostKeyHash()) != std::string::npos, step.trust);
  }
  SetHostKeyAsker(nullptr);
}

TEST(SiteChannel, ARejectedWebDavLoginTriesDigestOnceAndKeepsWhatWorked) {
  QVVerIR::testing::DavTestServer server;
  struct Case {
    const char* password;
    const char* stored;
    bool connects;
    const char* kept;
  };
  // With nothing stored, the right password gets in through Digest, which is then written to the
  // settings. With the wrong one Digest fails too, and the field ends as Basic, not as the kind
  // tried last. A stored Digest stays as it is.
  const Case cases[] = {
      {QVVerIR::testing::DavTestServer::kPassword, "", true, "Digest"},
      {"wrong", "", false, "Basic"},
      {QVVerIR::testing::DavTestServer::kPassword, "Digest", true, "Digest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.password) + " " + c.stored);
    CRemoteAccess access;
    access.m_AccessType = kAccessWebDAV;
    URI address(server.address("/digest/", c.password));
    // User and password are read from the address before they are cleared from it, so m_Host holds
    // the bare address and the login data sits in its own fields.
    access.m_User = CString(pl::FromUtf8(address.GetUser()));
    access.m_Password = CString(pl::FromUtf8(address.GetPassword()));
    address.SetUser("");
    address.SetPassword("");
    access.m_Host = CString(pl::FromUtf8(address.ToString()));
    access.m_DAVAuthenticationType = CString(pl::FromUtf8(c.stored));
    const VerIRException failure = QVVerIR::testing::Failure([&] { access.GetChannel(false); });
    EXPECT_EQ(failure.code(), c.connects ? QVVerIR::kNetOk : QVVerIR::kNetLoginFailed);
    EXPECT_EQ(access.HasChannel(), c.connects);
    EXPECT_EQ(pl::ToUtf8(access.m_DAVAuthenticationType), c.kept);
  }
}

}  // namespace
