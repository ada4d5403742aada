/*
 * Turns a page's selection into ranges, the ranges into pairs of offsets in the generated source,
 * and offsets back into ranges and nodes. The selected node is found by that whole round trip: the
 * selection is measured, and its offsets are then mapped to a node. While the toolbar pass runs,
 * offsets and nodes are kept in one static cache, which does not notice edits to a page, so
 * entries stay until they are replaced or ClearScriptNodeCaches drops them. Selecting by offsets
 * ends in a recorded selection step, clipped to editable content unless a DocumentNoClipState
 * holds the page.
 */
#include "script/api/routines/selection_queries.h"

#include <array>
#include <map>
#include <optional>

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_iterator.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/run_places.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/source_offsets.h"
#include "script/runtime/js_interp.h"

namespace {

// Answers kept while the toolbar pass caches them, each for the page it
// was computed for.
struct OffsetsEntry {
  CorvelDoc* page = nullptr;
  // Empty until computed, which tells "not asked yet" from a list without offsets.
  std::optional<std::vector<int>> offsets;
};
struct NodeEntry {
  CorvelDoc* page = nullptr;
  // Needed because a null node is an answer worth keeping too.
  bool valid = false;
  Run* node = nullptr;
};
struct NodeAtOffsetsEntry {
  CorvelDoc* page = nullptr;
  int start = -1;
  int end = -1;
  Run* node = nullptr;
};
struct SelectionQueryCache {
  std::array<OffsetsEntry, 4> offsets;              // by per-cell and widen
  std::array<NodeEntry, 2> selectedNode;            // by widen
  std::array<NodeAtOffsetsEntry, 2> nodeAtOffsets;  // by flag
};

SelectionQueryCache& Cache() {
  static SelectionQueryCache cache;
  return cache;
}

// Only during the toolbar pass, and only for the page whose script runs.
bool Caching(CorvelDoc* page) {
  const auto cached = GetScriptApiNeighbours().selectionQueriesCached;
  if (!cached || !cached()) return false;
  CorvelDoc* running = GetJSCurrentDocument();
  // When no script's document is running, any page may use the cache.
  return !running || running == page;
}

HTMLGenerator PageGenerator(CorvelDoc& page) {
  return HTMLGenerator(&page.GetSourceFormatProfile(), &WritingTagRules(), &page.GetWritingEncoder(),
                       &page.GetDocTypeInfo(), ApplicationLineBreak());
}

// A place just after an element without content names the same place as
// the start of what follows it.
void MovePastEmptyElement(RunPos& pos) {
  Run* run = pos.run;
  if (!run || run->kind != RUN_EMPTY_TAG || pos.offset != kOffsetInsideStart) return;
  // The place moves to the next sibling or, for a last child, to the inner end of the parent; with
  // neither it stays.
  if (Run* next = run->NextRaw()) {
    pos.Set(next, kOffsetBefore);
  } else if (run->parent) {
    pos.Set(run->parent, kOffsetInsideEnd);
  }
}

void Widen(CorvelDoc& page, RunRange& range, bool widen) {
  if (!widen) return;
  if (LockedRegionQueries* regions = page.GetLockedRegionSet()) MoveEndsOutOfLockedRegions(*regions, range);
}

}  // namespace

bool GetSelectionRanges(CorvelDoc* page, std::vector<RunRange>& ranges, bool perCell, bool widen) {
  RunRange selection;
  if (!page || !GetScriptSelectionRange(page, selection)) return false;
  MovePastEmptyElement(selection.start);
  MovePastEmptyElement(selection.end);
  // Cleared only once there is a selection, so a failed call leaves the caller's list as it was.
  ranges.clear();
  if (!perCell) {
    Widen(*page, selection, widen);
    ranges.push_back(selection);
    return true;
  }
  const bool wholeCells = RangeSelectsCellBlock(selection);
  SelectionIterator parts(selection);
  RunRange part;
  while (parts.Iterate(&part, page->GetLockedRegionSet())) {
    // Done before widening, so that locked regions are looked up at the cell's bounds and not at
    // the ends the iterator gave.
    if (wholeCells) part.Set(part.start.run, kOffsetBefore, part.end.run, kOffsetAfter, part.type);
    Widen(*page, part, widen);
    ranges.push_back(part);
  }
  return true;
}

bool ComputeSelectionOffsets(CorvelDoc* page, std::vector<int>& offsets, bool perCell, bool widen) {
  std::vector<RunRange> ranges;
  if (!GetSelectionRanges(page, ranges, perCell, widen)) return false;
  HTMLGenerator generator = PageGenerator(*page);
  SourceModeOff sourceOff(*page);
  offsets.clear();
  for (const RunRange& range : ranges) {
    int start = -1, end = -1;
    // One range that cannot be measured fails the whole call, and pairs already added stay in the
    // list.
    if (!generator.MeasureRange(range, &start, &end)) return false;
    offsets.push_back(start);
    offsets.push_back(end);
  }
  return true;
}

