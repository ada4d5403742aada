// Going offline closes the channel of every listed site, over real FTP
// servers on loopback, one of which leaves the close unanswered.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

using text_testing::Wide;

class DisconnectAllSitesTest : public testing::Test {
 protected:
  void TearDown() override { CSites::Get().RemoveAll(); }

  CSiteInfo& AddSite(const FtpServerOptions& options) {
    servers_.push_back(std::make_unique<FtpTestServer>(options));
    CSiteInfo site;
    site.m_SiteName = Wide("site " + std::to_string(servers_.size()));
    CRemoteAccess& access = site.m_RemoteAccess;
    access.m_AccessType = kAccessFTP;
    access.m_Host = Wide("127.0.0.1:" + std::to_string(servers_.back()->port()));
    access.m_User = Wide(FtpTestServer::kUser);
    access.m_Password = Wide(FtpTestServer::kPassword);
    return *CSites::Get().Add(std::move(site));
  }

  std::vector<std::unique_ptr<FtpTestServer>> servers_;
};

TEST_F(DisconnectAllSitesTest, EverySiteIsClosedAndAStalledServerHoldsItOnlyForItsThreeSeconds) {
  FtpServerOptions stalled;
  stalled.stall = "QUIT";
  std::vector<CSiteInfo*> sites = {&AddSite({}), &AddSite(stalled), &AddSite({})};
  for (CSiteInfo* site : sites) {
    ASSERT_NE(site->GetChannel(false), nullptr);
    ASSERT_TRUE(site->m_pRemoteAccess->HasChannel());
  }
  CSiteInfo never;  // a site that never connected is passed over
  CSites::Get().Add(std::move(never));

  const auto start = std::chrono::steady_clock::now();
  DisconnectAllSites();
  const auto waited = std::chrono::steady_clock::now() - start;
  for (CSiteInfo* site : sites) EXPECT_FALSE(site->m_pRemoteAccess->HasChannel()) << pl::ToUtf8(site->m_SiteName);
  // Only the silent server makes the close wait, for seconds rather than
  // the library's minute.
  EXPECT_LT(waited, std::chrono::seconds(8));
}

}  // namespace
