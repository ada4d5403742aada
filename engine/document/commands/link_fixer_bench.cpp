// Rewriting every link of a page of about 5000 links whose markup moved to
// another folder.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"

namespace {

constexpr int kLinks = 5000;

std::string MakePage() {
  std::string page = "<html><head><title>Links</title></head><body>\n";
  // Each paragraph carries two links, an anchor and an image, so 2500 rounds make 5000.
  for (int n = 0; n < kLinks / 2; ++n) {
    const std::string id = std::to_string(n);
    page += "<p><a href=\"pages/p" + id + ".htm\">Page " + id + "</a><img src=\"img/i" + id + ".gif\"></p>\n";
  }
  return page + "</body></html>\n";
}

void BM_FixAllLinksOfAMovedPage(benchmark::State& state) {
  DocumentTestServices services;
  ScratchFolder folder{"link_fixer_bench"};
  const CString path = folder.Write("links.html", MakePage());
  LinkRewriteContext context;
  // Old and new folders are siblings within one site, so a link such as "pages/p0.htm" must be
  // rewritten to lead back into folder a.
  context.oldDocument = u"file:///C|/site/a/";
  context.newDocument = u"file:///C|/site/b/";
  context.oldSiteRoot = u"file:///C|/site/";
  context.newSiteRoot = u"file:///C|/site/";
  for (auto _ : state) {
    // FixAllLinks changes the document, so each iteration opens the page afresh, with the clock
    // stopped to leave loading and parsing out of the measurement.
    state.PauseTiming();
    CorvelDoc doc;
    doc.OnOpenDocument(path);
    state.ResumeTiming();
    benchmark::DoNotOptimize(LinkFinder::FixAllLinks(&doc, context));
  }
  // Counting links as items makes the reported rate links per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLinks);
}
BENCHMARK(BM_FixAllLinksOfAMovedPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
