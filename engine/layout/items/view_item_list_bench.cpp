// Laying out ordered lists of growing length on the test font: the time per
// item shows whether numbering the items grows with the list.
#include <benchmark/benchmark.h>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "platform/gdi/gui_runtime.h"

namespace {

void BM_LayoutOrderedList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<LinePage>();
    ::Run* ol = page->Element(page->body, TAG_OL);
    for (int i = 0; i < count; ++i) page->Text(page->Element(ol, TAG_LI), u"item");
    state.ResumeTiming();
    page->Layout(800);
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_LayoutOrderedList)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gdi::EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
