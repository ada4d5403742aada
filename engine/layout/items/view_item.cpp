/*
 * Keeps an item's geometry, caret places and attached widget in order. Positions are summed up the
 * parent chain, so a rectangle change has to go through SetRect, which keeps the offset used in
 * that sum equal to the rectangle's top-left. Margins and then borders are peeled off the absolute
 * rectangle to give the inner ones. NeedsDraw and FillRect share drawSerial: a fill only happens
 * before NeedsDraw has stamped the current drawing pass. NestedWalkMode decides whether an item of
 * a translated run answers for its own run or for the host run.
 */
#include "engine/layout/items/view_item.h"

#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"

int ViewItem::DefaultLegacyBoxModel = 1;

ViewItem::ViewItem(int typeCode, CorvelLayerPos* parentPos, POINT offset, ViewItemBox* inBox, int indexInBox)
    : ViewItemBase(0, parentPos, offset), type(typeCode), legacyBoxModel(DefaultLegacyBoxModel) {
  if (inBox) inBox->InsertChild(this, indexInBox);
}

ViewItem::~ViewItem() {
  // Normally the block has taken the item out of its box already; an item
  // dropped any other way must not stay behind in the box's children.
  if (box) box->RemoveChild(this, nullptr, 0);
  if (widget) {
    ViewItemBox* root = box ? box->FindRoot() : nullptr;
    if (widget->box) widget->box->RemoveChild(widget, root, 0);
    delete widget;
  }
}

RECT* ViewItem::GetAbsoluteRect(RECT* out) {
  POINT p = AbsolutePos();
  *out = {p.x, p.y, p.x + (rect.right - rect.left), p.y + (rect.bottom - rect.top)};
  return out;
}

RECT* ViewItem::GetRectIn(RECT* out, const CorvelLayerPos* frame) {
  // The walk stops at the frame's parent, so the frame's own offset is included: an item at (10,
  // 5) directly in a frame at (100, 20) starts at (110, 25). A null frame sums the whole chain, as
  // does one that shares no ancestor with the item.
  LONG sx = 0;
  LONG sy = 0;
  const CorvelLayerPos* stop = frame ? frame->parent : nullptr;
  for (const CorvelLayerPos* p = this; p && p != stop; p = p->parent) {
    sx += p->x;
    sy += p->y;
  }
  *out = {sx, sy, sx + (rect.right - rect.left), sy + (rect.bottom - rect.top)};
  return out;
}

RECT* ViewItem::GetMargins(RECT* out) {
  *out = {margins.left, margins.top, margins.right, margins.bottom};
  return out;
}

// GetRect and GetMargins are virtual, so a class that overrides either changes this rectangle and
// the content rectangle too. Nothing clamps the result: margins wider than the item turn it inside
// out.
RECT* ViewItem::GetBoundsRect(RECT* out) {
  RECT m;
  GetRect(out);
  GetMargins(&m);
  out->left += m.left;
  out->top += m.top;
  out->right -= m.right;
  out->bottom -= m.bottom;
  return out;
}

// Only margins and borders come off; padding stays part of the result.
RECT* ViewItem::GetContentRect(RECT* out) {
  GetBoundsRect(out);
  out->left += borders.left;
  out->top += borders.top;
  out->right -= borders.right;
  out->bottom -= borders.bottom;
  return out;
}

void ViewItem::SetRect(const RECT& r) {
  rect = r;
  SetOffset(r.left, r.top);
}

void ViewItem::MoveBy(int dx, int dy) { SetRect(RectOffset(rect, dx, dy)); }

int ViewItem::NeedsDraw(CDC32* dc) {
  // The stamp is set before the clip test, so an item outside the clip also counts as handled and
  // a second call with the same serial gives 0.
  if (dc->GetSerial() == drawSerial) return 0;
  drawSerial = dc->GetSerial();
  RECT clip;
  dc->GetClipBox(&clip);
  RECT bounds;
  GetBoundsRect(&bounds);
  return RectsMeet(bounds, clip) ? 1 : 0;
}

void ViewItem::FillRect(CDC32* dc, COLORREF colour) {
  if (dc->GetSerial() == drawSerial) return;
  RECT r;
  dc->FillSolidRectLogical(*GetAbsoluteRect(&r), colour);
}

// The baseline is measured up from the bottom edge: a height of 20 with baseline 4 gives 16 above
// and 4 below. An item of no width adds no height to its line.
void ViewItem::GetAscentDescent(int, int, int* above, int* below) {
  if (rect.right == rect.left) {
    *above = 0;
    *below = 0;
    return;
  }
  *above = (rect.bottom - rect.top) - baseline;
  *below = baseline;
}

void ViewItem::AlignInLine(BlockLayoutContext* ctx, int) {
  if (placement != kPlacementInFlow || ctx->slack <= 0) return;
  int dx = 0;
  // Centring rounds up, so a slack of 7 moves the item by 4; codes other than 2, 3 and 4 leave it
  // where it is.
  if (align == 2)
    dx = ctx->slack;
  else if (align == 3)
    dx = (ctx->slack + 1) / 2;
  else if (align == 4)
    dx = ctx->justifyOffset;
  if (dx) MoveBy(dx, 0);
}

// The point is compared with the block-relative rectangle, not the absolute one. Right and bottom
// edges are outside, so touching neighbours don't both claim a point.
int ViewItem::ContainsPoint(int px, int py) {
  return px >= rect.left && px < rect.right && py >= rect.top && py < rect.bottom ? 1 : 0;
}

