// The program's own checks against real servers on loopback: a WebDAV
// site is proved by a page written through WebDAV and read on the web, and
// an FTP site's folder is guessed and proved the same way.
#include "server/connect/wizard/wizard_site_checks.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

CString Wide(const std::string& text) { return CString(pl::FromUtf8(text)); }

class LiveSiteChecksTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    setenv("no_proxy", "*", 1);
    LoadStringTables();
    const fs::path folder = fs::path(web_.root()) / "news";
    fs::create_directories(folder);
    web_.handOver(folder);
    site_.m_RootURL = Wide("http://127.0.0.1:" + std::to_string(web_.port()) + "/news/");
  }

  // Folders answer with their index page; one asked for without its "/"
  // is redirected to it, as servers usually do.
  DavTestServer web_{"DirectoryIndex index.html"};
  CSiteInfo site_;
};

TEST_F(LiveSiteChecksTest, AWebDAVSiteIsProvedThroughItsServerAddress) {
  CRemoteAccess& access = site_.m_RemoteAccess;
  access.m_AccessType = kAccessWebDAV;
  access.m_Host = Wide("http://127.0.0.1:" + std::to_string(web_.port()) + "/basic/news/");
  access.m_RemoteDirectory = u"/basic/news/";
  access.m_User = Wide(DavTestServer::kUser);
  access.m_Password = Wide(DavTestServer::kPassword);
  const ConnectionTestOutcome outcome = WizardSiteChecks::Live().TestConnection(site_, false);
  EXPECT_TRUE(outcome.passed) << pl::ToUtf8(outcome.error.View()) << " " << outcome.status;
  EXPECT_TRUE(web_.accessLogHas("/basic/news/TMP"));

  access.m_Password = u"wrong";
  site_.DisconnectChannel();
  const ConnectionTestOutcome refused = WizardSiteChecks::Live().TestConnection(site_, false);
  EXPECT_FALSE(refused.passed);
}

TEST_F(LiveSiteChecksTest, AnFtpSitesFolderIsGuessedAndProvedInATemporaryFolder) {
  FtpServerOptions options;
  options.root = web_.root();
  FtpTestServer ftp(options);
  CRemoteAccess& access = site_.m_RemoteAccess;
  access.m_AccessType = kAccessFTP;
  access.m_Host = Wide("127.0.0.1:" + std::to_string(ftp.port()));
  access.m_User = Wide(FtpTestServer::kUser);
  access.m_Password = Wide(FtpTestServer::kPassword);
  ASSERT_TRUE(WizardSiteChecks::Live().GuessRemoteRoot(site_));
  EXPECT_EQ(access.m_RemoteDirectory, CString(u"/news/"));
  for (const bool inFolder : {true, false}) {
    const ConnectionTestOutcome outcome = WizardSiteChecks::Live().TestConnection(site_, inFolder);
    EXPECT_TRUE(outcome.passed) << pl::ToUtf8(outcome.error.View());
  }
}

}  // namespace
