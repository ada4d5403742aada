// A 2 MB page made from a template, with 200 editable regions between its
// locked parts: what the locked regions cost a typed key (the clip of the
// caret and the search for regions it meets), and their rebuild after a
// structural edit, and the marker balance of a pasted megabyte full of
// markers. Reports calls per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "templates/regions/locked_region_set.h"
#include "templates/regions/template_region_guard.h"

namespace {

constexpr int kRegions = 200;
constexpr size_t kPageBytes = 2 * 1024 * 1024;

std::string InstanceText() {
  const std::string sentence = "<p>Loaves, rolls and cakes from the harbour bakery, every morning.</p>\n";
  const size_t repeat = kPageBytes / (2 * kRegions) / sentence.size();
  std::string block;
  for (size_t i = 0; i < repeat; ++i) block += sentence;
  std::string text =
      "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" codeOutsideHTMLIsLocked=\"false\" -->"
      "<head><title>big</title></head><body>\n";
  for (int i = 0; i < kRegions; ++i) {
    text += "<div class=\"locked\">" + block + "</div>\n";
    text += "<!-- InstanceBeginEditable name=\"r" + std::to_string(i) + "\" --><div>" + block +
            "</div><!-- InstanceEndEditable -->\n";
  }
  return text + "</body><!-- InstanceEnd --></html>\n";
}

struct Page {
  Page() {
    InstallTemplateRegionGuards();
    doc = std::make_unique<CorvelDoc>();
    doc->OnOpenDocument(folder.Write("big.html", InstanceText()));
    set = static_cast<LockedRegionSet*>(doc->GetLockedRegionSet());
  }
  DocumentTestServices services;
  ScratchFolder folder{"ql-locked-region-bench"};
  std::unique_ptr<CorvelDoc> doc;
  LockedRegionSet* set = nullptr;
};

Page& ThePage() {
  static Page* page = new Page;
  return *page;
}

// Just after the middle locked stretch: the start of an editable region,
// where a user types.
RunRange CaretInMiddleRegion(const LockedRegionSet& set) {
  const LockedRegion& region = set.Regions()[set.Regions().size() / 2];
  RunPos at = region.range.end;
  at.Normalize();
  return RunRange(at, at, 2);
}

// The three calls a typed key makes, one by one.
void ClipToEditable(benchmark::State& state) {
  Page& page = ThePage();
  const RunRange caret = CaretInMiddleRegion(*page.set);
  for (auto _ : state) {
    RunRange range = caret;
    benchmark::DoNotOptimize(page.set->ClipRangeToEditable(&range, 0, 1, 0, 0));
  }
}

void ClipSelectionEnd(benchmark::State& state) {
  Page& page = ThePage();
  const RunRange caret = CaretInMiddleRegion(*page.set);
  for (auto _ : state) {
    RunRange range = caret;
    benchmark::DoNotOptimize(page.set->ClipSelection(&range, nullptr, 3, false, 0));
  }
}

void RegionsMet(benchmark::State& state) {
  Page& page = ThePage();
  const RunRange caret = CaretInMiddleRegion(*page.set);
  RunRange met;
  for (auto _ : state) benchmark::DoNotOptimize(page.set->CollectIntersecting(caret, &met, false));
}

void RebuildAfterStructuralEdit(benchmark::State& state) {
  Page& page = ThePage();
  for (auto _ : state) page.set->Rebuild();
  state.counters["regions"] = static_cast<double>(page.set->Regions().size());
}

// A megabyte of pasted page text, two markers in every 100 characters or
// so: the scan for their balance goes once over the text.
std::u16string PasteWithMarkers(size_t* markers) {
  const std::u16string block =
      u"<p>Rye loaves</p><!-- InstanceBeginEditable name=\"r\" --><p>Oat rolls</p><!-- InstanceEndEditable -->\n";
  std::u16string paste;
  *markers = 0;
  while (paste.size() < 1024 * 1024) {
    paste += block;
    *markers += 2;
  }
  return paste;
}

void MarkerBalanceOfAPaste(benchmark::State& state) {
  Page& page = ThePage();
  size_t markers = 0;
  const std::u16string paste = PasteWithMarkers(&markers);
  for (auto _ : state) {
    bool unbalanced = false;
    bool markerSeen = false;
    page.set->CheckMarkerBalance(paste, &unbalanced, &markerSeen);
    benchmark::DoNotOptimize(unbalanced);
  }
  state.counters["markers"] = static_cast<double>(markers);
}

BENCHMARK(ClipToEditable)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClipSelectionEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(RegionsMet)->Unit(benchmark::kMicrosecond);
BENCHMARK(RebuildAfterStructuralEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkerBalanceOfAPaste)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
