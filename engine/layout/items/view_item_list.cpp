/*
 * Computes, draws and hit-tests the marker in front of a list item. Layout has ComputeMarker walk
 * the runs up to this item to find its kind and number, then builds the text or takes the image
 * and sets the rectangle. The walk calls OnListElement, which writes into the item through a
 * MarkerWalk record, and a memo kept by the block list lets an item go on from its preceding
 * sibling. Draw and the caret methods use the fields that Layout left. PlaceListMarker then fits
 * the finished marker into the list's margin.
 */
#include "engine/layout/items/view_item_list.h"

#include <algorithm>

#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/drawing/dc32.h"
#include "foundation/strings/number_text.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

bool TagInList(const int* tags, int tag) {
  for (; tags && *tags != -1; ++tags)
    if (*tags == tag) return true;
  return false;
}

bool IsListContainer(const Run* run) {
  return run && run->kind == RUN_ELEMENT &&
         (run->tag == TAG_DIR || run->tag == TAG_MENU || run->tag == TAG_OL || run->tag == TAG_UL);
}

int AttrNumber(Run* run, int attr, bool* present) {
  const char16_t* text = run->GetAttribute(attr, nullptr, false);
  // An absent attribute and one that reads as zero both give 0; present tells them apart.
  if (present) *present = text != nullptr;
  return text ? _wtoi(text) : 0;
}

// The state of one walk, passed to OnListElement as its user pointer. depth counts the lists open
// around the item's own list, which is itself not counted.
struct MarkerWalk {
  ViewItemList* item;
  Run* list;
  ViewStyleResolver* resolver;
  int depth = 0;
  bool explicitKind = false;
  // The count and nesting on reaching the item's own LI.
  bool reachedItem = false;
  int numberBeforeItem = 0;
  int depthBeforeItem = 0;
};

bool Encloses(const Run* outer, const Run* run) {
  for (const Run* r = run; r; r = r->GetParent())
    if (r == outer) return true;
  return false;
}

int OnListElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto* w = static_cast<MarkerWalk*>(user);
  ViewItemList* item = w->item;
  if (IsListContainer(run) && run != w->list) {
    w->depth += leaving ? -1 : 1;
    // The items of a list beside the item's own belong to that list or to
    // lists within it, and its nesting is left again: its content counts
    // for nothing.
    return leaving || Encloses(run, w->list) ? kWalkContinue : kWalkSkipChildren;
  }
  if (leaving) return kWalkContinue;
  // Entering the item's own list sets the style and starting number that its items build on.
  // ComputeMarker also calls this directly when it resumes from a memo.
  if (run == w->list) {
    item->ReadListStyle(run, w->resolver);
    if (!item->markerImage) {
      item->markerKind = w->resolver->GetListStyle(run, &w->explicitKind);
      if (run->tag == TAG_OL) {
        bool present = false;
        const int start = AttrNumber(run, ATTR_START, &present);
        if (present) {
          // One less than START, because each LI adds one before its number is used: START 5
          // stores 4 and the first item becomes 5. For kinds other than decimal, START 0 would
          // store -1 and is raised to 0, so counting begins at 1.
          item->number = start - 1;
          if (item->number < 0 && item->markerKind != kListDecimal) item->number = 0;
        }
      }
    }
    return kWalkContinue;
  }
  // Items of lists nested inside this one have a different nearest container and are not counted.
  if (run->tag == TAG_LI && ViewItemList::FindListContainer(run) == w->list) {
    if (run == item->run) {
      w->reachedItem = true;
      // Taken before the increment below, so that a walk resumed at this item counts it again, its
      // VALUE included.
      w->numberBeforeItem = item->number;
      w->depthBeforeItem = w->depth;
    }
    ++item->number;
    if (run == item->run) {
      // Only the item's own LI may change the style here; its earlier siblings affect just the
      // number.
      item->ReadListStyle(run, w->resolver);
      bool named = false;
      const int kind = item->markerImage ? 0 : w->resolver->GetListStyle(run, &named);
      if (named) {
        item->markerKind = kind;
        w->explicitKind = true;
      }
    }
    bool present = false;
    const int value = AttrNumber(run, ATTR_VALUE, &present);
    if (present) {
      // VALUE replaces the count and later siblings go on from it: after VALUE 10 the next item is
      // 11. Kinds other than decimal start at 1 or above.
      item->number = value;
      if (item->number < 1 && item->markerKind != kListDecimal) item->number = 1;
    }
  }
  return kWalkContinue;
}

