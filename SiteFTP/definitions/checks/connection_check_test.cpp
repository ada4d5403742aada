/*
 * Runs a site's connection checks against FTP and WebDAV test servers on the loopback address.
 * Serve points a site at the FTP server with a right or wrong password, and prompts_.siteLogin
 * plays the user who answers the log-in prompt. The tests then compare the recorded prompts and
 * the messages from Shown with the site's state and channel, since who is told what, and how
 * often, is part of the behaviour checked.
 */
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "SiteFTP/definitions/checks/site_checks_test_support.h"
#include "SiteFTP/definitions/probed_channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;
using site_checks_testing::SiteChecksTest;
using site_checks_testing::Wide;

class ConnectionCheck : public SiteChecksTest {
 protected:
  void Serve(CSiteInfo& site, const FtpTestServer& server, const char* password) {
    site.m_SiteName = u"Shop";
    site.m_RootURL = u"http://shop.test/";
    site.m_RemoteAccess.m_AccessType = kAccessFTP;
    // The port is read from the running server and travels inside the host text.
    site.m_RemoteAccess.m_Host = Wide("127.0.0.1:" + std::to_string(server.port()));
    site.m_RemoteAccess.m_User = Wide(FtpTestServer::kUser);
    site.m_RemoteAccess.m_Password = Wide(password);
  }
  // Builds the expected message from the same string table as the code, so the tests do not depend
  // on its wording.
  std::u16string Formatted(const char16_t* key, const CString& argument) const {
    CString text;
    return std::u16string(FormatLocalizedString(text, key, argument).View());
  }
};

// The log-in never becomes right, so the loop in EnsureConnection runs to its limit: four attempts
// with three prompts between them. Only the second and third attempts report the refusal, which
// gives two equal messages before the one about the limit.
TEST_F(ConnectionCheck, AWrongPasswordIsAskedForThreeTimesThenTheSiteIsSwitchedOff) {
  FtpTestServer server;
  CSiteInfo site;
  Serve(site, server, "wrong");
  prompts_.siteLogin = [](SiteLoginPrompt& prompt) {
    prompt.user = Wide(FtpTestServer::kUser);
    prompt.password = u"still wrong";
    return true;
  };
  EXPECT_FALSE(site.EnsureConnection());

  ASSERT_EQ(prompts_.siteLogins.size(), 3u);
  CString firstTime;
  FormatLocalizedString(firstTime, u"sitemanager/dialogs/password info/first time/ftp", site.m_RemoteAccess.m_Host,
                        site.m_SiteName);
  EXPECT_EQ(prompts_.siteLogins[0].explanation, firstTime);
  // Only the first prompt carries an explanation; the later ones follow a message that already
  // named the refusal.
  EXPECT_TRUE(prompts_.siteLogins[1].explanation.IsEmpty());
  EXPECT_TRUE(prompts_.siteLogins[0].offerRemember);
  // Silent first, refused twice aloud, silent last: the limit explains it.
  const std::u16string refused = Formatted(u"sitemanager/errors/authentication error", Text(u"sitesetup/protocol/ftp"));
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{refused, refused,
                                                  std::u16string(Text(u"AdminServer/max ftp server logins").View())}));
  CString reason;
  EXPECT_EQ(site.GetConnectionState(&reason), kSiteSwitchedOff);
  EXPECT_EQ(std::u16string(reason.View()), Formatted(u"action bar/site disbled/Disable Site Info", site.m_SiteName));
  EXPECT_FALSE(site.m_RemoteAccess.HasChannel());
}

