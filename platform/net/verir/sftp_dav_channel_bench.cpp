// Puts and gets 1,000 small files and one 200 MB file over loopback through
// the SFTP channel (sshd) and the WebDAV channel (Apache), and the same
// through the curl program on the same servers, so the rates stand side by
// side. curl makes one process per batch and keeps its connection, as the
// channels do.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/ssh_test_server.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::NetChannelFactory;
using QVVerIR::NetOptions;
using QVVerIR::URI;
using QVVerIR::testing::ChannelPtr;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::SshTestServer;
using QVVerIR::testing::TempFolder;

constexpr int kSmallFiles = 1000;
constexpr size_t kSmallSize = 2048;
// Shifting a size_t gives 200 x 1,048,576 = 209,715,200 bytes. Keep it a multiple of 1 MiB: the
// file is written in whole blocks of that size, while the byte rates count exactly this number.
constexpr size_t kLargeSize = size_t{200} << 20;

std::string SmallName(int i) { return "f" + std::to_string(i) + ".htm"; }

// The local files both sides send, made once.
struct LocalFiles {
  LocalFiles() {
    small.assign(kSmallSize, 'x');
    for (int i = 0; i < kSmallFiles; ++i) std::ofstream(path(i), std::ios::binary) << small;
    std::ofstream large(folder.path() / "large.bin", std::ios::binary);
    const std::string block(1 << 20, 'y');
    for (size_t written = 0; written < kLargeSize; written += block.size()) large << block;
  }
  fs::path path(int i) const { return folder.path() / SmallName(i); }
  fs::path large() const { return folder.path() / "large.bin"; }

  TempFolder folder{"ql-bench-local"};
  std::string small;
};

// Seed makes the first call while a server is still being constructed, so these files are finished
// before that server and, as statics are destroyed in reverse order, removed after it.
LocalFiles& Local() {
  static LocalFiles files;
  return files;
}

// Fills a server root with the files the gets read.
void Seed(const fs::path& root, const std::function<void(const fs::path&)>& handOver) {
  // The gets read from small and curl's puts go to curl, so curl's uploads leave the files being
  // read alone. The channel's puts do write into small, but with the same 2,048 bytes.
  for (const char* folder : {"small", "curl"}) {
    fs::create_directories(root / folder);
    handOver(root / folder);
  }
  for (int i = 0; i < kSmallFiles; ++i) {
    fs::copy_file(Local().path(i), root / "small" / SmallName(i), fs::copy_options::overwrite_existing);
    handOver(root / "small" / SmallName(i));
  }
  fs::copy_file(Local().large(), root / "large.bin", fs::copy_options::overwrite_existing);
  handOver(root / "large.bin");
}

// The unnamed stream closes at the end of its statement, so the config is whole on disk before
// curl opens it. RunProgram waits for curl to exit, so a timed call covers writing the config,
// starting the process, logging in and the transfers.
void RunCurl(const std::string& config) {
  const std::string file = (Local().folder.path() / "curl.cfg").string();
  std::ofstream(file) << "silent\nshow-error\n" << config;
  QVVerIR::testing::RunProgram({"/usr/bin/curl", "-K", file}, (Local().folder.path() / "curl.log").string());
}

struct Sftp {
  static constexpr const char* kKind = "NetIOSFTP";
  Sftp() {
    // Nothing to hand over: the server logs in the user running this program, who already owns the
    // copies.
    Seed(server.root(), [](const fs::path&) {});
  }
  NetOptions options() const {
    return {{"known_hosts_file", (keys.path() / "known").string()},
            {"ssh_private_key", server.clientKey()},
            {"accept_hostkey_hash", server.hostKeyHash()}};
  }
  std::string address() const { return server.address(server.root()); }
  std::string url(const std::string& path) const {
    return "sftp://127.0.0.1:" + std::to_string(server.port()) + server.root() + "/" + path;
  }
  std::string curlLogin() const {
    // Cuts the seven characters of "SHA256:", as curl's hostpubsha256 takes the bare base64:
    // "SHA256:abc" becomes "abc".
    const std::string hash = server.hostKeyHash().substr(7);
    // The colon after the user gives curl an empty password, so it does not stop to ask for one;
    // the key does the login.
    return "user = \"" + SshTestServer::user() + ":\"\nkey = \"" + server.clientKey() + "\"\nhostpubsha256 = \"" +
           hash + "\"\n";
  }
  SshTestServer server;
  TempFolder keys{"ql-bench-keys"};
};

struct Dav {
  static constexpr const char* kKind = "NetIODAV";
  Dav() {
    Seed(server.root(), [this](const fs::path& path) { server.handOver(path); });
  }
  NetOptions options() const { return {}; }
  // Files seeded into the server's root are reached under /basic/, here and in url, so the channel
  // and curl read the same copies.
  std::string address() const { return server.address("/basic/"); }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.port()) + "/basic/" + path;
  }
  std::string curlLogin() const {
    return std::string("user = \"") + DavTestServer::kUser + ":" + DavTestServer::kPassword + "\"\n";
  }
  DavTestServer server;
};

// One server per type, started and seeded by the first benchmark that asks for it, ahead of its
// timed loop, and shared by the later ones until the program ends.
template <typename Server>
Server& TheServer() {
  static Server server;
  return server;
}

