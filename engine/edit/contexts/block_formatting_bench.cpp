// Block formatting across a long page: a list set on and taken off every
// paragraph of the body, alignment set on every paragraph, and the
// paragraph format changed for the whole body. Each edit records its undo
// snapshot, as in the editor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/edit/contexts/change_block_alignment_context.h"
#include "engine/edit/contexts/change_block_context.h"
#include "engine/edit/lists/list_edit_context.h"
#include "engine/model/names/tag_ids.h"

namespace {

std::string MakePage(int paragraphs) {
  std::string page = "<html><head><title>t</title></head><body>";
  for (int n = 0; n < paragraphs; ++n) page += "<p>Item " + std::to_string(n) + " <i>fresh</i> today</p>\n";
  return page + "</body></html>";
}

// Members are destroyed in reverse order, so the document goes before the folder and the services
// it was opened with.
struct BenchDoc {
  DocumentTestServices services;
  ScratchFolder folder{"block_formatting_bench"};
  std::unique_ptr<CorvelDoc> doc;

  void Open(const std::string& page) {
    // The new document is built before the assignment destroys the former one, so two exist for a
    // moment; RunOverPage calls this with the timer paused.
    doc = std::make_unique<CorvelDoc>();
    doc->OnOpenDocument(folder.Write("page.html", page));
  }
  RunRange Body() {
    RunRange whole;
    whole.Set(doc->GetBodyRun(), kOffsetInsideStart, doc->GetBodyRun(), kOffsetInsideEnd, 1);
    return whole;
  }
};

// Opens the page afresh for each iteration, since the edit changes it and a second run would start
// from already formatted paragraphs. Only the edit is timed. An item is one paragraph, so the
// rates for 100 and 1000 paragraphs can be compared.
template <class Edit>
void RunOverPage(benchmark::State& state, const Edit& edit) {
  BenchDoc bench;
  const std::string page = MakePage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bench.Open(page);
    state.ResumeTiming();
    if (!edit(bench)) {
      // The loop has to be left after SkipWithError, and returning also passes over the item
      // count.
      state.SkipWithError("the edit failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The second call with the same tag takes the list off again, so one iteration times two edits and
// an item stands for a paragraph changed twice. A failed first edit keeps the second from running.
void BM_ListOnAndOffAcrossPage(benchmark::State& state) {
  RunOverPage(state, [](BenchDoc& bench) {
    return SetListTag(*bench.doc, bench.Body(), TAG_UL) == S_OK && SetListTag(*bench.doc, bench.Body(), TAG_UL) == S_OK;
  });
}
BENCHMARK(BM_ListOnAndOffAcrossPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CentreAcrossPage(benchmark::State& state) {
  RunOverPage(state,
              [](BenchDoc& bench) { return SetBlockAlignment(*bench.doc, bench.Body(), kBlockAlignCenter) == S_OK; });
}
BENCHMARK(BM_CentreAcrossPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_HeadingAcrossPage(benchmark::State& state) {
  RunOverPage(state, [](BenchDoc& bench) { return SetBlockTag(*bench.doc, bench.Body(), TAG_H1, nullptr) == S_OK; });
}
BENCHMARK(BM_HeadingAcrossPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
