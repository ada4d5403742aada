// The drafts page of a user with 200 sent drafts: its template items
// written and the page template filled with them.
#include <benchmark/benchmark.h>

#include <vector>

#include "workflow/workspace/pages/drafts_page.h"
#include "workflow/workspace/pages/template_items.h"

namespace {

constexpr int kSentDrafts = 200;

// Holds only the own-drafts and sent-drafts regions, with the same item names that DraftsPageItems
// writes. The first is filled from an empty list, so it yields the single "no drafts" row.
const char16_t kTemplate[] =
    u"<!-- TemplateBeginRepeat name=\"EditingRegion\" --><tr><td>@@(EditingIcon)@@</td><td>@@(EditingLink)@@</td>"
    u"</tr><!-- TemplateEndRepeat --><!-- TemplateBeginRepeat name=\"SentRegion\" --><tr><td>@@(SentIcon)@@</td>"
    u"<td>@@(SentLink)@@</td><td>@@(SentStatus)@@</td><td>@@(SentLastUpdate)@@</td></tr>"
    u"<!-- TemplateEndRepeat -->";

std::vector<SentDraft> SentDrafts() {
  std::vector<SentDraft> sent(kSentDrafts);
  for (int i = 0; i < kSentDrafts; ++i) {
    SentDraft& draft = sent[i];
    // Every third draft is published, which makes 67 of the 200, and the other 133 take the
    // tracked branch. They need the tracked flag set below, or they would be left out of the page.
    draft.kind = i % 3 == 0 ? SentDraft::kPublished : SentDraft::kTracked;
    draft.address.Format(u"http://site.test/pages/page%d.htm", i);
    // The markup characters give the escaping something to replace in each title.
    draft.title.Format(u"Page %d <draft> & notes", i);
    draft.person = u"Ann Editor";
    draft.time = 1700000000 + i * 60;
    draft.tracked = true;
    draft.draftAddress = draft.address;
    draft.recipients = {u"Bob Reviewer"};
  }
  return sent;
}

void BM_BuildDraftsPage(benchmark::State& state) {
  const std::vector<SentDraft> sent = SentDrafts();
  // The drafts are built before this loop, so their cost stays out of the measured time.
  for (auto _ : state) {
    const CString page = FillTemplate(kTemplate, DraftsPageItems({}, {}, sent));
    benchmark::DoNotOptimize(page.GetLength());
  }
}
BENCHMARK(BM_BuildDraftsPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