// Whether the memo's item is the LI sibling just before this one in the
// same list, so that the walk can go on from it.
bool ContinuesFromMemo(const ListNumberingMemo& memo, Run* list, Run* li) {
  // The keys must still be current, as the remembered runs may no longer be the ones in the
  // document.
  if (!memo.list.IsCurrent() || memo.list.run != list || !memo.item.IsCurrent()) return false;
  for (Run* before = li->GetPrevSibling(); before; before = before->GetPrevSibling())
    if (before->kind == RUN_ELEMENT && before->tag == TAG_LI) return before == memo.item.run;
  return false;
}

}  // namespace

void FormatListMarker(int kind, int number, CString& out) {
  CString numeral;
  switch (kind) {
    case kListDecimal: out.Format(u"%d.  ", number); return;
    case kListUpperRoman:
    case kListLowerRoman:
      // From 4000 on Roman kinds fall back to decimal, so 4000 gives "4000." and the two spaces
      // that follow each marker text.
      if (number >= 4000) {
        out.Format(u"%d.  ", number);
        return;
      }
      FormatRomanNumeral(number, numeral, kind == kListUpperRoman);
      out = numeral + u".  ";
      return;
    case kListUpperAlpha:
    case kListLowerAlpha:
      FormatAlphaNumber(number, numeral, kind == kListUpperAlpha);
      out = numeral + u".  ";
      return;
    case kListDisc: out = u"\u2022  "; return;
    case kListCircle: out = u"\u25E6  "; return;
    case kListSquare: out = u"\u25AA  "; return;
    default: return;  // no marker: the text stays as it was
  }
}

void RegisterListItemClass() { ViewItemRegistry::Instance().Register(kItemList, &ViewItemList::Make); }

ViewItemList::~ViewItemList() { ReleaseImage(markerImage); }

Run* ViewItemList::FindListContainer(Run* run) {
  // The search starts at the parent, so a list passed in finds the list around it, not itself.
  for (Run* r = run ? run->GetParent() : nullptr; r; r = r->GetParent())
    if (IsListContainer(r)) return r;
  return nullptr;
}

Run* ViewItemList::FindOutermostListContainer(Run* run) {
  // With no list further out the answer is the run itself, which gives ComputeMarker a place to
  // start.
  Run* outermost = run;
  for (Run* r = run ? run->GetParent() : nullptr; r; r = r->GetParent())
    if (IsListContainer(r)) outermost = r;
  return outermost;
}

void ViewItemList::ReadListStyle(Run* listRun, ViewStyleResolver* resolver) {
  if (!resolver) return;
  CString address;
  const int position = resolver->GetListMarkerCss(listRun, &address);
  // A position of 0 keeps what was read before. ReadListStyle runs for the list first and the LI
  // second, so the LI overrides just what it sets.
  if (position) insidePosition = position == 1;
  if (address.IsEmpty()) return;
  CString decoded;
  UnescapeURL(address, decoded, nullptr, 0);
  CorvelURLObject* image = GetPageImage(decoded, resolver);
  if (!image) return;
  // An image that failed to load is released here, and any image already held stays in place.
  if (image->GetFlags() & kUrlObjectLoadFailed) {
    image->Release();
    return;
  }
  ReleaseImage(markerImage);
  markerImage = image;
}

// Sets markerKind and number for the item; list must not be null. Without a usable memo the walk
// starts at the outermost list, so that the nesting around list is counted as well.
int ViewItemList::ComputeMarker(Run* list, ViewStyleResolver* resolver, ListNumberingMemo* memo) {
  markerKind = kListDisc;
  number = 0;
  MarkerWalk w{this, list, resolver};
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = &OnListElement;
  RunPos from{FindOutermostListContainer(list), kOffsetBefore};
  if (memo && ContinuesFromMemo(*memo, list, run)) {
    // Between entering the list and reaching an item only the count and
    // the nesting change: the list's own style is read as on entering it.
    OnListElement(&walker, list, RUN_ELEMENT, 0, &w);
    // Set after the list was entered again, since that may have stored a START. For the third item
    // the memo holds 1, the count before the second: the walk counts the second item to 2 and this
    // one to 3.
    number = memo->number;
    w.depth = memo->depth;
    from = RunPos{memo->item.run, kOffsetBefore};
  }
  ScanRunsBetween(&walker, from, RunPos{run, kOffsetInsideStart}, &w);
  // The memo is replaced only when the walk came to this item; otherwise the counts before it were
  // not recorded.
  if (memo && w.reachedItem) {
    memo->list = RunUniqueKey::Of(list);
    memo->item = RunUniqueKey::Of(run);
    memo->number = w.numberBeforeItem;
    memo->depth = w.depthBeforeItem;
  }
  // A UL with no kind named in its style takes one from its nesting: disc outermost, circle one
  // level in, square from there on.
  if (list->tag == TAG_UL && !w.explicitKind)
    markerKind = w.depth == 0 ? kListDisc : w.depth == 1 ? kListCircle : kListSquare;
  return list->tag == TAG_UL && w.depth > 0 ? w.depth - 1 : 0;
}

