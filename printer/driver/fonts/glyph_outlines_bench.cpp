// Collecting the outlines of 1,000 distinct CJK characters into a job's
// font from the pinned WenQuanYi face: what a page of Chinese text costs
// the driver the first time it meets each character.
#include <benchmark/benchmark.h>

#include "printer/driver/fonts/embedded_font.h"

namespace {

void CollectCjkOutlines(benchmark::State& state) {
  const GrendakBase::SharedString face(u"WenQuanYi Micro Hei");
  std::size_t glyphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EmbeddedFont font(GrendakBase::SharedString(u"font1"));
    SystemFont* system = new InstalledSystemFont();
    font.SelectSystemFont(system, face, 0);
    system->Release();
    state.ResumeTiming();
    for (char16_t unit = 0x4E00; unit < 0x4E00 + 1000; ++unit) font.EnsureGlyph(unit, false);
    glyphs = font.Glyphs().size();
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CollectCjkOutlines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
