// The link scanner over a page of about 5 MB holding 50,000 links, and over
// server code whose URL patterns match 1,000 times.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/document/commands/link_finder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"

namespace {

// Must stay even: the page gets two links from each of kLinks / 2 paragraphs, and Scan wants
// exactly kLinks of them.
constexpr int kLinks = 50000;
constexpr int kPatternMatches = 1000;

std::string MakeLinkPage() {
  std::string page = "<html><head><title>Links</title></head><body>\n";
  const std::string filler(40, 'x');
  for (int n = 0; n < kLinks / 2; ++n) {
    const std::string id = std::to_string(n);
    // One paragraph is about 220 bytes, and 25,000 of them make the page. Its inline style holds
    // no url(), so it adds work to the scan but nothing to the count.
    page += "<p style=\"color: red\">" + filler + filler + "<a href=\"pages/p" + id + ".htm\">Page " + id +
            "</a><img src=\"img/i" + id + ".gif\" alt=\"" + filler + "\"></p>\n";
  }
  return page + "</body></html>\n";
}

std::string MakeServerCodePage() {
  std::string page = "<html><body><?php\n";
  // The matches all stand in one PHP block, so a single directive is searched again from behind
  // each match.
  for (int n = 0; n < kPatternMatches; ++n) page += "echo '<bqinclude template=\"t" + std::to_string(n) + ".htm\">';\n";
  return page + "?></body></html>\n";
}

class Counter final : public LinkFinderObserver {
 public:
  int FoundLink(const CString&, const CString&, bool, bool, CString&) override {
    ++count;
    // Neither replaced nor stopped: the scan runs to the end and leaves the document as it was for
    // the next iteration.
    return 0;
  }
  int count = 0;
};

void Scan(benchmark::State& state, const std::string& page, int expected) {
  DocumentTestServices services;
  ScratchFolder folder{"link_finder_bench"};
  CorvelDoc doc;
  doc.OnOpenDocument(folder.Write("page.html", page));
  for (auto _ : state) {
    // A fresh finder each time, so that the patterns it fills in on first use are part of each
    // iteration.
    Counter counter;
    LinkFinder finder;
    finder.FindLinks(doc.GetRootRun(), &counter, nullptr, kUnspecifiedEncoding);
    if (counter.count != expected) state.SkipWithError("wrong number of links");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * expected);
}

void BM_ScanAFiveMegabytePage(benchmark::State& state) { Scan(state, MakeLinkPage(), kLinks); }
BENCHMARK(BM_ScanAFiveMegabytePage)->Unit(benchmark::kMillisecond);

void BM_ScanServerCodePatterns(benchmark::State& state) { Scan(state, MakeServerCodePage(), kPatternMatches); }
BENCHMARK(BM_ScanServerCodePatterns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
