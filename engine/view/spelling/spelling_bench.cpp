// The spelling check's costs: the suggestions for one unknown word, and a
// check of a 5 MB page (the bodies of the sample site's pages joined) with
// every word it asks about ignored everywhere.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/view/spelling/spelling_dialog_script.h"
#include "engine/view/spelling/spelling_kit.h"
#include "engine/view/spelling/spelling_session.h"
#include "engine/view/view/sample_site_bench_page.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/native_path.h"

namespace {

// 5 times 1,048,576, or 5,242,880 bytes.
constexpr size_t kPageBytes = 5u << 20;

void BM_SuggestionsForAnUnknownWord(benchmark::State& state) {
  // The kit is set up before the loop, so opening the dictionary stays out of the measured time.
  // DoNotOptimize keeps the compiler from dropping a result nobody reads.
  SpellingKit kit;
  kit.OpenDictionary("/usr/share/hunspell/en_US.lex");
  for (auto _ : state) benchmark::DoNotOptimize(kit.Suggest(u"recieve", kSpellingSuggestionLimit));
}
BENCHMARK(BM_SuggestionsForAnUnknownWord)->Unit(benchmark::kMillisecond);

// The personal lists in a folder of the benchmark's own.
struct PersonalFolder {
  // Creates the folder as well as redirecting the user data path, so this object must exist before
  // the benchmark page is written there.
  PersonalFolder() {
    std::filesystem::create_directories(Root());
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = CString(pl::FromNative(Root().string())) + u"\\Maker\\Quillory 3\\Configuration\\";
      return true;
    };
  }
  ~PersonalFolder() {
    // Resets the whole table to its defaults, not just the function set above, then deletes the
    // folder with the page in it.
    GetAppNeighbours() = AppNeighbours();
    std::filesystem::remove_all(Root());
  }
  static std::filesystem::path Root() { return std::filesystem::temp_directory_path() / "spelling_bench"; }
};

void BM_CheckAPageIgnoringEveryWord(benchmark::State& state) {
  DocumentTestServices services;
  PersonalFolder personal;
  SpellingDialogScript script;
  // Answers each question the check raises, so the run needs no user.
  script.standingAnswer = kSpellingIgnoreAll;
  ScriptedSpellingDialogScope dialog(script);
  const std::filesystem::path page = PersonalFolder::Root() / "bench.html";
  // The temporary stream closes at the end of this statement, so the page is completely on disk
  // before it is opened below.
  std::ofstream(page, std::ios::binary) << MakeSampleSiteBenchPage(kPageBytes);
  CorvelDoc doc;
  // After this error the timing loop runs no iterations.
  if (!doc.OnOpenDocument(CString(pl::FromUtf8(page.string())))) state.SkipWithError("the page did not open");
  const CString extras[3];
  for (auto _ : state) {
    // A new session for every iteration puts opening and ending it inside the measured time.
    SpellingSession session;
    session.Open(u"en_US.lex", extras, &WritingTagRules());
    RunRange range;
    // Both ends are the same point, just inside the start of the root run, so the check starts
    // with an empty range.
    range.Set(doc.GetHTMLRun(), kOffsetInsideStart, doc.GetHTMLRun(), kOffsetInsideStart, 2);
    int step = session.Start(range, &doc);
    // CheckNext moves on to the next word in question and ResolveWord deals with the one found;
    // any other step value, such as the end of the check, leaves the loop.
    while (step == kSpellingCheckNext || step == kSpellingWordFound)
      step = step == kSpellingCheckNext ? session.CheckNext() : session.ResolveWord(nullptr);
    session.End(true);
  }
  // The script's list grows across iterations, so dividing gives the questions per pass.
  state.counters["asked"] = static_cast<double>(script.asked.size()) / static_cast<double>(state.iterations());
}
// Fixed at one iteration, so a single full pass over the page is timed.
BENCHMARK(BM_CheckAPageIgnoringEveryWord)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Defines main, which has to be at global scope, hence its place after the namespace closes.
BENCHMARK_MAIN();