// The first attempt fails with the wrong password but is quiet, so one prompt with the right
// answer leads to a connection without any message.
TEST_F(ConnectionCheck, ARememberedLogInIsTakenSilentlyTheFirstTime) {
  FtpTestServer server;
  CSiteInfo site;
  Serve(site, server, "wrong");
  prompts_.siteLogin = [](SiteLoginPrompt& prompt) {
    prompt.user = Wide(FtpTestServer::kUser);
    prompt.password = Wide(FtpTestServer::kPassword);
    prompt.remember = true;
    return true;
  };
  EXPECT_TRUE(site.EnsureConnection());
  EXPECT_EQ(prompts_.siteLogins.size(), 1u);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(site.m_RemoteAccess.HasChannel());
  CString kept;
  ASSERT_TRUE(LoadKeychainText(site.m_RootURL + u"-FTP-Password", kept));
  EXPECT_EQ(kept, Wide(FtpTestServer::kPassword));

  // The keychain accounts are named after m_RootURL, so a second site with the same root finds
  // what the first one stored.
  CSiteInfo again;
  Serve(again, server, "wrong");
  EXPECT_TRUE(again.PromptForCredentials(true));
  EXPECT_EQ(prompts_.siteLogins.size(), 1u) << "nothing shown";
  EXPECT_EQ(again.m_RemoteAccess.m_Password, Wide(FtpTestServer::kPassword));
  // Asked again (not the first time), the prompt is filled in; cancel keeps
  // what the site had.
  prompts_.siteLogin = nullptr;
  // With no siteLogin set the prompt is recorded and counts as cancelled.
  EXPECT_FALSE(again.PromptForCredentials(false));
  ASSERT_EQ(prompts_.siteLogins.size(), 2u);
  EXPECT_EQ(prompts_.siteLogins[1].user, Wide(FtpTestServer::kUser));
  EXPECT_EQ(prompts_.siteLogins[1].password, Wide(FtpTestServer::kPassword));
  // Not remembering erases what was kept.
  prompts_.siteLogin = [](SiteLoginPrompt& prompt) { return !(prompt.remember = false); };
  // The lambda clears remember and, by negating the false it assigned, answers true: the prompt is
  // accepted, but nothing is to be kept.
  EXPECT_TRUE(again.PromptForCredentials(false));
  EXPECT_FALSE(LoadKeychainText(site.m_RootURL + u"-FTP-User", kept));
}

TEST_F(ConnectionCheck, ASwitchedOffSiteIsTestedAndStaysOffWithoutAChannel) {
  FtpTestServer server;
  // The right password opens a channel that TestConnection must close again; the wrong one never
  // gets that far. Both must end in the same state.
  for (const char* password : {FtpTestServer::kPassword, "wrong"}) {
    CSiteInfo site;
    Serve(site, server, password);
    site.SetConnectionState(kSiteSwitchedOff, CString(u"off"));
    // The old text shows that the test empties errorText, also when it fails.
    CString error(u"old");
    EXPECT_EQ(site.TestConnection(error), std::string(password) == FtpTestServer::kPassword) << password;
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(site.GetConnectionState(), kSiteSwitchedOff) << password;
    EXPECT_FALSE(site.m_RemoteAccess.HasChannel()) << password;
  }
  // Only the refused log-in of the second test was explained.
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(ConnectionCheck, FailuresAreExplainedByTheirKind) {
  {
    // The block destroys the server and the probed channels before the second site connects.
    FtpTestServer server;
    site_channel_testing::ProbedFtpChannels probed;
    probed.script.listingFailures = 4;
    CSiteInfo site;
    Serve(site, server, FtpTestServer::kPassword);
    int code = 0;
    // quiet is set, and still the message about the connection that can't be verified is expected
    // below: the flag covers refused log-ins alone.
    EXPECT_FALSE(site.ValidateRemoteConnection(true, &code));
    EXPECT_EQ(code, QVVerIR::kNetConnectFailed);
  }
  CSiteInfo unknown;
  unknown.m_RemoteAccess.m_AccessType = kAccessFTP;
  // The ending .invalid is reserved for names that do not exist, so the lookup fails on any
  // network.
  unknown.m_RemoteAccess.m_Host = u"no-such-host.invalid";
  unknown.m_RemoteAccess.m_User = u"u";
  int code = 0;
  EXPECT_FALSE(unknown.ValidateRemoteConnection(false, &code));
  EXPECT_EQ(code, QVVerIR::kNetUnknownHost);
  CString host;
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{
                         std::u16string(Text(u"site/quillorist/cant verify connection").View()),
                         Formatted(u"sitemanager/errors/unknown host error", unknown.m_RemoteAccess.m_Host)}));
  // A failed validation puts the state back; switching the site off is left to EnsureConnection.
  EXPECT_EQ(unknown.GetConnectionState(), kSiteEnabled);
}

