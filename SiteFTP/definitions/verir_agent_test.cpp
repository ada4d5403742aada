/*
 * Runs the agent against FTP and SSH servers on the loopback and checks both what it returns and
 * what is left on disk. The FtpAgent fixture gives each test its own server, site and agent, and
 * installs a log and a status reporter as shared hooks, which its destructor takes out again.
 * Tests read the commands sent from the log, where each Take empties it, so a check sees only what
 * came after the last one. Failures and answers a real server would not give on demand are
 * scripted through ProbedFtpChannels. The remaining tests set up their own servers and sites.
 */
#include "SiteFTP/definitions/verir_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/host_key_question.h"
#include "SiteFTP/definitions/probed_channel_test_support.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/ssh_key_change_dialog.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/input/activation.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpTestServer;
using site_channel_testing::ProbedFtpChannels;

using text_testing::Wide;

// Collects the agent's log, one text after another, each followed by a newline.
class KeptLog : public FtpLogSink {
 public:
  void AppendText(const CString& text) override { text_ += pl::ToUtf8(text) + "\n"; }
  std::string Take() {
    std::string taken;
    // The swap hands over the text and leaves the log empty in one step, which gives each check a
    // fresh start.
    taken.swap(text_);
    return taken;
  }

 private:
  std::string text_;
};

// Records what the agent tells the status window, without a window. It never reports a cancel, so
// transfers run to their end.
class ProgressSeen : public SiteStatusReporter {
 public:
  void BeginOperation(UINT, CWnd*, const char16_t*) override { ++operations; }
  void EndOperation(bool) override { --operations; }
  bool IsCancelled() override { return false; }
  void SetFileName(const CString& text) override { fileNames.push_back(pl::ToUtf8(text)); }
  void SetProgress(int64_t done, int64_t total) override { progress.emplace_back(done, total); }
  void ShowIfDue() override {}
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return CString(); }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return CString(); }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}

  // Goes up at each begin and down at each end, so 0 after a request proves that the agent closed
  // every operation it opened.
  int operations = 0;
  std::vector<std::string> fileNames;
  std::vector<std::pair<int64_t, int64_t>> progress;
};

// The server is declared before the site and the agent and so outlives them. The site carries full
// credentials, which lets its channel log in by itself in tests that never call Connect.
class FtpAgent : public ::testing::Test {
 protected:
  FtpAgent() : local_("ql-agent-local") {
    // The status texts are numbered texts of the program's resource library.
    pl::InstallStringResourceLoader();
    // The resource handle is shared by the whole process, so the earlier one is kept for the
    // destructor to put back.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    SetFTPLog(&log);
    SetSiteStatusDialog(&dialog);
    site.m_SiteName = u"Shop";
    site.m_RemoteAccess.m_AccessType = kAccessFTP;
    site.m_RemoteAccess.m_Host = Host();
    site.m_RemoteAccess.m_User = Wide(FtpTestServer::kUser);
    site.m_RemoteAccess.m_Password = Wide(FtpTestServer::kPassword);
  }
  ~FtpAgent() override {
    // The agent disconnects while the log and the reporter are still installed. Both hooks point
    // at members, so they must be cleared before the members are destroyed.
    agent.Disconnect(&site);
    SetFTPLog(nullptr);
    SetSiteStatusDialog(nullptr);
    AfxSetResourceHandle(previousResources_);
  }
  CString Host() const { return Wide("127.0.0.1:" + std::to_string(server.port())); }
  int Connect() { return agent.Connect(Host(), site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, &site); }
  CString Local(const std::string& name) const { return CString(pl::FromNative(local_.path() + "/" + name)); }
  std::string LocalFile(const std::string& name) const { return local_.path() + "/" + name; }
  // Writes straight into the server's folder on disk, past the agent, so nothing of it appears in
  // the log. Missing parent folders are created.
  void ServerWrite(const std::string& path, const std::string& text) const {
    fs::create_directories(fs::path(server.root() + "/" + path).parent_path());
    std::ofstream(server.root() + "/" + path, std::ios::binary) << text;
  }

  FtpTestServer server;
  KeptLog log;
  ProgressSeen dialog;
  CSiteInfo site;
  CVerIRAgent agent;

 private:
  pl::ScratchFolder local_;
  HINSTANCE previousResources_ = nullptr;
};

