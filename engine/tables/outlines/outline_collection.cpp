#include "engine/tables/outlines/outline_collection.h"

#include <algorithm>
#include <memory>

#include "engine/layout/items/layer_pos.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/outlines/block_tabbed_outlines.h"

namespace {

bool IsCellRun(const Run* run) { return run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH); }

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

Run* OutlinedSelfOrAncestor(Run* run, ViewBlockList* list) { return OutlinedAncestors().SelfOrFind(run, list); }

void Add(std::vector<LineOutlineRect>* out, Run* region, const RECT& r, ViewItemTable* table) {
  int key = 0;
  if (OutlineKind(region, &key) != kOutlineNone) out->push_back(LineOutlineRect{region, key, r, table});
}

bool IsRowOrLayer(const Run* run) {
  if (!run->IsTagged()) return false;
  switch (run->tag) {
    case TAG_TR:
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERSPAN:
    case TAG_PSEUDO_XLAYERSPANREL: return true;
    default: return false;
  }
}

bool RegionHolds(const Run* region, const Run* run) {
  for (; run; run = run->parent)
    if (run == region) return true;
  return false;
}

// The innermost run the content of a line's items starts in: the first leaf
// at or after an item's start position; its own run when none follows. The
// items closing nested elements start one after the other after each
// element and its parent: a climb from the parent of the last one's start
// reaches where that climb did.
class ItemStartRuns {
 public:
  Run* Of(const ViewItem* item);

 private:
  const Run* climbedFrom_ = nullptr;  // the last start that had to climb
  Run* reached_ = nullptr;            // where its climb stopped: a run with a next run, or null
};

Run* ItemStartRuns::Of(const ViewItem* item) {
  Run* run = item->start.run;
  if (!run) return item->run;
  if (run->IsText()) return run;
  if (item->start.offset == kOffsetAfter || item->start.offset == kOffsetInsideEnd) {
    Run* const from = run;
    if (climbedFrom_ && from == climbedFrom_->parent)
      run = reached_;
    else
      while (run && !run->NextRaw()) run = run->parent;
    // A climb from the parent of a run passed here goes the same way.
    climbedFrom_ = run == from ? nullptr : from;
    reached_ = run;
    run = run ? run->NextRaw() : nullptr;
    if (!run) return item->run;
  }
  while (run->IsContainer() && run->FirstChildRaw()) run = run->FirstChildRaw();
  return run;
}

// The run an item gives its rectangle for: a text item's first run, an item
// holding the end of its run (the line closing a block) that run, a data
// grid or data list its first child (its own outline comes from the cells it
// shows), any other item its own run. The start run is the item's, as
// ItemStartRuns finds it.
Run* OutlineRunOfItem(const ViewItem* item, Run* start) {
  if (item->type != kItemText && item->run) {
    Run* run = item->run;
    if (run->IsTagged() && (run->tag == TAG_ASP_DATAGRID || run->tag == TAG_ASP_DATALIST) && run->FirstChildRaw())
      return run->FirstChildRaw();
    return run;
  }
  return item->run && !RegionHolds(item->run, start) ? item->run : start;
}

// The run a position lies in: the parent of a run it stands before or after.
Run* RunHolding(const RunPos& pos) {
  Run* run = pos.run;
  if (run && !run->IsText() && (pos.offset == kOffsetBefore || pos.offset == kOffsetAfter)) return run->parent;
  return run;
}

// The run the last item the list shows before the line ends in.
Run* RunBeforeLine(BlockLayoutContext* ctx) {
  if (ctx->firstItemOnLine > 0 && ctx->firstItemOnLine <= ctx->block->ItemCount())
    return RunHolding(ctx->block->items[static_cast<size_t>(ctx->firstItemOnLine - 1)]->end);
  for (int b = ctx->blockIndex - 1; b >= 0 && b < ctx->list->BlockCount(); --b) {
    ViewBlock* earlier = ctx->list->Block(b);
    if (earlier->ItemCount() > 0) return RunHolding(earlier->items.back()->end);
  }
  return nullptr;
}

// The tab height a region starting on the line stacks above it: none for
// tabs the render flags do not show.
int StackedTabHeight(const Run* region, int renderFlags) {
  int kind = 0, key = 0, tabHeight = 0;
  if (!IsOutlinedRun(region, &kind, &key, &tabHeight)) return 0;
  if ((key & kTemplateOutlineKeyBit) && !(renderFlags & kRenderTemplateOutlines)) return 0;
  return tabHeight;
}

