// The dependent-file step over a draft of 500 links when no dialog is
// shown: local files taken along through the pages going out (a chain, so
// that every pass adds one), the renames of the placed files and the
// upload order.
#include <benchmark/benchmark.h>

#include <set>
#include <utility>
#include <vector>

#include "workflow/workspace/publish/dependent_publishing.h"

namespace {

constexpr int kLinks = 500;

DependentFileList ChainedRecords() {
  DependentFileList records(kLinks);
  CString previous = u"http://site.test/page.htm";
  // Listed last to first: each pass of the closure takes one more.
  for (int i = kLinks - 1; i >= 0; --i) {
    DependentFile& record = records[i];
    record.url.Format(u"file:///home/ann/files/part%d.%s", i, i % 5 == 0 ? u"css" : u"htm");
    record.kind = kTargetLocalFile;
    record.isDependent = i % 2;
    record.referrers = {previous};
    previous = record.url;
  }
  return records;
}

void BM_DependentClosureRenamesAndOrder(benchmark::State& state) {
  const DependentFileList chained = ChainedRecords();
  for (auto _ : state) {
    DependentFileList records = chained;
    std::set<CString> publishSet{CString(u"http://site.test/page.htm")};
    AddReferencedLocalFiles(records, publishSet, [](const DependentFile&) { return false; });
    std::vector<std::pair<CString, CString>> renames;
    for (const DependentFile& record : records)
      renames.emplace_back(record.url, u"http://site.test/files/" + record.url.Mid(record.url.ReverseFind(u'/') + 1));
    ApplyRenames(records, renames);
    benchmark::DoNotOptimize(PublishOrder(records).size());
  }
}
BENCHMARK(BM_DependentClosureRenamesAndOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