// The port may follow the host after a colon or after a space; both texts must reach the same
// server.
TEST_F(FtpAgent, ConnectsToTheHostTextsPortAndKnowsItsHome) {
  const std::string port = std::to_string(server.port());
  for (const std::string& host : {"127.0.0.1:" + port, "127.0.0.1 " + port}) {
    SCOPED_TRACE(host);
    log.Take();
    ASSERT_EQ(agent.Connect(Wide(host), site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, &site), 0)
        << pl::ToUtf8(agent.GetLastErrorText());
    EXPECT_TRUE(agent.m_Connected);
    EXPECT_TRUE(agent.IsConnectedTo(Wide(host), &site));
    EXPECT_EQ(pl::ToUtf8(agent.m_HomeFolder), "/");
    EXPECT_EQ(dialog.operations, 0);
    const std::string logged = log.Take();
    EXPECT_NE(logged.find(pl::ToUtf8(CString(LookupNumberedString(7256))) + port), std::string::npos) << logged;
    // The log must name the PASS command but not hold the password anywhere.
    EXPECT_NE(logged.find(" > PASS\r\n"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(FtpTestServer::kPassword), std::string::npos);
    EXPECT_EQ(site.m_RemoteAccess.m_Host, Host()) << "the site keeps its own host";
  }
  // The last connect used the text with a space and Host() has the colon, so the agent takes them
  // for different connections although the server is the same. Asking is enough to clear
  // m_Connected.
  EXPECT_FALSE(agent.IsConnectedTo(Host(), &site)) << "another host text is another connection";
  EXPECT_FALSE(agent.m_Connected);

  // The site window shows the connect running, and the server's names
  // prove case-sensitive.
  static std::vector<std::string> marks;
  // The handlers capture nothing, and so the list they write to is static.
  SetSiteWindowNotices(
      {[](CSiteInfo*, bool on) { marks.push_back(on ? "on" : "off"); }, [](CSiteInfo*) { marks.push_back("update"); }});
  ASSERT_EQ(agent.ConnectAndTestCase(Host(), site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, &site), 0);
  EXPECT_EQ(marks, (std::vector<std::string>{"on", "update", "update", "off"}));
  EXPECT_TRUE(agent.m_CaseSensitiveServer);
  // Testing the server's case handling must leave nothing behind on it.
  EXPECT_FALSE(fs::exists(server.root() + "/QV_CASETEST4291"));
  SetSiteWindowNotices({});

  CString address;
  // The two texts after the host are empty, yet the address carries the user; no password appears
  // in it.
  agent.BuildSiteURI(address, true, CString(u"files.test"), CString(), CString(), 2121, &site);
  EXPECT_EQ(address, Wide("ftp://user@files.test:2121/"));
}

// Only the addresses the agent builds matter here. The probe records each connect, so the user,
// password, host and port can be read back even though the logins fail.
TEST_F(FtpAgent, AnonymousFirewallBusyAndMissingChannelConnects) {
  ProbedFtpChannels probed;
  // No credentials: an anonymous login with the preference's password.
  EXPECT_NE(agent.Connect(Host(), CString(), CString(), &site), 0);
  ASSERT_EQ(probed.script.connects.size(), 1u);
  EXPECT_EQ(probed.script.connects[0].GetUser(), "anonymous");
  EXPECT_EQ(probed.script.connects[0].GetPassword(), "Plindoquast@");
  EXPECT_FALSE(agent.GetLastErrorText().IsEmpty());
  // Through the firewall the server's name goes with the user.
  CSites& sites = CSites::Get();
  sites.m_FirewallHost = u"127.0.0.1";
  sites.m_FirewallPort = server.port();
  site.m_RemoteAccess.m_UseFirewall = true;
  // Drops the channel of the connect before, so the next one starts from the changed settings.
  site.DisconnectChannel();
  probed.script.connects.clear();
  EXPECT_NE(agent.Connect(CString(u"inner.test"), CString(), CString(), &site), 0);
  ASSERT_EQ(probed.script.connects.size(), 1u);
  // The user is empty here, so only "@" and the server's name remain. The connection itself goes
  // to the firewall's host and port.
  EXPECT_EQ(probed.script.connects[0].GetUser(), "@inner.test");
  EXPECT_EQ(probed.script.connects[0].GetPort(), server.port());
  // CSites is shared by the process, so the firewall's host is emptied again for the tests that
  // follow.
  sites.m_FirewallHost.Empty();
  site.m_RemoteAccess.m_UseFirewall = false;

  // Letters after the colon are no port.
  probed.script.connects.clear();
  EXPECT_NE(agent.Connect(CString(u"127.0.0.1:ab"), CString(u"ann"), CString(u"pw"), &site), 0);
  ASSERT_EQ(probed.script.connects.size(), 1u);
  EXPECT_EQ(probed.script.connects[0].GetHost(), "127.0.0.1");
  EXPECT_EQ(probed.script.connects[0].GetPort(), 0);

  // The flag is set by hand to imitate a running request. The connect must be refused before the
  // channel is touched, so the probe records nothing.
  agent.m_Busy = true;
  probed.script.connects.clear();
  EXPECT_EQ(Connect(), kAgentBusy);
  EXPECT_TRUE(probed.script.connects.empty());
  agent.m_Busy = false;
  // A site with no access set up has no channel to offer. The refusal must also leave the agent
  // free for the next request.
  CSiteInfo none;
  EXPECT_EQ(agent.Connect(Host(), CString(), CString(), &none), kAgentNoChannel);
  EXPECT_FALSE(agent.m_Busy);
}

// There is no Connect call here: GetCurrentFolder logs in through the site's own channel, so the
// refusal comes up inside it. It must lower m_Busy, leave the output as it was and drop the failed
// channel.
TEST_F(FtpAgent, AFolderAskedOfAServerThatRefusesTheLoginFailsWithoutStayingBusy) {
  site.m_RemoteAccess.m_Password = u"wrong";
  CString folder(u"untouched");
  const int result = agent.GetCurrentFolder(folder, &site);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, kAgentNoChannel);
  EXPECT_FALSE(agent.m_Busy);
  EXPECT_FALSE(agent.GetLastErrorText().IsEmpty());
  EXPECT_EQ(folder, CString(u"untouched"));
  EXPECT_FALSE(site.m_RemoteAccess.HasChannel());
  // The agent answers the next request.
  site.m_RemoteAccess.m_Password = Wide(FtpTestServer::kPassword);
  // The same agent and site succeed once the password is right, which shows that the failure left
  // nothing behind.
  EXPECT_EQ(agent.GetCurrentFolder(folder, &site), 0) << pl::ToUtf8(agent.GetLastErrorText());
  EXPECT_EQ(folder, CString(u"/"));
}

