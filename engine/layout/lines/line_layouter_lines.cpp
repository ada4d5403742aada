// The lines of a block: starting, filling and finishing each line.
#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item_list.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/block_item_at.h"
#include "engine/layout/lines/layout_stalled_error.h"
#include "engine/layout/lines/line_boxes.h"
#include "engine/layout/lines/line_floats.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_markers.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "platform/win/paint/rect.h"

namespace {

// Items in a row that may end at one place before the line counts as stalled.
constexpr int kMaxStalledItems = 16;

// Whether the line's items in the flow are rules alone.
bool RuleAlone(BlockLayoutContext* ctx) {
  bool rule = false;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    const ViewItem* item = ItemAt(ctx, i);
    if (!item || item->placement != kPlacementInFlow) continue;
    if (item->type != kItemRule) return false;
    rule = true;
  }
  return rule;
}

bool CollapsesBefore(Run* run) {
  if (!run || run->kind != RUN_ELEMENT) return false;
  switch (MapThirdPartyTag(run->tag)) {
    case TAG_DIV:
    case TAG_ILAYER:
    case TAG_LAYER:
    case TAG_TD:
    case TAG_ALTERNATINGITEMTEMPLATE:
    case TAG_EDITITEMTEMPLATE:
    case TAG_FOOTERTEMPLATE:
    case TAG_HEADERTEMPLATE:
    case TAG_ITEMTEMPLATE:
    case TAG_SELECTEDITEMTEMPLATE:
    case TAG_SEPARATORTEMPLATE:
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERSPANREL:
    case TAG_PSEUDO_XLAYERSPAN: return true;
    default: return false;
  }
}

// With the view's empty-line setting on, the empty line the caret stands on
// (a selection on the line's last run, not an object, not both ends set)
// keeps its height. The selection is read as a copy: laying out never
// changes it.
bool HoldsShownCaret(BlockLayoutContext* ctx, ViewItem* lastItem) {
  ViewPaintHost* host = ctx->list->ViewStands() ? AsPaintHost(ctx->list->view) : nullptr;
  if (!host || !host->ShowsEmptyLines() || !lastItem) return false;
  const ViewSelection* shown = host->GetSelection();
  if (!shown) return false;
  const ViewSelection copy = *shown;
  return copy.anchorRun && copy.anchorRun == lastItem->run && !copy.objectSelection && !(copy.startSet && copy.endSet);
}

bool IsListTag(Run* run) {
  if (!run || run->kind != RUN_ELEMENT) return false;
  switch (MapThirdPartyTag(run->tag)) {
    case TAG_DD:
    case TAG_DIR:
    case TAG_DL:
    case TAG_DT:
    case TAG_LI:
    case TAG_MENU:
    case TAG_OL:
    case TAG_UL: return true;
    default: return false;
  }
}

// A line with nothing on it that starts or ends where a list or list item
// ends, or that stands before a list item (LI, DT, DD): the lists' margins alone part them from
// their neighbours, as pages are written to expect.
bool IsListGap(const ViewItem* first, const ViewItem* last, Run* next) {
  if (last && last->end.offset == kOffsetAfter && IsListTag(last->end.run)) return true;
  if (next && next->kind == RUN_ELEMENT) {
    const int tag = MapThirdPartyTag(next->tag);
    if (tag == TAG_LI || tag == TAG_DT || tag == TAG_DD) return true;
  }
  return first && first->start.offset == kOffsetAfter && IsListTag(first->start.run);
}

bool IsBlockRun(Run* run, ViewStyleResolver* resolver) {
  if (!run || run->kind != RUN_ELEMENT || MapThirdPartyTag(run->tag) == TAG_BODY) return false;
  const int display = resolver ? resolver->GetDisplayClass(run) : kDisplayNormal;
  return display == kDisplayBlock || (display == kDisplayNormal && run->IsBlockElement(true));
}

// A line with nothing on it where a block element ends, or between the
// start of a block element and the first block inside it: the blocks'
// margins alone part them, and margins meet through wrappers as pages are
// written to expect.
bool IsBlockGap(const ViewItem* first, const ViewItem* last, Run* next, ViewStyleResolver* resolver) {
  if (last && last->end.offset == kOffsetAfter && IsBlockRun(last->end.run, resolver)) return true;
  if (first && first->start.offset == kOffsetAfter && IsBlockRun(first->start.run, resolver)) return true;
  return first && (first->start.offset == kOffsetBefore || first->start.offset == kOffsetInsideStart) &&
         IsBlockRun(first->start.run, resolver) && IsBlockRun(next, resolver);
}

