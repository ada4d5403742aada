// Opening a 1 MB page from disk into a complete run tree and structure cache,
// beside libxml2 reading the same file into its document tree
// (htmlReadFile), in one run.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"

namespace {

constexpr size_t kPageBytes = 1024 * 1024;

// A catalogue page with the usual mix: implied end tags, tables, entities,
// comments, scripts and server blocks.
std::string MakePage() {
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<title>Catalogue</title>\n"
      "</head>\n<body>\n";
  // The size is tested before each item, so the page passes 1,048,576 bytes by part of the last
  // item and the closing tags.
  for (unsigned n = 1; page.size() < kPageBytes; ++n) {
    const std::string id = std::to_string(n);
    page += "<h2>Item " + id + "</h2>\n<p>Fresh &ndash; <b>only <i>today</i></b> at &euro;" + std::to_string(n % 90) +
            ".50\n<table width=\"100%\" border=0><tr><td width=120><img src=\"img/" + id + ".jpg\" alt=\"Item " + id +
            "\"><td valign=top><a href=\"item.php?id=" + id + "\">Details</a><br>\n</table>\n<!-- item " + id +
            " -->\n";
    // Lists come with each fourth item and server blocks with each seventh, so item 28 has both.
    if (n % 4 == 0) page += "<ul>\n<li>Small<li>Medium\n<li>Large &amp; family size\n</ul>\n";
    if (n % 7 == 0) page += "<p>In stock: <%= stock(" + id + ") %></p>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

// The order of the members matters, as each is initialised from those above it: the file needs the
// folder and the bytes, and the UTF-8 path needs the file.
struct BenchPage {
  ScratchFolder folder{"open_bench"};
  std::string bytes = MakePage();
  CString path = folder.Write("catalogue.html", bytes);
  std::string utf8Path = pl::ToUtf8(path.View());
};

BenchPage& Page() {
  // Built on the first call and shared afterwards, so both benchmarks read the same file.
  static BenchPage page;
  return page;
}

void BM_CorvelDocOpen(benchmark::State& state) {
  DocumentTestServices services;
  // Fetched ahead of the loop, so making and writing the page isn't timed.
  const BenchPage& page = Page();
  // One document serves all iterations, so from the second on an open also replaces the page
  // before it.
  CorvelDoc doc;
  for (auto _ : state) {
    if (!doc.OnOpenDocument(page.path)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(doc.GetBodyRun());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.bytes.size()));
}

void BM_LibXml2HtmlReadFile(benchmark::State& state) {
  const BenchPage& page = Page();
  for (auto _ : state) {
    // The flags keep parse messages from being printed, which would add to the measured time.
    htmlDocPtr doc = htmlReadFile(page.utf8Path.c_str(), nullptr, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!doc) state.SkipWithError("libxml2 failed");
    // Inside the loop, so the libxml2 figure includes freeing the tree.
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.bytes.size()));
}

BENCHMARK(BM_CorvelDocOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2HtmlReadFile)->Unit(benchmark::kMillisecond);

// Prints the two times side by side after the table.
class SideBySideReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The time is per iteration in the benchmark's own unit, milliseconds for both as registered
    // above. Run is the benchmark library's type here. A repeated name overwrites the earlier
    // time.
    for (const Run& run : runs) milliseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A benchmark left out by a filter has no entry and reads as 0; the ratio below is then not
    // printed, which also avoids dividing by zero.
    const double doc = milliseconds_["BM_CorvelDocOpen"];
    const double xml = milliseconds_["BM_LibXml2HtmlReadFile"];
    std::printf("page: %zu bytes\nopen to run tree and structure cache: %.2f ms\nlibxml2 htmlReadFile: %.2f ms\n",
                Page().bytes.size(), doc, xml);
    if (doc > 0 && xml > 0) std::printf("open / htmlReadFile: %.2f\n", doc / xml);
  }

 private:
  std::map<std::string, double> milliseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SideBySideReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Frees the parser's global data, so it comes after the last benchmark has run.
  xmlCleanupParser();
  return 0;
}
