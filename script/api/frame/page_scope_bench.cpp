// Opening and closing many small pages with the program's services running:
// a page without scripts is opened without a global of its own; one with a
// script gets its global and its functions at open. The third case makes
// every page's global at open, as opening did for all pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "script/api/api_bench_program.h"

namespace {

api_bench::BenchProgram& ScopeBenchProgram() {
  static api_bench::BenchProgram program("quillory-scope-bench-start.htm", "<html><body></body></html>");
  return program;
}

// A small page of the size of a site's ordinary one, with or without a
// script defining a function.
CString WriteSmallPage(bool scripted) {
  std::string page = "<html><head><title>Small page</title>";
  if (scripted) page += "<script>function pageFunction() { return 1; }</script>";
  page += "</head><body><h1>Heading</h1>";
  for (int i = 0; i < 20; ++i) page += "<p>A paragraph of <b>text</b> with <a href=\"x.htm\">a link</a>.</p>\n";
  page += "</body></html>";
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     (scripted ? "quillory-scope-bench-script.htm" : "quillory-scope-bench.htm");
  std::ofstream(path) << page;
  return CString(pl::FromUtf8(path.string()));
}

// 0: no script, 1: a script, 2: no script, the global made at open.
void BM_OpenAndCloseSmallPage(benchmark::State& state) {
  ScopeBenchProgram();
  const int kind = static_cast<int>(state.range(0));
  const CString path = WriteSmallPage(kind == 1);
  long long globals = 0;
  for (auto _ : state) {
    const int before = DocumentGlobalCount();
    CorvelDoc* page = host::NewDocumentForOpening(false);
    host::OpenDocument(page, path);
    if (kind == 2) benchmark::DoNotOptimize(GetDocumentScope(page));
    globals += DocumentGlobalCount() - before;
    host::CloseDocument(page);
  }
  std::filesystem::remove(std::filesystem::path(pl::ToUtf8(path.View())));
  state.counters["globals_per_page"] = static_cast<double>(globals) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenAndCloseSmallPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
