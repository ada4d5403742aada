// Compares a page of 10,000 runs with a copy in which one word changed, as a
// replacement of the whole source does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/model/diff/run_diff.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kParagraphs = 5000;  // a P and its text each: 10,000 runs

::Run* BuildPage(RunFactory& factory, bool changeOneWord) {
  ::Run* top = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* body = factory.CreateElement(TAG_BODY, nullptr, nullptr);
  top->AppendChild(body);
  for (int i = 0; i < kParagraphs; ++i) {
    ::Run* p = factory.CreateElement(TAG_P, nullptr, nullptr);
    body->AppendChild(p);
    // The index keeps the paragraph texts distinct within a page; with changeOneWord set, only
    // paragraph 2500 (5000 / 2) differs from the other page.
    std::u16string line = u"paragraph ";
    // The decimal digits are ASCII, so widening each char gives the same UTF-16 character.
    for (char c : std::to_string(i)) line += static_cast<char16_t>(c);
    line += changeOneWord && i == kParagraphs / 2 ? u" with a changed word" : u" with an unchanged word";
    ::Run* text = factory.CreateText(1);
    text->InsertText(0, line.data(), static_cast<int>(line.size()));
    p->AppendChild(text);
  }
  return top;
}

void BM_DiffOneChangedWord(benchmark::State& state) {
  RunFactory factory(65536);
  ::Run* oldPage = BuildPage(factory, false);
  ::Run* newPage = BuildPage(factory, true);
  RunRange changed;
  std::vector<RunDiffChange> changes;
  for (auto _ : state) {
    // A new differ per pass puts flattening and the release of its tables inside the measured
    // time.
    RunDiff diff;
    diff.Setup(oldPage, newPage);
    // Compute only records edits and clears the list first; without Apply, which consumes the new
    // tree, both pages serve every pass. The null document skips the locked-region step.
    benchmark::DoNotOptimize(diff.Compute(&changed, &changes, nullptr));
  }
  factory.Free(oldPage);
  factory.Free(newPage);
}
BENCHMARK(BM_DiffOneChangedWord)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
