/*
 * Records, block by block, the rectangles of the outlined runs round each laid-out line, and
 * merges them again for painting and tab hit tests. CollectLineOutlines, which layout reaches
 * through the installed hook, stores block-relative rectangles in the block's aggregator.
 * CollectBlockOutlines reads them back and shifts them by the position the block has by then.
 * Drawing and hit testing each build a fresh aggregator, so they see the current layout.
 * AddCellOutlines stands apart and fills whichever aggregator its caller passes.
 */
#include "engine/tables/outline_collection.h"

#include <algorithm>

#include "engine/layout/block_layout_context.h"
#include "engine/layout/layer_pos.h"
#include "engine/layout/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/view_item_table.h"

namespace {

bool IsCellRun(const Run* run) { return run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH); }

// A null list, or one whose start has no run, sets no bound, so every run counts as inside.
bool InList(Run* run, ViewBlockList* list) {
  if (!list || !list->start.run) return true;
  RunPos at{run, kOffsetBefore};
  // A list that no view lays out cannot answer; its runs count as inside.
  return !list->view || list->RangeContains(&at, 1);
}

int OutlineKind(Run* run, int* key) {
  int kind = 0;
  int tabHeight = 0;
  return IsOutlinedRun(run, &kind, key, &tabHeight) ? kind : kOutlineNone;
}

// The outlined run itself, else its nearest outlined ancestor.
Run* OutlinedSelfOrAncestor(Run* run, ViewBlockList* list) {
  int key = 0;
  if (run && OutlineKind(run, &key) != kOutlineNone) return run;
  return FindOutlinedAncestor(run, list);
}

void AddTo(TabbedOutlineAggregator& into, Run* region, const RECT& r, ViewItemTable* table, uint16_t groupA = 0,
           uint16_t groupB = 0) {
  int key = 0;
  if (OutlineKind(region, &key) == kOutlineNone) return;
  into.AddRectForKey(region, r, key, table, groupA, groupB);
}

}  // namespace

void InstallOutlineCollection() { SetLineFinishedHook(&CollectLineOutlines); }

TabbedOutlineAggregator* GetBlockOutlines(ViewBlock* block, bool create) {
  if (!block) return nullptr;
  // The cast gives null for a block without outlines and also for one holding another type; with
  // create, that other object is replaced.
  auto* outlines = dynamic_cast<TabbedOutlineAggregator*>(block->outlines.get());
  if (!outlines && create) {
    block->outlines = std::make_unique<TabbedOutlineAggregator>();
    outlines = static_cast<TabbedOutlineAggregator*>(block->outlines.get());
  }
  return outlines;
}

Run* FindOutlinedAncestor(Run* run, ViewBlockList* list) {
  for (Run* up = run ? run->parent : nullptr; up; up = up->parent) {
    // The cell test comes before the outline test, so an outlined TD is not returned. The walk
    // begins at the parent, so starting from a TD finds the regions round its table.
    if (IsCellRun(up) || !InList(up, list)) return nullptr;
    int key = 0;
    if (OutlineKind(up, &key) != kOutlineNone) return up;
  }
  return nullptr;
}

void CollectLineOutlines(BlockLayoutContext* ctx) {
  ViewBlock* block = ctx ? ctx->block : nullptr;
  if (!block || ctx->firstItemOnLine < 0 || ctx->lastItemOnLine < ctx->firstItemOnLine) return;
  TabbedOutlineAggregator* outlines = nullptr;
  const POINT at = block->AbsolutePos();
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine && i < block->ItemCount(); ++i) {
    ViewItem* item = block->items[static_cast<size_t>(i)];
    // Each pass resumes from the region just recorded: an item in two nested regions joins both,
    // the inner first.
    for (Run* region = OutlinedSelfOrAncestor(item->run, ctx->list); region;
         region = FindOutlinedAncestor(region, ctx->list)) {
      // Made on first need, so a line outside any region creates no aggregator.
      if (!outlines) outlines = GetBlockOutlines(block, true);
      // Kept relative to the block, which may move before it paints.
      RECT left, right, r;
      item->GetLeftEdgeRect(&left);
      item->GetRightEdgeRect(&right);
      item->GetAbsoluteRect(&r);
      // With the block at (10, 100), edges at 30 and 90 and an item from 120 to 136 give {20, 20,
      // 80, 36}.
      r = RECT{left.left - at.x, r.top - at.y, right.right - at.x, r.bottom - at.y};
      AddTo(*outlines, region, r, nullptr);
    }
  }
}

