// Whole-folder and large-file transfers on loopback servers, the program's
// own beside curl doing the same transfers on the same servers: 1,000
// small pages and one large file (QL_BENCH_BIG_MB, 200 by default) put
// and got over FTP, and put into a folder site. curl sends the 1,000 files
// on one connection. The loopback FTP server answers about six files a
// second whoever sends them, so one run of each folder case is taken.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/filesystem_agent.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/site_transfers.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/system/message_box.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpTestServer;

// Both sides use this count: it drives WritePages and curl's range, which ends at kSmallFiles - 1,
// so f0.htm to f999.htm are the same files for the program and for curl.
constexpr int kSmallFiles = 1000;

CString Native(const std::string& path) { return CString(pl::FromNative(path)); }
CString Text(const std::string& text) { return CString(pl::FromUtf8(text)); }

// The shift by 20 turns megabytes into bytes, so the default 200 gives 209,715,200. A value that
// does not begin with a number is read as 0 and makes an empty big file. The variable is read
// again on each call, and the file size and the reported rate both come from here.
int64_t BigFileBytes() {
  const char* megabytes = std::getenv("QL_BENCH_BIG_MB");
  return (megabytes ? std::atoll(megabytes) : 200) << 20;
}

// Pages of a few kilobytes, each its own text.
void WritePages(const std::string& folder) {
  fs::create_directories(folder);
  for (int i = 0; i < kSmallFiles; ++i) {
    std::ofstream page(folder + "/f" + std::to_string(i) + ".htm", std::ios::binary);
    page << "<html><body>";
    // Page i has 60 + i % 40 lines, so lengths run from 60 to 99: page 0 has 60, page 39 has 99
    // and page 40 starts again at 60.
    for (int line = 0; line < 60 + i % 40; ++line) page << "<p>page " << i << " line " << line << "</p>\n";
    page << "</body></html>\n";
  }
}

void WriteBigFile(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  std::string block(1 << 20, '\0');
  // Byte i is the low byte of the product shifted right by 13, so the block is varied data and not
  // one repeated value: byte 0 is 0 and byte 1 has the bits of 187.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
  // The size is a whole number of megabytes and the block is one megabyte, so the file ends
  // exactly at BigFileBytes, after 200 equal blocks by default.
  for (int64_t written = 0; written < BigFileBytes(); written += block.size()) file.write(block.data(), block.size());
}

// Sums regular files at every depth. A missing folder makes the iterator throw, so a get that
// created nothing fails here and is not counted as zero bytes.
int64_t FolderBytes(const std::string& folder) {
  int64_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    if (item.is_regular_file()) total += item.file_size();
  return total;
}

// Any nonzero status throws, so a failed transfer is never reported as a fast one. The commands
// use single quotes and cp, so the shell that std::system starts must understand both.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The folders, server and sites that all the benchmarks share. What one benchmark leaves on the
// server is still there for the next, so each clears or refills what it depends on or reads what
// an earlier one left.
struct Bench {
  Bench() : data("ql-bench-transfer-data"), got("ql-bench-transfer-got"), folderServer("ql-bench-transfer-folder") {
    // Boxes answer at once rather than wait for a user.
    pl::SetAutomatedTestMode(pl::FromNative(data.path() + "/messages.xml"));
    WritePages(data.path() + "/small");
    WriteBigFile(data.path() + "/big.bin");
    smallBytes = FolderBytes(data.path() + "/small");
    // Ends in a slash, so callers append a path relative to the server root, such as small/ or
    // big.bin.
    ftpAddress = "ftp://" + std::string(FtpTestServer::kUser) + ":" + FtpTestServer::kPassword +
                 "@127.0.0.1:" + std::to_string(server.port()) + "/";
    // Both FTP sites use the same server and differ in their local folder: puts read from data and
    // gets write into got, so a get never overwrites the source files.
    MakeFtpSite(ftp, data.path());
    MakeFtpSite(ftpGetter, got.path());
    folder.m_SiteName = u"BenchFolder";
    folder.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    // This site's remote side is a plain folder on disk, so its puts do not go through the FTP
    // server.
    folder.m_RemoteAccess.m_RemoteDirectory = Native(folderServer.path());
    folder.m_LocalDirectory = Native(data.path()) + u"\\";
    folder.m_UseMetafile = false;
    folder.m_RemoteAccess.m_ClockOffsetMeasured = true;
    // This belongs to the one site list and not to a single site, so it holds for the puts of all
    // three sites.
    CSites::Get().m_PutDependents = false;
  }
  // Needs the running server's port. The server is a member, so it is already built when the
  // constructor's body calls this.
  void MakeFtpSite(CSiteInfo& site, const std::string& local) {
    site.m_SiteName = u"Bench";
    site.m_RemoteAccess.m_AccessType = kAccessFTP;
    site.m_RemoteAccess.m_Host = Text("127.0.0.1:" + std::to_string(server.port()));
    site.m_RemoteAccess.m_User = Text(FtpTestServer::kUser);
    site.m_RemoteAccess.m_Password = Text(FtpTestServer::kPassword);
    site.m_RemoteAccess.m_SavePassword = true;
    site.m_RemoteAccess.m_ClockOffsetMeasured = true;
    // The closing backslash is needed because paths are made by joining this root directly to a
    // relative folder and file name.
    site.m_LocalDirectory = Native(local) + u"\\";
    site.m_UseMetafile = false;
  }
  // A fresh connection and command for each run, as a user's command has.
  void Connect(CSiteInfo& site) {
    // Comes before the connection, so that items handled in the run before do not carry over into
    // this one.
    ClearHandledItems();
    ConnectRequest request;
    request.site = &site;
    if (const int result = ConnectToSite(request); result != 0)
      throw std::runtime_error("the site does not connect: " + std::to_string(result));
  }

