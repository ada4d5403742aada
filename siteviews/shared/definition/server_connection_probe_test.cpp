// The server test: its course and messages against an agent that answers
// as scripted, then against the real agent and loopback FTP and SFTP
// servers started by the test.
#include "siteviews/shared/definition/server_connection_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/site_definition.h"

namespace {

using definition_testing::SiteListTest;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

using text_testing::Wide;

// The expected texts are built from the same string tables the test under way reads, so the cases
// compare whole messages and no wording is written out here. This is the numbered message, which
// applies because Run leaves passedKey null.
std::string Passed() {
  CString text;
  return pl::ToUtf8(
      FormatNumberedString(text, kTestPassedText, u"Quillory", LookupNumberedString(kTestPassedDetailText)));
}

// The detail is either the looked-up host-not-found text, for answer 901, or the agent's own
// error, as for 530.
std::string ConnectFailed(const CString& detail) {
  CString text;
  return pl::ToUtf8(FormatNumberedString(text, kConnectFailedText, detail.GetString()));
}

// The folder is the one the agent was sent, not the one typed: for a typed /gone the message names
// /gone/.
std::string FolderFailed(const CString& agentName, const char16_t* folder, const CString& error) {
  CString text;
  return pl::ToUtf8(FormatNumberedString(text, kFolderFailedText, agentName.GetString(), folder, error.GetString()));
}

// An agent that answers as the case says and keeps what it was asked.
class ScriptedAgent : public CVerIRAgent {
 public:
  // The three settings are noted at this moment because the working copy has its old values back
  // by the time Run returns. The hook runs before m_Connected is set, so a case can look at the
  // state in the middle of a test.
  int Connect(const CString& host, const CString&, const CString&, int, const CString&, CSiteInfo* site) override {
    calls.push_back("connect " + pl::ToUtf8(host));
    seenKind = site->m_RemoteAccess.m_AccessType;
    seenSecure = site->m_RemoteAccess.m_UseSFTP;
    seenPassive = site->m_RemoteAccess.m_PassiveFTP;
    if (duringConnect) duringConnect();
    if (connectResult == 0) m_Connected = true;
    return connectResult;
  }
  // Logged even when nothing is connected, so a repeated disconnect shows up in the expected
  // calls.
  int Disconnect(CSiteInfo*) override {
    calls.push_back("disconnect");
    m_Connected = false;
    return 0;
  }
  int GetCurrentFolder(CString& folder, CSiteInfo*) override {
    calls.push_back("pwd");
    folder = current;
    return 0;
  }
  // The top folder can always be entered and uses up no scripted result. With {550, 550} the first
  // cd /gone/ takes one 550, cd / takes none, and the second cd /gone/ takes the other. With no
  // results left a change succeeds, and current stays as it was.
  int ChangeFolder(const CString& path, CSiteInfo*) override {
    calls.push_back("cd " + pl::ToUtf8(path));
    if (path == u"/") {
      current = path;
      return 0;
    }
    return changeResults.empty() ? 0 : TakeFirst(changeResults);
  }
  void ForgetCurrentFolder() override { calls.push_back("forget"); }
  int ListCurrentFolder(std::vector<ListingEntry>&, std::vector<LockEntry>&, CSiteInfo*, const CString&) override {
    calls.push_back("list");
    return listResult;
  }
  // Must stay equal to the error the outcome table expects in its messages.
  CString GetLastErrorText() const override { return u"550 No such folder"; }
  CString GetDescription() const override { return u"Network"; }

  int connectResult = 0;
  // Answers for the folder changes other than to the top, in the order they are asked.
  std::vector<int> changeResults;
  int listResult = 0;
  CString current = u"/home/ann";
  std::function<void()> duringConnect;
  std::vector<std::string> calls;
  // Stays -1 until Connect is reached, so a run that never connects cannot pass for one that tried
  // a server.
  int seenKind = -1;
  bool seenSecure = false;
  bool seenPassive = false;

