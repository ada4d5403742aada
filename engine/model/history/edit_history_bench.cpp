// Types 1,000 characters one by one into a page, each as an edit recorded
// by the history (begin, save, change, end), as the document does for every
// keystroke. Pages of 100 KB, 1 MB and 10 MB: the cost per character must
// not follow the size of the page.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kTyped = 1000;

// Paragraphs of 100 characters: 10,000 make about 1 MB of UTF-16 text.
::Run* BuildPage(RunFactory& factory, int paragraphs, ::Run** middleText) {
  ::Run* top = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* body = factory.CreateElement(TAG_BODY, nullptr, nullptr);
  top->AppendChild(body);
  std::u16string line(100, u'x');
  for (int i = 0; i < paragraphs; ++i) {
    ::Run* p = factory.CreateElement(TAG_P, nullptr, nullptr);
    body->AppendChild(p);
    ::Run* text = factory.CreateText(1);
    text->InsertText(0, line.data(), static_cast<int>(line.size()));
    p->AppendChild(text);
    if (i == paragraphs / 2) *middleText = text;
  }
  return top;
}

void BM_TypeIntoLargePage(benchmark::State& state) {
  RunFactory factory(65536);
  for (auto _ : state) {
    state.PauseTiming();
    ::Run* text = nullptr;
    ::Run* top = BuildPage(factory, static_cast<int>(state.range(0)), &text);
    auto history = std::make_unique<EditHistory>(&factory);
    state.ResumeTiming();
    int offset = 100;
    for (int i = 0; i < kTyped; ++i) {
      RunRange caret;
      caret.Set(text, offset, text, offset, 2);
      EditDescriptor typed(122);
      typed.FormatScript(1, {u"a"});
      history->BeginStep(caret, typed, caret, false);
      history->SaveRange(caret);
      text->InsertText(offset, u"a", 1);
      history->EndStep(false);
      ++offset;
    }
    state.PauseTiming();
    history.reset();
    factory.Free(top);
    state.ResumeTiming();
  }
  state.counters["per_char_us"] = benchmark::Counter(static_cast<double>(kTyped) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeIntoLargePage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