  // Members are built in this order and destroyed in reverse, so this one is there before the
  // server and the sites and outlives them.
  SiteTransferServices services;
  pl::ScratchFolder data;
  pl::ScratchFolder got;
  pl::ScratchFolder folderServer;
  FtpTestServer server;
  CSiteInfo ftp;
  CSiteInfo ftpGetter;
  CSiteInfo folder;
  std::string ftpAddress;
  // Measured once, after the pages are written. It is the bytes of one folder run and also what a
  // complete folder get must add up to.
  int64_t smallBytes = 0;
};

// Built on the first call. The benchmarks call this before their timing loops, so writing the
// pages and the big file is not part of a measurement.
Bench& TheBench() {
  static Bench bench;
  return bench;
}

// A path that does not exist yet is no error for remove_all, so the first run works like the later
// ones.
void Emptied(const std::string& path) {
  fs::remove_all(path);
  fs::create_directories(path);
}

// The program's put of the pages folder into serverFolder's "small", and
// curl's of the same files to url.
void PutFolderTimed(benchmark::State& state, CSiteInfo& site, const std::string& serverFolder) {
  Bench& b = TheBench();
  for (auto _ : state) {
    // Clearing the folder and connecting happen with the clock stopped, so the program's time
    // covers the put alone.
    state.PauseTiming();
    Emptied(serverFolder + "/small");
    b.Connect(site);
    state.ResumeTiming();
    // New answers for each run, so no remembered reply reaches the next one.
    PutAnswers answers;
    PutFolderRequest request;
    request.folderName = u"small";
    request.answers = &answers;
    request.site = &site;
    if (PutLocalFolder(request) != 0) throw std::runtime_error("folder put failed");
  }
  // Bytes of all runs together; the library divides them by the measured time to give the rate.
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

void CurlPutFolderTimed(benchmark::State& state, const std::string& serverFolder, const std::string& url) {
  Bench& b = TheBench();
  for (auto _ : state) {
    state.PauseTiming();
    Emptied(serverFolder + "/small");
    state.ResumeTiming();
    // curl expands f[0-999].htm itself, so one process sends all the pages. The address ends in a
    // slash, which makes curl add each local file name to it. Starting the process and logging in
    // fall inside curl's time, while the program connects with the clock stopped.
    Run("curl -sS -T '" + b.data.path() + "/small/f[0-" + std::to_string(kSmallFiles - 1) + "].htm' '" + url + "'");
  }
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

void BM_FtpPutFolder_Quillory(benchmark::State& state) {
  PutFolderTimed(state, TheBench().ftp, TheBench().server.root());
}

void BM_FtpPutFolder_Curl(benchmark::State& state) {
  Bench& b = TheBench();
  CurlPutFolderTimed(state, b.server.root(), b.ftpAddress + "small/");
}

void BM_FtpGetFolder_Quillory(benchmark::State& state) {
  Bench& b = TheBench();
  Emptied(b.server.root() + "/small");
  // The pages are copied straight into the server's root, so this get does not depend on a put
  // having run. The folder was emptied first, so leftovers cannot upset the byte count checked
  // below.
  Run("cp -r " + b.data.path() + "/small " + b.server.root() + "/");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(b.got.path() + "/small");
    b.Connect(b.ftpGetter);
    state.ResumeTiming();
    GetAnswers answers;
    GetFolderRequest request;
    request.folderName = u"small";
    request.answers = &answers;
    request.site = &b.ftpGetter;
    if (GetServerFolder(request) != 0) throw std::runtime_error("folder get failed");
  }
  // Checks the last run's files, outside the timing. The totals must be equal, so a missing page
  // or a transfer that changes line ends to another length fails.
  if (FolderBytes(b.got.path() + "/small") != b.smallBytes) throw std::runtime_error("folder get incomplete");
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

void BM_FtpGetFolder_Curl(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(b.got.path() + "/small");
    state.ResumeTiming();
    // curl replaces #1 with the current number of the range, so small/f7.htm is saved as f7.htm.
    // The local folder was just removed, so --create-dirs has to make it again.
    Run("curl -sS --create-dirs '" + b.ftpAddress + "small/f[0-" + std::to_string(kSmallFiles - 1) + "].htm' -o '" +
        b.got.path() + "/small/f#1.htm'");
  }
  state.SetBytesProcessed(state.iterations() * b.smallBytes);
}

// Each run does prepare untimed, then the timed work.
template <typename Prepare, typename Work>
void Timed(benchmark::State& state, int64_t bytes, Prepare prepare, Work work) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    work();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_FtpPutBigFile_Quillory(benchmark::State& state) {
  Bench& b = TheBench();
  Timed(
      state, BigFileBytes(),
      [&] {
        // Removing a file that is not there is no error, so the first run passes, and each later
        // put starts without the former copy.
        fs::remove(b.server.root() + "/big.bin");
        b.Connect(b.ftp);
      },
      [&] {
        PutAnswers answers;
        PutFileRequest request;
        request.fileName = u"big.bin";
        request.answers = &answers;
        request.site = &b.ftp;
        if (PutLocalFile(request) != 0) throw std::runtime_error("file put failed");
      });
}

void BM_FtpPutBigFile_Curl(benchmark::State& state) {
  Bench& b = TheBench();
  Timed(
      state, BigFileBytes(), [&] { fs::remove(b.server.root() + "/big.bin"); },
      [&] { Run("curl -sS -T '" + b.data.path() + "/big.bin' '" + b.ftpAddress + "'"); });
}

void BM_FtpGetBigFile_Quillory(benchmark::State& state) {
  Bench& b = TheBench();
  // The put benchmarks may have left a big.bin on the server; without overwrite_existing the copy
  // would throw on it.
  fs::copy_file(b.data.path() + "/big.bin", b.server.root() + "/big.bin", fs::copy_options::overwrite_existing);
  Timed(
      state, BigFileBytes(),
      [&] {
        fs::remove(b.got.path() + "/big.bin");
        b.Connect(b.ftpGetter);
      },
      [&] {
        GetAnswers answers;
        GetFileRequest request;
        request.fileName = u"big.bin";
        request.answers = &answers;
        request.site = &b.ftpGetter;
        if (GetServerFile(request) != 0) throw std::runtime_error("file get failed");
      });
}

void BM_FtpGetBigFile_Curl(benchmark::State& state) {
  Bench& b = TheBench();
  Timed(
      state, BigFileBytes(), [&] { fs::remove(b.got.path() + "/big.bin"); },
      [&] { Run("curl -sS '" + b.ftpAddress + "big.bin' -o '" + b.got.path() + "/big.bin'"); });
}

void BM_FolderSitePutFolder_Quillory(benchmark::State& state) {
  PutFolderTimed(state, TheBench().folder, TheBench().folderServer.path());
}

void BM_FolderSitePutFolder_Curl(benchmark::State& state) {
  Bench& b = TheBench();
  // A file address needs an absolute path after its two slashes, so folderServer.path() has to
  // begin with a slash.
  CurlPutFolderTimed(state, b.folderServer.path(), "file://" + b.folderServer.path() + "/small/");
}

}  // namespace

// Benchmarks run in the order registered here, and curl's gets read the server files left by the
// benchmarks before them, so the order matters. Real time is used because curl works in another
// process, whose work this process's CPU time would miss.
BENCHMARK(BM_FtpPutFolder_Quillory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FtpPutFolder_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FtpGetFolder_Quillory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FtpGetFolder_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// Three runs of the big file, so by default 3 x 209,715,200 = 629,145,600 bytes are counted.
BENCHMARK(BM_FtpPutBigFile_Quillory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FtpPutBigFile_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FtpGetBigFile_Quillory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FtpGetBigFile_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FolderSitePutFolder_Quillory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FolderSitePutFolder_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
