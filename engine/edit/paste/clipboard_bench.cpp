// Copy and paste through the clipboard: a page of a given number of
// paragraphs (with classes, links and inline elements) copied whole and
// pasted into an empty page, as one undoable paste each time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/document/commands/doc_copy.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/edit/paste/selection_clipboard.h"

namespace {

// Times CopyToClipboard and SelectionClipboard::Paste together on pages generated by MakePage.
// BenchDocs keeps the scratch folder and both documents alive for the whole run; the source is
// opened once, and the target is reopened from the empty page before each paste while the timer is
// paused. Without that reopening, pasted paragraphs would pile up and later rounds would measure a
// larger page. A copy or paste that fails marks the run as skipped and ends it.
std::string MakePage(int paragraphs) {
  std::string page = "<html><head><title>t</title><style>.note { color: red }</style></head><body>";
  for (int n = 0; n < paragraphs; ++n)
    page += "<p class=\"note\">Item " + std::to_string(n) + " <a href=\"a" + std::to_string(n) +
            ".html\">fresh</a> and <b>cheap</b> today</p>\n";
  return page + "</body></html>";
}

// Members are destroyed in reverse order, so both documents go before the folder that holds their
// files and before the services.
struct BenchDocs {
  DocumentTestServices services;
  ScratchFolder folder{"clipboard_bench"};
  std::unique_ptr<CorvelDoc> source;
  std::unique_ptr<CorvelDoc> target;

  static std::unique_ptr<CorvelDoc> Open(const CString& path) {
    auto doc = std::make_unique<CorvelDoc>();
    doc->OnOpenDocument(path);
    return doc;
  }
  static RunRange Inside(Run* run, int type) {
    RunRange range;
    range.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, type);
    return range;
  }
};

void BM_CopyThenPasteIntoEmptyPage(benchmark::State& state) {
  BenchDocs bench;
  const CString source = bench.folder.Write("source.html", MakePage(static_cast<int>(state.range(0))));
  const CString empty = bench.folder.Write("empty.html", "<html><head><title>t</title></head><body></body></html>");
  bench.source = BenchDocs::Open(source);
  for (auto _ : state) {
    state.PauseTiming();
    bench.target = BenchDocs::Open(empty);
    state.ResumeTiming();
    if (CopyToClipboard(*bench.source, BenchDocs::Inside(bench.source->GetBodyRun(), 2), false, kCopyMarkup) != S_OK) {
      state.SkipWithError("the copy failed");
      return;
    }
    // Made anew in each round, because it is bound to the target document that was just replaced.
    SelectionClipboard commands(*bench.target);
    RunRange caret = BenchDocs::Inside(bench.target->GetBodyRun(), 2);
    // Collapses the range to an empty one at the end of the body's content.
    caret.start = caret.end;
    if (commands.Paste(caret, false, 0, true, nullptr, nullptr, false) != 1) {
      state.SkipWithError("the paste failed");
      return;
    }
  }
  // Counts paragraphs rather than pastes: 10 iterations with an argument of 100 give 1000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyThenPasteIntoEmptyPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