void ViewItem::GetLeftEdgeRect(RECT* out) {
  GetAbsoluteRect(out);
  out->right = out->left;
}

void ViewItem::GetRightEdgeRect(RECT* out) {
  GetAbsoluteRect(out);
  out->left = out->right;
}

RECT* ViewItem::GetCaretRect(RECT* out, const ViewItemCursor* at, const RunPos* pos) {
  RECT r;
  GetAbsoluteRect(&r);
  bool atLeft = *pos == start || (pos->run == run && pos->offset == 0);
  if (!atLeft && pos->run) {
    ScopedRunCursor cursor;
    atLeft = cursor->LocateRange(RunRange(start, end, 2), *pos, false);
  }
  // An item of no height would give an invisible caret, so the caret grows upwards by the bottom
  // margin: bottom 50 and margin 12 put its top at 38. An end behind its run lies in the parent,
  // whose margin then counts.
  int top = r.top;
  if (r.bottom == r.top && at && at->list && at->list->resolver && end.run) {
    Run* marginRun = end.offset == kOffsetAfter && end.run->GetParent() ? end.run->GetParent() : end.run;
    top -= at->list->resolver->GetMarginBottom(marginRun, at->list->layoutWidth);
  }
  int xAt = atLeft ? r.left : r.right;
  *out = {xAt, top, xAt, r.bottom};
  return out;
}

int ViewItem::IsTranslated() { return run && run->GetHostRun() != run ? 1 : 0; }

bool ViewItem::IsType(int typeCode) { return type == typeCode && (NestedWalkMode != 0 || !IsTranslated()); }

int ViewItem::IsCaretStop(int flags) {
  // IsType fails for a translated item while NestedWalkMode is 0, so such an item passes these
  // tests whatever its type and is judged by its tag below.
  if (IsType(kItemText)) return HoldsCaret();
  if (IsType(kItemWidget)) return 0;
  if (IsType(kItemNamedAnchor) || IsType(kItemThirdParty) || IsType(kItemInvalidMarkup)) return 0;
  if (IsType(kItemLayer) && ((flags & 0x200) || (run && IsRelativeLayer(run)))) return 0;
  if ((placement == kPlacementInFlow || (widget && (flags & 0x20))) && run) {
    // A custom tag counts as the tag its specification stands for.
    static const int kObjectTags[] = {TAG_APPLET, kKwObjectTag, TAG_EMBED, TAG_HR,       TAG_IMG,           TAG_INPUT,
                                      TAG_OBJECT, TAG_SELECT,   TAG_TABLE, TAG_TEXTAREA, TAG_QV_TREECONTROL};
    const int equivalent = MapThirdPartyTag(run->tag);
    for (int tag : kObjectTags)
      if (equivalent == tag) return 0;
  }
  return 1;
}

RunPos* ViewItem::GetStartPos(RunPos* out) {
  // All of a translated stretch collapses onto its host: the start goes before the host run and
  // GetEndPos puts the end after it, so no position inside the generated runs gets out.
  if (NestedWalkMode == 0 && start.run && start.run->GetHostRun() != start.run)
    out->Set(start.run->GetHostRun(), kOffsetBefore);
  else
    *out = start;
  return out;
}

RunPos* ViewItem::GetEndPos(RunPos* out) {
  if (NestedWalkMode == 0 && end.run && end.run->GetHostRun() != end.run)
    out->Set(end.run->GetHostRun(), kOffsetAfter);
  else
    *out = end;
  return out;
}

Run* ViewItem::GetSourceRun() { return NestedWalkMode != 0 || !run ? run : run->GetHostRun(); }

void ViewItem::NotifyBoxesOfShift(const POINT* delta) {
  if (!box || delta->y == 0) return;
  const auto& children = box->Children();
  if (children.empty()) return;
  // An only child is both first and last and moves both edges of the box.
  if (children.front() == this) box->ShiftTop(delta);
  if (children.back() == this) box->ShiftBottom(delta);
}

void ViewItem::DropWidget(ViewItemBox* root) {
  if (!widget) return;
  // The widget's destructor would leave the box too, but with a null root; removing it here first
  // hands the root over.
  if (widget->box) widget->box->RemoveChild(widget, root, 0);
  delete widget;
  widget = nullptr;
}

void ViewItem::SyncWidget(BlockLayoutContext* ctx) {
  if (!widget) return;
  const bool loneOnLine = ctx->firstItemOnLine == ctx->lastItemOnLine;
  if (loneOnLine && ctx->resolver && run && ctx->resolver->GetFloat(run, nullptr) == 1) {
    DropWidget(box ? box->FindRoot() : nullptr);
    return;
  }
  widget->line = line;
  widget->insideObjectElement = insideObjectElement;
  widget->run = run;
  widget->SetRect(rect);
  // The widget covers an empty stretch at the item's start, so it claims none of the item's
  // content.
  widget->start = widget->end = start;
  // The widget's fit answers for the icon, not for the item being laid out.
  const int status = ctx->status;
  widget->Layout(ctx);
  ctx->status = status;
}

void ViewItem::DropOverlappingWidget() {
  if (widget && RectsMeet(widget->rect, rect)) DropWidget(box ? box->FindRoot() : nullptr);
}
