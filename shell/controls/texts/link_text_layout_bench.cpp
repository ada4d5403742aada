// Laying out a long help text of many links in a narrow control: each
// candidate prefix of a piece is measured from the piece's start, so long
// pieces cost more than their length.
#include <benchmark/benchmark.h>

#include "platform/afx/window_dc.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/texts/link_text_layout.h"

namespace {

CString ManyLinks(int links) {
  CString markup;
  for (int i = 0; i < links; ++i)
    markup += u"see the <a href=\"topic.htm\">page of this topic</a> for the details of it, ";
  return markup;
}

void BM_LayOutManyLinks(benchmark::State& state) {
  controls_test::ParentWindow window;
  CClientDC dc(&window);
  const CString markup = ManyLinks(static_cast<int>(state.range(0)));
  const TextMeasure measure = [&dc](const CString& text) {
    return dc.GetTextExtent(text.GetString(), text.GetLength());
  };
  for (auto _ : state) benchmark::DoNotOptimize(LayOutLinkText(markup, 240, false, measure));
}

BENCHMARK(BM_LayOutManyLinks)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
