#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "SiteManager/net_callback.h"
#include "SiteManager/net_log_test_fixture.h"
#include "SiteManager/net_wait_test_support.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"

namespace {

using namespace netwait_testing;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

struct ChannelDeleter {
  void operator()(NetChannel* channel) const { channel->destroy(); }
};

using NetCallbackFtp = NetLogTest;

TEST_F(NetCallbackFtp, AStallingServerIsGivenUpAfter90SecondsOfSilence) {
  MakeLogFolder();
  FtpServerOptions options;
  options.stall = "SIZE";
  FtpTestServer server(options);
  std::ofstream(std::filesystem::path(server.root()) / "page.htm") << "page";
  std::unique_ptr<NetChannel, ChannelDeleter> channel(NetChannelFactory::createNetChannel("NetIOFTP"));
  RecordingHost host;
  CZNetCallback callback;
  channel->connect(URI(server.address()), &callback);
  callback.Wait();

  const auto realStart = std::chrono::steady_clock::now();
  pl::VirtualClock clock;
  const ULONGLONG start = Now();
  int64_t size = 0;
  channel->getFileSize(URI(server.address("/page.htm")), size, &callback);
  try {
    callback.Wait();
    FAIL() << "the stalled operation ended well";
  } catch (const VerIRException& e) {
    EXPECT_EQ(e.code(), kNetTimedOut);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(20));
  const RecordingHost::Shown* warning = host.Find(Text(u"sitemanager/status/server not responding message"));
  ASSERT_NE(warning, nullptr);
  EXPECT_GE(warning->openedAt - start, 3000u);
  EXPECT_GE(warning->closedAt - start, 90000u);

  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][5], "0");
  const std::vector<std::string>& row = rows[1];
  ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(row[3], "verir/ftp");
  EXPECT_EQ(row[5], "TIMED_OUT");
  EXPECT_EQ(row[9].find(FtpTestServer::kPassword), std::string::npos);
  EXPECT_EQ(row[9], "ftp://user@127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_EQ(row[10], "/page.htm");
  EXPECT_EQ(pl::ReadFileBytes(LogFiles().at(0)).find(FtpTestServer::kPassword), std::string::npos);
}

}  // namespace
