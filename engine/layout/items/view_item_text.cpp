/*
 * Carries one line's text from measuring to caret placement, with a TextPass walking the runs for
 * each job. Layout runs it first and keeps the end position, the status and the gap count; Draw
 * and PositionAtX then walk the same range again, and CaretXAt stops at the position asked for.
 * AlignInLine follows Layout and turns the line's spare width into blank strips inside rect
 * (leftSlack, rightSlack) or into shares of the word gaps. Painting, hit and caret code must take
 * those strips off, because rect alone can be wider than the text.
 */
#include "engine/layout/items/view_item_text.h"

#include <algorithm>

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/items/view_item_text_pass.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"

namespace {

// The only child of run, blank text aside.
Run* OnlyChild(Run* run) {
  Run* only = nullptr;
  for (Run* c = run->GetFirstChild(); c; c = c->GetNextSibling()) {
    if (c->IsText() && TextIsBlankFrom(c, 0)) continue;
    // A second child that counts gives null, the same answer as no child at all.
    if (only) return nullptr;
    only = c;
  }
  return only;
}

// A TD that holds nothing but a linked image.
bool HoldsOnlyLinkedImage(Run* run) {
  if (!run || run->kind != RUN_ELEMENT || run->tag != TAG_TD) return false;
  Run* a = OnlyChild(run);
  if (!a || a->kind != RUN_ELEMENT || a->tag != TAG_A) return false;
  Run* img = OnlyChild(a);
  return img && img->IsTagged() && img->tag == TAG_IMG;
}

bool IsListElement(const Run* run) {
  if (!run || !run->IsTagged()) return false;
  const int tag = MapThirdPartyTag(run->tag);
  return tag == TAG_UL || tag == TAG_OL || tag == TAG_DL || tag == TAG_MENU || tag == TAG_DIR;
}

// An empty item that a block boundary ends where a list item or a list
// begins keeps its place: the marker stands on it.
bool KeepsListPlace(const ViewItemText& item) {
  Run* own = item.run;
  if (!own || !own->IsTagged()) return false;
  // An LI qualifies when the end stands directly before that same LI, a list when the end stands
  // at the inside end of its parent.
  if (MapThirdPartyTag(own->tag) == TAG_LI) return item.end.run == own && item.end.offset == kOffsetBefore;
  return IsListElement(own) && item.end.run == own->GetParent() && item.end.offset == kOffsetInsideEnd;
}

}  // namespace

Run* InlineListItem(Run* run, ViewStyleResolver* resolver) {
  if (!run || !run->IsTagged() || MapThirdPartyTag(run->tag) != TAG_LI) return nullptr;
  if (resolver && resolver->GetDisplayClass(run) == kDisplayBlock) return nullptr;
  return run;
}

RECT ListItemEdges(Run* li, ViewStyleResolver* resolver, int lineWidth) {
  if (!li || !resolver) return {0, 0, 0, 0};
  const BoxMetrics m = resolver->GetBoxMetrics(li, lineWidth, 0);
  return {m.margins.left + m.borders.left + m.paddings.left, 0, m.margins.right + m.borders.right + m.paddings.right,
          0};
}

void RegisterTextItemClass() { ViewItemRegistry::Instance().Register(kItemText, &ViewItemText::Make); }

int ViewItemText::IsLink(const RunRange* selection) {
  if (!selection) return 0;
  Run* a = selection->start.run;
  return a && a == selection->end.run && selection->start.offset == kOffsetBefore &&
         selection->end.offset == kOffsetAfter && a->kind == RUN_ELEMENT && MapThirdPartyTag(a->tag) == TAG_A &&
         a->GetAttribute(ATTR_HREF, nullptr, false);
}

// Takes the difference of two running totals, so rounding loses no pixel over the line: slack 10
// over 3 gaps gives 3, 3 and 4. The product is 64 bits wide to keep it from overflowing.
int ViewItemText::GapShare(int k) const {
  if (lineGaps <= 0 || k < 0) return 0;
  const long long c = lineSlack;
  return static_cast<int>(c * (k + 1) / lineGaps - c * k / lineGaps);
}