constexpr int kMaxStackedRegions = 20;

bool HoldsRow(const Run* run) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
    if (child->IsTagged() && child->tag == TAG_TR) return true;
  return false;
}

// Whether a row group holds an outlined run standing between its rows,
// remembered for the group last asked: the cells of one table share their
// groups, and most groups hold none.
class RowGroupOutlines {
 public:
  bool Any(Run* group) {
    if (group != group_) {
      group_ = group;
      any_ = false;
      int key = 0;
      for (Run* child = group->FirstChildRaw(); child && !any_; child = child->NextRaw())
        any_ = OutlineKind(child, &key) != kOutlineNone && !HoldsRow(child);
    }
    return any_;
  }

 private:
  Run* group_ = nullptr;
  bool any_ = false;
};

void CollectCellRects(ViewItemTable* table, ViewItemTableCell* cell, const RECT& slot, RowGroupOutlines& groups,
                      std::vector<LineOutlineRect>* out) {
  if (!table || !cell || !cell->run) return;
  const RECT r{slot.left - table->spacingX / 2, slot.top - table->spacingY / 2, slot.right + (table->spacingX + 1) / 2,
               slot.bottom + (table->spacingY + 1) / 2};
  Run* tr = nullptr;
  for (Run* up = cell->run->parent; up && up != table->run; up = up->parent) {
    if (!tr && up->IsTagged() && up->tag == TAG_TR) tr = up;
    Add(out, up, r, table);
  }
  if (!tr || !tr->parent || !groups.Any(tr->parent)) return;
  // Regions standing between rows: those after the row take its bottom
  // edge, those before it its top edge.
  bool after = false;
  for (Run* sibling = tr->parent->FirstChildRaw(); sibling; sibling = sibling->NextRaw()) {
    if (sibling == tr) {
      after = true;
      continue;
    }
    int key = 0;
    if (OutlineKind(sibling, &key) == kOutlineNone || HoldsRow(sibling)) continue;
    if (after)
      Add(out, sibling, RECT{r.left, r.bottom - 1, r.right, r.bottom}, table);
    else
      Add(out, sibling, RECT{r.left, r.top, r.right, r.top + 1}, table);
  }
}

// Every cell slot of the table for the regions between its cells and it,
// relative to the block at.
void CollectTableSlots(ViewItemTable* table, POINT at, std::vector<LineOutlineRect>* out) {
  struct Walk {
    ViewItemTable* table;
    POINT at;
    std::vector<LineOutlineRect>* out;
    RowGroupOutlines groups;
  } walk{table, at, out, {}};
  table->ForEachCell(
      [](ViewItemTableCell* cell, const RECT& slot, int, int, int, int, void* user) {
        auto* w = static_cast<Walk*>(user);
        CollectCellRects(w->table, cell,
                         RECT{slot.left - w->at.x, slot.top - w->at.y, slot.right - w->at.x, slot.bottom - w->at.y},
                         w->groups, w->out);
        return 1;
      },
      &walk);
}

// The TABLE a region starts with (blank text before it aside), or null.
Run* FirstTableOf(const TabbedOutline& outline) {
  Run* child = outline.ownerRun ? outline.ownerRun->FirstChildRaw() : nullptr;
  for (; child && child->IsText(); child = child->NextRaw()) {
    CString text;
    child->GetText(text);
    if (!text.Trim().IsEmpty()) return nullptr;
  }
  return child && child->IsTagged() && child->tag == TAG_TABLE ? child : nullptr;
}

// In layout mode a table's header bar stands over it: the tab of a region
// starting with that table goes above the bar.
void RaiseTabsOverHeaderBars(TabbedOutlineAggregator& into, ViewBlockList* list) {
  auto* host = AsDecorationHost(list->view);
  if (!host || !list->view->InLayoutMode()) return;
  std::vector<TableHeaderBar*> bars;
  for (int i = 0; i < into.Count(); ++i) {
    TabbedOutline& outline = into.At(i);
    Run* table = FirstTableOf(outline);
    if (!table) continue;
    if (bars.empty()) bars = host->HeaderBars();
    for (TableHeaderBar* bar : bars)
      if (bar && bar->tableRun == table) {
        outline.rects.front().top -= bar->barRect.bottom - bar->barRect.top;
        break;
      }
  }
}

}  // namespace

