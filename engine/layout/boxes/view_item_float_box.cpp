/*
 * Lays out a floated element's content in a nested block list, and sizes, paints and moves the
 * item from that list. Layout comes first: it reads the side and box metrics, leaves an empty
 * rectangle and reports the side in the context's status. LayoutContent must follow once the
 * line's available width is known, to choose a width and fill the list. Measured widths and the
 * finished nested layout are kept in the run's view cache, where a later item for the same run can
 * find them.
 */
#include "engine/layout/boxes/view_item_float_box.h"

#include <algorithm>
#include <climits>

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/dc32.h"

namespace {

// A measured or laid-out list's width: its blocks, or the lines that reach
// past them, with the root's spacing on the right.
int ContentListWidth(ViewBlockList* list) {
  // With a contentWidth of 100, an overflowWidth of 95 and right-hand spacing of 12, the result is
  // 107. Without a root box nothing is added.
  const ViewItemBox* root = list->RootBox();
  const int inset = root ? root->margins.right + root->borders.right + root->padding.right : 0;
  return std::max(list->contentWidth, list->overflowWidth + inset);
}

// Calls back into HasFloatOnSide, so layers inside layers are searched too. A layer without a
// nested layout in its cache counts as holding no float.
bool RelativeLayerHoldsFloat(ViewItem* item, int side) {
  if (item->type != kItemLayer || !item->run || !IsRelativeLayer(item->run)) return false;
  LayoutViewCache* cache = GetOrCreateViewCache(item->run, false);
  NestedLayoutRef* nested = cache ? cache->GetNestedLayout() : nullptr;
  return nested && HasFloatOnSide(nested->List(), side);
}

}  // namespace

ViewItemFloatBox::ViewItemFloatBox(CorvelLayerPos* parent, POINT offset, ViewItemBox* inBox, int indexInBox)
    : ViewItem(kItemFloatBox, parent, offset, inBox, indexInBox),
      holder_(new NestedLayoutRef(this, POINT{0, 0}, 0, 0)) {}

// Gives up one reference instead of deleting, because LayoutContent hands the same holder to the
// view cache.
ViewItemFloatBox::~ViewItemFloatBox() {
  if (holder_) holder_->Release(this);
}

ViewBlockList* ViewItemFloatBox::GetContentList() const { return holder_ ? holder_->List() : nullptr; }

int ViewItemFloatBox::DetachLive() {
  ViewBlockList* list = GetContentList();
  if (!list) return 0;
  list->DetachLiveItems();
  return list->liveDetached;
}

void ViewItemFloatBox::AttachLive() {
  if (ViewBlockList* list = GetContentList()) list->AttachLiveItems();
}

// The range runs from before the run to after it, so the list covers the element itself and not
// only its children. Callers test holder_ first, as the list is used here unchecked.
void ViewItemFloatBox::SetContentParams(BlockLayoutContext* ctx, int listWidth, int noWrap, int mode) {
  ViewBlockList* list = GetContentList();
  LayoutParams p;
  p.width = listWidth;
  p.viewHeight = 0;
  p.linesPerBlock = 10;
  p.resolver = ctx->resolver;
  p.start.Set(run, kOffsetBefore);
  p.end.Set(run, kOffsetAfter);
  p.view = view_;
  p.noWrap = noWrap;
  p.mode = mode;
  p.ownerFlag = 1;
  p.ownerValue = 0;
  list->SetBlockLayouter(ctx->list->GetBlockLayouter());
  list->SetLayoutParams(p);
}