void ViewItemText::CloseUp() {
  if (rightSlack > 0) rect.right -= rightSlack;
  rightSlack = 0;
}

void ViewItemText::Layout(BlockLayoutContext* ctx) {
  brokeAtElement = collapsibleParagraph = 0;
  empty = 1;
  if (standIn) {
    rect.right = rect.left;
    rightSlack = 0;
    end.Set(run, standIn == 2 ? kOffsetInsideStart : kOffsetAfter);
    ctx->status = kLayoutFits;
    return;
  }
  boxAgainst = ctx->lineRect.right - ctx->lineRect.left;
  if (Run* li = InlineListItem(start.run, ctx->resolver)) {
    const RECT e = ListItemEdges(li, ctx->resolver, boxAgainst);
    // Edges wider than the item leave it zero wide instead of putting its right side left of its
    // left.
    SetRect({rect.left + e.left, rect.top, std::max(rect.left + e.left, rect.right - e.right), rect.bottom});
  }
  // The whole width starts out as slack, and the pass takes what it places out of it.
  rightSlack = rect.right - rect.left;
  trailingSpace = 0;
  ctx->status = kLayoutLineEnd;
  heightStarted = 0;
  TextPass pass(kPassLayout, this, ctx->dc, ctx->resolver, ctx);
  pass.Run(ctx->endPos);
  end = pass.endPos;
  int status = pass.status;
  // Negative slack is an overshoot: at -7 the item widens by 7 and reports that it grew.
  if (rightSlack < 0) {
    rect.right -= rightSlack;
    rightSlack = 0;
    status = kLayoutGrew;
  }
  if (!heightStarted) {
    // Nothing measured: the item keeps the height of the style it starts in.
    if (ctx->resolver && start.run) {
      rect.bottom = rect.top + pass.StartMetrics().lineHeight;
      baseline = pass.StartMetrics().descentPart;
    }
  }
  const bool afterBreak =
      start.offset == kOffsetAfter && start.run && start.run->IsTagged() && MapThirdPartyTag(start.run->tag) == TAG_BR;
  if ((status == kLayoutBeforeObject || status == kLayoutBeforeBlock) && empty && !afterBreak &&
      !KeepsListPlace(*this) && (ctx->lineIndex == 0 || ctx->lineAlign == 3)) {
    rect.right = rect.left;
    rightSlack = 0;
    // An empty item before a block on the block's first line goes on with
    // the line only while the line holds nothing: after a picture the block
    // must start a line of its own.
    if (ctx->lineIndex == 0 && status == kLayoutBeforeBlock && ctx->lineEmpty) status = kLayoutFits;
  }
  // A wordIndex of 5 gives 5 gaps, or 4 when the line wrapped; AlignInLine shares the justified
  // slack by this count.
  gapCount = std::max(0, pass.wordIndex - (status == kLayoutWrapped ? 1 : 0));
  if (status == kLayoutLineEnd && rect.right - rect.left == 1 && HoldsOnlyLinkedImage(run)) rect.right = rect.left;
  // These statuses give the unused width back; after the others, what is left stays in rect and
  // rightSlack records it.
  if (status == kLayoutWrapped || status == kLayoutBeforeBlock || status == kLayoutNoFit) CloseUp();
  ctx->status = status;
}

void ViewItemText::FillRect(CDC32* dc, COLORREF colour) {
  if (dc->GetSerial() == drawSerial) return;
  RECT r;
  GetAbsoluteRect(&r);
  r.left += leftSlack;
  r.right -= rightSlack;
  if (r.right > r.left) dc->FillSolidRectLogical(r, colour);
}

void ViewItemText::Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  if (!NeedsDraw(dc) || standIn) return;
  RECT r;
  GetAbsoluteRect(&r);
  TextPass pass(kPassDraw, this, dc, resolver ? resolver : (list ? list->resolver : nullptr), nullptr);
  pass.originX = r.left + leftSlack;
  // Layout stores the descent in baseline, so the text line is measured up from the bottom: bottom
  // 120 and baseline 4 give 116.
  pass.baselineY = r.bottom - baseline;
  pass.imeComposing = list && list->view && list->view->ImeComposing();
  // The walk does not meet elements opened before the item's start, so their boxes open first;
  // FinishBoxes closes those still open at the text's right edge.
  pass.OpenBoxesAtStart();
  pass.Run(end);
  pass.FinishBoxes(r.right - rightSlack, r.top, r.bottom);
  if (focusOutline1 && focusOutline2) {
    const RECT focus{r.left, r.top - 1, r.right, r.bottom + 1};
    dc->DrawFocusRect(&focus);
  }
}

