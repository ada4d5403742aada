// The links of 1,000 pages of a generated site that show one picture,
// rewritten after the picture was renamed: the site's files counted in
// steps of ten with the thread's messages let through between steps, every
// page read into the cache, then each page rewritten and saved.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/page_services_scope.h"
#include "engine/model/documents/document_types.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "shell/app/utilities/message_pump.h"
#include "siteviews/links/moved_links_update.h"

namespace {

// Also the exact number of files the update must list, so a page missed by the scan fails the run.
constexpr int kLinkingPages = 1000;

// Page i shows the picture from one folder up and links to page i + 1. Page 999 links to
// p1000.html, which the benchmark does not write, so the last link leads to a missing page.
std::string LinkingPage(int i) {
  return "<html><head><title>Page " + std::to_string(i) +
         "</title></head><body><img src=\"../pics/photo.gif\"><a href=\"p" + std::to_string(i + 1) +
         ".html\">next</a></body></html>";
}

// Lets the thread's messages through, as the dialog does between steps.
class PumpingProgress final : public MovedLinksProgress {
 public:
  void SetStatus(const CString&) override {}
  void SetRange(int) override {}
  void Step() override {}
  bool PumpAndCheckCancel() override {
    // The answer is fixed at false, so neither the scan loops nor the retargeting can be stopped
    // halfway.
    PumpWaitingMessages(FALSE, 0);
    return false;
  }
};

void BM_RetargetAfterRename(benchmark::State& state) {
  const PageServicesScope services;
  auto* html = new BlankDocumentProfile();
  html->id = u"HTML";
  html->extensions.AddTail(CString(u"html"));
  GetDocumentTypes().Add(html);
  pl::ScratchFolder scratch("ql-bench-link-updates");
  CSites::Get().RemoveAll();
  CSiteInfo definition;
  definition.m_SiteName = u"Bench";
  definition.m_LocalDirectory = CString(pl::FromNative(scratch / "site")) + u"\\";
  definition.m_UseCache = false;
  CSiteInfo* site = CSites::Get().Add(std::move(definition));
  const std::string oldPicture = scratch / "site/pics/photo.gif";
  const std::string newPicture = scratch / "site/pics/photo.png";
  PumpingProgress progress;
  for (auto _ : state) {
    // The setup stays out of the measured time. It must run before each pass, because a pass
    // leaves the pages rewritten and the picture under its new name.
    state.PauseTiming();
    for (int i = 0; i < kLinkingPages; ++i) scratch.Write("site/pages/p" + std::to_string(i) + ".html", LinkingPage(i));
    // Removing a file that is not there is no error, so this also holds on the first pass.
    std::filesystem::remove(newPicture);
    scratch.Write("site/pics/photo.gif", "GIF89a");
    // The manager obtained here is given back by Release at the end of the same pass.
    SiteMgr* manager = SiteMgr::GetForSite(site, true);
    manager->ClearCache();
    state.ResumeTiming();

    CStringArray roots;
    roots.Add(site->m_LocalDirectory);
    int toScan = 0;
    int found = 0;
    // The scan runs in a fixed order: begin, count the files in steps of ten, parse the pending
    // pages one by one, end. Each loop goes on until its step answers false.
    manager->BeginScan(&roots, 0, toScan, found, false);
    while (manager->ScanStep(10, toScan, found, false)) progress.PumpAndCheckCancel();
    while (manager->ParseNextPending(0)) progress.PumpAndCheckCancel();
    manager->EndScan();
    // The rename comes after the scan, so the cache has read the pages while their links still led
    // to an existing picture.
    std::filesystem::rename(oldPicture, newPicture);
    CStringArray oldPaths;
    CStringArray newPaths;
    oldPaths.Add(CString(pl::FromNative(oldPicture)));
    newPaths.Add(CString(pl::FromNative(newPicture)));
    MovedLinksUpdate update(*manager, oldPaths, newPaths, false);
    update.CollectFilesToUpdate();
    // Short-circuit order matters here: the links are rewritten only when all 1,000 pages were
    // listed, and the failed files are looked at only after the rewriting.
    if (update.FilesToUpdate().size() != kLinkingPages || !update.RetargetAll(progress) ||
        !update.FailedFiles().empty()) {
      state.SkipWithError("the pages were not all rewritten");
    }
    manager->Release();
  }
  CSites::Get().RemoveAll();
  GetDocumentTypes().Clear();
}
// With a single iteration the reported time is that of one whole pass: scan, parse, rename and
// rewrite.
BENCHMARK(BM_RetargetAfterRename)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
