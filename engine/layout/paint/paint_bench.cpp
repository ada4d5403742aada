// Painting a styled sample page at 800 pixels: the layout with its floats
// and boxes, and one paint of every block into a bitmap, each timed alone.
#include <benchmark/benchmark.h>

#include "engine/layout/paint/page_paint_test_support.h"
#include "platform/gdi/gui_runtime.h"

namespace {

std::string SitePage(const char* name) { return pl::SourceDir() + "/samples/site/" + name; }

void BM_LayoutStyledPageAt800(benchmark::State& state) {
  SitePagePaint page;
  if (!page.Load(SitePage("about.html"), pl::SourceDir() + "/samples/site")) state.SkipWithError("no page");
  int height = 0;
  for (auto _ : state) height = page.Layout(800);
  state.counters["height_px"] = height;
}

void BM_PaintStyledPageAt800(benchmark::State& state) {
  SitePagePaint page;
  if (!page.Load(SitePage("about.html"), pl::SourceDir() + "/samples/site")) state.SkipWithError("no page");
  const int height = page.Layout(800);
  for (auto _ : state) {
    // A fresh DC (and serial) each pass, as every paint of the view brings.
    state.PauseTiming();
    auto target = std::make_unique<BitmapDC>(800, height);
    state.ResumeTiming();
    page.Paint(*target, 800, height);
    state.PauseTiming();
    target.reset();
    state.ResumeTiming();
  }
  state.counters["height_px"] = height;
}

BENCHMARK(BM_LayoutStyledPageAt800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintStyledPageAt800)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gdi::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