 private:
  // The caller has checked that results is not empty; front() of an empty vector is undefined.
  static int TakeFirst(std::vector<int>& results) {
    const int first = results.front();
    results.erase(results.begin());
    return first;
  }
};

// Gives each test a site whose stored settings differ from those tried: a local folder with
// passive on, while the cases try a server with passive off. A setting that is not put back
// therefore shows as a difference.
class ServerTest : public SiteListTest {
 protected:
  void SetUp() override {
    SiteListTest::SetUp();
    CSiteInfo* site = AddSite(u"Shop", u"C:/Sites/Shop");
    site->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site->m_RemoteAccess.m_UseSFTP = false;
    site->m_RemoteAccess.m_PassiveFTP = true;
    // Made last, because the constructor copies the list entry; settings changed on the entry
    // after this would not reach the copy.
    definition_ = std::make_unique<SiteDefinition>(0, false);
  }
  void TearDown() override {
    definition_.reset();
    SiteListTest::TearDown();
  }
  // The context refers to the fixture's own definition and folder, so what a run leaves behind in
  // them can be checked after it returns.
  bool Run(CVerIRAgent& agent, const ServerTestFields& fields) {
    return TestServerConnection({*definition_, agent, siteWindowFolder_, nullptr}, [&] { return fields; });
  }
  SiteDefinition& Definition() { return *definition_; }

  // Already ends in a slash, the form a typed folder is brought to, so the case that types this
  // same folder expects no cd at all.
  CString siteWindowFolder_ = u"/remembered/";