TEST_F(FtpAgent, PassiveModeNeedsAChannelAndAFailedConnectLeavesNone) {
  EXPECT_EQ(agent.ApplyPassiveMode(nullptr), kAgentNoChannel);
  EXPECT_EQ(agent.ApplyPassiveMode(&site), kAgentNoChannel) << "the site has no channel yet";
  // Asking for the passive mode must not open a connection as a side effect.
  EXPECT_FALSE(site.m_RemoteAccess.HasChannel());
  site.m_RemoteAccess.m_UseSFTP = true;
  // The site still has no channel, so this shows that SFTP is ruled out before the channel is
  // looked for.
  EXPECT_EQ(agent.ApplyPassiveMode(&site), kAgentNotApplicable);
  site.m_RemoteAccess.m_UseSFTP = false;

  // A refused login: the channel made for it goes, and the site's next
  // request connects afresh with its own credentials.
  EXPECT_EQ(agent.Connect(Host(), site.m_RemoteAccess.m_User, CString(u"wrong"), &site), 904);
  EXPECT_FALSE(agent.m_Connected);
  EXPECT_FALSE(site.m_RemoteAccess.HasChannel());
  // Connects with the site's stored credentials. If the refused channel had stayed, this would
  // hand it back.
  QVVerIR::NetChannel* channel = site.GetChannel(false);
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(site.m_RemoteAccess.m_StartURI.IsEmpty()) << "a logged-in channel knows its start folder";
  std::vector<QVVerIR::NetDirEntry> entries;
  // With no folder entered, "." can be listed only on a channel that has logged in.
  EXPECT_NO_THROW(channel->listFolder(QVVerIR::URI("."), entries, 1, nullptr));

  ASSERT_EQ(Connect(), 0) << pl::ToUtf8(agent.GetLastErrorText());
  site.m_RemoteAccess.m_PassiveFTP = false;
  std::string passive;
  EXPECT_EQ(agent.ApplyPassiveMode(&site), 0);
  // Reads the option back from the channel, which proves that the site's setting got that far.
  EXPECT_EQ(agent.GetChannelOption("IsPASV", passive, &site), 0);
  EXPECT_EQ(passive, "false");
}

// GetCurrentFolder does not go through Run, so its own handling of a lost server needs this test.
// A time-out must come back as kAgentServerGone and reach the handler with the right site.
TEST_F(FtpAgent, AGoneServerAskedForTheWorkingFolderIsReportedLost) {
  ProbedFtpChannels probed;
  ASSERT_EQ(Connect(), 0) << pl::ToUtf8(agent.GetLastErrorText());
  static CSiteInfo* lost = nullptr;
  // The handler captures nothing and so stores the site in a static. It is shared by the process
  // and is removed below.
  SetConnectionLostHandler([](CSiteInfo* gone) { lost = gone; });
  probed.script.workingFolderFailure = QVVerIR::kNetTimedOut;
  CString folder(u"untouched");
  EXPECT_EQ(agent.GetCurrentFolder(folder, &site), kAgentServerGone);
  EXPECT_EQ(lost, &site);
  EXPECT_EQ(folder, CString(u"untouched"));
  EXPECT_FALSE(agent.m_Busy);
  SetConnectionLostHandler(nullptr);
  probed.script.workingFolderFailure = 0;
}

TEST_F(FtpAgent, TransferTypeAndServerClockAskOnlyWhatTheyNeed) {
  ProbedFtpChannels probed;
  // A channel that lists the transfer type.
  probed.script.reported = {{"XfrTyp", "ASCII"}};
  ASSERT_EQ(Connect(), 0);
  ASSERT_EQ(agent.SetTransferType(1, &site), 0);
  const int writes = probed.script.optionWrites;
  EXPECT_EQ(agent.SetTransferType(1, &site), 0);
  // The agent remembers the type in m_TransferType, so the count of option writes must not move on
  // a second call with the same value.
  EXPECT_EQ(probed.script.optionWrites, writes) << "the type set already asks nothing";
  agent.Disconnect(&site);
  // Disconnecting sets the remembered type to -1, which equals no type asked for here. Without
  // that, the next connection would skip the setting it needs.
  EXPECT_EQ(agent.m_TransferType, -1);
  EXPECT_EQ(agent.SetTransferType(1, &site), 0);
  EXPECT_GT(probed.script.optionWrites, writes);
  // 7 is no transfer type, so it is refused although the channel is ready.
  EXPECT_EQ(agent.SetTransferType(7, &site), kAgentNotApplicable);

  int offset = 0;
  probed.script.reported = {{"SrvTimeDiff", "3600"}};
  EXPECT_TRUE(agent.GetServerTimeOffset(offset, &site));
  // The offset has the opposite sign of the reported difference: 3600 gives -3600.
  EXPECT_EQ(offset, -3600);
  probed.script.reported = {{"SrvTimeDiff", "nil"}};
  // "nil" holds no number, so there is no offset to give. SFTP has none either, as the next check
  // shows.
  EXPECT_FALSE(agent.GetServerTimeOffset(offset, &site));
  site.m_RemoteAccess.m_UseSFTP = true;
  EXPECT_FALSE(agent.GetServerTimeOffset(offset, &site));
  EXPECT_EQ(agent.SetTransferType(0, &site), kAgentNotApplicable);
  site.m_RemoteAccess.m_UseSFTP = false;
}