// With 0 both probe names go up. With 31 the server takes the first name, of 31 characters, and
// refuses the second, of 32. With 20 it refuses both, so the answer is that long names could not
// be verified.
TEST_F(ConnectionCheck, LongNamesAreProbedAndTheProbesRemoved) {
  const struct {
    int maxName;
    bool works;
    const char16_t* error;
  } cases[] = {
      {0, true, u""},
      {31, false, u"sitesetup/wizard/error/conn/no long filename support"},
      {20, false, u"sitesetup/wizard/error/conn/unable to verify long filename support"},
  };
  for (const auto& c : cases) {
    FtpServerOptions options;
    options.maxNameLength = c.maxName;
    FtpTestServer server(options);
    CSiteInfo site;
    Serve(site, server, FtpTestServer::kPassword);
    CString error(u"old");
    EXPECT_EQ(site.CheckLongFileNames(error), c.works) << c.maxName;
    EXPECT_EQ(error, *c.error ? Text(c.error) : CString()) << c.maxName;
    // An empty server folder proves that the probes which went up were removed, also after a
    // failed test.
    EXPECT_TRUE(std::filesystem::is_empty(server.root())) << c.maxName;
  }
  // Without a channel no probe is sent, and the error speaks of the service instead of the names.
  CSiteInfo unreachable;
  unreachable.m_RemoteAccess.m_AccessType = kAccessFTP;
  unreachable.m_RemoteAccess.m_Host = u"no-such-host.invalid";
  CString error;
  EXPECT_FALSE(unreachable.CheckLongFileNames(error));
  EXPECT_EQ(error, Text(u"sitemanager/errors/service unavailable"));
}

// A connection made ahead of the tests that report on it says nothing of
// its own, and leaves a switched-off site switched off.
TEST_F(ConnectionCheck, AConnectionAheadOfItsTestsSaysNothing) {
  FtpTestServer server;
  const struct {
    const char* name;
    const char* password;
    const char16_t* host;
    bool connected;
  } cases[] = {
      {"answered", FtpTestServer::kPassword, nullptr, true},
      {"refused log-in", "wrong", nullptr, false},
      {"unknown host", FtpTestServer::kPassword, u"no-such-host.invalid", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSiteInfo site;
    Serve(site, server, c.password);
    // Replaced after Serve, so that the host is the only thing wrong with this site.
    if (c.host) site.m_RemoteAccess.m_Host = c.host;
    site.SetConnectionState(kSiteSwitchedOff, CString(u"off"));
    site.ConnectUnreported();
    // In the first row the channel stays open although the site is switched off; TestConnection
    // would have closed it.
    EXPECT_EQ(site.m_RemoteAccess.HasChannel(), c.connected);
    EXPECT_EQ(site.GetConnectionState(), kSiteSwitchedOff);
  }
  EXPECT_TRUE(Shown().empty());
}

// The checks before each step of one action take the connection the first
// made moments before; a closed one is made again. A connection lists the
// site's root, once per connection.
TEST_F(ConnectionCheck, AConnectionJustMadeAnswersForTheNextCheck) {
  DavTestServer server;
  std::filesystem::create_directories(server.root() + "/www");
  server.handOver(server.root() + "/www");
  CSiteInfo site;
  site.m_SiteName = u"Dav";
  site.m_RootURL = u"http://dav.test/";
  CRemoteAccess& access = site.m_RemoteAccess;
  access.m_AccessType = kAccessWebDAV;
  access.m_Host = Wide("http://127.0.0.1:" + std::to_string(server.port()) + "/basic/www/");
  access.m_RemoteDirectory = u"/basic/www/";
  access.m_User = Wide(DavTestServer::kUser);
  access.m_Password = Wide(DavTestServer::kPassword);
  // Counts connections by the listings of the root in the server's log. The blank that ends the
  // search text also ends the path, so listings of deeper folders are not counted.
  const auto listings = [&] {
    const std::string log = server.accessLog();
    size_t count = 0;
    for (size_t at = log.find("PROPFIND /basic/www/ "); at != std::string::npos;
         at = log.find("PROPFIND /basic/www/ ", at + 1))
      ++count;
    return count;
  };
  ASSERT_TRUE(site.EnsureConnection());
  ASSERT_TRUE(server.accessLogHas("PROPFIND /basic/www/ "));
  ASSERT_EQ(listings(), 1u);
  // Both calls come well within the five seconds of kFreshConnection and take the open channel, so
  // the count stays at one.
  EXPECT_TRUE(site.EnsureConnection());
  EXPECT_TRUE(site.EnsureConnection());
  EXPECT_EQ(listings(), 1u) << server.accessLog();
  // Without a channel the time of the last connection no longer counts, and the next check must
  // connect again.
  access.Disconnect();
  EXPECT_TRUE(site.EnsureConnection());
  EXPECT_TRUE(access.HasChannel());
  // The log may be written after the client has its answer, so the count is polled every 20 ms, at
  // most 250 times or about five seconds.
  for (int waited = 0; listings() < 2 && waited < 5000; waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(listings(), 2u) << server.accessLog();
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