 private:
  std::unique_ptr<SiteDefinition> definition_;
};

TEST_F(ServerTest, EachOutcomeIsReportedOnceAndTheTriedSettingsArePutBack) {
  const CString error = u"550 No such folder";
  // The calls are compared whole and in order, so a step too many fails as surely as a missing
  // one. In "found from the top" the first cd gives 550, so the test asks for the current folder,
  // goes to the top, forgets the folder it knew and tries /www/ again, which succeeds. In "server
  // gone" the answer 421 ends the attempts at once, with no retry from the top.
  struct Case {
    const char* name;
    int connect;
    std::vector<int> changes;
    int list;
    const char16_t* folder;
    bool secure;
    std::vector<std::string> calls;
    // Empty when no message may appear, as after a cancelled connection.
    std::string message;
  } const cases[] = {
      {"cancelled", -1, {}, 0, u"/www", false, {"connect host", "disconnect"}, ""},
      {"host not found",
       901,
       {},
       0,
       u"/www",
       false,
       {"connect host", "disconnect"},
       ConnectFailed(LookupNumberedString(kHostNotFoundText))},
      {"refused", 530, {}, 0, u"/www", false, {"connect host", "disconnect"}, ConnectFailed(error)},
      {"passes", 0, {}, 0, u"\\www", false, {"connect host", "cd /www/", "list", "disconnect"}, Passed()},
      {"listing fails",
       0,
       {},
       550,
       u"/www/",
       false,
       {"connect host", "cd /www/", "list", "disconnect"},
       pl::ToUtf8(LookupLocalizedString(kTryPassiveKey))},
      {"secure lists nothing", 0, {}, 550, u"/www/", true, {"connect host", "cd /www/", "disconnect"}, Passed()},
      {"relative folder", 0, {}, 0, u"www", false, {"connect host", "pwd", "cd www/", "list", "disconnect"}, Passed()},
      {"no folder", 0, {}, 0, u"", false, {"connect host", "pwd", "list", "disconnect"}, Passed()},
      {"the remembered folder", 0, {}, 0, u"/remembered/", false, {"connect host", "list", "disconnect"}, Passed()},
      {"wrong folder",
       0,
       {550, 550},
       0,
       u"/gone",
       false,
       {"connect host", "cd /gone/", "pwd", "cd /", "forget", "cd /gone/", "disconnect"},
       FolderFailed(u"Network", u"/gone/", error)},
      {"found from the top",
       0,
       {550, 0},
       0,
       u"/www",
       false,
       {"connect host", "cd /www/", "pwd", "cd /", "forget", "cd /www/", "list", "disconnect"},
       Passed()},
      {"server gone",
       0,
       {421},
       0,
       u"/www",
       false,
       {"connect host", "cd /www/", "disconnect", "disconnect"},
       FolderFailed(u"Network", u"/www/", error)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedAgent agent;
    agent.connectResult = c.connect;
    agent.changeResults = c.changes;
    agent.listResult = c.list;
    pl::ScriptedMessageBoxes boxes;
    ServerTestFields fields{u"host", u"ann", u"pw", c.folder, false, c.secure};
    // While connecting, the running mark is already set and the site window's folder is still
    // untouched.
    agent.duringConnect = [&] {
      EXPECT_TRUE(IsServerTestRunning());
      EXPECT_EQ(siteWindowFolder_, u"/remembered/");
    };
    // True says that the test was carried out, not that it passed; the cases that fail to connect
    // expect it as well.
    EXPECT_TRUE(Run(agent, fields));
    EXPECT_EQ(agent.calls, c.calls);
    // Texts ends each message with a line break, so one text plus one break also proves that a
    // single box was shown.
    EXPECT_EQ(Texts(boxes.Shown()), c.message.empty() ? "" : c.message + "\n");
    EXPECT_EQ(agent.seenKind, kAccessFTP) << "a folder site is tried as a server";
    EXPECT_EQ(agent.seenSecure, c.secure);
    EXPECT_FALSE(agent.seenPassive);
    EXPECT_FALSE(agent.m_Connected);
    // The seen values above are those in force during Connect; these are the working copy's own,
    // read after the test is over.
    const CRemoteAccess& access = Definition().site.m_RemoteAccess;
    EXPECT_EQ(access.m_AccessType, kAccessLocalFolder);
    EXPECT_FALSE(access.m_UseSFTP);
    EXPECT_TRUE(access.m_PassiveFTP);
    EXPECT_EQ(siteWindowFolder_, u"/remembered/");
    EXPECT_FALSE(IsServerTestRunning());
  }
  // Unlike the tried settings, this change to the working copy stays: C:/Sites/Shop gets
  // backslashes and a closing one.
  EXPECT_EQ(Definition().site.m_LocalDirectory, u"C:\\Sites\\Shop\\") << "the local root is made whole once connected";
}

// Sees the site window's folder when the folder is listed.
class ListingWatcher : public ScriptedAgent {
 public:
  // Keeps a reference, not a copy, so that the value in force during the listing can be read; the
  // folder must outlive the agent.
  explicit ListingWatcher(const CString& siteWindowFolder) : siteWindowFolder_(siteWindowFolder) {}
  int ListCurrentFolder(std::vector<ListingEntry>& entries, std::vector<LockEntry>& locks, CSiteInfo* site,
                        const CString& filter) override {
    // Copied here because the folder is put back before Run returns.
    folderWhileListing = siteWindowFolder_;
    return ScriptedAgent::ListCurrentFolder(entries, locks, site, filter);
  }
  CString folderWhileListing;

 private:
  const CString& siteWindowFolder_;
};

// The typed www is not absolute, so the login folder is asked for first. During the listing the
// site window's folder holds that answer, /home/ann, and not the folder www below it.
TEST_F(ServerTest, ARelativeFolderIsEnteredFromTheLoginFolderWhichTheSiteWindowShowsMeanwhile) {
  ListingWatcher agent(siteWindowFolder_);
  pl::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(Run(agent, {u"host", u"ann", u"pw", u"www", false, false}));
  EXPECT_EQ(agent.folderWhileListing, u"/home/ann");
  EXPECT_EQ(siteWindowFolder_, u"/remembered/");
  EXPECT_EQ(Texts(boxes.Shown()), Passed() + "\n");
}

TEST_F(ServerTest, ASecondTestWhileOneRunsIsRefused) {
  ScriptedAgent agent;
  ScriptedAgent second;
  // Starts as true so that the refusal has to change it.
  bool nested = true;
  int fieldReads = 0;
  pl::ScriptedMessageBoxes boxes;
  // Starting the second test from inside the first one's Connect makes the overlap certain without
  // threads. No field read and no call to the second agent show that the refusal comes before
  // either.
  agent.duringConnect = [&] {
    nested = TestServerConnection({Definition(), second, siteWindowFolder_, nullptr}, [&] {
      ++fieldReads;
      return ServerTestFields{};
    });
  };
  EXPECT_TRUE(Run(agent, {u"host", u"ann", u"pw", u"/", false, false}));
  EXPECT_FALSE(nested);
  EXPECT_EQ(fieldReads, 0);
  EXPECT_TRUE(second.calls.empty());
  EXPECT_EQ(Texts(boxes.Shown()), Passed() + "\n");
}

// Runs the same fixture against real servers and gathers the FTP log. The log is a member, so it
// must be taken off again before the fixture goes away.
class LoopbackServerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    SetFTPLog(&log_);
  }
  void TearDown() override {
    SetFTPLog(nullptr);
    ServerTest::TearDown();
  }
  struct Log : FtpLogSink {
    void AppendText(const CString& text) override { all += pl::ToUtf8(text); }
    std::string all;
  } log_;
};