bool GetSelectionOffsets(CorvelDoc* page, std::vector<int>& offsets, bool perCell, bool widen) {
  if (!Caching(page)) return ComputeSelectionOffsets(page, offsets, perCell, widen);
  // The two flags make the index: widening alone gives 1, per cell alone 2, both 3.
  OffsetsEntry& entry = Cache().offsets[(perCell ? 2 : 0) + (widen ? 1 : 0)];
  if (entry.page != page || !entry.offsets) {
    // Computed into a local, so a failure changes neither the entry nor the caller's list and is
    // tried again next time.
    std::vector<int> computed;
    if (!ComputeSelectionOffsets(page, computed, perCell, widen)) return false;
    entry.page = page;
    entry.offsets = std::move(computed);
  }
  offsets = *entry.offsets;
  return true;
}

bool SourceOffsetsToRange(CorvelDoc* page, int start, int end, bool flag, RunRange& range) {
  if (!page || !page->GetRootRun()) return false;
  const auto showsSource = GetScriptApiNeighbours().showsSourceBesideDesign;
  const bool sourceShown = flag && showsSource && showsSource(page);
  HTMLGenerator generator = PageGenerator(*page);
  SourceModeOff sourceOff(*page);
  if (generator.MapOffsetsToRange(page->GetRootRun(), start, end, sourceShown, range)) return true;
  Run* body = page->GetBodyRun();
  if (!body) return false;
  RunRange wholeBody;
  wholeBody.SetRunSpan(body, body);
  int bodyStart = -1, bodyEnd = -1;
  // A start at or past the end of the body becomes a caret at the body's inner end. With a body
  // measured as 20 to 90, an unmapped start of 95 gives the caret, while one of 50 fails.
  if (!generator.MeasureRange(wholeBody, &bodyStart, &bodyEnd) || start < bodyEnd) return false;
  range.Set(body, kOffsetInsideEnd, body, kOffsetInsideEnd, 1);
  return true;
}

Run* SourceOffsetsToNode(CorvelDoc* page, int start, int end, bool flag) {
  if (!page || !page->GetRootRun()) return nullptr;
  if (start < 0) start = 0;
  // The end never precedes the start: 10 and 4 become 10 and 10, and -5 and -9 become 0 and 0.
  if (end < start) end = start;
  RunRange range;
  {
    // The block ends the source-mode hold before the node is looked up.
    HTMLGenerator generator = PageGenerator(*page);
    SourceModeOff sourceOff(*page);
    if (!generator.MapOffsetsToRange(page->GetRootRun(), start, end, false, range)) return nullptr;
  }
  return GetNodeForRange(page, range, flag);
}

Run* LookupNodeAtOffsets(CorvelDoc* page, int start, int end, bool flag) {
  if (!Caching(page)) return SourceOffsetsToNode(page, start, end, flag);
  NodeAtOffsetsEntry& entry = Cache().nodeAtOffsets[flag ? 1 : 0];
  // Compared with the offsets as passed in, before they are clamped. A new entry has a null page
  // and so matches no real one.
  if (entry.page != page || entry.start != start || entry.end != end) {
    entry.node = SourceOffsetsToNode(page, start, end, flag);
    entry.page = page;
    entry.start = start;
    entry.end = end;
  }
  return entry.node;
}

Run* GetSelectedNodeRun(CorvelDoc* page, bool widen) {
  NodeEntry* entry = Caching(page) ? &Cache().selectedNode[widen ? 1 : 0] : nullptr;
  if (entry && entry->valid && entry->page == page) return entry->node;
  std::vector<int> offsets;
  // Without per-cell parts there is one range, hence one pair of offsets.
  Run* node = GetSelectionOffsets(page, offsets, false, widen) && offsets.size() >= 2
                  ? LookupNodeAtOffsets(page, offsets[0], offsets[1], true)
                  : nullptr;
  // Failures are kept as well, as a valid entry with a null node.
  if (entry) *entry = NodeEntry{page, true, node};
  return node;
}

namespace {

// Counts the holds on each page, so that they can nest: clipping returns when the last one ends.
std::map<const CorvelDoc*, int>& NoClipHolds() {
  static std::map<const CorvelDoc*, int> holds;
  return holds;
}

}  // namespace

DocumentNoClipState::DocumentNoClipState(CorvelDoc* page) : page_(page) { ++NoClipHolds()[page_]; }

DocumentNoClipState::~DocumentNoClipState() {
  auto held = NoClipHolds().find(page_);
  // A page at zero is erased, because Holds tests only whether the page is present.
  if (--held->second == 0) NoClipHolds().erase(held);
}

bool DocumentNoClipState::Holds(const CorvelDoc* page) { return NoClipHolds().count(page) != 0; }

bool SelectSourceOffsets(CorvelDoc* page, int start, int end, bool flag, bool clip) {
  RunRange range;
  if (!SourceOffsetsToRange(page, start, end, flag, range)) return false;
  const bool clipping = clip && !DocumentNoClipState::Holds(page);
  if (LockedRegionQueries* regions = clipping ? page->GetLockedRegionSet() : nullptr) {
    // The second call is made only when the first does not answer 1. Its own answer is not read,
    // and the range is recorded as it then stands.
    if (regions->ClipRangeToEditable(&range, 1, 0, 0, 0) != 1) regions->ClipRangeToEditable(&range, 2, 0, 0, 0);
  }
  RecordScriptSelection(*page, range, range);
  return true;
}

// Drops the three kinds of entry together, since a selected node is derived from the other two.
void ClearScriptNodeCaches() { Cache() = SelectionQueryCache{}; }