void ViewItemText::AlignInLine(BlockLayoutContext* ctx, int index) {
  const int c = ctx->slack;
  if (placement != kPlacementInFlow || align <= 1 || c < 1) return;
  const bool first = index == ctx->firstItemOnLine;
  const bool last = index == ctx->lastItemOnLine;
  if (align == 4) {
    if (!ctx->lineJustified) return;
    const int b = ctx->justifyCount;
    const int d = ctx->itemScratch;  // gaps of the line before this item
    const long long cl = c;
    // Running totals again: with slack 10 and 3 gaps, items holding 1 and 2 gaps get 3 and 7.
    // Items must come in line order, since justifyOffset and itemScratch carry what the earlier
    // ones took.
    const int share = b > 0 ? static_cast<int>(cl * (gapCount + d) / b - cl * d / b) : 0;
    MoveBy(ctx->justifyOffset, 0);
    if (!last)
      rect.right += share;
    else
      rect.left -= 0;
    leftSlack = rightSlack = 0;
    justified = 1;
    gapsBefore = d;
    justifyShare = share;
    lineSlack = c;
    lineGaps = b;
    ctx->justifyOffset += share;
    ctx->itemScratch += gapCount;
    return;
  }
  // A spare width of 7 shifts by 4 when align is 3 and by the full 7 otherwise.
  const int shift = align == 3 ? (c + 1) / 2 : c;
  // The first item keeps its left side and takes the strip in, the last keeps its right side and
  // gives up slack, and those between only move.
  if (first && last) {
    leftSlack = shift;
    rightSlack = std::max(0, rightSlack - shift);
  } else if (first) {
    rect.right += shift;
    leftSlack = shift;
  } else if (last) {
    rect.left += shift;
    SetOffset(rect.left, rect.top);
    rightSlack = std::max(0, rightSlack - shift);
  } else {
    MoveBy(shift, 0);
  }
}

RunPos ViewItemText::PositionAtX(CDC32* dc, ViewStyleResolver* resolver, int x) {
  TextPass pass(kPassHit, this, dc, resolver, nullptr);
  pass.targetX = x - leftSlack;
  pass.Run(end);
  // With no hit found by the end of the walk, the item's end is the answer.
  return pass.done || pass.hit.run ? pass.hit : end;
}

int ViewItemText::CaretXAt(CDC32* dc, ViewStyleResolver* resolver, const RunPos& pos) {
  if (pos == start) return leftSlack;
  TextPass pass(kPassCaret, this, dc, resolver, nullptr);
  pass.target = pos;
  pass.Run(pos);
  // The caret stays out of the right strip: width 100 with slacks 10 and 20 allows 70 of text, so
  // the result is at most 80.
  return leftSlack + std::min(pass.accX, static_cast<int>(rect.right - rect.left) - leftSlack - rightSlack);
}

RECT* ViewItemText::GetCaretRect(RECT* out, const ViewItemCursor* at, const RunPos* pos) {
  RECT r;
  GetAbsoluteRect(&r);
  int x = leftSlack;
  ViewBlockList* list = at ? at->list : nullptr;
  if (pos && list && list->resolver) {
    DDC dc;
    dc.Attach(CreateCompatibleDC(nullptr));
    x = CaretXAt(&dc, list->resolver, *pos);
    dc.DeleteDC();
  }
  *out = {r.left + x, r.top, r.left + x, r.bottom};
  return out;
}

void ViewItemText::GetLeftEdgeRect(RECT* out) {
  GetAbsoluteRect(out);
  out->left += leftSlack;
  out->right = out->left;
}

void ViewItemText::GetRightEdgeRect(RECT* out) {
  GetAbsoluteRect(out);
  out->right -= rightSlack;
  out->left = out->right;
}
