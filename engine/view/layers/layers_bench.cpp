// Repainting the design view of a page with 500 layers (style and markup
// layers, some nested, spread over the visible area), rebuilding its layer
// tree after an edit, laying it out again after a width change, and dragging
// one layer among the others with overlaps prevented: the feedback of every
// pointer step, and the drop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

constexpr int kLayers = 500;

std::string LayerPage() {
  std::string body;
  for (int i = 0; i < kLayers; ++i) {
    const int x = (i % 25) * 38, y = (i / 25) * 34;
    const std::string at = std::to_string(x), down = std::to_string(y);
    if (i % 2)
      body += "<div id=\"s" + std::to_string(i) + "\" style=\"position:absolute; z-index:" + std::to_string(i % 7) +
              "; left:" + at + "px; top:" + down + "px; width:36px; height:30px; background-color:#e0e8ff\">s" +
              std::to_string(i) + "</div>\n";
    else
      body += "<layer id=\"m" + std::to_string(i) + "\" left=\"" + at + "\" top=\"" + down +
              "\" width=\"36\" height=\"30\" bgcolor=\"#ffe8e0\">m<layer left=\"4\" top=\"14\" width=\"10\" "
              "height=\"10\">n</layer></layer>\n";
  }
  return "<html><head><title>Layers</title></head><body>\n" + body + "</body></html>\n";
}

struct Bench {
  Bench() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    std::filesystem::create_directories(site);
    std::ofstream(site / "layers.html", std::ios::binary) << LayerPage();
    pages =
        new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView));
    app.AddDocTemplate(pages);
    auto* doc = dynamic_cast<CorvelDoc*>(
        pages->OpenDocumentFile(CString(pl::FromUtf8((site / "layers.html").string())).GetString()));
    if (!doc || doc->GetViews().empty()) return;
    view = dynamic_cast<CorvelView*>(doc->GetViews().front());
    view->GetParentFrame()->MoveWindow(0, 0, 1024, 768);
    view->GetParentFrame()->ShowWindow(SW_SHOW);
    doubles.RunIdleUntilDone();
    PumpUntilIdle();
  }
  ~Bench() {
    app.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    std::filesystem::remove_all(site);
  }

  DocumentTestServices services;
  ViewServicesDouble doubles;
  CWinApp app;
  std::filesystem::path site = std::filesystem::temp_directory_path() / "quillory-layers-bench";
  CMultiDocTemplate* pages = nullptr;
  CorvelView* view = nullptr;
};

void BM_RepaintFiveHundredLayers(benchmark::State& state) {
  Bench bench;
  if (!bench.view || bench.view->GetLayerManager()->Nodes().size() < kLayers) {
    state.SkipWithError("the layers did not come up");
    return;
  }
  for (auto _ : state) {
    bench.view->InvalidateAll();
    bench.view->UpdateWindow();
  }
  state.counters["layers"] = static_cast<double>(bench.view->GetLayerManager()->Nodes().size());
}
BENCHMARK(BM_RepaintFiveHundredLayers)->Unit(benchmark::kMillisecond);

void BM_RebuildFiveHundredLayerTree(benchmark::State& state) {
  Bench bench;
  if (!bench.view) {
    state.SkipWithError("the page did not open");
    return;
  }
  for (auto _ : state) bench.view->GetLayerManager()->Rebuild();
}
BENCHMARK(BM_RebuildFiveHundredLayerTree)->Unit(benchmark::kMicrosecond);

// A window made narrower and wider again lays the page out anew with every
// layer node made again; layers of a width of their own take their laid-out
// content over from their runs' caches.
void BM_RelayoutFiveHundredLayersAfterAWidthChange(benchmark::State& state) {
  Bench bench;
  if (!bench.view) {
    state.SkipWithError("the page did not open");
    return;
  }
  CWnd* frame = bench.view->GetParentFrame();
  int width = 1024;
  for (auto _ : state) {
    width = width == 1024 ? 1000 : 1024;
    frame->MoveWindow(0, 0, width, 768);
    bench.doubles.RunIdleUntilDone();
  }
}
BENCHMARK(BM_RelayoutFiveHundredLayersAfterAWidthChange)->Unit(benchmark::kMillisecond);

// One drag: the obstacles gathered at the press, 40 pointer steps pushed
// clear of the other layers, and the move written at the drop.
void BM_DragOneLayerAmongFiveHundred(benchmark::State& state) {
  Bench bench;
  if (!bench.view || bench.view->GetLayerManager()->Nodes().size() < kLayers) {
    state.SkipWithError("the layers did not come up");
    return;
  }
  bench.view->SetPreventOverlapsFlag(true);
  CorvelViewLayerManager* layers = bench.view->GetLayerManager();
  int direction = 1;
  for (auto _ : state) {
    Run* run = layers->Nodes()[kLayers / 2]->run;
    bench.view->BeginOverlapCheck(run);
    POINT tracked{0, 0};
    for (int step = 1; step <= 40; ++step)
      tracked = bench.view->ConstrainMove(run, POINT{0, 0}, POINT{direction * step, direction * step / 2});
    bench.view->MoveLayer(run, POINT{0, 0}, tracked, POINT{direction * 40, direction * 20}, false);
    bench.doubles.RunIdleUntilDone();
    direction = -direction;
  }
}
BENCHMARK(BM_DragOneLayerAmongFiveHundred)->Unit(benchmark::kMillisecond);

// The feedback alone: one pointer step pushed clear of the other layers.
void BM_DragStepAmongFiveHundred(benchmark::State& state) {
  Bench bench;
  if (!bench.view || bench.view->GetLayerManager()->Nodes().size() < kLayers) {
    state.SkipWithError("the layers did not come up");
    return;
  }
  bench.view->SetPreventOverlapsFlag(true);
  Run* run = bench.view->GetLayerManager()->Nodes()[kLayers / 2]->run;
  bench.view->BeginOverlapCheck(run);
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 60;
    benchmark::DoNotOptimize(bench.view->ConstrainMove(run, POINT{0, 0}, POINT{step, step / 2}));
  }
}
BENCHMARK(BM_DragStepAmongFiveHundred)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