// The last item before the line that is not a mere caret holder, in this
// block or the ones before.
ViewItem* PreviousItem(BlockLayoutContext* ctx) {
  for (int b = ctx->blockIndex; b >= 0; --b) {
    ViewBlock* block = ctx->list->Block(b);
    int i = b == ctx->blockIndex ? ctx->itemIndex : block->ItemCount() - 1;
    for (; i >= 0; --i) {
      ViewItem* item = block->items[static_cast<size_t>(i)];
      if (item->IsCaretStop(ctx->renderFlags) == 0) return item;
    }
  }
  return nullptr;
}

}  // namespace

void EndAtLinelessLine(ViewBlockList* list) {
  if (!list->StopsAtLinelessLine()) throw LayoutPaginationError{};
  list->NoteLinelessLine();
}

void LineLayouter::LayoutBlock(BlockLayoutContext& ctx) {
  ViewBlock* block = ctx.block;
  ViewBlockList* list = ctx.list;
  ctx.resolver = list->resolver;
  ctx.startRun = list->start.run;
  ctx.renderFlags = renderFlags;
  // The list names the block's place; a search through a long page's blocks
  // for every block would cost the square of their number.
  if (ctx.blockIndex < 0 || ctx.blockIndex >= list->BlockCount() || list->Block(ctx.blockIndex) != block)
    ctx.blockIndex =
        static_cast<int>(std::find(list->blocks.begin(), list->blocks.end(), block) - list->blocks.begin());
  ctx.prevBlock = ctx.blockIndex - 1;
  ctx.itemIndex = -1;
  ctx.lineIndex = -1;
  ctx.tableCount = 0;
  ctx.stop = 0;
  if (OutlineServices* services = GetOutlineServices()) {
    if (!block->outlines) block->outlines = services->MakeRecords();
    block->outlines->Clear();
  } else {
    block->outlines.reset();
  }
  // Floats of earlier blocks that reach into this one; a long page without
  // floats is not looked through again for every block.
  const int top = block->bounds.top;
  list->floatFreeBlocks = std::min(list->floatFreeBlocks, ctx.blockIndex);
  bool earlierFloats = false;
  for (int b = list->floatFreeBlocks < ctx.blockIndex ? ctx.prevBlock : -1; b >= 0; --b) {
    ViewBlock* earlier = list->Block(b);
    earlierFloats = earlierFloats || earlier->floatBottom >= 0;
    if (earlier->floatBottom <= top) continue;
    for (int i = earlier->ItemCount() - 1; i >= 0; --i) {
      ViewItem* item = earlier->items[static_cast<size_t>(i)];
      if (item->placement == kPlacementInFlow) continue;
      RECT r;
      item->GetAbsoluteRect(&r);
      if (r.bottom > top + list->AbsolutePos().y) ctx.floats.push_back(FloatRef{list, b, i, 1, 0});
    }
  }
  if (!earlierFloats) list->floatFreeBlocks = ctx.blockIndex;
  ctx.lineRect = {0, 0, list->width, -1};
  while (!ctx.stop && !(block->end == ctx.endPos) && ctx.tableCount == 0 && ctx.lineIndex + 1 < list->linesPerBlock) {
    LayoutLine(&ctx);
    if (list->MetLinelessLine()) return;
  }
  block->floatBottom = -1;
  for (ViewItem* item : block->items)
    if (item->placement != kPlacementInFlow)
      block->floatBottom = std::max(block->floatBottom, static_cast<int>(block->bounds.top + item->rect.bottom));
  if (block->floatBottom < 0 && list->floatFreeBlocks == ctx.blockIndex) ++list->floatFreeBlocks;
}

