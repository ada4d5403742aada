#include "engine/layout/lines/line_layouter.h"

#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/boxes/view_item_float_box.h"
#include "engine/layout/forms/view_item_datagrid.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/layout/items/view_item_list.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/block_item_at.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/line_boxes.h"
#include "engine/layout/lines/line_floats.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_applet.h"
#include "engine/layout/objects/view_item_graphic.h"
#include "engine/layout/objects/view_item_icons.h"
#include "engine/layout/objects/view_item_layer.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/layout/objects/view_item_markers.h"
#include "engine/layout/styles/element_formatter.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// The next item of the list is an object that shares a line with words:
// neither a line break nor a table, which start lines of their own.
bool ObjectFollows(BlockLayoutContext* ctx, ViewItem* item) {
  if (!ctx->resolver) return false;
  Run* next = FindFirstItemRun(item->end, ctx->list->end, ctx->resolver, 0, ctx->startRun);
  if (!next || !next->IsTagged() || MapThirdPartyTag(next->tag) == TAG_TABLE) return false;
  return ctx->resolver->GetLayoutRole(next, 1, ctx->startRun, 0) == kRoleInlineObject;
}

bool IsText(ViewItem* item) { return item->type == kItemText; }

bool EmptyText(ViewItem* item) { return IsText(item) && item->HoldsCaret(); }

bool Floats(ViewItem* item) { return item->placement != kPlacementInFlow; }

// Text of nothing but the spaces that end it.
bool BlankText(ViewItem* item) {
  return IsText(item) && item->rect.right - item->rect.left <= static_cast<ViewItemText*>(item)->trailingSpace;
}

// Whether content of the line stands where a float met now would go: the
// line may have begun in an outer box, above the box the float is in, and
// blanks hold no place of their own.
bool FlowBesideFloat(BlockLayoutContext* ctx) {
  for (int i = ctx->firstItemOnLine; i < ctx->itemIndex; ++i) {
    ViewItem* item = ItemAt(ctx, i);
    if (!item || Floats(item) || EmptyText(item) || BlankText(item)) continue;
    if (item->type == kItemList || item->type == kItemObject) continue;
    if (item->rect.bottom > ctx->lineRect.top) return true;
  }
  return false;
}

// The current box's content edges bound every line.
int LineFullWidth(BlockLayoutContext* ctx) { return BoxLineRight(ctx); }

// A form control in a DIV, ILAYER, LAYER or TD followed by nothing but one
// blank text: the blank after it does not count as a space.
bool FormBeforeOnlyBlank(ViewItem* item) {
  if (item->type != kItemForm || !item->run) return false;
  Run* parent = item->run->GetParent();
  const int tag = parent && parent->IsTagged() ? parent->tag : 0;
  if (tag != TAG_DIV && tag != TAG_ILAYER && tag != TAG_LAYER && tag != TAG_TD) return false;
  Run* next = item->run->GetNextSibling();
  return next && !next->GetNextSibling() && next->IsText() && TextIsBlankFrom(next, 0);
}

// Whether run or one of its ancestors is an object element.
bool InsideObjectElement(BlockLayoutContext* ctx, Run* run) {
  if (!run) return false;
  if (run->kind == RUN_OBJECT_ELEMENT) return true;
  Run* parent = run->GetParent();
  if (parent == ctx->objectCheckParent) return ctx->objectCheckInside;
  Run* grandparent = parent ? parent->GetParent() : nullptr;
  bool above = false;
  if (grandparent && grandparent == ctx->objectCheckGrandparent) {
    above = ctx->objectCheckAbove;
  } else if (grandparent && grandparent == ctx->objectCheckParent) {
    above = ctx->objectCheckInside;
  } else if (parent && parent == ctx->objectCheckGrandparent && parent->kind != RUN_OBJECT_ELEMENT) {
    // One level up from the run asked before, as the items closing nested
    // blocks go: what stands above its parent was known.
    above = ctx->objectCheckAbove;
  } else {
    for (Run* r = grandparent; r && !above; r = r->GetParent()) above = r->kind == RUN_OBJECT_ELEMENT;
  }
  ctx->objectCheckParent = parent;
  ctx->objectCheckInside = (parent && parent->kind == RUN_OBJECT_ELEMENT) || above;
  ctx->objectCheckGrandparent = grandparent;
  ctx->objectCheckAbove = above;
  return ctx->objectCheckInside;
}

