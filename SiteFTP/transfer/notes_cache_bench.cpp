// Reads every note of 200 pages (ten notes each) through the cache: one
// note at a time without a scope, and inside a keep-open scope, where each
// notes file is opened and parsed once.
#include <benchmark/benchmark.h>

#include <string>

#include "SiteFTP/transfer/notes_cache.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/notes/notes_file_format.h"

namespace {

constexpr int kPages = 200;
// Keys end in one character counted up from 0, giving key0 to key9; a count above ten would run
// past the digits both in Site and in ReadAll.
constexpr int kNotes = 10;

struct Site {
  Site() {
    BindBuiltInNotesLibrary();
    pl::NoteMap notes;
    for (int n = 0; n < kNotes; ++n)
      notes[u"key" + std::u16string(1, static_cast<char16_t>(u'0' + n))] =
          u"a value of some length, " + std::u16string(20, u'v');
    for (int p = 0; p < kPages; ++p) {
      const std::string name = "page" + std::to_string(p) + ".htm";
      folder.Write("_notes/" + name + ".qno", pl::WriteNotesText(notes));
      pages.emplace_back(pl::FromNative(folder / name));
    }
  }
  pl::ScratchFolder folder;
  std::vector<CString> pages;
};

// Built on the first call, which ReadAll makes before its timed loop, so writing the files is not
// measured and both benchmarks read the same pages.
Site& TheSite() {
  static Site site;
  return site;
}

void ReadAll(benchmark::State& state, int mode) {
  Site& site = TheSite();
  for (auto _ : state) {
    // A new scope for each iteration: its end empties the cache, so every round has to go back to
    // the files.
    QVNotesCache scope(mode);
    CString value;
    for (const CString& page : site.pages)
      for (int n = 0; n < kNotes; ++n) {
        const char16_t key[] = {u'k', u'e', u'y', static_cast<char16_t>(u'0' + n), 0};
        benchmark::DoNotOptimize(NotesCacheGetNote(page, key, value));
      }
  }
  // 200 pages of 10 notes make 2000 reads an iteration, so the reported rate is in notes, not
  // pages.
  state.SetItemsProcessed(state.iterations() * kPages * kNotes);
}

void BM_NotesOneAtATime(benchmark::State& state) { ReadAll(state, NotesCacheOff); }
void BM_NotesKeepOpenScope(benchmark::State& state) { ReadAll(state, NotesCacheKeepOpen); }

BENCHMARK(BM_NotesOneAtATime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesKeepOpenScope)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