void ViewItemList::Layout(BlockLayoutContext* ctx) {
  resolver_ = ctx->resolver;
  // Draw asks for the text style at this same position, so the marker is measured and drawn alike.
  end = RunPos{run, kOffsetInsideStart};
  ViewTextStyle style;
  StyledMetrics m;
  if (ctx->resolver && ctx->dc && ctx->resolver->GetTextStyleAt(end, &style)) m = SelectStyle(ctx->dc, style);
  // The marker sits on the baseline of the text beside it, which stands
  // half the line's leading above the line's bottom.
  baseline = m.descentPart;
  RECT r = rect;
  r.bottom = r.top + m.lineHeight;
  ctx->status = kLayoutOutsideMarker;
  // Drops the image of an earlier layout, so that a style which no longer names one falls back to
  // text.
  ReleaseImage(markerImage);
  ViewStyleResolver plain;
  ViewStyleResolver* resolver = ctx->resolver ? ctx->resolver : &plain;
  isBlockDisplay = resolver->IsBlock(run);
  if (isBlockDisplay) {
    static const int kLists[] = {TAG_UL, TAG_OL, TAG_MENU, TAG_DIR, kIdListEnd};
    static const int kTables[] = {TAG_TD, TAG_TH, TAG_TR, TAG_TABLE, kIdListEnd};
    if (run->FindAncestorInSetBefore(kLists, kTables)) {
      ComputeMarker(FindListContainer(run), resolver, ctx->list ? &ctx->list->listNumbering : nullptr);
    } else {
      markerKind = kListDisc;
      inlineMarker = 1;
    }
  } else {
    markerKind = kListNone;
    inlineMarker = 1;
  }
  int width = 0;
  if (markerImage) {
    const SIZE s = markerImage->GetSize();
    width = s.cx;
    // An image taller than the line makes the marker's rectangle taller; a smaller one leaves the
    // line height.
    if (s.cy > m.lineHeight) r.bottom = r.top + s.cy;
  } else {
    FormatListMarker(markerKind, number, markerText);
    if (ctx->dc && !markerText.IsEmpty()) width = MeasureStyled(ctx->dc, style, markerText, markerText.GetLength());
  }
  r.right = r.left + width;
  if (isBlockDisplay) {
    const BoxMetrics box = resolver->GetBoxMetrics(run, ctx->lineRect.right - ctx->lineRect.left, 1);
    r.right += box.borders.left + box.paddings.left;
  }
  SetRect(r);
  if (ctx->itemIndex == 0 && ctx->block) ctx->block->laidOut = 0;
}

void ViewItemList::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver* resolver) {
  ViewTextStyle style;
  if (!resolver || !resolver->GetTextStyleAt(end, &style)) return;
  SelectStyle(dc, style);
  if (!run || run->kind != RUN_ELEMENT || run->tag != TAG_LI) return;
  RECT a;
  GetAbsoluteRect(&a);
  if (markerImage) {
    const SIZE s = markerImage->GetSize();
    // The image's lower right corner stands baseline units in from the right and the bottom: with
    // right 40, bottom 20, baseline 4 and a 10 x 10 image it covers 26 to 36 across and 6 to 16
    // down.
    const RECT to{a.right - baseline - s.cx, a.bottom - baseline - s.cy, a.right - baseline, a.bottom - baseline};
    DrawURLObject(dc, markerImage, to);
    return;
  }
  if (!markerText.IsEmpty()) DrawStyled(dc, style, a.left, a.bottom - baseline, markerText, markerText.GetLength());
}

int ViewItemList::CaretTop(const RECT& a) {
  // A marker with no height puts its caret below the list's bottom margin, when a resolver and a
  // list are there.
  if (a.bottom != a.top || !resolver_) return a.top;
  Run* list = FindListContainer(run);
  return a.top + (list ? resolver_->GetMarginBottom(list, 0) : 0);
}

RECT* ViewItemList::GetCaretRect(RECT* out, const ViewItemCursor*, const RunPos* pos) {
  RECT a;
  GetAbsoluteRect(&a);
  RunRange span;
  span.Set(run, kOffsetBefore, start.run, start.offset, 2);
  // Positions from before the LI up to the item's start show the caret at the marker's left edge.
  // Others, and a null pos, show it at the right edge, where the content begins.
  const bool atLeft = pos && (*pos == span.start || *pos == span.end || span.ContainsPos(*pos));
  const int x = atLeft ? a.left : a.right;
  *out = RECT{x, CaretTop(a), x, a.bottom};
  return out;
}