// Whether the next content of the document after the item is an IMG.
bool NextContentIsImage(BlockLayoutContext* ctx, ViewItem* item) {
  Run* next = FindFirstItemRun(item->end, ctx->list->end, ctx->resolver, 0, ctx->startRun);
  return next && next->IsTagged() && MapThirdPartyTag(next->tag) == TAG_IMG;
}

}  // namespace

LineLayouter::LineLayouter() {
  RegisterTextItemClass();
  RegisterFormItemClass();
  RegisterPluginItemClasses();
  RegisterDatagridItemClass();
  RegisterFloatBoxClass();
  RegisterListItemClass();
  RegisterMarkerItemClasses();
  RegisterAppletItemClass();
  RegisterIconItemClasses();
  RegisterLayerItemClass();
  RegisterGraphicItemClass();
}

bool LineLayouter::IsLineContent(BlockLayoutContext* ctx, ViewItem* item) {
  if (item->IsCaretStop(ctx->renderFlags) != 0) return false;
  const int tag = item->run && item->run->IsTagged() ? MapThirdPartyTag(item->run->tag) : 0;
  const bool object = tag == TAG_APPLET || tag == TAG_EMBED || tag == TAG_IMG || tag == TAG_OBJECT || tag == TAG_TABLE;
  if (object && Floats(item) && !((ctx->renderFlags & 0x20) && item->widget)) return false;
  return true;
}

RunPos LineLayouter::ScanStart(BlockLayoutContext* ctx) {
  return ctx->itemIndex >= 0 ? ItemAt(ctx, ctx->itemIndex)->end : ctx->block->start;
}

void LineLayouter::SewUp(BlockLayoutContext* ctx, ViewItem* item) {
  if (item->end == ctx->endPos) return;
  CreatorScanState& probe = ctx->sewUpWalk;
  probe = CreatorScanState();
  probe.scanPos = item->end;
  probe.resolver = ctx->resolver;
  probe.listStart = ctx->startRun;
  probe.noteClears = true;
  // A following blank counts only where the line goes on after the item.
  probe.spaceState = ctx->status == kLayoutFits || ctx->status == kLayoutBeforeObject ? ctx->spaceState : 0;
  probe.preserveSpace = PreformattedAt(ctx, item->end);
  if (!RunCreatorWalk(probe, ctx->endPos)) item->end = ctx->endPos;
}

bool LineLayouter::PreformattedAt(BlockLayoutContext* ctx, const RunPos& pos) {
  if (!ctx->resolver) return false;
  // The style the last text item ended in is its holder element's.
  if (pos.run && ctx->textStyle.holder && ctx->textStyle.holder == TextStyleHolder(pos.run, pos.offset))
    return IsPreformatted(ctx->textStyle.style);
  ViewTextStyle style;
  return ctx->resolver->GetTextStyleAt(pos, &style) && IsPreformatted(style);
}

bool LineLayouter::TakeSewUpStop(BlockLayoutContext* ctx, CreatorScanState* state) {
  // The stretch's walk had no line to test clears against: one that passed
  // a clear may have gone on where the line's walk stops.
  // A walk keeps the side and positioning a stop it makes without them
  // leaves unset: only a walk from a state of none stands for the stretch's.
  const CreatorScanState& known = ctx->sewUpWalk;
  if (!known.stopRun || known.clearUnknown || !(known.scanPos == state->scanPos) ||
      known.spaceState != state->spaceState || known.resolver != state->resolver ||
      known.listStart != state->listStart || state->leaving != 0 || state->absolute != 0 || state->relative != 0)
    return false;
  state->preserveSpace = known.preserveSpace;
  state->stopRun = known.stopRun;
  state->leaving = known.leaving;
  state->absolute = known.absolute;
  state->relative = known.relative;
  state->skipping = known.skipping;
  return true;
}