// Follows a file in both directions and checks the target after a success and after a failure. An
// existing local copy must be replaced only by a whole new one.
TEST_F(FtpAgent, FilesGoBothWaysAndAFailedGetKeepsTheOldCopy) {
  ServerWrite("docs/page.htm", "served page");
  ASSERT_EQ(Connect(), 0);
  std::ofstream(LocalFile("page.htm")) << "old copy";
  dialog.progress.clear();
  EXPECT_EQ(agent.GetFile(CString(u"docs/page.htm"), Local("page.htm"), 0, &site), 0);
  EXPECT_EQ(pl::ScratchFolder::Read(LocalFile("page.htm")), "served page");
  ASSERT_FALSE(dialog.progress.empty());
  // The get was asked with size 0, which GetFile raises to 1, so the first report is 0 of 1.
  EXPECT_EQ(dialog.progress.front(), (std::pair<int64_t, int64_t>{0, 1})) << "an unknown size shows as 1 byte";
  EXPECT_EQ(dialog.operations, 0);

  // 550 is the FTP server's answer for a file it does not have. The local copy must still hold the
  // text of the last good get.
  EXPECT_EQ(agent.GetFile(CString(u"docs/gone.htm"), Local("page.htm"), 10, &site), 550);
  EXPECT_EQ(pl::ScratchFolder::Read(LocalFile("page.htm")), "served page");
  // The folder holds page.htm alone, so the part file beside it was removed after the failure.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(LocalFile("page.htm")).parent_path()), {}), 1)
      << "no partial file is left";
  EXPECT_EQ(dialog.operations, 0);

  std::ofstream(LocalFile("up.htm.new")) << "put text";
  dialog.fileNames.clear();
  EXPECT_EQ(agent.PutFile(Local("up.htm.new"), CString(u"/docs/up.htm.new"), 1, &site), 0);
  EXPECT_EQ(pl::ScratchFolder::Read(server.root() + "/docs/up.htm.new"), "put text");
  ASSERT_FALSE(dialog.fileNames.empty());
  // The window drops ".new" from the name, while the file on the server keeps it. "put text" is 8
  // bytes long, so the first text says 0 of 8.
  EXPECT_NE(dialog.fileNames.front().find("up.htm:"), std::string::npos) << dialog.fileNames.front();
  EXPECT_NE(dialog.fileNames.front().find(" 0 of 8 "), std::string::npos) << dialog.fileNames.front();
  // The missing local file is noticed before anything is sent.
  EXPECT_EQ(agent.PutFile(Local("missing.htm"), CString(u"/docs/missing.htm"), 1, &site), kAgentLocalFileFailed);

  ServerWrite("docs/name.txt", "Ann Lee||42");
  // Bars at the very start do not split the text, so all of it stays in "text" and the rest is
  // empty.
  ServerWrite("docs/bars.txt", "||whole");
  CString text, rest;
  EXPECT_EQ(agent.ReadTextFile(CString(u"docs/name.txt"), text, &rest, &site), 0);
  EXPECT_EQ(text, CString(u"Ann Lee"));
  EXPECT_EQ(rest, CString(u"42"));
  EXPECT_EQ(agent.ReadTextFile(CString(u"docs/bars.txt"), text, &rest, &site), 0);
  EXPECT_EQ(text, CString(u"||whole"));
  EXPECT_TRUE(rest.IsEmpty());
}

TEST_F(FtpAgent, DeletingWithoutOptimisationGoesThroughATemporaryName) {
  ServerWrite("docs/a.htm", "a");
  // A folder with a file's name can be renamed but not removed by a file delete, which makes the
  // second step fail after the first has worked.
  fs::create_directories(server.root() + "/docs/folder.htm");
  // Turns on the way through a temporary name, which DeleteFile takes only on FTP with this
  // setting off.
  site.m_RemoteAccess.m_FTPOptimization = false;
  ASSERT_EQ(Connect(), 0);
  log.Take();
  EXPECT_EQ(agent.DeleteFile(CString(u"docs/a.htm"), &site), 0);
  EXPECT_FALSE(fs::exists(server.root() + "/docs/a.htm"));
  const std::string logged = log.Take();
  // The counter starts at 0, so the first delete uses TLDDXX0. The log shows the rename and then
  // the delete of that same name.
  EXPECT_NE(logged.find("RNTO /docs/TLDDXX0.DDD"), std::string::npos) << logged;
  EXPECT_NE(logged.find("DELE /docs/TLDDXX0.DDD"), std::string::npos) << logged;
  // A delete the server refuses leaves the item under its own name.
  EXPECT_NE(agent.DeleteFile(CString(u"docs/folder.htm"), &site), 0);
  EXPECT_TRUE(fs::is_directory(server.root() + "/docs/folder.htm"));
  // The second delete used TLDDXX1. The name must be gone again, as the item was renamed back
  // after the refusal.
  EXPECT_FALSE(fs::exists(server.root() + "/docs/TLDDXX1.DDD"));
  EXPECT_FALSE(agent.GetLastErrorText().IsEmpty());
}

