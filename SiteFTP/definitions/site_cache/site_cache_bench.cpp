// The site cache of a generated site of 10,000 pages (each linking to the
// home page, its neighbour, a style sheet and a picture): its scan of the
// local folder, writing and reading its cache, and refreshing after a
// folder of 500 pages moved.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/objects/archive.h"
#include "platform/base/objects/byte_stream.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

constexpr int kPages = 10000;
constexpr int kMovedPages = 500;

// Both page folders lie one level below the root, so the same relative addresses fit either; page
// 7 links to p8.htm#top beside it.
std::string Page(int i) {
  return "<html><head><link rel=\"stylesheet\" href=\"../style.css\"></head><body bgcolor=\"#FFFFFF\">"
         "<a href=\"../index.htm\">home</a><a href=\"p" +
         std::to_string(i + 1) + ".htm#top\">next</a><img src=\"../pics/logo.gif\"></body></html>";
}

struct GeneratedSite {
  GeneratedSite() : scratch("ql-bench-site-cache") {
    scratch.Write("site/index.htm", "<a href=\"pages/p0.htm\">first</a>");
    scratch.Write("site/style.css", "body{}");
    scratch.Write("site/pics/logo.gif", "GIF89a");
    for (int i = 0; i < kPages; ++i) {
      // Page 499 goes to site/moved and page 500 to site/pages, so renaming one folder moves
      // exactly 500 pages.
      const std::string folder = i < kMovedPages ? "site/moved/" : "site/pages/";
      scratch.Write(folder + "p" + std::to_string(i) + ".htm", Page(i));
    }
    // The site list is reached through one shared object, so it is emptied first to leave the
    // generated site as its one entry.
    CSites::Get().RemoveAll();
    CSiteInfo definition;
    definition.m_SiteName = u"Bench";
    definition.m_LocalDirectory = Root();
    definition.m_UseCache = false;
    site = CSites::Get().Add(std::move(definition));
  }
  ~GeneratedSite() { CSites::Get().RemoveAll(); }
  CString Root() const { return CString(pl::FromNative(scratch / "site")) + u"\\"; }

  pl::ScratchFolder scratch;
  CSiteInfo* site = nullptr;
};

// Built on the first call and kept until exit, so the files are written once; the benchmarks call
// this before their timed loops.
GeneratedSite& Site() {
  static GeneratedSite generated;
  return generated;
}

// The order matters: begin, step until ScanStep returns false, parse until nothing is pending,
// then end. The same two counters go to BeginScan and on to each step.
void Scan(SiteMgr& manager, const CString& root) {
  CStringArray roots;
  roots.Add(root);
  int pending = 0;
  int entries = 0;
  manager.BeginScan(&roots, 0, pending, entries, false);
  while (manager.ScanStep(10, pending, entries, false)) {
  }
  while (manager.ParseNextPending(0)) {
  }
  manager.EndScan();
}

std::vector<BYTE> Save(SiteMgr& manager) {
  pl::MemoryByteStream stream;
  CArchive ar(&stream, CArchive::store, 4096);
  manager.Serialize(ar);
  // The archive buffers its output, so it must be closed before the bytes are taken, or the tail
  // would be missing.
  ar.Close();
  return stream.Bytes();
}

void BM_ScanSite(benchmark::State& state) {
  GeneratedSite& site = Site();
  SiteMgr* manager = SiteMgr::GetForSite(site.site, true);
  for (auto _ : state) {
    // Makes the pass start from an empty cache, so the whole site is read.
    manager->ClearCache();
    Scan(*manager, site.Root());
  }
  state.counters["files"] = static_cast<double>(manager->GetFileCount());
  manager->Release();
}
BENCHMARK(BM_ScanSite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveCache(benchmark::State& state) {
  GeneratedSite& site = Site();
  SiteMgr* manager = SiteMgr::GetForSite(site.site, true);
  // The scan stays outside the loop, so only the writing is timed.
  Scan(*manager, site.Root());
  size_t bytes = 0;
  for (auto _ : state) bytes = Save(*manager).size();
  state.counters["bytes"] = static_cast<double>(bytes);
  manager->Release();
}
BENCHMARK(BM_SaveCache)->Unit(benchmark::kMillisecond);

void BM_LoadCache(benchmark::State& state) {
  GeneratedSite& site = Site();
  SiteMgr* manager = SiteMgr::GetForSite(site.site, true);
  Scan(*manager, site.Root());
  const std::vector<BYTE> bytes = Save(*manager);
  for (auto _ : state) {
    manager->ClearCache();
    // A fresh stream starts each pass at the first byte; the clearing above counts in the measured
    // time.
    pl::MemoryByteStream stream(bytes);
    CArchive ar(&stream, CArchive::load, 4096);
    manager->Serialize(ar);
    ar.Close();
  }
  manager->Release();
}
BENCHMARK(BM_LoadCache)->Unit(benchmark::kMillisecond);

void BM_UpdateLinksAfterMove(benchmark::State& state) {
  GeneratedSite& site = Site();
  SiteMgr* manager = SiteMgr::GetForSite(site.site, true);
  Scan(*manager, site.Root());
  const std::string from = site.scratch / "site/moved";
  const std::string to = site.scratch / "site/elsewhere";
  for (auto _ : state) {
    // The folder is really renamed on disk before the cache is told, and that rename is timed too.
    std::filesystem::rename(from, to);
    CStringArray oldPaths;
    CStringArray newPaths;
    oldPaths.Add(CString(pl::FromNative(from)));
    newPaths.Add(CString(pl::FromNative(to)));
    SiteMgr::UpdateLinksAfterMove(oldPaths, newPaths, site.site);
    state.PauseTiming();
    // Put back with the clock stopped, so the next pass finds the folder under its old name again.
    std::filesystem::rename(to, from);
    state.ResumeTiming();
  }
  manager->Release();
}
BENCHMARK(BM_UpdateLinksAfterMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