void LineLayouter::TakeBack(BlockLayoutContext* ctx, bool lineHadContent) {
  ViewItem* item = ItemAt(ctx, ctx->itemIndex);
  ctx->lastItemOnLine = ctx->itemIndex - 1;
  if (!lineHadContent) {
    ctx->lineEmpty = 1;
    ctx->clearAfter = item->run;
  }
  if (item->type == kItemTable) --ctx->tableCount;
  item->DropWidget(ctx->list->RootBox());
  LeaveBox(ctx, item);
  ctx->block->items.pop_back();
  delete item;
  --ctx->itemIndex;
}

int LineLayouter::CreateNextItem(BlockLayoutContext* ctx, CreatorScanState* state) {
  ViewBlockList* list = ctx->list;
  const bool lineHasItems = ctx->lastItemOnLine >= ctx->firstItemOnLine;
  // 1. Place after the line's last in-flow item.
  RECT r = ctx->lineRect;
  if (lineHasItems) {
    ViewItem* edge = nullptr;
    for (int i = ctx->lastItemOnLine; i >= ctx->firstItemOnLine; --i) {
      ViewItem* prev = ItemAt(ctx, i);
      if (Floats(prev)) continue;
      if (!(i == ctx->firstItemOnLine && i != ctx->itemIndex && EmptyText(prev))) {
        // A float placed after content-less items moved the line's left
        // edge past them: what follows stands beside the float.
        r.left = std::max(r.left, prev->rect.right);
        edge = prev;
      }
      break;
    }
    // With widgets shown, a float ending the line stands in it by its
    // widget.
    ViewItem* last = ItemAt(ctx, ctx->lastItemOnLine);
    if ((ctx->renderFlags & 0x20) && Floats(last)) {
      if (last->rect.left == 80) {
        r.left = last->rect.right;
        edge = last;
      } else if (last->widget) {
        r.left = last->widget->rect.right;
        edge = last;
      }
    }
    if (r.left >= r.right) {
      // The line is full: a cell's final layout and a list that wraps end
      // it; measuring a cell of a fixed width, so does an image past it.
      if (list->layoutCell && list->mode >= 2) return 0;
      if (!list->noWrap && list->mode != 0) return 0;
      if (list->mode == 0 && list->layoutCell && edge && edge->type == kItemGraphic) {
        const int fixedWidth = list->layoutCell->GetFixedWidth();
        if (fixedWidth != 0 && fixedWidth < r.left + ctx->block->bounds.left) return 0;
      }
      r.right = r.left + 1;
    }
  }
  // 2. The run.
  if (!state->stopRun) {
    state->scanPos = ScanStart(ctx);
    state->spaceState = ctx->spaceState;
    // The stretch after the last item was walked from where this walk starts.
    if (!TakeSewUpStop(ctx, state)) {
      state->preserveSpace = PreformattedAt(ctx, state->scanPos);
      if (!RunCreatorWalk(*state, ctx->endPos)) {
        EndAtLinelessLine(list);
        return 0;
      }
    }
  }
  Run* run = state->stopRun;
  // 3. Block content after items on the line ends the line.
  ViewItem* first = lineHasItems ? ItemAt(ctx, ctx->firstItemOnLine) : nullptr;
  if (first && !Floats(first) && !state->leaving && (run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG)) {
    const int role = ctx->resolver ? ctx->resolver->GetLayoutRole(run, 1, ctx->startRun, 0) : kRoleInlineFlow;
    if (role == kRoleBlockBoundary || role == kRoleParagraphBlock) {
      if (!ctx->lineEmpty || (ctx->markerPlaced && MapThirdPartyTag(run->tag) == TAG_LI)) return 0;
      ctx->lineAlign = 0;
      // Only content-less items so far: the line goes on inside the
      // element's box. A positioned element's layer item is its box.
      const bool positioned = state->absolute || state->relative;
      if (ctx->currentBox && !positioned && run != ctx->currentBox->run && ctx->currentBox->TakesChildBox() &&
          RunMakesBox(run, ctx->resolver)) {
        OpenBox(ctx, run);
        const RECT content = ctx->currentBox->GetContentRect();
        ctx->lineRect.top = std::max(static_cast<int>(ctx->lineRect.top), TreeToBlockY(ctx, content.top));
        ctx->lineRect.bottom = std::max(ctx->lineRect.bottom, ctx->lineRect.top);
        StartLine(ctx, run, 1);
        r = ctx->lineRect;
      }
    }
  }
  // 4. Free: no content yet and no CSS float beside the line.
  bool lineFree = ctx->lineEmpty != 0;
  for (const FloatRef& f : ctx->floats)
    if (f.cssFloat && f.placed) lineFree = false;
  // 6. The class; a TABLE without ALIGN is not placed after content.
  // The element whose box the line is in never floats out of it (a float's
  // own content list starts at the float).
  state->currentBoxRun = ctx->currentBox ? ctx->currentBox->run : nullptr;
  int type = ChooseItemType(run, *state, ctx->resolver, ctx->renderFlags);
  if (type == kItemTable && !run->GetAttribute(ATTR_ALIGN, nullptr, false)) {
    const bool firstFloatPending = !ctx->floats.empty() && !ctx->floats.front().placed;
    if (firstFloatPending || (ctx->floats.empty() && ctx->itemIndex >= 0 && !ctx->lineEmpty)) {
      if (!lineHasItems) ctx->stop = 1;
      return 0;
    }
  }
  // Classes that are not present stand in as a zero-width text item over
  // their run, so that the rest of the page still lays out; the missing
  // registration is reported.
  const bool present = ViewItemRegistry::Instance().Has(type);
  if (!present) ViewItemRegistry::Instance().ReportMissing(type);
  // 5. The item's place among its box's children.
  const int indexInBox = IndexInCurrentBox(ctx);
  std::unique_ptr<ViewItem> made = ViewItemRegistry::Instance().Make(present ? type : kItemText, ctx->block,
                                                                     POINT{r.left, r.top}, ctx->currentBox, indexInBox);
  ViewItem* item = made.release();
  if (present && (ctx->renderFlags & 0x20) && ViewItemWidget::Carried(type))
    ViewItemWidget::Attach(item, ctx->block, POINT{r.left, r.top}, ctx->currentBox, indexInBox);
  if (!present)
    static_cast<ViewItemText*>(item)->SetStandIn((type == kItemList || type == kItemNamedAnchor) &&
                                                 run->kind == RUN_ELEMENT && !state->leaving);
  // 7. Record.
  item->line = ctx->lineIndex;
  item->run = run;
  // Inside an element with generated children (for an object item: one
  // other than its own run).
  if (InsideObjectElement(ctx, item->type == kItemObject ? run->GetParent() : run)) item->insideObjectElement = 1;
  item->start = item->end = state->scanPos;
  item->SetRect(r);
  state->stopRun = nullptr;
  ++ctx->itemIndex;
  ctx->lastItemOnLine = ctx->itemIndex;
  ctx->block->AddItem(item);
  if (list->ViewStands() && run == list->view->GetPendingFocusRun()) list->view->TakePendingFocusItem(item);
  if (item->type == kItemTable) ++ctx->tableCount;
  if (IsText(item)) static_cast<ViewItemText*>(item)->startInWord = ctx->spaceState == 1;
  // 8. Layout.
  item->Layout(ctx);
  if (list->mode == 0 && ctx->status == kLayoutWrapped && !IsText(item)) ctx->status = kLayoutFits;
  int status = ctx->status;
  // 9. Content and space state.
  const bool hadContent = !ctx->lineEmpty;
  if (IsLineContent(ctx, item)) ctx->lineEmpty = 0;
  ctx->outsideMarker = item->type == kItemList && static_cast<ViewItemList*>(item)->HangsOutside();
  if (IsText(item))
    ctx->spaceState = static_cast<ViewItemText*>(item)->inWord ? 1 : 0;
  else if (!(item->type == kItemObject && !state->leaving))
    ctx->spaceState = Floats(item) || !item->IsObject() || ctx->lineEmpty || FormBeforeOnlyBlank(item) ? 0 : 1;
  // 10. An end that is the context's end in another form becomes it exactly.
  if (!(item->end == ctx->endPos) && RunPos::SameNormalized(item->end, ctx->endPos)) item->end = ctx->endPos;
  // 10, 11. End and alignment.
  if (status == kLayoutFloatLeft || status == kLayoutFloatRight) {
    item->align = 0;
  } else {
    if (!EmptyText(item) && item->type != kItemList && item->type != kItemObject) ctx->lineHasFlow = 1;
    // The item's text may lie inside elements its run encloses (a text item
    // over BODY enters the P it meets): the element its content ends in
    // decides.
    if (!ctx->lineAlign) ctx->lineAlign = list->GetAlignment(item->end.run ? item->end.run : item->run);
    item->align = ctx->lineAlign;
  }
  // 12. Stretch over what makes no items.
  SewUp(ctx, item);
  // 14. The boxes reach past the item; the box the layout is in after it.
  ExtendBoxes(ctx, item);
  if (ctx->currentBox) ctx->currentBox = CurrentBoxAfter(item, ctx->list->RootBox(), ctx->boxRuns);
  const bool atEnd = item->end == ctx->endPos;
  if (atEnd && status != kLayoutAfterBreak && (status < kLayoutFloatLeft || status > kLayoutOutsideMarker))
    status = kLayoutLineEnd;
  ctx->status = status;
  // 13. The status steers the line.
  const bool finalCellLayout = list->layoutCell && list->mode >= 2;
  int answer = 0;
  switch (status) {
    case kLayoutEndNow: return 0;
    case kLayoutWrapped: answer = list->noWrap && !finalCellLayout ? 1 : 0; break;
    // Measuring a line that does not wrap, words wider than the room grew
    // their item; an object after them (a form control, a picture) stands
    // on their line.
    case kLayoutGrew: answer = list->noWrap && !finalCellLayout && !atEnd && ObjectFollows(ctx, item) ? 1 : 0; break;
    case kLayoutFits:
    case kLayoutBeforeObject: answer = 1; break;
    case kLayoutFloatLeft:
    case kLayoutFloatRight: {
      item->placement = status == kLayoutFloatRight && list->mode >= 2 ? kPlacementFloatRight : kPlacementFloatLeft;
      ctx->spaceState = 0;
      FloatRef f;
      f.list = list;
      f.block =
          list->BlockCount() > 0
              ? static_cast<int>(std::find(list->blocks.begin(), list->blocks.end(), ctx->block) - list->blocks.begin())
              : 0;
      f.item = ctx->itemIndex;
      ctx->resolver->GetFloat(run, &f.cssFloat);
      ctx->floats.push_back(f);
      if (!ctx->lineHasFlow || !FlowBesideFloat(ctx)) {
        PlaceFloats(ctx, run);
        StartLine(ctx, run, 1);
        if (status == kLayoutFloatRight && (ctx->renderFlags & 0x20) && item->widget)
          ctx->lineRect.left += item->widget->rect.right - item->widget->rect.left;
      }
      answer = atEnd ? 0 : 1;
      break;
    }
    case kLayoutNoFit: {
      // The minimum-width pass breaks wherever it may, except between two
      // images of a table cell.
      ViewItem* before = ItemAt(ctx, ctx->itemIndex - 1);
      const bool imagePair = list->layoutCell && item->type == kItemGraphic && before && before->type == kItemGraphic;
      // Measuring a cell of a fixed width: what passes that width breaks.
      const int fixedWidth = list->mode == 0 && list->layoutCell ? list->layoutCell->GetFixedWidth() : 0;
      const bool pastFixedWidth = fixedWidth != 0 && fixedWidth < item->rect.right + ctx->block->bounds.left;
      const bool action = finalCellLayout || (!list->noWrap && (list->mode != 0 || !imagePair)) || pastFixedWidth;
      const bool brokeAtElement = IsText(item) && static_cast<ViewItemText*>(item)->brokeAtElement;
      const int tag = run->IsTagged() ? MapThirdPartyTag(run->tag) : 0;
      if (!action) {
        answer = atEnd || brokeAtElement ? 0 : 1;
      } else if (brokeAtElement && (ctx->renderFlags & 0x80)) {
        answer = 1;
      } else if (lineFree) {
        // Nothing else could go first: it stays and ends the line, except
        // that a row of images is measured as one.
        const bool imageRow = list->mode == 0 && item->type == kItemGraphic && !atEnd && NextContentIsImage(ctx, item);
        if (imageRow) ctx->status = kLayoutFits;
        answer = imageRow ? 1 : 0;
      } else if (tag == TAG_BR && (ctx->renderFlags & 0x80)) {
        answer = 0;  // a line break shown as a widget stays at the line's end
      } else {
        TakeBack(ctx, hadContent);
        return 0;
      }
      break;
    }
    case kLayoutOutsideMarker: answer = item->type == kItemList ? PlaceListMarker(ctx, item, atEnd) : 0; break;
    default: answer = 0; break;
  }
  return answer;
}

