// A page thumbnail's render: each sample page, and the 5 MB page of the
// sample site's joined bodies, loaded into a thumbnail of 200 x 150 (drawn
// at three times that size), laid out and painted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/sample_site_bench_page.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/thumbnails/thumbnail_view.h"

namespace {

struct ThumbnailBench {
  ThumbnailBench() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    std::filesystem::copy(std::filesystem::path(pl::SourceDir()) / "samples" / "site", site,
                          std::filesystem::copy_options::recursive);
    std::ofstream(site / "bench.html", std::ios::binary) << MakeSampleSiteBenchPage(5u << 20);
    parent.CreateEx(0, nullptr, u"Thumbnail bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
  }
  ~ThumbnailBench() {
    parent.DestroyWindow();
    PumpUntilIdle();
    std::filesystem::remove_all(site);
  }
  // The page shown and painted; false when no thumbnail could be made.
  bool Render(const std::string& page) {
    ThumbnailView* view = ThumbnailView::Create(RECT{0, 0, 200, 150}, 102, 20590, &parent);
    if (!view) return false;
    view->SetContent(CString(pl::FromUtf8((site / page).string())), 0);
    // The new page is laid out again in idle time, as the program runs it.
    doubles.RunIdleUntilDone();
    view->InvalidateRect(nullptr, TRUE);
    view->UpdateWindow();
    PumpUntilIdle();
    view->DestroyWindow();
    return true;
  }

  DocumentTestServices services;
  ViewServicesDouble doubles;
  CWinApp app;
  CWnd parent;
  std::filesystem::path site = std::filesystem::temp_directory_path() / "quillory-thumbnail-bench";
};

void BM_ThumbnailOfPage(benchmark::State& state, const std::string& page) {
  ThumbnailBench bench;
  for (auto _ : state) {
    if (!bench.Render(page)) {
      state.SkipWithError("no thumbnail");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_ThumbnailOfPage, index, std::string("index.html"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ThumbnailOfPage, about, std::string("about.html"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ThumbnailOfPage, contact, std::string("contact.html"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ThumbnailOfPage, wholesale, std::string("wholesale.html"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ThumbnailOfPage, bench5mb, std::string("bench.html"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
