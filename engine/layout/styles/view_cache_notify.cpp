/*
 * Carries news of an edit to the data kept on runs and empties layout caches in bulk. NotifyEdit
 * first handles a table's content, then the runs of the range, then the ancestors of both ends;
 * the caches themselves decide from the opcode's flags what they keep. The Invalidate functions
 * ask nothing and empty every layout cache they meet.
 */
#include "engine/layout/styles/view_cache_notify.h"

#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/run_range_visit.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

constexpr uint32_t kLeavesLayout = 0x100;
// Passed on by TellTableRows in place of the edit's own opcode, so its flags decide what the
// table's content keeps.
constexpr int kTableRowsOpcode = 4;

void TellEdit(Run* run, int opcode) {
  if (ViewCache* cache = run->GetViewCache()) cache->OnEdit(opcode);
  if (SelectionRunData* data = run->GetSelectionData()) data->OnEdit(opcode);
}

// The climb begins with from itself, so the run at an end of the range is told as an ancestor too.
void TellAncestors(Run* from, const RunRange& range, int opcode) {
  for (Run* run = from; run; run = run->GetParent()) {
    if (ViewCache* cache = run->GetViewCache()) cache->OnAncestorEdit(range, opcode);
    if (SelectionRunData* data = run->GetSelectionData()) data->OnAncestorEdit(range, opcode);
  }
}

void InvalidateCache(Run* run) {
  if (auto* cache = dynamic_cast<LayoutViewCache*>(run->GetViewCache())) cache->Invalidate();
}

bool TellsLayout(int opcode) { return !(GetEditOpcodeFlags(opcode) & kLeavesLayout); }

// Applies only when the range is exactly offsets 0 to 1 of one TABLE. The walk then takes the rest
// of the table, from offset 1 to its end.
void TellTableRows(const RunRange& range) {
  Run* table = range.start.run;
  if (table && table->tag == TAG_TABLE && table->IsTagged() && range.end.run == table && range.start.offset == 0 &&
      range.end.offset == 1) {
    ForEachRunIn(RunRange(RunPos{table, 1}, RunPos{table, kOffsetAfter}, 1),
                 [](Run* run) { TellEdit(run, kTableRowsOpcode); });
  }
}

// When the ends lie in different runs, their common ancestors hear of the edit twice.
void TellEndsAncestors(const RunRange& range, int opcode) {
  TellAncestors(range.start.run, range, opcode);
  if (range.end.run != range.start.run) TellAncestors(range.end.run, range, opcode);
}

RunRange WholeTree(Run* top) { return RunRange(RunPos{top, kOffsetInsideStart}, RunPos{top, kOffsetInsideEnd}, 1); }

}  // namespace

void NotifyEdit(const RunRange& range, int opcode) {
  if (!TellsLayout(opcode)) return;
  NestedWalkModeScope source(0);
  TellTableRows(range);
  ForEachRunIn(range, [opcode](Run* run) { TellEdit(run, opcode); });
  TellEndsAncestors(range, opcode);
}

// An opcode flagged 0x100 has told nobody, and one flagged 0x4000 may have left nested layouts in
// place, so these two still need the second walk.
void NotifyEditAndInvalidate(const RunRange& range, int opcode) {
  NotifyEdit(range, opcode);
  // Any other edit has emptied the cache of every run of the range as it
  // heard of it, and hearing of it as an ancestor fills none again.
  if (!TellsLayout(opcode) || (GetEditOpcodeFlags(opcode) & kKeepsGeometry)) InvalidateRange(range);
}

void NotifyDocumentEdit(Run* top) {
  if (top) NotifyEdit(WholeTree(top), 0);
}

void InvalidateRange(const RunRange& range) {
  NestedWalkModeScope source(0);
  ForEachRunIn(range, [](Run* run) { InvalidateCache(run); });
}

// Every run of the source tree below top, by the plain climb: a view asks
// it of a whole page at every rebuild, a walker's entering and leaving of
// each container costs several times as much.
void InvalidateDocument(Run* top) {
  if (!top || !LayoutViewCache::AnyLive()) return;
  for (Run* run = top->FirstChildRaw(); run;) {
    if (auto* cache = dynamic_cast<LayoutViewCache*>(run->GetViewCache())) cache->Invalidate();
    Run* next = run->FirstChildRaw();
    // A run without children climbs until some ancestor has a next sibling. Stopping at top keeps
    // the walk from running on into top's own siblings.
    for (Run* up = run; !next && up != top; up = up->parent) next = up->NextRaw();
    run = next;
  }
}

void ResetNestedFormItems(ViewBlockList* list) {
  if (!list) return;
  auto resetList = [](ViewBlockList* nested) {
    for (ViewBlock* block : nested->blocks)
      for (ViewItem* item : block->items)
        if (item->IsType(kItemForm)) item->ResetPlacement();
  };
  resetList(list);
  ForEachRunIn(RunRange(list->start, list->end, 1), [&](Run* run) {
    auto* cache = dynamic_cast<LayoutViewCache*>(run->GetViewCache());
    // A run in the range may hold list itself, which has been reset already; the comparison keeps
    // its items from being reset twice.
    if (cache && cache->nestedLayout && cache->nestedLayout->List() != list) resetList(cache->nestedLayout->List());
  });
}