TEST_F(FtpAgent, AListingSettlesEveryReplaceCutOffInItsFolder) {
  // Cut between the renames, cut after the rename in, and a folder that
  // only looks like an aside copy.
  ServerWrite("docs/page.htm.aside", "old page");
  ServerWrite("docs/page.htm.new", "new page");
  ServerWrite("docs/done.htm", "new page");
  ServerWrite("docs/done.htm.aside", "old page");
  fs::create_directories(server.root() + "/docs/kept.aside");
  ASSERT_EQ(Connect(), 0);
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  ASSERT_TRUE(agent.ListFolder(CString(u"docs"), entries, locks, &site));
  std::vector<std::string> names;
  for (const ListingEntry& entry : entries) names.push_back(pl::ToUtf8(entry.name));
  // The server's order of names is not fixed, so they are sorted before the comparison.
  std::sort(names.begin(), names.end());
  // The names come from the second listing, made after the mending: page.htm is there and no aside
  // copy of a file is. page.htm.new is no aside copy and stays.
  EXPECT_EQ(names, (std::vector<std::string>{"done.htm", "kept.aside", "page.htm", "page.htm.new"}));
  EXPECT_EQ(pl::ScratchFolder::Read(server.root() + "/docs/page.htm"), "old page");
  EXPECT_EQ(pl::ScratchFolder::Read(server.root() + "/docs/done.htm"), "new page");
  EXPECT_FALSE(fs::exists(server.root() + "/docs/page.htm.aside"));
  EXPECT_FALSE(fs::exists(server.root() + "/docs/done.htm.aside"));
  // An aside name alone is not enough; only files are settled, so the folder survives.
  EXPECT_TRUE(fs::is_directory(server.root() + "/docs/kept.aside"));
}

TEST_F(FtpAgent, FlushingPutsBackTheFileACutReplaceLeftAsideAndEntersTheFolderAgain) {
  // The server dies between moving the live file aside and renaming the
  // new one in; the same folder is then served again.
  QVVerIR::testing::FtpServerOptions killing;
  // A put that replaces a file renames twice: the live file to its aside name, then the new file
  // to the live name. Ending the server at the second RNTO leaves the live name empty.
  killing.kill = "RNTO:2";
  FtpTestServer cutting(killing);
  fs::create_directories(cutting.root() + "/docs");
  std::ofstream(cutting.root() + "/docs/page.htm", std::ios::binary) << "old page";
  std::ofstream(LocalFile("page.htm"), std::ios::binary) << "new page";
  auto hostOf = [](const FtpTestServer& at) { return Wide("127.0.0.1:" + std::to_string(at.port())); };
  ASSERT_EQ(agent.Connect(hostOf(cutting), site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, &site), 0);
  EXPECT_NE(agent.PutFile(Local("page.htm"), CString(u"docs/page.htm"), kTransferBinary, &site), 0);
  // Makes sure the cut fell where the test needs it: the old file stands aside and nothing has its
  // name.
  ASSERT_TRUE(fs::exists(cutting.root() + "/docs/page.htm.aside"));
  ASSERT_FALSE(fs::exists(cutting.root() + "/docs/page.htm"));

  QVVerIR::testing::FtpServerOptions same;
  // The second server serves the same folder under another port. The agent's note is tied to the
  // site's name, so it still applies.
  same.root = cutting.root();
  FtpTestServer again(same);
  ASSERT_EQ(agent.Connect(hostOf(again), site.m_RemoteAccess.m_User, site.m_RemoteAccess.m_Password, &site), 0);
  log.Take();
  agent.FlushDeferredWork(&site);
  EXPECT_EQ(pl::ScratchFolder::Read(cutting.root() + "/docs/page.htm"), "old page");
  EXPECT_FALSE(fs::exists(cutting.root() + "/docs/page.htm.aside"));
  // The agent knows the folder and file from the failed put and has no need to search for aside
  // copies.
  EXPECT_EQ(log.Take().find("LIST"), std::string::npos) << "settled without a listing";

  // Nothing is left to settle, and the remembered folder is gone: the
  // next change of folder goes to the server.
  ASSERT_EQ(agent.ChangeFolder(CString(u"/docs"), &site), 0);
  log.Take();
  agent.FlushDeferredWork(&site);
  // The first flush took the entry off the list, so the second has nothing to rename.
  EXPECT_EQ(log.Take().find("RNTO"), std::string::npos);
  ASSERT_EQ(agent.ChangeFolder(CString(u"/docs"), &site), 0);
  // The channel is still in /docs, but the flush made the agent forget it, so the change is sent
  // again.
  EXPECT_NE(log.Take().find("CWD /docs"), std::string::npos);
}

