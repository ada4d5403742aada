// Listings of a folder of 5,000 files through the transfer agents: the
// file-system agent and the FTP agent on a loopback server, each listed
// afresh, and a lookup answered from the kept listing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/filesystem_agent.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpTestServer;

// Used for filling, for the check that a listing is complete, and for the item counts, so all
// three change together.
constexpr int kFiles = 5000;

// Names run from file0.htm to file4999.htm. BM_KeptListingLookup builds the same names, so the two
// must agree.
void Fill(const std::string& folder) {
  fs::create_directories(folder);
  for (int i = 0; i < kFiles; ++i) std::ofstream(folder + "/file" + std::to_string(i) + ".htm") << i;
}

// Holds the same 5,000 files twice, once in a scratch folder and once under the FTP server's root,
// and a site for each. Connecting happens here, on the shared FTP agent, and a failure throws
// because nothing could be measured.
struct Served {
  Served() : folder("ql-bench-listing") {
    Fill(folder.path() + "/many");
    Fill(server.root() + "/many");
    local.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    // Ends in a backslash so that a folder name can be appended directly.
    local.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(folder.path())) + u"\\";
    ftp.m_SiteName = u"Bench";
    ftp.m_RemoteAccess.m_AccessType = kAccessFTP;
    if (GetVerIRAgent().Connect(CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server.port()))),
                                CString(pl::FromUtf8(FtpTestServer::kUser)),
                                CString(pl::FromUtf8(FtpTestServer::kPassword)), &ftp) != 0)
      throw std::runtime_error("the FTP agent does not connect");
  }
  pl::ScratchFolder folder;
  FtpTestServer server;
  CSiteInfo local;
  CSiteInfo ftp;
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// timed loops, so filling and connecting are not measured.
Served& TheServer() {
  static Served served;
  return served;
}

// Enters the folder once, then calls ListCurrentFolder directly, past the cache in RefreshListing,
// so each round lists afresh.
void List(benchmark::State& state, CTransferAgent& agent, const CString& folder, CSiteInfo* site) {
  if (agent.ChangeFolder(folder, site) != 0) throw std::runtime_error("no folder");
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  for (auto _ : state) {
    agent.ListCurrentFolder(entries, locks, site, CString());
    // Also catches results piling up, since the vectors are reused: appending would give 10,000
    // entries in the second round.
    if (entries.size() != kFiles) throw std::runtime_error("listing incomplete");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FolderAgentListing(benchmark::State& state) {
  Served& s = TheServer();
  List(state, GetFilesystemAgent(), s.local.m_RemoteAccess.m_RemoteDirectory + u"many", &s.local);
}

void BM_FtpAgentListing(benchmark::State& state) {
  Served& s = TheServer();
  List(state, GetVerIRAgent(), CString(u"/many"), &s.ftp);
}

void BM_KeptListingLookup(benchmark::State& state) {
  Served& s = TheServer();
  int64_t size = 0;
  int next = 0;
  for (auto _ : state) {
    // Goes through all the names in turn and starts again at file0.htm after file4999.htm, so no
    // single entry's position decides the time.
    const CString name(pl::FromUtf8("file" + std::to_string(next++ % kFiles) + ".htm"));
    if (GetRemoteFileInfo(CString(u"/many"), name, &size, nullptr, nullptr, false, &s.ftp) != 0)
      throw std::runtime_error("not listed");
  }
  // An item is one lookup here, while in the listings it is one file.
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Real time is used because a listing also spends time waiting, which processor time would leave
// out.
BENCHMARK(BM_FolderAgentListing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FtpAgentListing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeptListingLookup)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
