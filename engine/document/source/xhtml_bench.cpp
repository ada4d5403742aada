// Converting a 1 MB page to XHTML as one recorded edit, and rewriting its
// relative links for a save into another folder.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc_test_support.h"

namespace {

constexpr size_t kPageBytes = 1024 * 1024;

// Repeats a numbered block until the size reaches kPageBytes. The size is tested before each
// block, so the result exceeds the target by at most one block plus the closing tags.
std::string MakePage() {
  std::string page = "<HTML><HEAD><TITLE>Widgets</TITLE></HEAD><BODY LANG=\"en\">\n";
  for (unsigned n = 1; page.size() < kPageBytes; ++n) {
    const std::string id = std::to_string(n);
    page += "<H2>Item " + id + "</H2>\n<P ALIGN=\"LEFT\">Our widget number " + id +
            "<BR>fits every gadget.<IMG SRC=\"img/w" + id + ".gif\" NAME=\"w" + id +
            "\"></P>\n"
            "<FORM><INPUT TYPE=\"checkbox\" CHECKED><A HREF=\"item.php?id=" +
            id + "&amp;x=1\">Details</A></FORM>\n";
  }
  page += "</BODY></HTML>\n";
  return page;
}

// Members are built in declaration order: the services exist before the rest, and path needs a
// folder already constructed to write into. Destruction runs the other way round.
struct BenchPage {
  DocumentTestServices services;
  ScratchFolder folder{"xhtml_bench"};
  CString path = folder.Write("widgets.html", MakePage());
};

// Built on the first call and shared by both benchmarks, so the page is generated and written once
// per process.
BenchPage& Page() {
  static BenchPage page;
  return page;
}

void BM_ConvertPageToXhtml(benchmark::State& state) {
  int changes = 0;
  for (auto _ : state) {
    // Loading is kept off the clock, and each iteration opens a new document because a converted
    // one would leave nothing comparable to convert.
    state.PauseTiming();
    CorvelDoc doc;
    doc.OnOpenDocument(Page().path);
    state.ResumeTiming();
    changes = doc.ConvertToXHTML(true, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(changes);
  }
  // Holds the count from the last iteration, not a sum.
  state.counters["changes"] = changes;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPageBytes));
}
BENCHMARK(BM_ConvertPageToXhtml)->Unit(benchmark::kMillisecond);

void BM_FixLinksForSaveElsewhere(benchmark::State& state) {
  // The hook lives in shared services, so it is set for this benchmark and undone after the loop.
  GetDocumentCommandServices().fixLinksOnEverySave = [] { return true; };
  const CString other = Page().folder.Path("elsewhere/widgets.html");
  for (auto _ : state) {
    state.PauseTiming();
    CorvelDoc doc;
    doc.OnOpenDocument(Page().path);
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc.FixLinksForSave(other));
  }
  // Assigns default-constructed services, which resets every hook and not just the one set above.
  GetDocumentCommandServices() = DocumentCommandServices();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPageBytes));
}
BENCHMARK(BM_FixLinksForSaveElsewhere)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