// Checks how the items of a listing are sorted into entries and locks, and which questions the
// agent answers from memory without a word to the server.
TEST_F(FtpAgent, ListingsSeparateLocksAndLinksAndChangingToTheSameFolderSendsNothing) {
  ServerWrite("docs/page.htm", "p");
  ServerWrite("docs/page.LCK", "ann");
  fs::create_directories(server.root() + "/docs/sub");
  fs::create_directory_symlink(server.root() + "/docs/sub", server.root() + "/docs/linked");
  // Both links point to the same folder and differ only in the dot. "linked" must be shown as a
  // folder and "linked.dir" must not.
  fs::create_directory_symlink(server.root() + "/docs/sub", server.root() + "/docs/linked.dir");
  ASSERT_EQ(Connect(), 0);
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  ASSERT_TRUE(agent.ListFolder(CString(u"docs"), entries, locks, &site));
  std::map<std::string, std::pair<bool, bool>> kinds;
  for (const ListingEntry& entry : entries) kinds[pl::ToUtf8(entry.name)] = {entry.isFolder, entry.isLink};
  const std::map<std::string, std::pair<bool, bool>> expected{
      {"page.htm", {false, false}}, {"sub", {true, false}}, {"linked", {true, true}}, {"linked.dir", {false, true}}};
  EXPECT_EQ(kinds, expected);
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_EQ(locks[0].name, CString(u"page.LCK"));

  log.Take();
  // ListFolder has entered /docs already. "/docs/" and "docs" both resolve to it from the home
  // "/", so neither call may send a command.
  EXPECT_EQ(agent.ChangeFolder(CString(u"/docs/"), &site), 0);
  EXPECT_EQ(agent.ChangeFolder(CString(u"docs"), &site), 0);
  EXPECT_EQ(log.Take(), "") << "the channel is in that folder already";
  // -5 is a marker: a 0 afterwards proves that the number was written.
  int number = -5;
  EXPECT_TRUE(agent.Exists(CString(u"/docs/page.htm"), number, &site));
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(agent.Exists(CString(u"/docs/none.htm"), number, &site));
  // The closing slash asks for a folder, which is tested by entering it.
  EXPECT_TRUE(agent.Exists(CString(u"/docs/sub/"), number, &site));
  // Cleared by hand, so the connection check fails before anything is asked.
  agent.m_Connected = false;
  number = -5;
  EXPECT_FALSE(agent.Exists(CString(u"/docs/page.htm"), number, &site));
  EXPECT_EQ(number, -5) << "not connected: the number stays";

  std::vector<ListingEntry> one;
  ASSERT_EQ(Connect(), 0);
  // A name in the call gives that one file, with its size and time asked for separately. The file
  // holds "p", hence the size 1.
  ASSERT_EQ(agent.ReadListing(one, locks, &site, CString(u"/docs/page.htm")), 0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size, 1);
  EXPECT_GT(one[0].year, 2000);
  // A lock asked for by name goes to the locks, and the entry from the call before must be gone.
  ASSERT_EQ(agent.ReadListing(one, locks, &site, CString(u"/docs/page.LCK")), 0);
  EXPECT_TRUE(one.empty());
  ASSERT_EQ(locks.size(), 1u);
}

// A server that stays connected but never answers must end the request like a lost one: with the
// error text, the notice to the handler and m_Busy lowered.
TEST(StalledServer, AnOperationWithoutAnswerForTheTimeOutFailsAsAGoneServer) {
  QVVerIR::testing::FtpServerOptions options;
  // Only LIST is held back, so the login still works and the listing is what hangs.
  options.stall = "LIST";
  FtpTestServer server(options);
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_RemoteAccess.m_AccessType = kAccessFTP;
  const CString host = Wide("127.0.0.1:" + std::to_string(server.port()));
  CVerIRAgent agent;
  ASSERT_EQ(agent.Connect(host, Wide(FtpTestServer::kUser), Wide(FtpTestServer::kPassword), &site), 0);
  static CSiteInfo* lost = nullptr;
  SetConnectionLostHandler([](CSiteInfo* gone) { lost = gone; });
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  {
    // The minute of silence passes in virtual time.
    pl::VirtualClock clock;
    EXPECT_EQ(agent.ReadListing(entries, locks, &site), 421);
  }
  EXPECT_EQ(agent.GetLastErrorText(), CString(LookupLocalizedString(u"site/verir/errors/service unavailable")));
  EXPECT_EQ(lost, &site);
  EXPECT_FALSE(agent.m_Busy);
  // The handler stays in force for the whole process, so it is removed before the local site goes
  // away.
  SetConnectionLostHandler(nullptr);
  agent.Disconnect(&site);
}

