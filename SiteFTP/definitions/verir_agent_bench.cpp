// The agent's waits against the bare channel on a loopback FTP server: a
// listing of 10,000 files and a 100 MB get and put. The process CPU time
// shows what the waiting costs beside the transfer itself.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/ftp_channel.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpTestServer;

constexpr int kFiles = 10000;
// 100u << 20 is 104,857,600 bytes, a whole number of the 1 MiB blocks written below, so the loop
// stops at exactly this size after 100 blocks.
constexpr size_t kBigFile = 100u << 20;

// Members are built in the order declared and destroyed in reverse, so the server is up before the
// constructor body uses it, and it outlives the agent, the site and the bare channel. Keep the
// server first when adding members.
struct Served {
  Served() : local("ql-bench-local") {
    fs::create_directories(server.root() + "/many");
    for (int i = 0; i < kFiles; ++i) std::ofstream(server.root() + "/many/file" + std::to_string(i) + ".htm") << i;
    std::ofstream big(server.root() + "/big.bin", std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (size_t written = 0; written < kBigFile; written += block.size()) big << block;
    std::ofstream(local.path() + "/up.bin", std::ios::binary) << std::ifstream(server.root() + "/big.bin").rdbuf();
    site.m_SiteName = u"Bench";
    site.m_RemoteAccess.m_AccessType = kAccessFTP;
    host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server.port())));
    if (agent.Connect(host, CString(pl::FromUtf8(FtpTestServer::kUser)),
                      CString(pl::FromUtf8(FtpTestServer::kPassword)), &site) != 0)
      throw std::runtime_error("the agent does not connect");
    // The bare channel has a connection of its own, so neither side of the comparison depends on
    // the folder or transfer type the other has set.
    channel.reset(new QVVerIR::FtpChannel());
    channel->connect(QVVerIR::URI(server.address("/")), nullptr);
  }
  FtpTestServer server;
  pl::ScratchFolder local;
  CSiteInfo site;
  CString host;
  CVerIRAgent agent;
  QVVerIR::testing::ChannelPtr channel;
};

// The fixture is built on the first call. The benchmarks call this before their timed loop, so
// writing the files and logging in is not measured, and later benchmarks reuse the same
// connections.
Served& TheServer() {
  static Served served;
  return served;
}

QVVerIR::URI Path(const std::string& path) {
  QVVerIR::URI address;
  address.SetPath(path);
  return address;
}

// After the first pass the agent remembers that it stands in /many, so ChangeFolder can return
// without asking the server and the later passes time the listing alone.
void BM_AgentListing(benchmark::State& state) {
  Served& s = TheServer();
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  for (auto _ : state) {
    s.agent.ListFolder(CString(u"/many"), entries, locks, &s.site);
    benchmark::DoNotOptimize(entries.size());
  }
}

void BM_ChannelListing(benchmark::State& state) {
  Served& s = TheServer();
  std::vector<QVVerIR::NetDirEntry> entries;
  for (auto _ : state) {
    entries.clear();
    s.channel->listFolder(Path("/many/"), entries, 1, nullptr);
    benchmark::DoNotOptimize(entries.size());
  }
}

// The agent's get includes its own work around the transfer: the status texts, the part file
// beside the target and the final rename. The bare get below writes straight to its target.
void BM_AgentGet(benchmark::State& state) {
  Served& s = TheServer();
  const CString local(pl::FromNative(s.local.path() + "/got.bin"));
  for (auto _ : state) s.agent.GetFile(CString(u"/big.bin"), local, kBigFile, &s.site);
  // Three passes give 3 * 104,857,600 = 314,572,800 bytes, from which the library works out the
  // rate.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
}

void BM_ChannelGet(benchmark::State& state) {
  Served& s = TheServer();
  for (auto _ : state) {
    // The stream is opened and closed within the pass, so flushing the last bytes to disk counts
    // as part of the get.
    std::ofstream out(s.local.path() + "/bare.bin", std::ios::binary | std::ios::trunc);
    s.channel->getFile(Path("/big.bin"), out, nullptr);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
}

void BM_AgentPut(benchmark::State& state) {
  Served& s = TheServer();
  const CString local(pl::FromNative(s.local.path() + "/up.bin"));
  // Each pass puts the data under a part name and then moves it into place, so the renames on the
  // server are in the agent's time.
  for (auto _ : state) s.agent.PutFile(local, CString(u"/up.bin"), 1, &s.site);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
}

void BM_ChannelPut(benchmark::State& state) {
  Served& s = TheServer();
  for (auto _ : state) {
    // A stream read to its end gives nothing more, so each pass opens the file anew.
    std::ifstream in(s.local.path() + "/up.bin", std::ios::binary);
    s.channel->putFile(in, Path("/bare-up.bin"), 0, nullptr);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
}

}  // namespace

// Real time drives the measurement, because a thread waiting for the network uses hardly any CPU
// time. The process CPU time adds up all threads, so work done off the main thread shows too.
BENCHMARK(BM_AgentListing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ChannelListing)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// The count is fixed because each pass moves 100 MiB; the library would otherwise repeat the loop
// to find a count by itself.
BENCHMARK(BM_AgentGet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChannelGet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);
BENCHMARK(BM_AgentPut)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChannelPut)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
