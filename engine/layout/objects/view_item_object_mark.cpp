/*
 * Gives one-piece marks their selection behaviour: a caret zone at each side, an object zone
 * between them, and inversion of the whole rectangle when selected. Hit test and cursor share
 * ZoneBounds, so the arrow shows just where a click selects the object. Icon marks also size,
 * place and draw a picture, which LayoutIcon must have prepared.
 */
#include "engine/layout/objects/view_item_object_mark.h"

#include "engine/layout/lines/styled_text.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "foundation/drawing/dc32.h"

// With a from 0 to 18 and m = 2 the bounds are 2 and 16. In narrow items the zones give way: from
// 0 to 3, before is 2 but after falls back to the right edge, 3.
void ZoneBounds(const RECT& a, int m, int* before, int* after) {
  *before = a.left + m < a.right ? a.left + m : a.left;
  *after = a.left + m < a.right - m ? a.right - m : a.right;
}

int ZoneHitTest(Run* run, const RECT& a, int m, const POINT& pt, int afterOffset, ItemHit* out) {
  int before = 0;
  int after = 0;
  ZoneBounds(a, m, &before, &after);
  const RECT leftEdge{a.left, a.top, a.left, a.bottom};
  const RECT rightEdge{a.right, a.top, a.right, a.bottom};
  out->objectKind = 2;
  out->object = 0;
  if (pt.x < before) {
    out->start = out->end = RunPos{run, kOffsetBefore};
    out->startCaret = out->endCaret = leftEdge;
  } else if (pt.x <= after) {
    out->start = RunPos{run, kOffsetBefore};
    out->end = RunPos{run, kOffsetAfter};
    out->object = 1;
    out->startCaret = leftEdge;
    out->endCaret = rightEdge;
  } else {
    // Only this caret uses afterOffset; the object selection above always spans the whole run.
    out->start = out->end = RunPos{run, afterOffset};
    out->startCaret = out->endCaret = rightEdge;
  }
  return 1;
}

int ZoneCursor(const RECT& a, int m, const POINT& pt) {
  int before = 0;
  int after = 0;
  ZoneBounds(a, m, &before, &after);
  return pt.x < before || pt.x > after ? kCursorIBeam : kCursorArrow;
}

void ViewItemObjectMark::HighlightAll(CDC32* dc, const RECT*, int) {
  RECT a;
  GetAbsoluteRect(&a);
  dc->InvertRectLogical(a);
}

void ViewItemObjectMark::HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) {
  RECT a;
  GetAbsoluteRect(&a);
  // A selection starting at the right edge leaves the item out: for an item from 40 to 58, a start
  // caret at 58 inverts nothing and one at 40 inverts it all.
  if (!startCaret || startCaret->left != a.right) HighlightAll(dc, clip, flag);
}

void ViewItemObjectMark::HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) {
  RECT a;
  GetAbsoluteRect(&a);
  if (!endCaret || endCaret->right != a.left) HighlightAll(dc, clip, flag);
}

void ViewItemObjectMark::HighlightBetween(CDC32* dc, const RECT*, const RECT*, const RECT* band, int flag) {
  HighlightAll(dc, band, flag);
}

ViewItemIconMark::~ViewItemIconMark() { ReleaseImage(icon); }

int ViewItemIconMark::HitTest(const POINT& pt, ItemHit* out) {
  RECT a;
  GetAbsoluteRect(&a);
  return ZoneHitTest(run, a, Margin(), pt, CaretOffsetAfter(), out);
}

int ViewItemIconMark::GetCursor(const POINT& pt) {
  RECT a;
  GetAbsoluteRect(&a);
  return ZoneCursor(a, Margin(), pt);
}

void ViewItemIconMark::LayoutIcon(BlockLayoutContext* ctx, int pictureId) {
  // Reset on each layout, so that the size of an earlier picture does not carry over.
  iconWidth = iconHeight = 50;
  sideInset = 0;
  iconDrop = 3;
  LayoutResourceIcon(this, ctx, pictureId, &icon, &iconWidth, &iconHeight, sideInset);
}

RECT ViewItemIconMark::IconRect() {
  RECT a;
  GetAbsoluteRect(&a);
  // baseline is the space below the text baseline. With the bottom at 24, a baseline of 4 and a
  // drop of 3, the picture's bottom is 23.
  const int bottom = a.bottom - baseline + iconDrop;
  return RECT{a.left + sideInset, bottom - iconHeight, a.right - sideInset, bottom};
}

// Takes the picture as an argument so that a caller can pass one it holds its own reference to.
// With null, only the text style is selected.
void ViewItemIconMark::DrawIcon(CDC32* dc, ViewStyleResolver* resolver, CorvelURLObject* picture) {
  ViewTextStyle style;
  if (resolver && resolver->GetTextStyleAt(end, &style)) SelectStyle(dc, style);
  if (picture) DrawURLObject(dc, picture, IconRect());
}