// Follows one host key file through four connects, with a dialog answered by code. It checks when
// the question is asked, what it shows, and that a refusal leaves the key untrusted.
TEST(SftpAgent, TheKeyDialogAsksForANewOrChangedKeyAndOnlyOKTrustsIt) {
  gdi::EnsureGuiApplication();
  pl::InstallStringResourceLoader();
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  QVVerIR::testing::SshTestServer server;
  pl::ScratchFolder keys("ql-agent-keys");
  const std::string knownHosts = keys.path() + "/known_hosts";
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  CRemoteAccess& access = site.m_RemoteAccess;
  access.m_AccessType = kAccessFTP;
  access.m_UseSFTP = true;
  // No accepted key hash is given here, so an unknown key has to be asked about. The client key
  // takes the place of a password.
  access.m_ChannelOptions = {{"known_hosts_file", knownHosts}, {"ssh_private_key", server.clientKey()}};
  const CString host = Wide("127.0.0.1:" + std::to_string(server.port()));
  // The dialog belongs to the editor window; another window of the program
  // may not be used while it asks.
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"KeyDialogTestWindow";
  RegisterClassW(&windowClass);
  static HWND editor = nullptr;
  static HWND other = nullptr;
  editor = ::CreateWindowExW(0, u"KeyDialogTestWindow", u"editor", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
  other = ::CreateWindowExW(0, u"KeyDialogTestWindow", u"other", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                            nullptr);
  ::SetActiveWindow(other);
  // The dialog takes its owner from this hook. The other window is made active beforehand, so an
  // owner picked from the active window would be noticed.
  GetAppNeighbours().activeEditorWindow = [] { return editor; };
  // Holds what the dialog showed at the moment it asked; its fields can no longer be read once the
  // button has closed it.
  struct Shown {
    int count = 0;
    std::u16string explanation;
    std::u16string host;
    std::u16string hash;
    HWND owner = nullptr;
    // Starts as true, so the check for false passes only if the dialog was shown while the other
    // window was disabled.
    bool otherEnabled = true;
  };
  static Shown shown;
  static int button = IDOK;
  // Stands in for the user: it reads the fields first and then presses the button chosen for the
  // step. It captures nothing, so all it uses is static.
  pl::SetDialogAutomation([](HWND dialog) {
    ++shown.count;
    char16_t text[512];
    GetDlgItemTextW(dialog, SSHKeyChangeDialog::kExplanationId, text, 512);
    shown.explanation = text;
    GetDlgItemTextW(dialog, SSHKeyChangeDialog::kHostId, text, 512);
    shown.host = text;
    GetDlgItemTextW(dialog, SSHKeyChangeDialog::kHashId, text, 512);
    shown.hash = text;
    shown.owner = ::GetWindow(dialog, GW_OWNER);
    shown.otherEnabled = ::IsWindowEnabled(other);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  });
  CString newKeyText, changedKeyText;
  ASSERT_TRUE(newKeyText.LoadString(SSHKeyChangeDialog::kNewKeyText));
  ASSERT_TRUE(changedKeyText.LoadString(SSHKeyChangeDialog::kChangedKeyText));
  // The two texts must differ, or the comparison below could not tell a new key from a changed
  // one.
  ASSERT_NE(newKeyText, changedKeyText);
  CVerIRAgent agent;
  const CString user = Wide(server.user());
  struct Step {
    bool swapKey;
    int button;
    int result;
    int dialogs;
    bool changedKey;
  };
  // The steps build on each other through the known_hosts file. The refusal in the third leaves
  // the old key on file, so the fourth is asked about the changed key again without another swap.
  const Step steps[] = {
      {false, IDOK, 0, 1, false},      // the first key: asked, trusted, kept
      {false, IDCANCEL, 0, 0, false},  // known now: nothing asked
      {true, IDCANCEL, 904, 1, true},  // a changed key refused
      {false, IDOK, 0, 1, true},       // and trusted
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(&step - steps);
    // Both the agent and the site's channel are dropped, so each step makes a new connection and
    // the host key is checked again.
    agent.Disconnect(&site);
    site.DisconnectChannel();
    if (step.swapKey) server.swapHostKey();
    // Cleared for each step, so the count covers this connect alone.
    shown = Shown();
    button = step.button;
    EXPECT_EQ(agent.Connect(host, user, CString(), &site), step.result) << pl::ToUtf8(agent.GetLastErrorText());
    EXPECT_EQ(shown.count, step.dialogs);
    if (step.dialogs) {
      // The explanation tells the user whether the key is new or has changed, so the right one of
      // the two texts matters.
      EXPECT_EQ(shown.explanation, std::u16string((step.changedKey ? changedKeyText : newKeyText).GetString()));
      EXPECT_EQ(shown.host, u"127.0.0.1");
      EXPECT_EQ(pl::ToUtf8(CString(shown.hash.c_str())), server.hostKeyHash());
      EXPECT_EQ(shown.owner, editor);
      // The other window was disabled while the dialog asked and must be enabled again once it has
      // closed.
      EXPECT_FALSE(shown.otherEnabled);
      EXPECT_TRUE(::IsWindowEnabled(other));
    }
  }
  // After the last step the file must hold the swapped key, which the server now reports.
  EXPECT_NE(pl::ScratchFolder::Read(knownHosts).find(server.hostKeyHash()), std::string::npos);
  agent.Disconnect(&site);
  // The automation, the editor hook and the resource handle are shared by the process, so they are
  // put back for later tests.
  pl::SetDialogAutomation(nullptr);
  GetAppNeighbours().activeEditorWindow = nullptr;
  ::DestroyWindow(other);
  ::DestroyWindow(editor);
  AfxSetResourceHandle(previous);
}

// Repeats the basic requests over SFTP, with absolute paths since the files lie below the server's
// own folder.
TEST(SftpAgent, FilesAndListingsWorkOverSftpToo) {
  QVVerIR::testing::SshTestServer server;
  pl::ScratchFolder keys("ql-agent-keys");
  pl::ScratchFolder local("ql-agent-local");
  const std::string www = server.root() + "/www";
  fs::create_directories(www + "/sub");
  std::ofstream(www + "/page.htm") << "page";
  std::ofstream(www + "/page.LCK") << "ann";
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_RemoteAccess.m_AccessType = kAccessFTP;
  site.m_RemoteAccess.m_UseSFTP = true;
  // The key's hash is accepted in advance, so no dialog comes up during the connect.
  site.m_RemoteAccess.m_ChannelOptions = {{"known_hosts_file", keys.path() + "/known_hosts"},
                                          {"ssh_private_key", server.clientKey()},
                                          {"accept_hostkey_hash", server.hostKeyHash()}};
  CVerIRAgent agent;
  const CString host = Wide("127.0.0.1:" + std::to_string(server.port()));
  ASSERT_EQ(agent.Connect(host, Wide(server.user()), CString(), &site), 0) << pl::ToUtf8(agent.GetLastErrorText());
  const CString folder = Wide(www);
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  ASSERT_TRUE(agent.ListFolder(folder, entries, locks, &site));
  // page.htm and the folder "sub" are the two entries; page.LCK is counted among the locks.
  EXPECT_EQ(entries.size(), 2u);
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_EQ(locks[0].name, CString(u"page.LCK"));

  const CString got(pl::FromNative(local.path() + "/page.htm"));
  EXPECT_EQ(agent.GetFile(folder + u"/page.htm", got, 4, &site), 0);
  EXPECT_EQ(pl::ScratchFolder::Read(local.path() + "/page.htm"), "page");
  EXPECT_NE(agent.GetFile(folder + u"/gone.htm", got, 4, &site), 0);
  EXPECT_EQ(pl::ScratchFolder::Read(local.path() + "/page.htm"), "page") << "a failed get keeps the old copy";
  std::ofstream(local.path() + "/up.htm") << "up";
  EXPECT_EQ(agent.PutFile(CString(pl::FromNative(local.path() + "/up.htm")), folder + u"/up.htm", 1, &site), 0);
  EXPECT_EQ(pl::ScratchFolder::Read(www + "/up.htm"), "up");
  EXPECT_EQ(agent.DeleteFile(folder + u"/up.htm", &site), 0);
  EXPECT_FALSE(fs::exists(www + "/up.htm"));
  int offset = 0;
  // The server's clock is asked for only over FTP, so there is no offset here.
  EXPECT_FALSE(agent.GetServerTimeOffset(offset, &site));
  agent.Disconnect(&site);

  // The home folder went with that connection: another site whose channel
  // logs in by itself finds its files from its own server's home.
  FtpTestServer ftp;
  std::ofstream(ftp.root() + "/page.LCK") << "ann";
  CSiteInfo other;
  other.m_SiteName = u"Stall";
  other.m_RemoteAccess.m_AccessType = kAccessFTP;
  other.m_RemoteAccess.m_Host = Wide("127.0.0.1:" + std::to_string(ftp.port()));
  other.m_RemoteAccess.m_User = Wide(FtpTestServer::kUser);
  other.m_RemoteAccess.m_Password = Wide(FtpTestServer::kPassword);
  // The agent was never connected to this site by a call. With the old home forgotten, the empty
  // path resolves to "/", which this server has; the SSH server's home would lead to a folder it
  // lacks.
  EXPECT_EQ(agent.DeleteFile(CString(u"page.LCK"), &other), 0) << pl::ToUtf8(agent.GetLastErrorText());
  EXPECT_FALSE(fs::exists(ftp.root() + "/page.LCK"));
  agent.Disconnect(&other);
}

// Needs no server, since the home is set by hand and only the keys of the kept listings are
// tested.
TEST(AgentHelpers, KeptListingsAreFoundByTheFolderResolvedFromHome) {
  CVerIRAgent agent;
  agent.m_HomeFolder = u"/home/ann";
  ListingEntry page;
  page.name = u"page.htm";
  agent.KeepListing(CString(u"/home/ann/docs/"), {page});
  // "docs" resolves to "/home/ann/docs/", the key used above. The absolute "/docs" below is
  // another folder and must not be found.
  EXPECT_TRUE(agent.SelectCachedListing(CString(u"docs")));
  ASSERT_EQ(agent.SelectedListing().size(), 1u);
  EXPECT_EQ(agent.SelectedListing()[0].name, CString(u"page.htm"));
  EXPECT_FALSE(agent.SelectCachedListing(CString(u"/docs")));
  agent.MarkFolderMissing(CString(u"~/gone"));
  // A path with a tilde is kept as written, so the mark and this question share the key "~/gone/".
  // A folder marked missing is found, with an empty listing.
  EXPECT_TRUE(agent.SelectCachedListing(CString(u"~/gone/")));
  EXPECT_TRUE(agent.SelectedListing().empty());
}

TEST(AgentHelpers, SortingIgnoresCase) {
  struct Case {
    std::vector<CString> names;
    std::vector<CString> sorted;
  };
  // Covers no names, one name and a swapped pair. The 15 names are enough for the sort to start at
  // the gap 13 and go on through 4 to 1.
  const Case cases[] = {
      {{}, {}},
      {{u"b"}, {u"b"}},
      {{u"b", u"A"}, {u"A", u"b"}},
      {{u"delta", u"Alpha", u"charlie", u"Bravo", u"echo", u"foxtrot", u"Golf", u"hotel", u"India", u"juliet", u"Kilo",
        u"lima", u"Mike", u"november", u"Oscar"},
       {u"Alpha", u"Bravo", u"charlie", u"delta", u"echo", u"foxtrot", u"Golf", u"hotel", u"India", u"juliet", u"Kilo",
        u"lima", u"Mike", u"november", u"Oscar"}},
  };
  // Each case is copied, because the sort works in place and the table is constant.
  for (Case c : cases) {
    SortStringsNoCase(c.names);
    EXPECT_EQ(c.names, c.sorted);
  }
}

}  // namespace
