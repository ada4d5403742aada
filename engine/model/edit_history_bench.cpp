// Types 1,000 characters one by one into a page of about 1 MB, each as an
// edit recorded by the history (begin, save, change, end), as the document
// does for every keystroke.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/model/edit_history.h"
#include "engine/model/run_factory.h"
#include "engine/model/tag_ids.h"

namespace {

// 10,000 paragraphs of 100 characters: about 1 MB of UTF-16 text.
constexpr int kParagraphs = 10000;
constexpr int kTyped = 1000;

::Run* BuildPage(RunFactory& factory, ::Run** middleText) {
  ::Run* top = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* body = factory.CreateElement(TAG_BODY, nullptr, nullptr);
  top->AppendChild(body);
  std::u16string line(100, u'x');
  for (int i = 0; i < kParagraphs; ++i) {
    ::Run* p = factory.CreateElement(TAG_P, nullptr, nullptr);
    body->AppendChild(p);
    ::Run* text = factory.CreateText(1);
    text->InsertText(0, line.data(), static_cast<int>(line.size()));
    p->AppendChild(text);
    if (i == kParagraphs / 2) *middleText = text;
  }
  return top;
}

void BM_TypeIntoLargePage(benchmark::State& state) {
  RunFactory factory(65536);
  for (auto _ : state) {
    state.PauseTiming();
    ::Run* text = nullptr;
    ::Run* top = BuildPage(factory, &text);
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
  state.counters["per_char_us"] =
      benchmark::Counter(static_cast<double>(kTyped) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeIntoLargePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