// The options go in before connect because for SFTP they carry the key and host hash the login
// needs. Connecting happens ahead of the caller's timed loop, so the channel's login is not
// measured, whereas each curl run logs in inside it.
template <typename Server>
ChannelPtr Connected() {
  Server& server = TheServer<Server>();
  ChannelPtr channel(NetChannelFactory::createNetChannel(Server::kKind));
  channel->setOptions(server.options());
  channel->connect(URI(server.address()), nullptr);
  return channel;
}

template <typename Server>
void BM_ChannelPutSmallFiles(benchmark::State& state) {
  auto channel = Connected<Server>();
  for (auto _ : state)
    for (int i = 0; i < kSmallFiles; ++i) {
      // A stream read to its end has nothing more to give, so each put gets a new one.
      std::istringstream in(Local().small);
      channel->putFile(in, URI("small/" + SmallName(i)), 0, nullptr);
    }
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

template <typename Server>
void BM_ChannelGetSmallFiles(benchmark::State& state) {
  auto channel = Connected<Server>();
  for (auto _ : state)
    for (int i = 0; i < kSmallFiles; ++i) {
      std::ostringstream out;
      channel->getFile(URI("small/" + SmallName(i)), out, nullptr);
    }
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

// Lists all 1,000 uploads in one config, built outside the timed loop; curl pairs each url with
// its upload-file in order.
template <typename Server>
void BM_CurlPutSmallFiles(benchmark::State& state) {
  Server& server = TheServer<Server>();
  std::string config = server.curlLogin();
  for (int i = 0; i < kSmallFiles; ++i)
    config +=
        "url = \"" + server.url("curl/" + SmallName(i)) + "\"\nupload-file = \"" + Local().path(i).string() + "\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

template <typename Server>
void BM_CurlGetSmallFiles(benchmark::State& state) {
  Server& server = TheServer<Server>();
  std::string config = server.curlLogin();
  // Each url needs an output of its own, or curl would write that body to standard output, which
  // RunCurl sends to the log.
  for (int i = 0; i < kSmallFiles; ++i)
    config += "url = \"" + server.url("small/" + SmallName(i)) + "\"\noutput = \"/dev/null\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

template <typename Server>
void BM_ChannelPutLargeFile(benchmark::State& state) {
  auto channel = Connected<Server>();
  for (auto _ : state) {
    std::ifstream in(Local().large(), std::ios::binary);
    channel->putFile(in, URI("large.bin"), 0, nullptr);
  }
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

template <typename Server>
void BM_ChannelGetLargeFile(benchmark::State& state) {
  auto channel = Connected<Server>();
  for (auto _ : state) {
    // Discards the data as curl's output setting does, so neither side pays for a local disk
    // write.
    std::ofstream out("/dev/null", std::ios::binary);
    channel->getFile(URI("large.bin"), out, nullptr);
  }
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

template <typename Server>
void BM_CurlPutLargeFile(benchmark::State& state) {
  Server& server = TheServer<Server>();
  // Uploads beside large.bin, not over it, since the gets read that file.
  const std::string config = server.curlLogin() + "url = \"" + server.url("curl-large.bin") + "\"\nupload-file = \"" +
                             Local().large().string() + "\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

template <typename Server>
void BM_CurlGetLargeFile(benchmark::State& state) {
  Server& server = TheServer<Server>();
  const std::string config = server.curlLogin() + "url = \"" + server.url("large.bin") + "\"\noutput = \"/dev/null\"\n";
  for (auto _ : state) RunCurl(config);
  state.SetBytesProcessed(state.iterations() * kLargeSize);
}

// Rates use wall time because curl and the servers work in other processes, whose CPU time this
// one's would leave out. Three fixed iterations make a small-file run count 3 x 1,000 = 3,000
// items. The last statement has no semicolon, so each use supplies it.
#define QL_BENCH_PAIR(channel, curl, server)                                                        \
  BENCHMARK_TEMPLATE(channel, server)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3); \
  BENCHMARK_TEMPLATE(curl, server)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

QL_BENCH_PAIR(BM_ChannelPutSmallFiles, BM_CurlPutSmallFiles, Sftp);
QL_BENCH_PAIR(BM_ChannelGetSmallFiles, BM_CurlGetSmallFiles, Sftp);
QL_BENCH_PAIR(BM_ChannelPutLargeFile, BM_CurlPutLargeFile, Sftp);
QL_BENCH_PAIR(BM_ChannelGetLargeFile, BM_CurlGetLargeFile, Sftp);
QL_BENCH_PAIR(BM_ChannelPutSmallFiles, BM_CurlPutSmallFiles, Dav);
QL_BENCH_PAIR(BM_ChannelGetSmallFiles, BM_CurlGetSmallFiles, Dav);
QL_BENCH_PAIR(BM_ChannelPutLargeFile, BM_CurlPutLargeFile, Dav);
QL_BENCH_PAIR(BM_ChannelGetLargeFile, BM_CurlGetLargeFile, Dav);

}  // namespace
// Runs the benchmarks registered above in order; a server whose benchmarks are all filtered out is
// never started.
BENCHMARK_MAIN();