void LineLayouter::StartLine(BlockLayoutContext* ctx, Run* run, int noClear) {
  if (!noClear) ApplyClear(ctx, run, &ctx->lineRect);
  if (run && run == ctx->clearAfter) {
    ctx->clearAfter = nullptr;
    const int by = ctx->block->AbsolutePos().y;
    int leftEdge = 0, rightEdge = 0;
    const int h = ctx->lineRect.bottom - ctx->lineRect.top;
    const FloatRef* l = LeftFloatEdge(ctx, run, ctx->lineRect.top + by, h, &leftEdge);
    const FloatRef* rt = RightFloatEdge(ctx, run, ctx->lineRect.top + by, h, &rightEdge);
    RECT lr{}, rr{};
    if (l) FloatItem(ctx, *l)->GetAbsoluteRect(&lr);
    if (rt) FloatItem(ctx, *rt)->GetAbsoluteRect(&rr);
    if (l && (!rt || lr.bottom <= rr.bottom)) {
      ctx->lineRect.top = lr.bottom - by;
      ctx->lineRect.left = BoxLineLeft(ctx);
    } else if (rt) {
      ctx->lineRect.top = rr.bottom - by;
      ctx->lineRect.right = LineFullWidth(ctx);
    }
    ctx->lineRect.bottom = ctx->lineRect.top;
    ExpireFloats(ctx);
    PlaceFloats(ctx, run);
  }
  if (run && ctx->currentBox && run == ctx->currentBox->run) MoveBoxPastFloats(ctx, ctx->currentBox);
  ctx->lineRect.left = BoxLineLeft(ctx);
  ctx->lineRect.right = LineFullWidth(ctx);
  NarrowByFloats(ctx, run, &ctx->lineRect);
  if (ctx->lineRect.left >= ctx->lineRect.right) ctx->lineRect.right = ctx->lineRect.left + 1;
  ctx->availWidth = ctx->lineRect.right - ctx->lineRect.left;
  // The first line of a box is indented.
  if (ctx->newBox && ctx->resolver && run) {
    ctx->lineRect.left += ctx->resolver->GetTextIndent(run, ctx->availWidth);
    if (ctx->lineRect.left >= ctx->lineRect.right) ctx->lineRect.right = ctx->lineRect.left + 1;
  }
}

