// The page workflow's transfers through the site manager: 1,000 small pages
// (QL_BENCH_FILES) and one large file (QL_BENCH_BIG_MB, 200 by default)
// copied from the local folder to the live server and back, over FTP, SFTP
// and WebDAV on loopback, beside curl doing the same transfers on the same
// servers (all files of a batch on one connection).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_test_fixture.h"
#include "engine/model/documents/document_types.h"
#include "platform/win/system/message_box.h"

namespace {

namespace fs = std::filesystem;
using site_testing::SiteOnServer;

// Read from the environment at each call, so the variable has to stay the same while the program
// runs: file names, curl's ranges and byte counts are all built from it.
int SmallFiles() {
  const char* count = std::getenv("QL_BENCH_FILES");
  return count ? std::atoi(count) : 1000;
}

// The shift by 20 turns megabytes into bytes: 200 gives 209,715,200.
int64_t BigFileBytes() {
  const char* megabytes = std::getenv("QL_BENCH_BIG_MB");
  return (megabytes ? std::atoll(megabytes) : 200) << 20;
}

std::string SmallName(int i) { return "small/f" + std::to_string(i) + ".htm"; }

// The text depends on i alone, so SeedServer can write the very pages whose sizes were added up in
// smallBytes. Lengths vary from 60 to 99 lines: page 0 has 60, page 39 has 99 and page 40 has 60
// again.
std::string Page(int i) {
  std::string page = "<html><body>";
  for (int line = 0; line < 60 + i % 40; ++line)
    page += "<p>page " + std::to_string(i) + " line " + std::to_string(line) + "</p>\n";
  return page + "</body></html>\n";
}

// A failing command throws, so that a transfer that broke off early is not reported as a fast one.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// One site of the kind with its pages in the local folder, registered in
// the site list, and curl's address and login for its server.
struct BenchSite {
  // Each kind its own address, so that the site manager finds that site.
  explicit BenchSite(const std::string& kind) : server(kind, "http://" + kind + ".example.test/site/") {
    for (int i = 0; i < SmallFiles(); ++i) {
      const std::string page = Page(i);
      server.WriteLocal(SmallName(i), page);
      smallBytes += static_cast<int64_t>(page.size());
    }
    std::ofstream big(server.localFolder() + "/big.bin", std::ios::binary);
    const std::string block(1 << 20, 'y');
    // Written one block of 1 MiB at a time, so the size of the file does not decide how much
    // memory is needed.
    for (int64_t written = 0; written < BigFileBytes(); written += block.size()) big << block;
    big.close();
    server.site.hasSharedSettings = true;
    server.site.editableFolders = {CString(u"/")};
    // The settings are moved into the site list, so from here on the site is reached through the
    // pointer and no longer through server.site.
    site = CSites::Get().Add(std::move(server.site));
    if (kind == "ftp") {
      url = server.ftp()->address("/www/");
    } else if (kind == "sftp") {
      const auto& ssh = *server.ssh();
      url = "sftp://127.0.0.1:" + std::to_string(ssh.port()) + server.serverFolder() + "/";
      // curl takes the bare hash of the host key, so the first seven characters of the server's
      // form are cut off. The password after the colon is empty because the key does the login.
      login = "-u '" + ssh.user() + ":' --key '" + ssh.clientKey() + "' --hostpubsha256 '" +
              ssh.hostKeyHash().substr(7) + "'";
    } else {
      url = "http://127.0.0.1:" + std::to_string(server.dav()->port()) + "/basic/www/";
      login = std::string("-u '") + QVVerIR::testing::DavTestServer::kUser + ":" +
              QVVerIR::testing::DavTestServer::kPassword + "'";
    }
    // The first case timed must not pay for writing back what was made.
    ::sync();
  }
  // An empty server folder "small" (the live side's own user owning it).
  void EmptyServerSmall() {
    // The folder is removed and made anew, so each timed upload creates its files and does not
    // replace those of the round before.
    fs::remove_all(server.serverFolder() + "/small");
    fs::create_directories(server.serverFolder() + "/small");
    if (server.dav()) server.dav()->handOver(server.serverFolder() + "/small");
  }
  // Puts the files straight into the server's folder, not over the protocol, so the download cases
  // do not depend on an upload case having run before them.
  void SeedServer() {
    EmptyServerSmall();
    for (int i = 0; i < SmallFiles(); ++i) server.WriteServer(SmallName(i), Page(i));
    fs::copy_file(server.localFolder() + "/big.bin", server.serverFolder() + "/big.bin",
                  fs::copy_options::overwrite_existing);
    if (server.dav()) server.dav()->handOver(server.serverFolder() + "/big.bin");
    ::sync();
  }
  // With -sS curl shows no progress but still prints errors. The login is empty for FTP.
  std::string Curl() const { return "curl -sS " + login + " "; }

