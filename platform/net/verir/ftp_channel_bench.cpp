// Puts and gets 1,000 small files and one 200 MB file over loopback through
// the FTP channel, and the same through the curl program on the same
// server, so the two rates stand side by side. Both use active mode: the
// test server's passive listener now and then loses a connection attempt
// for a second (a retried SYN), which would measure the server, not us.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::NetChannel;
using QVVerIR::NetChannelFactory;
using QVVerIR::URI;
using QVVerIR::testing::FtpTestServer;

// SetItemsProcessed multiplies this by the iterations, so three passes count as 3,000 files.
constexpr int kSmallFiles = 1000;
constexpr size_t kSmallSize = 2048;
// 200 << 20 is 209,715,200 bytes, a whole number of the 1 MiB blocks the fixture writes, so its
// loop ends at exactly this size.
constexpr size_t kLargeSize = size_t{200} << 20;

std::string SmallName(int i) {
  std::string name = "f";
  name += std::to_string(i);
  name += ".htm";
  return name;
}

// Lays out the same files locally, for uploads, and under the server's root, for downloads, so a
// get benchmark also works when run without the put before it. The server member is constructed
// before the constructor body asks for its root.
struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "ql-ftp-bench-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, which is why it gets a writable buffer.
    local = ::mkdtemp(pattern.data());
    fs::create_directories(server.root() + "/small");
    // Uploads by curl land in this folder, while the channel's overwrite /small with the same
    // bytes, so the later gets read unchanged content.
    fs::create_directories(server.root() + "/curl");
    smallData.assign(kSmallSize, 'x');
    for (int i = 0; i < kSmallFiles; ++i) {
      // The temporary stream closes at the end of this statement, so the copy below sees the whole
      // file.
      std::ofstream(smallPath(i), std::ios::binary) << smallData;
      fs::copy_file(smallPath(i), server.root() + "/small/" + SmallName(i));
    }
    std::ofstream large(local / "large.bin", std::ios::binary);
    std::string block(1 << 20, 'y');
    for (size_t written = 0; written < kLargeSize; written += block.size()) large << block;
    // Without this close the last buffered bytes could be missing from the copy, as the stream
    // would otherwise live to the end of the constructor.
    large.close();
    fs::copy_file(local / "large.bin", server.root() + "/large.bin");
  }
  ~Fixture() { fs::remove_all(local); }
  fs::path smallPath(int i) const { return local / SmallName(i); }

  FtpTestServer server;
  fs::path local;
  std::string smallData;
};

// Built on the first call and kept until the program exits. Each benchmark reaches it before its
// timed loop, so writing the files is not measured.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

struct ChannelDeleter {
  void operator()(NetChannel* channel) const { channel->destroy(); }
};

// Options are set before connecting, and IsPASV "0" selects active mode. With no callback, a
// failure is thrown from the call itself.
std::unique_ptr<NetChannel, ChannelDeleter> Connected() {
  std::unique_ptr<NetChannel, ChannelDeleter> channel(NetChannelFactory::createNetChannel("NetIOFTP"));
  channel->setOptions({{"IsPASV", "0"}});
  channel->connect(URI(TheFixture().server.address()), nullptr);
  return channel;
}

// Runs curl with a config file of url/upload-file or url/output pairs; one
// curl process reuses its connection across them, as the channel does.
void RunCurl(const std::string& config) {
  const fs::path file = TheFixture().local / "curl.cfg";
  // ftp-port puts curl in active mode, and disable-eprt keeps it to the PORT command. The
  // temporary stream is closed before curl starts, so curl reads a complete file.
  std::ofstream(file) << "silent\nshow-error\nftp-port = 127.0.0.1\ndisable-eprt\nuser = \"" << FtpTestServer::kUser
                      << ":" << FtpTestServer::kPassword << "\"\n"
                      << config;
  // argv needs writable char pointers, so the arguments live in strings that last until the spawn
  // is done.
  std::string curl = "/usr/bin/curl", flag = "-K", path = file.string();
  char* argv[] = {curl.data(), flag.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return;
  // Waiting for the exit makes an iteration cover the whole run, including curl's start and login.
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// The path must begin with a slash, since it directly follows the port number.
std::string UrlOf(const std::string& path) {
  return "ftp://127.0.0.1:" + std::to_string(TheFixture().server.port()) + path;
}

// The login happens before the timed loop, so only transfers are measured here.
void BM_ChannelPutSmallFiles(benchmark::State& state) {
  auto channel = Connected();
  for (auto _ : state)
    for (int i = 0; i < kSmallFiles; ++i) {
      // A stream that has been read stays at its end, so each upload needs a fresh one.
      std::istringstream in(TheFixture().smallData);
      channel->putFile(in, URI("/small/" + SmallName(i)), 0, nullptr);
    }
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

void BM_ChannelGetSmallFiles(benchmark::State& state) {
  auto channel = Connected();
  for (auto _ : state)
    for (int i = 0; i < kSmallFiles; ++i) {
      std::ostringstream out;
      channel->getFile(URI("/small/" + SmallName(i)), out, nullptr);
    }
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

void BM_CurlPutSmallFiles(benchmark::State& state) {
  std::string config;
  // The whole config is built ahead of the loop. Curl matches the n-th upload-file with the n-th
  // url, so the pairs must stay in step.
  for (int i = 0; i < kSmallFiles; ++i)
    config += "url = \"" + UrlOf("/curl/" + SmallName(i)) + "\"\nupload-file = \"" +
              TheFixture().smallPath(i).string() + "\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

void BM_CurlGetSmallFiles(benchmark::State& state) {
  std::string config;
  for (int i = 0; i < kSmallFiles; ++i)
    config += "url = \"" + UrlOf("/small/" + SmallName(i)) + "\"\noutput = \"/dev/null\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

void BM_ChannelPutLargeFile(benchmark::State& state) {
  auto channel = Connected();
  for (auto _ : state) {
    // Opened anew for each pass, because the previous upload read the stream to its end.
    std::ifstream in(TheFixture().local / "large.bin", std::ios::binary);
    channel->putFile(in, URI("/large.bin"), 0, nullptr);
  }
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

void BM_ChannelGetLargeFile(benchmark::State& state) {
  auto channel = Connected();
  for (auto _ : state) {
    std::ofstream out("/dev/null", std::ios::binary);
    channel->getFile(URI("/large.bin"), out, nullptr);
  }
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

void BM_CurlPutLargeFile(benchmark::State& state) {
  // A target of its own keeps curl's upload from replacing the large.bin that the gets download.
  const std::string config = "url = \"" + UrlOf("/curl-large.bin") + "\"\nupload-file = \"" +
                             (TheFixture().local / "large.bin").string() + "\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

void BM_CurlGetLargeFile(benchmark::State& state) {
  const std::string config = "url = \"" + UrlOf("/large.bin") + "\"\noutput = \"/dev/null\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

// Real time is reported because curl works in a child process, whose CPU time this process would
// not count. The fixed three iterations give each side of a pair the same work: 3,000 small files
// or 600 MiB.
BENCHMARK(BM_ChannelPutSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlPutSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChannelGetSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlGetSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChannelPutLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlPutLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChannelGetLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlGetLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