void ViewItemFloatBox::Layout(BlockLayoutContext* ctx) {
  view_ = ctx->list->view;
  SyncWidget(ctx);
  floatSide = ctx->resolver ? ctx->resolver->GetFloat(run, nullptr) : 0;
  if (ctx->resolver) {
    // Inside an open box the metrics are resolved against that box's content width, otherwise
    // against the whole list's.
    const int against = ctx->currentBox ? ctx->currentBox->contentWidth : ctx->list->width;
    const BoxMetrics m = ctx->resolver->GetBoxMetrics(run, against, 1);
    // A width of 0 or less ends as 0, which LayoutContent takes as undeclared and answers by
    // measuring the content.
    cssWidth = std::max(0, m.width);
    margins = {static_cast<int>(m.margins.left), static_cast<int>(m.margins.top), static_cast<int>(m.margins.right),
               static_cast<int>(m.margins.bottom)};
    borders = {static_cast<int>(m.borders.left), static_cast<int>(m.borders.top), static_cast<int>(m.borders.right),
               static_cast<int>(m.borders.bottom)};
    padding = {static_cast<int>(m.paddings.left), static_cast<int>(m.paddings.top), static_cast<int>(m.paddings.right),
               static_cast<int>(m.paddings.bottom)};
  }
  // Width 0 is provisional: LayoutContent sets the parameters again before it fills the list.
  if (holder_) SetContentParams(ctx, 0, 1, 2);
  width = minWidth = maxWidth = -1;
  // Not closed up: leaving a DIV does not stop that stretch, so a float
  // ending its column would end past the column.
  end.Set(run, kOffsetAfter);
  SetRect({rect.left, rect.top, rect.left, rect.top});
  if (floatSide == 1) ctx->status = kLayoutFloatLeft;
  if (floatSide == 2) ctx->status = kLayoutFloatRight;
}

// Kept with the run and not the item, so the widths outlive the item. On null, LayoutContent
// measures afresh and stores nothing.
FloatSizeRecord* ViewItemFloatBox::SizeRecord() {
  LayoutViewCache* cache = GetOrCreateViewCache(run, true);
  if (!cache) return nullptr;
  if (!cache->floatSizes) cache->floatSizes = std::make_unique<FloatSizeRecord>();
  return cache->floatSizes.get();
}

// Lays the content out at width 0: without wrapping this gives its widest extent, with wrapping
// its narrowest. The list is left holding that trial layout, so the caller has to set the real
// width afterwards.
int ViewItemFloatBox::MeasureContent(BlockLayoutContext* ctx, int noWrap, int mode) {
  SetContentParams(ctx, 0, noWrap, mode);
  ViewBlockList* list = GetContentList();
  list->LayoutAll(ctx->dc);
  return ContentListWidth(list);
}

