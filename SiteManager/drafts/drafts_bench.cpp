// The clean-up after an event and the search for drafts linking to a page,
// over a site of 200 drafts (each with an image) and 50 templates; and a
// free page name chosen on an FTP server where 50 names are taken.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_test_fixture.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/model/documents/document_types.h"
#include "platform/notes/notes_entry_points.h"

namespace {

using site_testing::SiteOnServer;

constexpr int kDrafts = 200;
constexpr int kTemplates = 50;
constexpr int kTakenNames = 50;

// The vector holds pointers, so the returned reference stays valid when more servers are added.
// The site settings are filled in before the site is moved into the shared list, because
// server.site is moved from after that.
SiteOnServer& Register(std::vector<std::unique_ptr<SiteOnServer>>& servers, const std::string& kind) {
  servers.push_back(std::make_unique<SiteOnServer>(kind, "http://www.example.test/site/"));
  SiteOnServer& server = *servers.back();
  server.site.hasSharedSettings = true;
  server.site.m_UserAlias = CString(u"Ann");
  server.site.editableFolders = {CString(u"/")};
  CSites::Get().Add(std::move(server.site));
  return server;
}

void RegisterPages() {
  BindBuiltInNotesLibrary();
  auto* html = new BlankDocumentProfile();
  html->id = u"HTML";
  html->extensions.AddTail(CString(u"htm"));
  GetDocumentTypes().Add(html);
}

// Sites, document types and caches are shared by the whole process; emptying them keeps one
// benchmark from running on the data of the one before.
void Finish() {
  ClearPageListCache();
  NotesCacheClear();
  CSites::Get().RemoveAll();
  GetDocumentTypes().Clear();
}

// Every draft links to the next one and shows an image of its own.
SiteOnServer& SiteOfDrafts(std::vector<std::unique_ptr<SiteOnServer>>& servers) {
  SiteOnServer& server = Register(servers, "folder");
  for (int i = 0; i < kDrafts; ++i) {
    const std::string name = "d/p" + std::to_string(i);
    // The links form a ring: draft 199 points to (199 + 1) % 200 = 0, so each draft is linked from
    // exactly one other.
    server.WriteLocal(name + ".htm", "<html><body><img src=\"i" + std::to_string(i) + ".gif\"><a href=\"p" +
                                         std::to_string((i + 1) % kDrafts) + ".htm\">next</a></body></html>");
    // The empty marker file is what makes the page show up in the list of drafts.
    server.WriteLocal(name + ".htm.LCK", "");
    server.WriteLocal("d/i" + std::to_string(i) + ".gif", "gif");
    // Every fourth draft is new: 50 of the 200, with 150 in the state "draft".
    SetFileDesignNote(server.Web(name + ".htm"), CString(note_keys::kCurrentState), CString(i % 4 ? u"draft" : u"new"));
  }
  // The templates use images i0 to i49 again, so the images of the first 50 drafts have two users
  // each.
  for (int i = 0; i < kTemplates; ++i)
    server.WriteLocal("Templates/t" + std::to_string(i) + ".dwt",
                      "<html><body><img src=\"../d/i" + std::to_string(i) + ".gif\"></body></html>");
  return server;
}

void ReleaseAfterAnEvent(benchmark::State& state) {
  RegisterPages();
  std::vector<std::unique_ptr<SiteOnServer>> servers;
  SiteOnServer& server = SiteOfDrafts(servers);
  // A published page that is no draft any more: only its own file goes.
  for (auto _ : state) {
    // The page is removed by the timed call, so it is written anew for each pass with the clock
    // stopped.
    state.PauseTiming();
    server.WriteLocal("gone.htm", "<html><body><p>published</p></body></html>");
    NotesCacheClear();
    state.ResumeTiming();
    ReleaseDraftFiles(server.Web("gone.htm"));
  }
  // Counted in drafts of the site, not in released files, so the rate shows what one draft adds to
  // the clean-up.
  state.SetItemsProcessed(state.iterations() * kDrafts);
  Finish();
}
BENCHMARK(ReleaseAfterAnEvent)->Unit(benchmark::kMillisecond);

void DraftsLinkingToAPage(benchmark::State& state) {
  RegisterPages();
  std::vector<std::unique_ptr<SiteOnServer>> servers;
  SiteOnServer& server = SiteOfDrafts(servers);
  for (auto _ : state) {
    // Inside the timed part on purpose: each pass starts with an empty notes cache and pays for
    // filling it.
    NotesCacheClear();
    CStringArray linking;
    // By the ring of links, the page linking to p0 is p199.
    DraftsLinkingTo(server.Web("d/p0.htm"), linking);
    benchmark::DoNotOptimize(linking.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * kDrafts);
  Finish();
}
BENCHMARK(DraftsLinkingToAPage)->Unit(benchmark::kMillisecond);

void FreeNameOnFtp(benchmark::State& state) {
  RegisterPages();
  std::vector<std::unique_ptr<SiteOnServer>> servers;
  SiteOnServer& server = Register(servers, "ftp");
  server.WriteServer("page.htm", "<p>taken</p>");
  // Together with page.htm the names page_000 to page_048 make 50, so the first free one is
  // page_049.
  for (int i = 0; i < kTakenNames - 1; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "page_%03d.htm", i);
    server.WriteServer(name, "<p>taken</p>");
  }
  for (auto _ : state) {
    CString out;
    CreateFileName(out, server.Web("index.htm"), CString(u"page"), 0, CString(), CString(u".htm"), true, true, nullptr,
                   nullptr, false, nullptr);
    // The lock on the chosen name is released with the clock stopped, so that each pass meets the
    // same 50 taken names.
    state.PauseTiming();
    CString owner;
    CZSiteManager::GetInstance().UnlockItem(out, kLocationLive, owner, true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTakenNames);
  Finish();
}
BENCHMARK(FreeNameOnFtp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
