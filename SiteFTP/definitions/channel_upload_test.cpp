// The connection test's upload on a loopback FTP server: the write starts
// with the flag as given, answers 0 once the channel took it, and the
// callback hears how it ended.
#include "SiteFTP/definitions/channel_upload.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/recording_callback.h"

namespace {

using QVVerIR::kNetPutExclusive;
using QVVerIR::NetCallback;
using QVVerIR::URI;
using QVVerIR::testing::ChannelPtr;
using QVVerIR::testing::FtpTestServer;
using QVVerIR::testing::RecordingCallback;

TEST(ChannelUpload, TheWriteGoesOutWithItsFlagAndTheCallbackTellsHowItEnded) {
  FtpTestServer server;
  ChannelPtr channel(QVVerIR::NetChannelFactory::createNetChannel("NetIOFTP"));
  RecordingCallback callback;
  ASSERT_EQ(callback.run(*channel, [&](NetCallback* c) { channel->connect(URI(server.address("")), c); }), 0)
      << callback.transcript();
  const std::string file = server.root() + "/upload.htm";
  const struct {
    const char* text;
    int flag;
    int outcome;
    const char* onServer;
  } cases[] = {
      {"first", kNetPutExclusive, 0, "first"},
      {"second", kNetPutExclusive, QVVerIR::kNetResourceExists, "first"},
      {"third", 0, 0, "third"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream source(c.text);
    int answer = -1;
    EXPECT_EQ(callback.run(*channel,
                           [&](NetCallback* started) {
                             answer = PutStreamOnChannel(*channel, source, URI("upload.htm"), started, c.flag);
                           }),
              c.outcome)
        << callback.transcript();
    EXPECT_EQ(answer, 0) << "the channel took the write";
    EXPECT_EQ(pl::ScratchFolder::Read(file), c.onServer);
  }
  // Without a callback the write runs to its end: its failure is raised to
  // the caller as the channel raised it.
  std::istringstream again("fourth");
  EXPECT_EQ(QVVerIR::testing::Failure([&] {
              PutStreamOnChannel(*channel, again, URI("upload.htm"), nullptr, kNetPutExclusive);
            }).code(),
            QVVerIR::kNetResourceExists);
  EXPECT_EQ(pl::ScratchFolder::Read(file), "third");
}

}  // namespace