TEST_F(LoopbackServerTest, AnFtpServerPassesWithItsFolderAndFailsWithAWrongOneOrWithoutListing) {
  FtpTestServer server;
  // Made under the server's root, so /www exists there while /gone does not.
  std::filesystem::create_directories(server.root() + "/www");
  // The fields have no port of their own, so it travels in the host text.
  const CString host = Wide("127.0.0.1:" + std::to_string(server.port()));
  const CString user = Wide(FtpTestServer::kUser);
  const CString password = Wide(FtpTestServer::kPassword);
  // One agent serves all the runs, so each must leave it fit to connect again.
  CVerIRAgent agent;
  {
    pl::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(Run(agent, {host, user, password, u"/www", false, false}));
    EXPECT_EQ(Texts(boxes.Shown()), Passed() + "\n");
  }
  EXPECT_EQ(log_.all.find(FtpTestServer::kPassword), std::string::npos) << "the password is never logged";
  EXPECT_FALSE(agent.m_Connected);
  {
    pl::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(Run(agent, {host, user, password, u"/gone", false, false}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string shown = pl::ToUtf8(boxes.Shown()[0].text);
    CString start;
    // The server's wording of the error is not fixed here, so the expected text is built with an
    // empty error and compared as a beginning: rfind from position 0 finds a match only at the
    // start.
    EXPECT_EQ(shown.rfind(pl::ToUtf8(FormatNumberedString(start, kFolderFailedText, agent.GetDescription().GetString(),
                                                          u"/gone/", u"")),
                          0),
              0u)
        << shown;
  }
  {
    pl::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(Run(agent, {host, user, u"wrong", u"/www", false, false}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Reads the error after the run, so the agent has to keep it past the disconnect.
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), ConnectFailed(agent.GetLastErrorText()));
  }
  // Shares the first server's root, so login and folder change succeed and the refused LIST is the
  // one step that fails.
  FtpServerOptions refusing;
  refusing.refuse = "LIST";
  refusing.root = server.root();
  FtpTestServer noListing(refusing);
  pl::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(
      Run(agent, {Wide("127.0.0.1:" + std::to_string(noListing.port())), user, password, u"/www", false, false}));
  EXPECT_EQ(Texts(boxes.Shown()), pl::ToUtf8(LookupLocalizedString(kTryPassiveKey)) + "\n");
  EXPECT_EQ(Definition().site.m_RemoteAccess.m_AccessType, kAccessLocalFolder);
}

TEST_F(LoopbackServerTest, AnSftpServerPassesWithoutAListingAfterItsKeyWasTrustedOnce) {
  QVVerIR::testing::SshTestServer server;
  // A folder of its own for the known hosts file, so the first run meets a key not yet accepted.
  pl::ScratchFolder keys("ql-definition-keys");
  std::filesystem::create_directories(server.root() + "/www");
  // Set on the working copy, where the connection finds them; the login rests on the client key,
  // as the password given below is empty.
  Definition().site.m_RemoteAccess.m_ChannelOptions = {{"known_hosts_file", keys.path() + "/known_hosts"},
                                                       {"ssh_private_key", server.clientKey()}};
  // Static, so the asker can count without capturing anything.
  static int asked = 0;
  SetHostKeyAsker([](const HostKeyQuestion&) {
    ++asked;
    return true;
  });
  CVerIRAgent agent;
  const CString host = Wide("127.0.0.1:" + std::to_string(server.port()));
  // The first run asks and stores the accepted key; the second finds it in the file, so the count
  // stays at 1.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    pl::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(Run(agent, {host, Wide(server.user()), u"", Wide(server.root() + "/www"), false, true}));
    EXPECT_EQ(Texts(boxes.Shown()), Passed() + "\n");
  }
  EXPECT_EQ(asked, 1) << "the host key is asked about once";
  EXPECT_FALSE(Definition().site.m_RemoteAccess.m_UseSFTP) << "the secure box tried is put back";
  // Taken off so that later tests do not have host keys accepted by this one's answer.
  SetHostKeyAsker(nullptr);
}

}  // namespace