Run* OutlinedAncestors::Find(Run* run, ViewBlockList* list) {
  passed_.clear();
  for (Run* up = run ? run->parent : nullptr; up && !clear_.contains(up); up = up->parent) {
    passed_.push_back(up);
    if (IsCellRun(up)) break;
    int key = 0;
    // An ancestor starts before its descendants: once one lies outside the
    // list, every one above it does too, so the outlined one alone is asked.
    if (OutlineKind(up, &key) != kOutlineNone) return InList(up, list) ? up : nullptr;
  }
  clear_.insert(passed_.begin(), passed_.end());
  return nullptr;
}

Run* OutlinedAncestors::SelfOrFind(Run* run, ViewBlockList* list) {
  int key = 0;
  if (run && OutlineKind(run, &key) != kOutlineNone) return run;
  return Find(run, list);
}

void OutlinedAncestors::Forget() { clear_.clear(); }

Run* FindOutlinedAncestor(Run* run, ViewBlockList* list) { return OutlinedAncestors().Find(run, list); }

Run* FindBlockOutlineRun(Run* run, ViewBlockList* list) {
  Run* outlined = OutlinedSelfOrAncestor(run, list);
  int key = 0;
  return outlined && OutlineKind(outlined, &key) == kOutlineBlock ? outlined : nullptr;
}

int ComputeTabSpace(BlockLayoutContext* ctx, OutlinedAncestors& walks, TabOffsets* offsets) {
  offsets->clear();
  ViewBlock* block = ctx ? ctx->block : nullptr;
  if (!block || ctx->firstItemOnLine < 0 || ctx->lastItemOnLine < ctx->firstItemOnLine) return 0;
  Run* before = RunBeforeLine(ctx);
  ItemStartRuns starts;
  std::vector<Run*> continuing;
  int room = 0;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine && i < block->ItemCount(); ++i) {
    Run* run = starts.Of(block->items[static_cast<size_t>(i)]);
    // Innermost first: each region reaches over the tabs stacked inside it.
    int stacked = 0;
    bool counting = true;
    int depth = 0;
    for (Run* region = walks.SelfOrFind(run, ctx->list); region; region = walks.Find(region, ctx->list)) {
      for (Run* up = run; up && up != region && counting; up = up->parent) counting = !IsRowOrLayer(up);
      run = region;
      int& offset = (*offsets)[region];
      offset = std::max(offset, stacked);
      if (before && RegionHolds(region, before)) {
        continuing.push_back(region);
        continue;
      }
      if (counting && depth++ < kMaxStackedRegions) stacked += StackedTabHeight(region, ctx->renderFlags);
    }
    room = std::max(room, stacked);
  }
  // A region going on from the line above spans the room, so that its
  // rectangles stay joined.
  for (Run* region : continuing) (*offsets)[region] = room;
  return room;
}

void CollectLineOutlines(BlockLayoutContext* ctx, const TabOffsets& offsets, OutlinedAncestors& walks,
                         std::vector<LineOutlineRect>* out) {
  ViewBlock* block = ctx ? ctx->block : nullptr;
  if (!block || ctx->firstItemOnLine < 0 || ctx->lastItemOnLine < ctx->firstItemOnLine) return;
  const POINT at = block->AbsolutePos();
  ItemStartRuns starts;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine && i < block->ItemCount(); ++i) {
    ViewItem* item = block->items[static_cast<size_t>(i)];
    Run* start = starts.Of(item);
    Run* from = OutlineRunOfItem(item, start);
    // The tab space's walk gave every region round the items' start runs an
    // offset: with none, an item outlined from its start run is in no region.
    const bool inNoRegion = offsets.empty() && from == start;
    for (Run* region = inNoRegion ? nullptr : walks.SelfOrFind(from, ctx->list); region;
         region = walks.Find(region, ctx->list)) {
      int key = 0;
      const int kind = OutlineKind(region, &key);
      if (kind == kOutlineNone) continue;
      const auto offset = offsets.find(region);
      const int up = offset == offsets.end() ? 0 : offset->second;
      // A block region asks the list for what the runs inside it show when
      // painting; an item standing for the region itself gives its own
      // rectangle.
      if (kind == kOutlineBlock && item->type == kItemText && item->run != region && from != region &&
          RegionHolds(region, from)) {
        LineOutlineRect record{region, key};
        record.itemRun = from;
        record.offset = up;
        out->push_back(record);
        continue;
      }
      // Kept relative to the block, which may move before it paints.
      RECT left, right, r;
      item->GetLeftEdgeRect(&left);
      item->GetRightEdgeRect(&right);
      item->GetAbsoluteRect(&r);
      out->push_back(
          LineOutlineRect{region, key, RECT{left.left - at.x, r.top - at.y - up, right.right - at.x, r.bottom - at.y}});
    }
    if (item->type == kItemTable && ctx->list->mode == 3) CollectTableSlots(static_cast<ViewItemTable*>(item), at, out);
  }
}

