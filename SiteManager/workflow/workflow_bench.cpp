// The page lists rebuilt after an event, with 200 drafts in 3 sites (each
// draft's note read anew), and the rollback listing of a page with 99
// copies on an FTP server, with and without reading each copy's note.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_test_fixture.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/notes/notes_file_format.h"

namespace {

using site_testing::SiteOnServer;

constexpr int kDrafts = 200;
constexpr int kSites = 3;
constexpr int kCopies = 99;

// Each server sits on the heap, so the returned reference stays good when the vector grows. Its
// site is moved into the site list, so server.site must not be relied on afterwards.
SiteOnServer& Register(std::vector<std::unique_ptr<SiteOnServer>>& servers, const std::string& kind,
                       const std::string& root) {
  servers.push_back(std::make_unique<SiteOnServer>(kind, root));
  SiteOnServer& server = *servers.back();
  CSites::Get().Add(std::move(server.site));
  return server;
}

void PageListsAfterAnEvent(benchmark::State& state) {
  BindBuiltInNotesLibrary();
  std::vector<std::unique_ptr<SiteOnServer>> servers;
  for (int s = 0; s < kSites; ++s) Register(servers, "folder", "http://s" + std::to_string(s) + ".test/");
  // Drafts are dealt to the sites in turn. Every fourth note says "new", so 150 of the 200 pages
  // are drafts and 50 are not, and the query has something to leave out.
  for (int i = 0; i < kDrafts; ++i) {
    SiteOnServer& server = *servers[i % kSites];
    const std::string path = "d/p" + std::to_string(i) + ".htm";
    server.WriteLocal(path, "<p>draft</p>");
    server.WriteLocal(path + ".LCK", "");
    SetFileDesignNote(server.Web(path), CString(note_keys::kCurrentState), CString(i % 4 ? u"draft" : u"new"));
  }
  // The event's own work is not measured: without page-state handlers its
  // effect does nothing, but the event still empties the lists.
  FileStateManager manager(servers[0]->Web("d/p0.htm"));
  for (auto _ : state) {
    // Without this, later rounds could answer from notes already in memory and not measure the
    // reading.
    NotesCacheClear();
    // Must come before the query: a page list kept from the round before would otherwise be handed
    // back without being rebuilt.
    manager.ProcessEvent(kEventClose);
    benchmark::DoNotOptimize(QueryPagesInState(kStateDraft));
  }
  state.SetItemsProcessed(state.iterations() * kDrafts);
  // The page lists and the site list outlive this function, so both are emptied before another
  // benchmark runs.
  ClearPageListCache();
  CSites::Get().RemoveAll();
}
BENCHMARK(PageListsAfterAnEvent)->Unit(benchmark::kMillisecond);

void RollbackListingOnFtp(benchmark::State& state) {
  BindBuiltInNotesLibrary();
  std::vector<std::unique_ptr<SiteOnServer>> servers;
  SiteOnServer& server = Register(servers, "ftp", "http://www.example.test/site/");
  for (int i = 1; i <= kCopies; ++i) {
    char name[64];
    // For i = 7 the name is "index.htm.0007.ab07.bak", 23 characters, well inside the buffer.
    std::snprintf(name, sizeof name, "index.htm.%04d.ab%02d.bak", i, i);
    server.WriteServer(std::string("_baks/") + name, "<p>copy</p>");
    server.WriteServer(std::string("_baks/_notes/") + name + ".qno",
                       pl::WriteNotesText({{u"czLastSubmitter", u"Ann"}}));
  }
  // Arg(0) measures the listing without notes, Arg(1) the one that reads them.
  const bool skipNotes = state.range(0) == 0;
  CZSiteManager& manager = CZSiteManager::GetInstance();
  for (auto _ : state) {
    // A fresh list each round keeps the entries of earlier rounds out of the result.
    CZFolderList copies;
    manager.ListRollbackCopies(server.Web("index.htm"), copies, skipNotes, nullptr, nullptr);
    benchmark::DoNotOptimize(copies.data());
  }
  // Counts copies rather than listings, so the reported rate is per copy, 99 to a round.
  state.SetItemsProcessed(state.iterations() * kCopies);
  CSites::Get().RemoveAll();
}
BENCHMARK(RollbackListingOnFtp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
