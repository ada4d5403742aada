/*
 * Measures where a run stands in the markup its page would write. The run becomes a range, its
 * ends are moved out of locked regions, and an HTML generator measures that range with source mode
 * switched off. The line-break code given to the generator decides how line ends count, so offsets
 * compare only when taken with the same code.
 */
#include "script/api/routines/source_offsets.h"

#include <climits>

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/run_places.h"
#include "script/runtime/script_host.h"

namespace {

constexpr int kLineBreakCR = 13;

// A text is widened over its neighbouring texts, so pieces of one split text give the same range.
// The content form applies only to containers; another element is taken whole even with
// contentOnly.
RunRange RangeOf(Run* run, bool contentOnly) {
  RunRange range;
  if (run->IsText()) {
    Run* first = run;
    Run* last = run;
    while (first->PrevRaw() && first->PrevRaw()->IsText()) first = first->PrevRaw();
    while (last->NextRaw() && last->NextRaw()->IsText()) last = last->NextRaw();
    range.SetRunSpan(first, last);
    return range;
  }
  range.SetRunSpan(run, run);
  // An element's content lies between its tags.
  if (contentOnly && run->IsContainer()) range.Set(run, 1, run, INT_MAX, 2);
  return range;
}

void KeepOutOfLockedRegions(CorvelDoc& page, RunRange& range) {
  const auto lockingOff = GetScriptApiNeighbours().lockingOff;
  LockedRegionQueries* regions = page.GetLockedRegionSet();
  if (regions && !(lockingOff && lockingOff(&page))) MoveEndsOutOfLockedRegions(*regions, range);
}

}  // namespace

// Text other than a lone line feed or a lone carriage return, empty text included, gives 3338.
int ApplicationLineBreak() {
  const CString text = host::QueryAppInterfaceValue();
  if (text == u"\n") return 10;
  if (text == u"\r") return kLineBreakCR;
  return 3338;
}

SourceModeOff::SourceModeOff(CorvelDoc& page) : page_(page), was_(page.IsSourceMode()) { page_.SetSourceMode(false); }

// Puts back the mode found at construction, so nested uses unwind correctly.
SourceModeOff::~SourceModeOff() { page_.SetSourceMode(was_); }

bool GetRunSourceOffsets(CorvelDoc* page, Run* run, int& start, int& end, bool fixedFormat, bool contentOnly) {
  if (!page || !run) return false;
  HTMLGenerator generator(&page->GetSourceFormatProfile(), &WritingTagRules(), &page->GetWritingEncoder(),
                          &page->GetDocTypeInfo(), fixedFormat ? kLineBreakCR : ApplicationLineBreak());
  RunRange range = RangeOf(run, contentOnly);
  KeepOutOfLockedRegions(*page, range);
  // A run of another tree has no place in the page's markup.
  bool measured = false;
  if (RunLiesUnder(run, page->GetRootRun())) {
    SourceModeOff sourceOff(*page);
    measured = generator.MeasureRange(range, &start, &end);
  }
  // This covers both a run outside the tree and a failed measurement. Offsets are -1 only while
  // the rebuild lock count is above zero; otherwise the failure is returned.
  if (!measured && page->GetRebuildLockCount() > 0) {
    start = end = -1;
    return true;
  }
  return measured;
}