  SiteOnServer server;
  CSiteInfo* site = nullptr;
  std::string url;
  std::string login;
  int64_t smallBytes = 0;
};

// Set-up that the whole process needs once. Site holds it in a static, so it is done before the
// first site is made.
struct Program {
  Program() {
    pl::SetAutomatedTestMode(u"/dev/null");
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->extensions.AddTail(CString(u"htm"));
    GetDocumentTypes().Add(html);
  }
};

// A site is made at the first call for its kind and then kept, so the eight cases of one kind
// share a server and its files. That first call is costly and has to stay outside the timed loop.
BenchSite& Site(const std::string& kind) {
  static Program program;
  static std::map<std::string, std::unique_ptr<BenchSite>> sites;
  auto& site = sites[kind];
  if (!site) site = std::make_unique<BenchSite>(kind);
  return *site;
}

// The date check is turned off because source and target are the same address: with equal times on
// both sides CopyItem would return 1 without a transfer, and the benchmark would measure nothing.
// Notes are left out, as curl does not copy them either.
void Copy(BenchSite& b, const std::string& path, int from, int to) {
  const CString address = b.server.Web(path);
  if (CZSiteManager::GetInstance().CopyItem(address, address, from, to, false, true, false) != 1)
    throw std::runtime_error("the copy of " + path + " failed");
}

void BM_PutPages_Quillory(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  for (auto _ : state) {
    // Emptying the server folder is not part of the upload, so the clock stands still for it.
    state.PauseTiming();
    b.EmptyServerSmall();
    state.ResumeTiming();
    for (int i = 0; i < SmallFiles(); ++i) Copy(b, SmallName(i), kLocationLocal, kLocationLive);
  }
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

void BM_PutPages_Curl(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  for (auto _ : state) {
    state.PauseTiming();
    b.EmptyServerSmall();
    state.ResumeTiming();
    // curl expands the range itself: with 1,000 files, f[0-999].htm names them all in one command.
    // The address ends in a slash, so curl adds each file's own name to it.
    Run(b.Curl() + "-T '" + b.server.localFolder() + "/small/f[0-" + std::to_string(SmallFiles() - 1) + "].htm' '" +
        b.url + "small/'");
  }
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

void BM_GetPages_Quillory(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  b.SeedServer();
  for (auto _ : state)
    for (int i = 0; i < SmallFiles(); ++i) Copy(b, SmallName(i), kLocationLive, kLocationLocal);
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

void BM_GetPages_Curl(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  b.SeedServer();
  // In the output name curl replaces #1 with the current value of the range, so f7.htm is saved as
  // f7.htm.
  for (auto _ : state)
    Run(b.Curl() + "'" + b.url + "small/f[0-" + std::to_string(SmallFiles() - 1) + "].htm' -o '" +
        b.server.localFolder() + "/small/f#1.htm'");
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

void BM_PutBig_Quillory(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  // Nothing is removed between rounds: a big.bin already on the server is replaced.
  for (auto _ : state) Copy(b, "big.bin", kLocationLocal, kLocationLive);
  state.SetBytesProcessed(state.iterations() * BigFileBytes());
}

void BM_PutBig_Curl(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  for (auto _ : state) Run(b.Curl() + "-T '" + b.server.localFolder() + "/big.bin' '" + b.url + "big.bin'");
  state.SetBytesProcessed(state.iterations() * BigFileBytes());
}

void BM_GetBig_Quillory(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  // Puts big.bin on the server, along with the small pages, before the timing starts.
  b.SeedServer();
  for (auto _ : state) Copy(b, "big.bin", kLocationLive, kLocationLocal);
  state.SetBytesProcessed(state.iterations() * BigFileBytes());
}

void BM_GetBig_Curl(benchmark::State& state, const std::string& kind) {
  BenchSite& b = Site(kind);
  b.SeedServer();
  for (auto _ : state) Run(b.Curl() + "'" + b.url + "big.bin' -o '" + b.server.localFolder() + "/big.bin'");
  state.SetBytesProcessed(state.iterations() * BigFileBytes());
}

// Registers 3 kinds times 8 cases, 24 in all, under names such as sftp/PutBig_Curl. Each runs one
// iteration, as one is already a whole batch or a large file. Real time is what counts here: curl
// works in a process of its own, whose processor time would not show up in this one's.
void RegisterAll() {
  using Case = void (*)(benchmark::State&, const std::string&);
  const std::pair<const char*, Case> cases[] = {
      {"PutPages_Quillory", BM_PutPages_Quillory}, {"PutPages_Curl", BM_PutPages_Curl},
      {"GetPages_Quillory", BM_GetPages_Quillory}, {"GetPages_Curl", BM_GetPages_Curl},
      {"PutBig_Quillory", BM_PutBig_Quillory},     {"PutBig_Curl", BM_PutBig_Curl},
      {"GetBig_Quillory", BM_GetBig_Quillory},     {"GetBig_Curl", BM_GetBig_Curl},
  };
  for (const char* kind : {"ftp", "sftp", "dav"}) {
    for (const auto& [name, run] : cases) {
      benchmark::RegisterBenchmark((std::string(kind) + "/" + name).c_str(), run, std::string(kind))
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The lists are emptied while main still runs, before the static servers and sites held by Site
  // are destroyed.
  CSites::Get().RemoveAll();
  GetDocumentTypes().Clear();
  return 0;
}
