// Painting a block: the box backgrounds once per paint, the floats of
// earlier blocks that reach into it, its own items, then its part of the
// selection highlight. Also how a clean block moves and how floats narrow an
// area that is repainted.
#include <algorithm>

#include "engine/layout/lines/block_outline_records.h"
#include "engine/layout/lines/run_range_visit.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/selection_highlight.h"
#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"

namespace {

RECT ViewBounds(ViewBlockList* list, const ViewBlock* block) {
  const POINT o = list->AbsolutePos();
  return RectOffset(block->bounds, o.x, o.y);
}

bool IsFloatingItem(const ViewItem* item) { return item->placement != kPlacementInFlow; }

bool InsideCustomObject(Run* run) {
  for (Run* r = run; r; r = r->GetParent())
    if (r->IsTagged() && r->tag == TAG_PSEUDO_CUSTOMOBJ) return true;
  return false;
}

// A server tag (a directive of a custom specification) that the view shows.
bool ShownServerTag(Run* run, int renderFlags) {
  if (!run || !run->IsTagged()) return false;
  const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(run->tag);
  return spec && spec->kind == 1 && SpecShown(spec, run, renderFlags);
}

}  // namespace

void ViewBlockList::Draw(CDC32* dc) {
  // Outlines go over everything the paint draws, nested lists' included, so
  // they are kept until it ends; a printed page shows none.
  RECT clip;
  dc->GetClipBox(&clip);
  if (!dc->m_bPrinting)
    if (OutlineServices* outlines = GetOutlineServices()) outlines->DeferListOutlines(this, clip);
  const int top = clip.top - AbsolutePos().y;
  const int bottom = clip.bottom - AbsolutePos().y;
  int first = 1;
  for (int i = 0; i < BlockCount(); ++i) {
    ViewBlock* block = Block(i);
    if (block->dirty) continue;
    // Blocks lie top to bottom and their in-flow items within them; a float
    // reaching further down is drawn by the blocks it reaches into, and by
    // its own while it meets the clip.
    if (block->bounds.top >= bottom) break;
    if (block->bounds.bottom <= top && block->floatBottom <= top) continue;
    block->Draw(dc, this, i - 1, &first);
  }
  // The box backgrounds show below and above the blocks too.
  const bool laidOut = std::any_of(blocks.begin(), blocks.end(), [](const ViewBlock* b) { return !b->dirty; });
  if (first && laidOut && RootBox()) DrawBoxTree(RootBox(), dc, resolver, clip);
}

int ViewBlock::IntersectsClip(ViewBlockList* list, const RECT* clip) {
  if (RectsMeet(ViewBounds(list, this), *clip)) return 1;
  for (ViewItem* item : items) {
    RECT r;
    if (item->type == kItemTable && RectsMeet(*item->GetRect(&r), *clip)) return 1;
    // A picture may reach out of a block whose lines hold nothing else (an
    // image in a link, alone in a float).
    if (item->type == kItemGraphic && (item->GetBoundsRect(&r), RectsMeet(r, *clip))) return 1;
  }
  return 0;
}

void ViewBlock::GetBoundsWithTables(RECT* out) {
  *out = bounds;
  const POINT o = AbsolutePos();
  for (ViewItem* item : items) {
    if (item->type != kItemTable) continue;
    RECT r;
    item->GetRect(&r);
    // Item rectangles are in view coordinates; the bounds in the list's.
    r = RectOffset(r, -(o.x - static_cast<int>(bounds.left)), -(o.y - static_cast<int>(bounds.top)));
    out->left = std::min(out->left, r.left);
    out->top = std::min(out->top, r.top);
    out->right = std::max(out->right, r.right);
    out->bottom = std::max(out->bottom, r.bottom);
  }
}

void ViewBlock::DrawItem(ViewItem* item, CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  ViewPaintHost* host = AsPaintHost(list->view);
  const int flags = host ? host->GetRenderFlags() : 0;
  COLORREF colour;
  if (item->insideObjectElement && (flags & 0x800) && host->GetGeneratedContentColour(&colour)) {
    item->FillRect(dc, colour);
  } else if ((flags & 0x2000) && (InsideCustomObject(item->run) || ShownServerTag(item->run, flags))) {
    item->FillRect(dc, host->GetTagHighlightColour());
  }
  item->Draw(dc, list, resolver);
}

void ViewBlock::DrawFloatsFrom(CDC32* dc, ViewBlockList* list, std::vector<FloatRef>& floats) {
  for (const FloatRef& f : floats) {
    ViewBlockList* in = f.list ? f.list : list;
    if (f.block < 0 || f.block >= in->BlockCount()) continue;
    ViewBlock* block = in->Block(f.block);
    if (f.item < 0 || f.item >= block->ItemCount()) continue;
    block->DrawItem(block->items[static_cast<size_t>(f.item)], dc, list, list->resolver);
  }
  floats.clear();
}