void LineLayouter::PlaceFloats(BlockLayoutContext* ctx, Run* run) {
  const int by = ctx->floats.empty() ? 0 : ctx->block->AbsolutePos().y;
  for (FloatRef& f : ctx->floats) {
    if (f.placed) continue;
    ViewItem* item = FloatItem(ctx, f);
    if (!item) continue;
    // A float placed now may stand on a line laid out before.
    ctx->list->ForgetSettledBottoms();
    const int notedTop = ctx->lineRect.top;
    StartLine(ctx, run, 0);
    if (auto* floatBox = dynamic_cast<ViewItemFloatBox*>(item)) floatBox->LayoutContent(ctx);
    const int itemWidth = item->rect.right - item->rect.left;
    // The margin box decides where the float fits: negative side margins
    // let it overlap what stands beside it (a column pulled back by
    // margin-left: -100%).
    const int width = itemWidth + std::min(0, item->margins.left) + std::min(0, item->margins.right);
    // Move down past the float that ends first until it fits.
    for (int guard = 0; ctx->availWidth < width && guard < 1000; ++guard) {
      int le = 0, re = 0;
      const int h = std::max(1, static_cast<int>(item->rect.bottom - item->rect.top));
      const FloatRef* l = LeftFloatEdge(ctx, run, ctx->lineRect.top + by, h, &le);
      const FloatRef* rt = RightFloatEdge(ctx, run, ctx->lineRect.top + by, h, &re);
      if (!l && !rt) break;
      RECT lr{}, rr{};
      if (l) FloatItem(ctx, *l)->GetAbsoluteRect(&lr);
      if (rt) FloatItem(ctx, *rt)->GetAbsoluteRect(&rr);
      const int newTop = (rt && (!l || rr.bottom < lr.bottom) ? rr.bottom : lr.bottom) - by;
      if (newTop <= ctx->lineRect.top) break;
      ctx->lineRect.top = newTop;
      ctx->lineRect.bottom = std::max(ctx->lineRect.bottom, ctx->lineRect.top);
      ExpireFloats(ctx);
      ctx->lineRect.left = BoxLineLeft(ctx);
      ctx->lineRect.right = LineFullWidth(ctx);
      NarrowByFloats(ctx, run, &ctx->lineRect);
      if (ctx->lineRect.left >= ctx->lineRect.right) ctx->lineRect.right = ctx->lineRect.left + 1;
      ctx->availWidth = ctx->lineRect.right - ctx->lineRect.left;
    }
    const bool fits = ctx->availWidth >= width;
    RECT abs;
    item->GetAbsoluteRect(&abs);
    const int dy = by + ctx->lineRect.top - abs.top;
    // A negative side margin pulls the float past the line's edge.
    const bool right = item->placement == kPlacementFloatRight && fits;
    const int x = right ? ctx->lineRect.right - itemWidth - std::min(0, item->margins.right)
                        : ctx->lineRect.left + std::min(0, item->margins.left);
    item->MoveBy(x - item->rect.left, dy);
    if (fits) {
      // Past the line only by what its right margin pulls back.
      const int reach = item->rect.right - std::max(0, item->margins.right);
      if (reach > ctx->lineRect.right) ctx->block->overflowRight = std::max(ctx->block->overflowRight, reach);
    } else {
      // Wider than the line: the line and the boxes around reach to it.
      ctx->lineRect.right = item->rect.right;
      ExtendBoxes(ctx, item);
    }
    f.placed = 1;
    ctx->block->overflowRight = std::max(ctx->block->overflowRight, static_cast<int>(item->rect.right));
    if (item->widget)
      ctx->block->overflowRight = std::max(ctx->block->overflowRight, static_cast<int>(item->widget->rect.right));
    ctx->list->contentWidth = std::max(ctx->list->contentWidth, ctx->block->overflowRight);
    item->DropOverlappingWidget();
    ctx->lineRect.top = notedTop;
  }
  // The line beside the placed floats.
  ctx->lineRect.left = BoxLineLeft(ctx);
  ctx->lineRect.right = LineFullWidth(ctx);
  NarrowByFloats(ctx, run, &ctx->lineRect);
  if (ctx->lineRect.left >= ctx->lineRect.right) ctx->lineRect.right = ctx->lineRect.left + 1;
  ctx->availWidth = ctx->lineRect.right - ctx->lineRect.left;
}