void ViewItemFloatBox::LayoutContent(BlockLayoutContext* ctx) {
  if (!holder_ || !run) return;
  const int avail = ctx->availWidth;
  FloatSizeRecord* record = SizeRecord();
  // 1, 2. The width.
  int w = 0;
  // For a width of 100, side margins of 5 and -8, side paddings of 10 and borders of 2, w is 105
  // in the legacy model and 129 otherwise.
  if (cssWidth > 0) {
    // Negative side margins move the float where it is placed; its content
    // keeps the declared width.
    w = cssWidth + std::max(0, margins.left) + std::max(0, margins.right);
    if (!legacyBoxModel) w += padding.left + padding.right + borders.left + borders.right;
  } else {
    if (record && record->maxWidth >= 0 && record->maxForCssWidth == cssWidth) {
      maxWidth = record->maxWidth;
    } else {
      maxWidth = MeasureContent(ctx, 1, 1);
      if (record) {
        record->maxWidth = maxWidth;
        record->maxForCssWidth = cssWidth;
      }
    }
    // The narrowest width costs another layout, so it is measured only when the widest does not
    // fit.
    if (avail < maxWidth) {
      if (record && record->minWidth >= 0) {
        minWidth = record->minWidth;
      } else {
        minWidth = MeasureContent(ctx, 0, 0);
        if (record) record->minWidth = minWidth;
      }
      // The line's width wins unless the content cannot shrink to it: with avail 100, a minimum of
      // 40 gives 100 and a minimum of 208 gives 208.
      w = minWidth < avail ? avail : minWidth;
    } else if (HasFloatOnSide(GetContentList(), floatSide == 1 ? 2 : 1)) {
      // A float of the other side inside wants the whole line, now and in
      // every later layout while the record lives.
      w = avail;
      maxWidth = avail;
      // When the record spares the measuring, a fresh item's list is not laid out yet and
      // HasFloatOnSide finds nothing in it. INT_MAX carries the answer over: avail < maxWidth then
      // holds, and the branch above takes avail or a wider minimum.
      if (record) {
        record->maxWidth = INT_MAX;
        record->maxForCssWidth = cssWidth;
      }
    } else {
      w = maxWidth;
    }
  }
  // 3. The content at w; a cached layout of the same content is taken over.
  // Laid out for the view when the list the float stands in is.
  const int mode = ctx->list->mode == 3 ? 3 : 2;
  // Has to come before the comparison with the cached layout, so that the holder carries this
  // layout's width and mode.
  SetContentParams(ctx, w, 0, mode);
  LayoutViewCache* cache = GetOrCreateViewCache(run, true);
  NestedLayoutRef* cached = cache ? cache->GetNestedLayout() : nullptr;
  // Only a layout made with the same resolver and view is taken over: the
  // list keeps both.
  const bool sameSource = cached && cached->List()->resolver == ctx->resolver && cached->List()->view == view_;
  if (cached && cached != holder_ && sameSource && cached->List()->complete && cached->Equals(*holder_)) {
    // The adopted list was laid out under another item, so its parent and offset must be turned to
    // this one. The new reference is taken before the old holder is let go.
    cached->AddRef();
    holder_->Release(this);
    holder_ = cached;
    holder_->List()->parent = this;
    holder_->List()->SetOffset(0, 0);
  } else {
    // The layout being replaced gives up its live items before the same run is laid out again.
    if (cached && cached != holder_) cached->List()->DetachLiveItems();
    holder_->List()->LayoutAll(ctx->dc);
    if (cache && view_) cache->SetNestedLayout(holder_);
  }
  // 4. The item takes the content's size; a declared width stays the
  // float's, so the lines beside the float and the boxes clearing it stand
  // where that width puts them however wide the content grows.
  ViewBlockList* list = GetContentList();
  width = cssWidth > 0 ? w : ContentListWidth(list);
  height = list->height;
  RECT r{rect.left, rect.top, rect.left + width, rect.top + height};
  // Negative margins shorten the rectangle but not height: content 50 high with a top margin of
  // -10 gives a rectangle of 40 and a height of 50. ReflowInPlace relies on that difference.
  if (margins.top < 0) r.bottom += margins.top;
  if (margins.bottom < 0) r.bottom += margins.bottom;
  SetRect(r);
}

// Uses the root box's border rectangle, because the item's own rectangle can include margins,
// which stay unpainted. Colour, image and borders go on in that order, so the borders end on top.
void ViewItemFloatBox::PaintOwnBox(CDC32* dc, ViewStyleResolver* resolver) {
  ViewBlockList* list = GetContentList();
  ViewItemBox* root = list ? list->RootBox() : nullptr;
  if (!root || !resolver) return;
  const POINT at = root->AbsolutePos();
  const RECT outer = RectOffset(root->GetBorderRect(), at.x, at.y);
  COLORREF background = 0;
  if (resolver->GetBackgroundColor(run, &background)) dc->FillSolidRectLogical(outer, background);
  PaintRunBackgroundImage(run, resolver, dc, outer, outer);
  BorderLook look;
  if (resolver->GetBorderStyles(run, &look))
    DrawBoxBorders(dc, outer, RectOffset(root->GetPaddingRect(), at.x, at.y), look.styles, look.colors);
}

// The own box and the widget are drawn before the clip is narrowed, so only the content is cut to
// the item's bounds. The early return stands before SaveDC to keep save and restore paired.
void ViewItemFloatBox::Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  if (!NeedsDraw(dc)) return;
  ViewBlockList* content = GetContentList();
  if (!content) return;
  PaintOwnBox(dc, resolver ? resolver : list->resolver);
  if (widget) widget->Draw(dc, list, resolver);
  RECT bounds;
  GetBoundsRect(&bounds);
  RECT clip;
  dc->GetClipBox(&clip);
  if (!RectsMeet(bounds, clip)) return;
  const int saved = dc->SaveDC();
  dc->IntersectClipRectLogical(bounds);
  content->Draw(dc);
  dc->RestoreDC(saved);
}

