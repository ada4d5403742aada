// Formatting and deleting across a long page: bold applied to and taken off
// the whole body of a page with a given number of paragraphs (each with
// inline elements the merge pass must look at), a colour set and cleared as
// a style through the page's sheet, and backspacing through a paragraph one
// step at a time. Each edit records its undo snapshot, as in
// the editor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// lead, when given, is the text of a plain first paragraph.
std::string MakePage(int paragraphs, const std::string& lead = std::string()) {
  std::string page = "<html><head><title>t</title><style>.note { color: blue }</style></head><body>";
  if (!lead.empty()) page += "<p>" + lead + "</p>";
  for (int n = 0; n < paragraphs; ++n)
    page += "<p>Item " + std::to_string(n) + " <i>fresh</i> and <font color=\"red\">cheap</font> today</p>";
  return page + "</body></html>";
}

struct BenchDoc {
  DocumentTestServices services;
  ScratchFolder folder{"character_markup_bench"};
  std::unique_ptr<CorvelDoc> doc;

  void Open(const std::string& page) {
    doc = std::make_unique<CorvelDoc>();
    doc->OnOpenDocument(folder.Write("page.html", page));
  }
  RunRange Body() {
    RunRange whole;
    whole.Set(doc->GetBodyRun(), kOffsetInsideStart, doc->GetBodyRun(), kOffsetInsideEnd, 1);
    return whole;
  }
};

void BM_BoldOnAndOffAcrossPage(benchmark::State& state) {
  BenchDoc bench;
  const std::string page = MakePage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bench.Open(page);
    state.ResumeTiming();
    if (ApplyCharacterMarkup(*bench.doc, bench.Body(), TAG_B, nullptr, nullptr, false) != S_OK ||
        RemoveCharacterMarkup(*bench.doc, bench.Body(), TAG_B, nullptr) != S_OK) {
      state.SkipWithError("the formatting failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BoldOnAndOffAcrossPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ColourAsStyleOnAndOffAcrossPage(benchmark::State& state) {
  BenchDoc bench;
  std::string page = MakePage(static_cast<int>(state.range(0)));
  for (size_t at = page.find("<i>"); at != std::string::npos; at = page.find("<i>", at + 1))
    page.replace(at, 3, "<i class=\"note\">");
  for (auto _ : state) {
    state.PauseTiming();
    bench.Open(page);
    state.ResumeTiming();
    if (ApplyFontMarkup(*bench.doc, bench.Body(), TAG_SPAN, ATTR_COLOR, CString(u"red"), nullptr, false, true) !=
            S_OK ||
        RemoveFontMarkup(*bench.doc, bench.Body(), TAG_SPAN, ATTR_COLOR, nullptr, true) != S_OK) {
      state.SkipWithError("the formatting failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ColourAsStyleOnAndOffAcrossPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BackspaceThroughParagraph(benchmark::State& state) {
  BenchDoc bench;
  const std::string page = MakePage(200, std::string(static_cast<size_t>(state.range(0)), 'x'));
  for (auto _ : state) {
    state.PauseTiming();
    bench.Open(page);
    Run* p = bench.doc->GetBodyRun()->GetFirstChild();
    while (p && p->tag != TAG_P) p = p->GetNextSibling();
    RunRange caret(RunPos{p, kOffsetInsideEnd}, RunPos{p, kOffsetInsideEnd}, 1);
    state.ResumeTiming();
    for (int i = 0; i < state.range(0); ++i) {
      if (DeleteStepAtCaret(*bench.doc, caret, RunRange(), true) != S_OK) {
        state.SkipWithError("a backspace removed nothing");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BackspaceThroughParagraph)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