void LineLayouter::LayoutLine(BlockLayoutContext* ctx) {
  if (ctx->currentBox) ctx->currentBox->SettleChildrenBeforeLine();
  ++ctx->lineIndex;
  ctx->firstItemOnLine = ctx->itemIndex + 1;
  ctx->lastItemOnLine = ctx->itemIndex;
  ctx->itemScratch = ctx->lineHasFlow = ctx->lineAlign = ctx->itemFlag = 0;
  ctx->spaceState = 0;
  if (ctx->lineIndex == 0) ctx->lineRect.top = 0;
  CreatorScanState state;
  state.scanPos = ctx->itemIndex >= 0 ? ItemAt(ctx, ctx->itemIndex)->end : ctx->block->start;
  state.resolver = ctx->resolver;
  state.context = ctx;
  state.listStart = ctx->startRun;
  state.openBoxes = 1;
  if (!TakeSewUpStop(ctx, &state)) {
    state.preserveSpace = PreformattedAt(ctx, state.scanPos);
    if (!RunCreatorWalk(state, ctx->endPos)) {
      EndAtLinelessLine(ctx->list);
      return;
    }
  }
  // A block-level element opens its box; the line starts inside it, below
  // the boxes before it and their margins.
  if (ctx->currentBox && state.stopRun && !state.leaving && state.stopRun != ctx->currentBox->run &&
      ctx->currentBox->TakesChildBox() && RunMakesBox(state.stopRun, ctx->resolver))
    OpenBox(ctx, state.stopRun);
  ctx->lineMarginDrop = 0;
  if (ctx->currentBox) {
    const RECT content = ctx->currentBox->GetContentRect();
    ctx->lineRect.top = std::max(static_cast<int>(ctx->lineRect.top), TreeToBlockY(ctx, content.top));
    int margins = 0;
    const int afterSiblings = MinLineTopAfterSiblings(ctx, PreviousItem(ctx), &margins);
    const int withoutMargins = std::max(static_cast<int>(ctx->lineRect.top), afterSiblings - margins);
    ctx->lineRect.top = std::max(static_cast<int>(ctx->lineRect.top), afterSiblings);
    ctx->lineMarginDrop = std::max(0, static_cast<int>(ctx->lineRect.top) - withoutMargins);
  }
  StartLine(ctx, state.stopRun, 1);
  ctx->lineRect.bottom = ctx->lineRect.top;
  ctx->lineEmpty = 1;
  ctx->markerPlaced = 0;
  // An item that ends where the one before it ended leaves the next to start
  // from the same state; a few in a row mean the line would never end.
  RunPos reached = state.scanPos;
  int stalled = 0;
  while (CreateNextItem(ctx, &state)) {
    const ViewItem* made = ItemAt(ctx, ctx->itemIndex);
    if (!made || !(made->end == reached)) {
      if (made) reached = made->end;
      stalled = 0;
    } else if (++stalled > kMaxStalledItems) {
      throw LayoutStalledError("a line keeps making items at one place", made->run);
    }
  }
  if (ctx->list->MetLinelessLine()) return;
  FinishLine(ctx);
  ctx->newBox = 0;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i)
    if (ViewItem* item = ItemAt(ctx, i)) item->line = ctx->lineIndex;
  CollectOutlines(ctx);
  if (!ctx->renderFlags || ctx->stop) return;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i)
    if (ViewItem* item = ItemAt(ctx, i)) item->AfterLayout(ctx, i);
}

void LineLayouter::CollectOutlines(BlockLayoutContext* ctx) {
  ViewBlock* block = ctx->block;
  OutlineServices* services = GetOutlineServices();
  if (!ctx->renderFlags || ctx->stop || !block->outlines || !services) return;
  const int dy = block->outlines->CollectLine(ctx);
  if (dy <= 0) return;
  ctx->list->ForgetSettledBottoms();
  ViewPaintHost* host = AsPaintHost(ctx->list->view);
  ViewSelection* selection = host ? host->GetSelection() : nullptr;
  const auto at = [&](const ViewItemCursor& c, int i) {
    return c.list == ctx->list && c.block == ctx->blockIndex && c.item == i;
  };
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (!item) continue;
    item->MoveBy(0, dy);
    // The selection's caret rectangles at the item go down with it.
    if (selection && selection->startSet && at(selection->start, i)) OffsetRect(&selection->startCaret, 0, dy);
    if (selection && selection->endSet && at(selection->end, i)) OffsetRect(&selection->endCaret, 0, dy);
    if (item->box) item->box->FinishHeight();
    Run* outline = services->FindBlockOutlineRun(item->run, ctx->list);
    if (!outline) continue;
    // The boxes the region's first line opens grow with it.
    ViewItemBase* below = item;
    for (ViewItemBox* box = item->box; box; below = box, box = box->box) {
      if (box->IsRoot() && box->run == outline) break;
      if (box->Children().empty() || box->Children().front() != below) break;
      bool inside = false;
      for (Run* r = box->run; r && !inside; r = r->GetParent()) inside = r == outline;
      if (!inside) break;
      box->rect.bottom += dy;
    }
  }
  ctx->lineRect.top += dy;
  ctx->lineRect.bottom += dy;
  block->bounds.bottom += dy;
  block->outlines->ShiftLine(dy);
}