void ViewItemFloatBox::HighlightAll(CDC32* dc, const RECT* clip, int) {
  if (ViewBlockList* list = GetContentList())
    for (ViewBlock* block : list->blocks)
      for (ViewItem* item : block->items) item->HighlightAll(dc, clip, 0);
  if (widget) widget->HighlightAll(dc, clip, 0);
}

int ViewItemFloatBox::IsDraggable() { return run && run->IsTagged() && run->tag == TAG_IMG ? 1 : 0; }

ViewBlockList* ViewItemFloatBox::FindNestedList(ViewBlockList*, const RunPos* pos) {
  ViewBlockList* list = GetContentList();
  return list && list->RangeContains(pos, 0) ? list : nullptr;
}

// Without a content list fn is not called and the result is 1.
int ViewItemFloatBox::ForEachNestedList(ViewBlockList*, NestedListFn fn, void* user) {
  ViewBlockList* list = GetContentList();
  return list ? list->ForEachItem(this, fn, user) : 1;
}

// Hands the line's measures back unchanged, so a tall float does not make its line taller.
void ViewItemFloatBox::GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) {
  *above = lineAbove;
  *below = lineBelow;
}

void ViewItemFloatBox::AlignInLine(BlockLayoutContext*, int) {
  // The content list stands at the item: it follows every move by itself.
  if (ViewBlockList* list = GetContentList()) list->SetOffset(0, 0);
}

// A hit on the widget counts even outside the item's rectangle.
int ViewItemFloatBox::ContainsPoint(int px, int py) {
  if (widget && widget->ContainsPoint(px, py)) return 1;
  return ViewItem::ContainsPoint(px, py);
}

// Passes the move on only to untranslated tables standing directly in the content's blocks.
void ViewItemFloatBox::OnBlockMoved(const POINT* delta) {
  ViewBlockList* list = GetContentList();
  if (!list) return;
  for (ViewBlock* block : list->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemTable && !item->IsTranslated()) item->OnBlockMoved(delta);
}

// On false for a too wide content the list already holds its new layout while the item keeps its
// old rectangle, so the caller must lay out the line. Content that became narrower does not shrink
// the float.
bool ViewItemFloatBox::RelayoutInPlace(CDC32* dc, ViewBlockList* list) {
  if (!list || list != GetContentList()) return false;
  list->InvalidateAll();
  list->LayoutAll(dc);
  // Wider content moves the float's line, unless the float's width is its
  // own: only its line's layout can say where.
  if (cssWidth <= 0 && ContentListWidth(list) > width) return false;
  return ReflowInPlace(dc, list, 0);
}

bool ViewItemFloatBox::ReflowInPlace(CDC32*, ViewBlockList* list, int) {
  if (!list || list != GetContentList()) return false;
  RECT before;
  // Taken before the change so that the old area is repainted as well, which matters when the
  // content gets shorter.
  GetBoundsRect(&before);
  // The negative margins taken off the content's height stay taken off.
  rect.bottom += list->height - height;
  // Must follow the line above, which needs the old height. With height 50 and a rectangle of 40,
  // content growing to 70 moves the bottom by 20, giving 60, which still leaves out the 10 of
  // negative margin.
  height = list->height;
  if (view_) {
    RECT after;
    GetBoundsRect(&after);
    view_->InvalidateLogicalRect(before);
    view_->InvalidateLogicalRect(after);
  }
  return true;
}

// Reads the list as last laid out. Floats nested inside another float are not searched, and
// translated items are passed over; a null list holds none.
bool HasFloatOnSide(ViewBlockList* list, int side) {
  if (!list) return false;
  for (int b = list->BlockCount() - 1; b >= 0; --b) {
    ViewBlock* block = list->Block(b);
    for (int i = block->ItemCount() - 1; i >= 0; --i) {
      ViewItem* item = block->items[static_cast<size_t>(i)];
      if (item->IsTranslated()) continue;
      if (item->type == kItemFloatBox && item->floatSide == side) return true;
      if (RelativeLayerHoldsFloat(item, side)) return true;
    }
  }
  return false;
}

bool IsFloatBoxItem(ViewItem* item) { return item && item->IsType(kItemFloatBox); }

void RegisterFloatBoxClass() { ViewItemRegistry::Instance().Register(kItemFloatBox, &ViewItemFloatBox::Make); }
