// Saving a 1 MB page to disk unchanged: a page of one line-end style, and
// the same page with mixed line ends (kept line by line).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/page_line_ends.h"
#include "foundation/files/line_ends.h"

namespace {

constexpr size_t kPageBytes = 1024 * 1024;

std::string MakePage(bool mixed) {
  std::string page =
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
      "<title>Catalogue</title>\n</head>\n<body>\n";
  // The size is tested before each item, so the page ends a little above 1 MiB once the last item
  // and the closing tags are in.
  for (unsigned n = 1; page.size() < kPageBytes; ++n) {
    const std::string id = std::to_string(n);
    // In the mixed page every third item, n = 3, 6, 9 and so on, ends its lines with CR LF; the
    // head and the closing tags use LF in both pages.
    const char* end = mixed && n % 3 == 0 ? "\r\n" : "\n";
    page += "<h2>Item " + id + "</h2>" + end + "<p>Fresh &ndash; <b>only <i>today</i></b> at &euro;" +
            std::to_string(n % 90) + ".50" + end + "<table width=\"100%\" border=0><tr><td><img src=\"img/" + id +
            ".jpg\" alt=\"Item " + id + "\"><td valign=top><a href=\"item.php?id=" + id + "\">Details</a><br>" + end +
            "</table>" + end + "<!-- item " + id + " -->" + end;
  }
  page += "</body>\n</html>\n";
  return page;
}

void SaveUnchanged(benchmark::State& state, bool mixed) {
  // Declared first, so the services outlive the document that is opened below.
  DocumentTestServices services;
  ScratchFolder folder{"save_bench"};
  const std::string bytes = MakePage(mixed);
  const CString path = folder.Write("catalogue.html", bytes);
  CorvelDoc doc;
  // SkipWithError does not return; called before the loop, it keeps the loop from running.
  if (!doc.OnOpenDocument(path)) state.SkipWithError("open failed");
  for (auto _ : state) {
    if (!doc.SaveToFile(path, FALSE)) state.SkipWithError("save failed");
  }
  // Checked once, outside the timed loop: a fast save that altered the page must not count as a
  // result.
  if (ReadFileBytes(pl::ToUtf8(path.View())) != bytes) state.SkipWithError("bytes changed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_CorvelDocSaveOneStyle(benchmark::State& state) { SaveUnchanged(state, false); }
void BM_CorvelDocSaveMixedLineEnds(benchmark::State& state) { SaveUnchanged(state, true); }

// The line-by-line pass alone, over the written text of the mixed page.
void BM_PageLineEndsApply(benchmark::State& state) {
  const std::string bytes = MakePage(true);
  const CString read(pl::FromUtf8(bytes));
  CString written(read);
  // Every CR LF becomes LF, while ends learns the original line ends from read, which keeps them.
  written.Replace(u"\r\n", u"\n");
  PageLineEnds ends;
  ends.Read(read.View());
  for (auto _ : state) {
    // Apply changes its text, so each round needs a fresh copy; the copying is part of the
    // measured time.
    CString text(written);
    ends.Apply(text, kLineEndLF);
    benchmark::DoNotOptimize(text.GetLength());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_CorvelDocSaveOneStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorvelDocSaveMixedLineEnds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLineEndsApply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