void CollectCellOutlines(ViewItemTable* table, ViewItemTableCell* cell, const RECT& slot,
                         std::vector<LineOutlineRect>* out) {
  RowGroupOutlines groups;
  CollectCellRects(table, cell, slot, groups, out);
}

void AddCellOutlines(TabbedOutlineAggregator& into, ViewItemTable* table, ViewItemTableCell* cell, const RECT& slot) {
  std::vector<LineOutlineRect> rects;
  CollectCellOutlines(table, cell, slot, &rects);
  for (const LineOutlineRect& r : rects) into.AddRectForKey(r.region, r.rect, r.key, r.table, 0, 0);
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
  while (first > 0) {
    TabbedOutlineAggregator* here = GetBlockOutlines(list->Block(first));
    TabbedOutlineAggregator* above = GetBlockOutlines(list->Block(first - 1));
    bool continues = false;
    for (int k = 0; here && above && k < above->Count() && !continues; ++k)
      continues = here->FindByKey(above->At(k).key) >= 0;
    if (!continues) break;
    --first;
  }
  for (int i = first; i < list->BlockCount(); ++i) {
    ViewBlock* block = list->Block(i);
    const POINT at = block->AbsolutePos();
    if (at.y > clip.bottom) break;
    TabbedOutlineAggregator* outlines = GetBlockOutlines(block);
    if (!outlines) continue;
    for (int k = 0; k < outlines->Count(); ++k) into.MergeOutline(list, outlines->At(k), at.x, at.y);
    // A region going on from a block that ends above the clip reaches down
    // to the block it goes on in.
    TabbedOutlineAggregator* next = i + 1 < list->BlockCount() ? GetBlockOutlines(list->Block(i + 1)) : nullptr;
    if (!next || at.y + block->Height() > clip.top) continue;
    const int nextTop = list->Block(i + 1)->AbsolutePos().y;
    for (int k = 0; k < outlines->Count(); ++k) {
      const int index = next->FindByKey(outlines->At(k).key) >= 0 ? into.FindByKey(outlines->At(k).key) : -1;
      if (index >= 0 && into.At(index).RectCount() > 0)
        into.At(index).rects.back().bottom = std::max(into.At(index).rects.back().bottom, nextTop);
    }
  }
  RaiseTabsOverHeaderBars(into, list);
}

void DrawListOutlines(CDC32* dc, ViewBlockList* list, const RECT& clip, int renderFlags) {
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list, RECT{clip.left, clip.top - GetTabHeight(), clip.right, clip.bottom});
  all.DrawAll(dc, renderFlags);
}

bool HitTestOutlineTab(ViewBlockList* list, POINT p, int* key) { return HitTestOutlineTab(list, p, key, nullptr); }

bool HitTestOutlineTab(ViewBlockList* list, POINT p, int* key, Run** region) {
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list, RECT{p.x, p.y - GetTabHeight(), p.x + 1, p.y + GetTabHeight() + 1});
  if (!all.HitTestTabs(p, key, 1)) return false;
  if (region) {
    const int index = all.FindByKey(*key);
    *region = index >= 0 ? all.At(index).run : nullptr;
  }
  return true;
}

namespace {

// One paint's lists, on the user-interface thread only.
std::vector<std::unique_ptr<TabbedOutlineAggregator>>& DeferredOutlines() {
  static std::vector<std::unique_ptr<TabbedOutlineAggregator>> lists;
  return lists;
}

}  // namespace

void DeferListOutlines(ViewBlockList* list, const RECT& clip) {
  // Most painted lists show no outline: only those that do take memory.
  TabbedOutlineAggregator outlines;
  CollectBlockOutlines(outlines, list, RECT{clip.left, clip.top - GetTabHeight(), clip.right, clip.bottom});
  if (outlines.Count() > 0)
    DeferredOutlines().push_back(std::make_unique<TabbedOutlineAggregator>(std::move(outlines)));
}

void DrawDeferredOutlines(CDC32* dc, int renderFlags) {
  for (const auto& outlines : DeferredOutlines()) outlines->DrawAll(dc, renderFlags);
  FreeDeferredOutlines();
}

void FreeDeferredOutlines() { DeferredOutlines().clear(); }

int DeferredOutlineListCount() { return static_cast<int>(DeferredOutlines().size()); }
