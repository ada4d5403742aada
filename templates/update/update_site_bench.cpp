// A site update over a generated site of 5,000 pages of one template, one
// walk entry per step as the dialog's idle calls take it: the longest and
// the mean step (the idle-call latency) and the whole walk's time. Each run
// changes the template, so that every page is rewritten.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_engine.h"
#include "templates/apply/apply_template.h"
#include "templates/update/update_context.h"
#include "templates/update/update_site_engine.h"

namespace {

// Page i goes to folder f(i / 100), so page 4999 lands in f49 and the site has 50 folders.
constexpr int kPages = 5000;
constexpr int kPagesPerFolder = 100;

// The version number stands outside the editable region, in the part that a page takes from its
// template. The region's name must stay the one kPage uses, so that the page's own text finds its
// place.
std::string TemplateText(int version) {
  return "<html><head><title>T</title></head><body><p>Header " + std::to_string(version) +
         "</p>\n<!-- TemplateBeginEditable name=\"content\" -->Default<!-- TemplateEndEditable -->\n</body></html>\n";
}

// The pages start with "Header 0" while the first timed walk writes version 1 of the template, so
// even that walk finds a difference in each page.
constexpr char kPage[] =
    "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" --><head><title>T</title></head><body>"
    "<p>Header 0</p>\n<!-- InstanceBeginEditable name=\"content\" -->The page's own text"
    "<!-- InstanceEndEditable -->\n</body><!-- InstanceEnd --></html>\n";

// Drops the log and status text, so the timings hold no cost of a window.
class QuietLog : public UpdateSiteLog {
 public:
  void AppendLog(const CString&) override {}
  void ShowStatus(const CString&) override {}
  CString DisplayPath(const CString& path) const override { return path; }
};

struct Site {
  Site() {
    pl::InstallStringResourceLoader();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    GetJSContext();
    // Answers message boxes at once, as a box waiting for a click would stall the walk.
    pl::SetAfxMessageBoxHandler([](LPCTSTR, UINT, UINT) { return IDOK; });
    for (int i = 0; i < kPages; ++i) {
      folder.Write("f" + std::to_string(i / kPagesPerFolder) + "/p" + std::to_string(i) + ".html", kPage);
    }
    templatePath = folder.Write("Templates/main.dwt", TemplateText(0));
    root = CString(pl::FromNative(folder.path())) + u"\\";
    // The lambda captures nothing and reaches the root through TheRoot(), which calls TheSite().
    // It must therefore not be called until this constructor has returned. A path outside the root
    // gives an empty string.
    GetAppNeighbours().findSiteRootForURL = [](const CString& url) {
      CString path;
      URLToPath(url.GetString(), path);
      const CString& siteRoot = TheRoot();
      return path.Left(siteRoot.GetLength()).CompareNoCase(siteRoot) == 0 ? siteRoot : CString();
    };
  }
  static CString& TheRoot();
  pl::ScratchFolder folder{"ql-site-update-bench"};
  std::string templatePath;
  CString root;
};

Site& TheSite() {
  static Site* site = new Site;
  return *site;
}

CString& Site::TheRoot() { return TheSite().root; }

void SiteUpdate(benchmark::State& state) {
  Site& site = TheSite();
  int version = 0;
  double longest = 0;
  double steps = 0;
  double stepTime = 0;
  for (auto _ : state) {
    // Writing the new template and setting up the engine stay outside the measured time.
    state.PauseTiming();
    site.folder.Write("Templates/main.dwt", TemplateText(++version));
    ClearTemplateCache();
    SetUpdateKinds(false, true);
    UpdateSiteEngine engine;
    QuietLog log;
    engine.SetLog(&log);
    engine.SetExtensionFilter(u".html");
    state.ResumeTiming();
    engine.Start({site.root}, false, true);
    // The call that returns false is timed and counted as a step too.
    for (bool more = true; more;) {
      const auto start = std::chrono::steady_clock::now();
      more = engine.Step();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, ms);
      stepTime += ms;
      ++steps;
    }
    if (engine.FilesUpdated() != kPages) state.SkipWithError("not every page was updated");
  }
  state.counters["longest step ms"] = longest;
  state.counters["mean step ms"] = steps > 0 ? stepTime / steps : 0;
  // The rate multiplies the pages by the iterations before dividing by the time: two walks in 4
  // seconds give 2 * 5000 / 4 = 2500.
  state.counters["pages/s"] = benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(SiteUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