// A float aligned by ALIGN shows its widget where its markup stands in the
// line: on the line's baseline, as tall as the line.
void LineLayouter::SeatFloatWidgets(BlockLayoutContext* ctx, int height, int below) {
  ViewItem* last = ItemAt(ctx, ctx->lastItemOnLine);
  StyledMetrics endStyle;
  ViewTextStyle style;
  if (last && ctx->resolver && ctx->resolver->GetTextStyleAt(last->end, &style)) endStyle = SelectStyle(ctx->dc, style);
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (item->placement == kPlacementInFlow || !item->widget || !item->run) continue;
    const CString align = item->run->GetAttribute(ATTR_ALIGN, u"", false);
    if (align.Left(4).CompareNoCase(u"left") != 0 && align.Left(5).CompareNoCase(u"right") != 0) continue;
    ViewItem* widget = item->widget;
    widget->align = ctx->lineAlign;
    widget->baseline = std::max(below, endStyle.descentPart);
    widget->rect.bottom = widget->rect.top + std::max(height, endStyle.lineHeight);
  }
}

void LineLayouter::FinishLine(BlockLayoutContext* ctx) {
  if (ctx->stop) return;
  ViewBlock* block = ctx->block;
  // A line with no item, or one that gave back its only item to start
  // below the floats, ends the block where its last item ends.
  if (ctx->lastItemOnLine < ctx->firstItemOnLine || (ctx->lineEmpty && ctx->clearAfter)) {
    ctx->firstItemOnLine = ctx->lastItemOnLine;
    if (ViewItem* last = ItemAt(ctx, ctx->lastItemOnLine)) block->end = last->end;
    return;
  }
  // Extents above and below the baseline.
  int above = 0, below = 0, emptyAbove = 0, emptyBelow = 0;
  bool measured = false;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (item->placement != kPlacementInFlow) continue;
    const int h = item->rect.bottom - item->rect.top;
    if (item->type == kItemText || item->type == kItemNamedAnchor) {
      auto* text = item->type == kItemText ? static_cast<ViewItemText*>(item) : nullptr;
      if (text && (text->empty || text->noTextYet || text->standIn)) {
        if (text->standIn) continue;
        emptyAbove = std::max(emptyAbove, h - item->baseline);
        emptyBelow = std::max(emptyBelow, item->baseline);
        if (!text->noTextYet) measured = true;
        continue;
      }
      above = std::max(above, h - item->baseline);
      below = std::max(below, item->baseline);
      measured = true;
    }
  }
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (item->placement != kPlacementInFlow || item->type == kItemText || item->type == kItemNamedAnchor) continue;
    int a = 0, b = 0;
    item->GetAscentDescent(above, below, &a, &b);
    above = std::max(above, a);
    below = std::max(below, b);
    if (a || b) measured = true;
  }
  // In standards mode a line starts with a strut of its block's font, so a
  // line of pictures alone reaches that font's descent below their baseline;
  // a rule is a block of its own there, in no line.
  if (measured && !ViewItem::DefaultLegacyBoxModel && !RuleAlone(ctx)) {
    above = std::max(above, emptyAbove);
    below = std::max(below, emptyBelow);
  }
  if (!above && !below) {
    above = emptyAbove;
    below = emptyBelow;
  }
  if (!above && !below && ctx->resolver) {
    ViewTextStyle style;
    if (ctx->resolver->GetTextStyleAt(block->start, &style)) {
      const StyledMetrics m = SelectStyle(ctx->dc, style);
      below = m.descentPart;
      above = m.lineHeight;
    }
  }
  int height = above + below;
  int lift = 0;
  ViewItem* lastItem = ItemAt(ctx, ctx->lastItemOnLine);
  if (!measured && !(ctx->blockIndex == 0 && ctx->lastItemOnLine == 0)) {
    // The stretch after the last item walked from its end as this search
    // does when blanks did not count and were not preserved.
    const CreatorScanState& sewn = ctx->sewUpWalk;
    const bool known = sewn.stopRun && sewn.scanPos == lastItem->end && sewn.spaceState == 0 && !sewn.preserveSpace &&
                       sewn.resolver == ctx->resolver && sewn.listStart == ctx->startRun;
    Run* next = known ? FindFirstItemRunFrom(sewn.stopRun, ctx->list->end, ctx->resolver, 0, ctx->startRun)
                      : FindFirstItemRun(lastItem->end, ctx->list->end, ctx->resolver, 0, ctx->startRun);
    ViewItem* firstItem = ItemAt(ctx, ctx->firstItemOnLine);
    if ((CollapsesBefore(next) || IsListGap(firstItem, lastItem, next) ||
         IsBlockGap(firstItem, lastItem, next, ctx->resolver)) &&
        !HoldsShownCaret(ctx, lastItem)) {
      below = 0;
      height = 0;
      above = 0;
      lift = ctx->lineMarginDrop;
    }
  }
  // A line that takes no height stands where the block above it ends, not
  // below that block's margins: they are to meet the margins of what
  // follows, through the boxes this line closes.
  if (lift > 0) {
    for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i)
      if (ItemAt(ctx, i)->placement == kPlacementInFlow) ItemAt(ctx, i)->MoveBy(0, -lift);
    ctx->lineRect.top -= lift;
  }
  const int lineTop = ctx->lineRect.top;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (item->placement != kPlacementInFlow) continue;
    item->align = ctx->lineAlign ? ctx->lineAlign : (item->type == kItemText ? 1 : item->align);
    item->baseline = below;
    item->lineAscent = above;
    item->rect.bottom = item->rect.top + height;
  }
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (item->placement == kPlacementInFlow && item->box && item->box->Children().back() == item)
      item->box->FinishHeight();
  }
  if (ctx->renderFlags & 0x20) SeatFloatWidgets(ctx, height, below);
  block->end = lastItem->end;
  // Slack of the line for alignment.
  // With widgets shown, a float's widget stands in the line too.
  const bool anyKind = (ctx->renderFlags & 0x20) != 0;
  ViewItem* alignItem = nullptr;
  for (int i = ctx->lastItemOnLine; i >= ctx->firstItemOnLine && !alignItem; --i)
    if (anyKind || ItemAt(ctx, i)->placement == kPlacementInFlow) alignItem = ItemAt(ctx, i);
  ctx->slack = 0;
  if (alignItem) {
    if (ctx->list->mode <= 1) ctx->lineRect.right = std::max(ctx->lineRect.right, alignItem->rect.right);
    if (alignItem->type == kItemText) {
      auto* text = static_cast<ViewItemText*>(alignItem);
      text->rightSlack += text->trailingSpace;
      if (text->rect.right < ctx->lineRect.right) {
        text->rightSlack += ctx->lineRect.right - text->rect.right;
        text->rect.right = ctx->lineRect.right;
      }
      block->lastLineSlack = text->rightSlack;
      ctx->slack = std::max(0, text->rightSlack);
    } else {
      ctx->slack = ctx->lineRect.right - alignItem->rect.right;
      // A last line ending in a table, a rule or a marker kept in the line
      // has no slack for what follows to take.
      const bool hangingMarker = alignItem->type == kItemList && static_cast<ViewItemList*>(alignItem)->HangsOutside();
      const bool noSlack =
          alignItem->type == kItemTable || alignItem->type == kItemRule || alignItem->type == kItemList;
      block->lastLineSlack = noSlack && !hangingMarker ? -1 : ctx->slack;
    }
  }
  // Justified lines share the slack over their gaps.
  ctx->justifyCount = 0;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i)
    ctx->justifyCount += ItemAt(ctx, i)->GetJustifyCount();
  ctx->lineJustified = ctx->status == kLayoutWrapped || ctx->status == kLayoutNoFit;
  ctx->justifyOffset = 0;
  ctx->itemScratch = 0;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) ItemAt(ctx, i)->AlignInLine(ctx, i);
  int nextTop = lineTop;
  for (int i = ctx->firstItemOnLine; i <= ctx->lastItemOnLine; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (item->placement != kPlacementInFlow) continue;
    int extent = item->rect.right;
    if (item->type == kItemText) extent -= static_cast<ViewItemText*>(item)->rightSlack;
    // A rule reaches as far as it is drawn, and its shade two pixels more.
    if (item->type == kItemRule) extent = item->rect.left + static_cast<ViewItemRule*>(item)->ruleRect.right + 2;
    block->overflowRight = std::max(block->overflowRight, extent);
    nextTop = std::max(nextTop, static_cast<int>(item->rect.bottom));
  }
  ctx->lineRect.top = ctx->lineRect.bottom = nextTop;
  ExpireFloats(ctx);
  PlaceFloats(ctx, lastItem->run);
  block->bounds.bottom = block->bounds.top + nextTop;
  // Content that ended inside a box below the current one reaches down to
  // that box's bottom.
  ViewItem* made = ItemAt(ctx, ctx->itemIndex);
  if (made && made->box && ctx->currentBox && made->box != ctx->currentBox) {
    ViewItemBase* branch = made->box;
    while (branch && branch->box != ctx->currentBox) branch = branch->box;
    if (branch)
      block->bounds.bottom =
          block->bounds.top + TreeToBlockY(ctx, static_cast<ViewItemBox*>(branch)->GetBorderRect().bottom);
  }
}