int ViewBlock::Draw(CDC32* dc, ViewBlockList* list, int prevIndex, int* first) {
  if (dirty) return dirty;
  const int index = prevIndex + 1;
  RECT clip;
  dc->GetClipBox(&clip);
  const RECT mine = ViewBounds(list, this);
  // 2. Floats of this and earlier blocks reaching into this one, nearest
  // first; an item already painted in this pass is not painted again.
  std::vector<FloatRef> floats;
  for (int b = index; b >= list->floatFreeBlocks && b >= 0; --b) {
    ViewBlock* block = list->Block(b);
    if (block->dirty || block->floatBottom <= mine.top - list->AbsolutePos().y) continue;
    for (int i = block->ItemCount() - 1; i >= 0; --i) {
      ViewItem* item = block->items[static_cast<size_t>(i)];
      if (!IsFloatingItem(item)) continue;
      RECT r;
      item->GetBoundsRect(&r);
      if (r.bottom <= mine.top || r.top >= mine.bottom || !RectsMeet(r, clip)) continue;
      FloatRef f;
      f.list = list;
      f.block = b;
      f.item = i;
      floats.push_back(f);
    }
  }
  // 4. The box tree under everything, once per paint.
  if (*first) {
    *first = 0;
    if (list->RootBox()) DrawBoxTree(list->RootBox(), dc, list->resolver, clip);
  }
  DrawFloatsFrom(dc, list, floats);
  if (!IntersectsClip(list, &clip)) return 0;
  // 7. The items; text is always drawn (it clips itself by its serial).
  ViewPaintHost* host = AsPaintHost(list->view);
  const bool layoutTables = host && host->TablesInLayoutMode();
  const int flags = host ? host->GetRenderFlags() : 0;
  for (ViewItem* item : items) {
    if ((flags & 0x20) && item->widget) item->widget->Draw(dc, list, list->resolver);
    RECT r;
    if (layoutTables && item->type == kItemTable)
      item->GetRect(&r);
    else
      item->GetBoundsRect(&r);
    if (item->type != kItemText && !RectsMeet(r, clip)) continue;
    DrawItem(item, dc, list, list->resolver);
  }
  // 8. The selection in this block.
  ViewSelection* sel = host ? host->GetSelection() : nullptr;
  if (sel && host->SelectionVisible() && !sel->suppress && sel->start.list == list) {
    if (!DeferringHighlights())
      HighlightSelectionNow(dc, sel, index, list);
    else
      DeferHighlight(this, index, list);
  }
  return 0;
}

void ViewBlock::MoveBy(CDC32* /*dc*/, ViewBlockList* list, POINT delta) {
  ViewPaintHost* host = AsPaintHost(list->view);
  if (host) host->MoveChildWindows(this, delta);
  // The nested layouts of the block's runs stand where their lists are.
  if (start.run && end.run) {
    ForEachRunIn(RunRange(start, end, 1), [&](Run* run) {
      auto* cache = dynamic_cast<LayoutViewCache*>(run->GetViewCache());
      if (cache && cache->nestedLayout) {
        cache->nestedLayout->x += delta.x;
        cache->nestedLayout->y += delta.y;
      }
    });
  }
  if (host) host->OnListContentMoved(list);
  if (dirty) return;
  bounds = RectOffset(bounds, delta.x, delta.y);
  if (floatBottom >= 0) floatBottom += delta.y;
  SetOffset(x + delta.x, y + delta.y);
  for (ViewItem* item : items) item->OnBlockMoved(&delta);
}

void ViewBlock::MoveByWithBoxes(CDC32* dc, ViewBlockList* list, POINT delta) {
  MoveBy(dc, list, delta);
  if (dirty) return;
  ViewPaintHost* host = AsPaintHost(list->view);
  Run* tracked = host ? host->GetTrackedRun() : nullptr;
  for (ViewItem* item : items) {
    if (!item->box) continue;
    bool inside = false;
    for (Run* r = item->run; tracked && r; r = r->GetParent())
      if (r == tracked) inside = true;
    if (!inside) item->NotifyBoxesOfShift(&delta);
  }
}

void ViewBlock::FloatEdges(ViewBlockList* list, int index, RECT* area) {
  bool left = false, right = false;
  RECT leftUnion{0, 0, 0, 0}, rightUnion{0, 0, 0, 0};
  // Only blocks whose floats reach below the area's top are looked into, and
  // none of the float-free run at the list's start: a page laid out again
  // whole asks this of every block.
  const int areaTop = area->top - list->AbsolutePos().y;
  for (int b = std::min(index, list->BlockCount() - 1); b >= list->floatFreeBlocks && b >= 0; --b) {
    ViewBlock* block = list->Block(b);
    if (block->floatBottom <= areaTop) continue;
    for (int i = block->ItemCount() - 1; i >= 0; --i) {
      ViewItem* item = block->items[static_cast<size_t>(i)];
      if (!IsFloatingItem(item)) continue;
      RECT r;
      item->GetBoundsRect(&r);
      if (r.bottom <= area->top || r.top >= area->bottom) continue;
      RECT& u = item->placement == kPlacementFloatRight ? rightUnion : leftUnion;
      bool& any = item->placement == kPlacementFloatRight ? right : left;
      if (!any) {
        u = r;
        any = true;
      } else {
        u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
      }
    }
  }
  if (left) area->left = std::min(area->right, leftUnion.right);
  if (right) area->right = std::max(area->left, rightUnion.left);
}