void AddCellOutlines(TabbedOutlineAggregator& into, ViewItemTable* table, ViewItemTableCell* cell,
                     const RECT& slot) {
  if (!table || !cell || !cell->run) return;
  // Odd spacing puts the extra pixel right and below, so neighbours meet exactly: with 5, a slot
  // ending at 60 grows to 63, and the next, starting at 65, also reaches 63.
  const RECT r{slot.left - table->spacingX / 2, slot.top - table->spacingY / 2, slot.right + (table->spacingX + 1) / 2,
               slot.bottom + (table->spacingY + 1) / 2};
  Run* tr = nullptr;
  for (Run* up = cell->run->parent; up && up != table->run; up = up->parent) {
    if (!tr && up->IsTagged() && up->tag == TAG_TR) tr = up;
    int key = 0;
    if (OutlineKind(up, &key) != kOutlineNone) AddTo(into, up, r, table);
  }
  if (!tr || !tr->parent) return;
  // Regions standing between rows: those after the row take its bottom
  // edge, those before it its top edge.
  bool after = false;
  for (Run* sibling = tr->parent->FirstChildRaw(); sibling; sibling = sibling->NextRaw()) {
    if (sibling == tr) {
      after = true;
      continue;
    }
    int key = 0;
    if (OutlineKind(sibling, &key) == kOutlineNone) continue;
    bool holdsRow = false;
    for (Run* child = sibling->FirstChildRaw(); child && !holdsRow; child = child->NextRaw())
      holdsRow = child->IsTagged() && child->tag == TAG_TR;
    // A sibling with rows of its own gets full slots from its cells, through the ancestor walk
    // above.
    if (holdsRow) continue;
    // For r = {8, 18, 62, 42} the strip is {8, 41, 62, 42} after the row and {8, 18, 62, 19}
    // before it.
    if (after)
      AddTo(into, sibling, RECT{r.left, r.bottom - 1, r.right, r.bottom}, table);
    else
      AddTo(into, sibling, RECT{r.left, r.top, r.right, r.top + 1}, table);
  }
}

void CollectBlockOutlines(TabbedOutlineAggregator& into, ViewBlockList* list, const RECT& clip) {
  if (!list) return;
  // The first visible block; earlier blocks join while their regions go on
  // into it.
  int first = -1;
  for (int i = 0; i < list->BlockCount(); ++i) {
    ViewBlock* block = list->Block(i);
    const POINT at = block->AbsolutePos();
    if (at.y + block->Height() > clip.top) {
      first = i;
      break;
    }
  }
  if (first < 0) return;
  // One shared key is enough to step back, and each step compares neighbours only: key 7 in blocks
  // 2, 3 and 4 takes first from 4 to 2.
  while (first > 0) {
    TabbedOutlineAggregator* here = GetBlockOutlines(list->Block(first), false);
    TabbedOutlineAggregator* above = GetBlockOutlines(list->Block(first - 1), false);
    bool continues = false;
    for (int k = 0; here && above && k < above->Count() && !continues; ++k)
      continues = here->FindByKey(above->At(k).key) >= 0;
    if (!continues) break;
    --first;
  }
  for (int i = first; i < list->BlockCount(); ++i) {
    ViewBlock* block = list->Block(i);
    const POINT at = block->AbsolutePos();
    // Relies on blocks running downwards; one starting exactly at clip.bottom still joins.
    if (at.y > clip.bottom) break;
    if (TabbedOutlineAggregator* outlines = GetBlockOutlines(block, false))
      for (int k = 0; k < outlines->Count(); ++k) into.MergeOutline(outlines->At(k), at.x, at.y);
  }
}

void DrawListOutlines(CDC32* dc, ViewBlockList* list, const RECT& clip, int renderFlags) {
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list, RECT{clip.left, clip.top - GetTabHeight(), clip.right, clip.bottom});
  all.DrawAll(dc, renderFlags);
}

bool HitTestOutlineTab(ViewBlockList* list, POINT p, int* key) {
  TabbedOutlineAggregator all;
  // A tab stands above its region's first rectangle, so the block under it may start up to a tab
  // height below the point. Only the top and bottom of this rectangle choose blocks.
  CollectBlockOutlines(all, list, RECT{p.x, p.y - GetTabHeight(), p.x + 1, p.y + GetTabHeight() + 1});
  return all.HitTestTabs(p, key, 1);
}
