// Find all and replace all of one word over a 1 MB page: every match is
// found, located in the page's source and offered to the dialog; replace all
// then replaces each one inside one recorded edit.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/document/search/search_test_support.h"

namespace {

constexpr size_t kPageBytes = 1024 * 1024;

std::string MakePage() {
  std::string page = "<html><head><title>Widgets</title></head><body>\n";
  // The size is tested before each item is added, so the page ends slightly over kPageBytes by at
  // most one item and the closing tags. Each item has the lowercase word twice, once as the whole
  // content of a bold element and once in running text.
  for (unsigned n = 1; page.size() < kPageBytes; ++n) {
    const std::string id = std::to_string(n);
    page += "<h2>Item " + id + "</h2>\n<p>Our <b>widget</b> number " + id +
            " fits every gadget, and the spare parts of a widget come with it.\n<br>Order by phone &amp; mail.</p>\n"
            "<table><tr><td><a href=\"item.php?id=" +
            id + "\">Details</a></td><td>in stock</td></tr></table>\n";
  }
  page += "</body></html>\n";
  return page;
}

// Built once through Page() and shared by the sessions. Member order matters: path is initialised
// last because it writes bytes into folder, and both must exist by then.
struct BenchPage {
  BenchPage() {
    setenv("QUILLORY_REGISTRY_DIR", pl::ToUtf8(folder.Path("registry").View()).c_str(), 1);
    GetRenderServices().compileRegExp = search_test::CompileRegExp;
    GetRenderServices().execRegExp = search_test::ExecRegExp;
    GetRenderServices().freeRegExp = search_test::FreeRegExp;
  }
  DocumentTestServices services;
  ScratchFolder folder{"search_bench"};
  std::string bytes = MakePage();
  CString path = folder.Write("widgets.html", bytes);
};

BenchPage& Page() {
  static BenchPage page;
  return page;
}

// A page opened fresh, with a context whose view shows it.
struct Session {
  Session() {
    document.OnOpenDocument(Page().path);
    // The view has to be in place before Show, since the search started there attaches to the
    // host's active view.
    host.view = &view;
    host.lockMarkers = false;
    context.Show(1, false, nullptr, false, CString());
    const CString replace = u"gizmo";
    context.LoadQueryXML(BuildSimpleQueryXML(u"widget", &replace, false, false, true, false, false), false);
  }
  CorvelDoc document;
  search_test::TestView view{document};
  search_test::TestHost host;
  // Declared last so that it is destroyed first: its destructor still calls the host and the
  // dialog.
  SearchContext context{host};
};

void BM_FindAllOfAWord(benchmark::State& state) {
  Session session;
  size_t rows = 0;
  for (auto _ : state) {
    // Cleared on each pass so that the counter holds the rows of one search, not the sum of all
    // passes.
    session.host.dialog.rows.clear();
    session.context.DoCommand(kSearchFindAll, false);
    rows = session.host.dialog.rows.size();
  }
  state.counters["matches"] = static_cast<double>(rows);
}
BENCHMARK(BM_FindAllOfAWord)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllOfAWord(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Replacing changes the page, so each iteration needs a fresh session. Building, checking and
    // destroying it stay outside the timed part.
    auto session = std::make_unique<Session>();
    state.ResumeTiming();
    session->context.DoCommand(kSearchReplaceAll, false);
    state.PauseTiming();
    CString source;
    session->document.WriteSource(source);
    // The lookup is case-sensitive, so the capitalised word in the title does not count as left
    // over.
    if (source.Find(u"widget") >= 0) state.SkipWithError("a widget was left");
    session.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceAllOfAWord)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
