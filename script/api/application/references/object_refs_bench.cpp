// getObjectRefs over a page of 10,000 elements in 100 forms, where many
// references come out alike and are numbered (40 radios of one name and 20
// images of one name in each form).
#include <benchmark/benchmark.h>

#include <string>

#include "script/api/api_bench_program.h"

namespace {

constexpr int kForms = 100;

std::string Page() {
  std::string body;
  for (int form = 0; form < kForms; ++form) {
    body += "<form name='f" + std::to_string(form) + "'>\n";
    for (int i = 0; i < 40; ++i) body += "<input type='radio' name='size' value='" + std::to_string(i) + "'>\n";
    for (int i = 0; i < 20; ++i) body += "<input name='t" + std::to_string(i) + "'>\n";
    for (int i = 0; i < 20; ++i) body += "<a href='p" + std::to_string(i) + ".htm'>p</a>\n";
    for (int i = 0; i < 19; ++i) body += "<img name='same' src='a.gif'>\n";
    body += "</form>\n";
  }
  return "<html><head><title>refs</title></head><body>\n" + body + "</body></html>\n";
}

void BM_ObjectRefs10000(benchmark::State& state) {
  static api_bench::BenchProgram program("quillory-object-refs-bench.htm", Page());
  CString count;
  for (auto _ : state) {
    count = program.Run(u"tl.getObjectRefs('NS', 'document', 'INPUT', 'A', 'IMG', 'FORM').length");
    benchmark::DoNotOptimize(count);
  }
  if (count != u"10000") state.SkipWithError("the references miss elements");
  state.SetItemsProcessed(state.iterations() * kForms * 100);
}

}  // namespace

BENCHMARK(BM_ObjectRefs10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