// The point is not used: a click anywhere on the marker puts a caret at the start of the item's
// content.
int ViewItemList::HitTest(const POINT&, ItemHit* out) {
  RunPos at{run, kOffsetInsideStart};
  // Into the inline elements the content starts with.
  while (out->tagRules) {
    at.NormalizeForward();
    // Each pass enters one inline element, so with nested ones at the start the caret ends inside
    // the innermost. Without tag rules it stays at the start of the LI.
    if (at.offset != kOffsetBefore || !at.run || at.run->kind != RUN_ELEMENT ||
        !TagInList(out->tagRules->InlineTags(), at.run->tag))
      break;
    at.offset = kOffsetInsideStart;
  }
  RECT a;
  GetAbsoluteRect(&a);
  out->start = out->end = at;
  out->startCaret = out->endCaret = RECT{a.right, CaretTop(a), a.right, a.bottom};
  out->object = 0;
  out->objectKind = 0;
  return 1;
}

// Answers 1 when the caret stops at this marker, with caret and pos set to the start of the
// content, and 0 when the key is not taken here. Both outputs may be null.
int ViewItemList::MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret,
                            RunPos* pos) {
  if (insideObjectElement || rect.bottom == rect.top) return 0;
  RECT a;
  GetAbsoluteRect(&a);
  const int goal = goalX ? *goalX : cx;
  Run* list = FindListContainer(run);
  bool last = true;
  for (Run* s = run->GetNextSibling(); s; s = s->GetNextSibling())
    if (s->kind == RUN_ELEMENT && s->tag == TAG_LI) last = false;
  bool taken = false;
  switch (key) {
    case kKeyLeft:
    case kKeyRight: taken = true; break;
    case kKeyUp:
      if (mode == 1) {
        taken = a.top < cy;
      } else if (a.top < cy && (cx >= a.right || goal >= a.left || (at && at->IsLineStart()))) {
        taken = true;
      } else {
        // An Up that does not fit the marker's place is still taken at the very first item of the
        // list, unless the caret is already at the marker's left edge.
        if ((at && (at->block != 0 || at->item != 0)) || a.left == cx) return 0;
        taken = true;
      }
      break;
    case kKeyDown:
      if (mode == 1) {
        taken = cy < a.top;
      } else if (cy < a.top) {
        taken = a.left >= goal || a.right >= goal || (at && at->IsLineEnd());
      }
      if (!taken) {
        if (!last || a.left == cx) return 0;
      }
      break;
    default: return 0;
  }
  if (!taken) return 0;
  RunPos next{run, kOffsetInsideStart};
  next.NormalizeForward();
  RECT r = a;
  r.left = r.right;
  // A caret that would not move is reported as not taken, so the key does not count as handled
  // with nothing changed.
  if (caret && pos && r.left == caret->left && r.top == caret->top && r.right == caret->right &&
      r.bottom == caret->bottom && next == *pos)
    return 0;
  if (caret) *caret = r;
  if (pos) *pos = next;
  if (!last && IsListContainer(next.run)) return 0;
  (void)list;
  return 1;
}

// The item must be a ViewItemList, as the cast is unchecked. Markers flagged inline or inside keep
// their place in the line.
int PlaceListMarker(BlockLayoutContext* ctx, ViewItem* item, bool atEnd) {
  auto* marker = static_cast<ViewItemList*>(item);
  if (!marker->inlineMarker && !marker->insidePosition) {
    const int w = item->rect.right - item->rect.left;
    Run* list = ViewItemList::FindListContainer(item->run);
    if (list == nullptr && item->run && IsListContainer(item->run)) list = item->run;
    const int d = list && ctx->resolver
                      ? ctx->resolver->GetBoxMetrics(list, ctx->lineRect.right - ctx->lineRect.left, 1).margins.left
                      : 0;
    if (w >= d) {
      // A marker at least as wide as the list's left margin starts where the margin does, but not
      // left of 0: with width 50, margin 40 and the line at 40, both go to 0.
      ctx->lineRect.left = std::max(0, ctx->lineRect.left - d);
      item->MoveBy(ctx->lineRect.left - item->rect.left, 0);
    } else {
      // A narrower marker is moved left by its own width together with the in-flow items up to it,
      // so a marker 20 wide in a margin of 40 hangs just before the text. Widgets of the other
      // items move along.
      for (int i = std::max(ctx->firstItemOnLine, 0); i <= ctx->itemIndex; ++i) {
        ViewItem* on = ctx->block->items[static_cast<size_t>(i)];
        if (on->placement == kPlacementInFlow) on->MoveBy(-w, 0);
        if (on != item && on->GetWidget()) on->GetWidget()->MoveBy(-w, 0);
      }
    }
  }
  ctx->markerPlaced = 1;
  ctx->lineRect.right = std::max(ctx->lineRect.right, item->rect.right);
  return atEnd ? 0 : 1;
}
