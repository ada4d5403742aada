/*
 * Paints the backgrounds and borders of a tree of boxes, parents before their children so that the
 * children's lie on top. DrawBoxTree turns a box's rectangles into view coordinates, adjusts them
 * around a field set's legend, and then lays down colour, picture and borders in that order.
 * Borders end in DrawSide, which draws one side in the space between an outer and an inner
 * rectangle according to its style. The shaded styles take their tones from the border colour
 * itself. Nothing is kept between calls: all state travels in the parameters.
 */
#include "engine/layout/paint/view_item_box_paint.h"

#include <algorithm>

#include "engine/layout/boxes/css_box_geometry.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/paint/css_border_painter.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"

namespace {

// Shifts the three colour bytes in one go and masks off the bits that slid in from the byte above.
// By 1, 0xFF8040 becomes 0x7FC020 and, masked, 0x7F4020. The masks fit shifts of 1 and 2 only; the
// top byte is kept as it was.
COLORREF ShiftBytes(COLORREF c, int by) {
  const COLORREF rgb = c & 0xFFFFFF;
  const COLORREF mask = by == 1 ? 0x7F7F7F : 0x3F3F3F;
  return (c & 0xFF000000) | ((rgb >> by) & mask);
}

// The values index the style and colour arrays, and the border loops count through them, so the
// order must not change.
enum Side { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

// The side's band between outer and inner as a mitred four-cornered shape.
void FillSide(CDC32* dc, Side side, const RECT& o, const RECT& i, COLORREF colour) {
  // The points run along the outer edge and back along the inner one. Neighbouring sides share the
  // slanted line between an outer and an inner corner, so they meet without overlapping.
  POINT p[4];
  switch (side) {
    case kTop: p[0] = {o.left, o.top}, p[1] = {o.right, o.top}, p[2] = {i.right, i.top}, p[3] = {i.left, i.top}; break;
    case kRight:
      p[0] = {o.right, o.top}, p[1] = {o.right, o.bottom}, p[2] = {i.right, i.bottom}, p[3] = {i.right, i.top};
      break;
    case kBottom:
      p[0] = {o.left, o.bottom}, p[1] = {o.right, o.bottom}, p[2] = {i.right, i.bottom}, p[3] = {i.left, i.bottom};
      break;
    case kLeft:
      p[0] = {o.left, o.top}, p[1] = {o.left, o.bottom}, p[2] = {i.left, i.bottom}, p[3] = {i.left, i.top};
      break;
  }
  CBrush brush(colour);
  CBrush* oldBrush = dc->SelectObject(&brush);
  // Without a pen the polygon gets no outline, which would otherwise add a line in another colour
  // around the band.
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  dc->Polygon(p, 4);
  // The old brush goes back before the local one is destroyed, because GDI objects must not be
  // deleted while selected.
  dc->SelectObject(oldBrush);
  if (oldPen) dc->SelectObject(oldPen->m_hObject);
}

int Width(Side side, const RECT& o, const RECT& i) {
  switch (side) {
    case kTop: return i.top - o.top;
    case kRight: return o.right - i.right;
    case kBottom: return o.bottom - i.bottom;
    default: return i.left - o.left;
  }
}

// Top and bottom take the full width with the corners, left and right just the stretch between
// them, so no corner is covered twice. For outer 0,0,100,50 and inner 4,4,96,46 the top is
// 0,0,100,4 and the left 0,4,4,46.
RECT Band(Side side, const RECT& o, const RECT& i) {
  switch (side) {
    case kTop: return {o.left, o.top, o.right, i.top};
    case kBottom: return {o.left, i.bottom, o.right, o.bottom};
    case kLeft: return {o.left, i.top, i.left, i.bottom};
    default: return {i.right, i.top, o.right, i.bottom};
  }
}

// The rectangle with this side moved inwards by `by`.
RECT Narrow(Side side, RECT r, int by) {
  switch (side) {
    case kTop: r.top += by; break;
    case kRight: r.right -= by; break;
    case kBottom: r.bottom -= by; break;
    case kLeft: r.left += by; break;
  }
  return r;
}

void DrawSide(CDC32* dc, Side side, int style, const RECT& o, const RECT& i, COLORREF c) {
  const int w = Width(side, o, i);
  // A side whose inner edge lies on or outside the outer one has nothing to fill.
  if (w <= 0) return;
  const bool topLeft = side == kTop || side == kLeft;
  switch (style) {
    case kBorderSolid: FillSide(dc, side, o, i, c); break;
    case kBorderDouble: {
      const DoubleBorderBands bands = SplitDoubleBorder(w);
      // Too thin to be split into two stripes, so the side is drawn as a solid one.
      if (bands.gap == 0 && bands.inner == 0) {
        FillSide(dc, side, o, i, c);
        break;
      }
      // One stripe starts at the outer edge; the other begins after the first stripe and the gap
      // and ends at the inner edge. The gap is left untouched, so the background shows through.
      FillSide(dc, side, o, Narrow(side, o, bands.outer), c);
      FillSide(dc, side, Narrow(side, o, bands.outer + bands.gap), i, c);
      break;
    }
    case kBorderGroove:
    case kBorderRidge:
    case kBorderInset:
    case kBorderOutset: {
      // These four styles fill an outer and an inner half in different tones. Which tone goes
      // where depends on whether the side is top or left, as if light fell from one corner.
      COLORREF outerColour = c, innerColour = c;
      switch (style) {
        case kBorderGroove:
          outerColour = topLeft ? c : QuarterColour(c);
          innerColour = topLeft ? QuarterColour(c) : c;
          break;
        case kBorderRidge:
          outerColour = topLeft ? HalfColour(c) : ThreeQuarterColour(c);
          innerColour = topLeft ? ThreeQuarterColour(c) : HalfColour(c);
          break;
        case kBorderInset:
          outerColour = topLeft ? HalfColour(c) : ThreeQuarterColour(c);
          innerColour = topLeft ? QuarterColour(c) : c;
          break;
        default:
          outerColour = topLeft ? c : QuarterColour(c);
          innerColour = topLeft ? ThreeQuarterColour(c) : HalfColour(c);
          break;
      }
      // Whole-number halving splits odd widths unevenly: a left side from 0 to 3 has its middle at
      // 1, giving 1 and 2 pixels, while a right side from 97 to 100 has it at 98, giving 2 outside
      // and 1 inside.
      const RECT mid{(o.left + i.left) / 2, (o.top + i.top) / 2, (o.right + i.right) / 2, (o.bottom + i.bottom) / 2};
      FillSide(dc, side, o, mid, outerColour);
      FillSide(dc, side, mid, i, innerColour);
      break;
    }
    case kBorderDotted: DrawDottedSide(dc, Band(side, o, i), side == kTop || side == kBottom, w, c); break;
    case kBorderDashed: DrawDashedSide(dc, Band(side, o, i), side == kTop || side == kBottom, w, c); break;
    // A style not handled above, such as none, leaves the side undrawn.
    default: break;
  }
}

// Layers, cells, tables, images and rules paint their own look through
// their items.
bool BoxPaints(const Run* run) {
  // Boxes without a tagged run have no style of their own to paint, but DrawBoxTree still goes
  // through their children.
  if (!run || !run->IsTagged()) return false;
  switch (run->tag) {
    case TAG_HR:
    case TAG_ILAYER:
    case TAG_IMG:
    case TAG_LAYER:
    case TAG_TABLE:
    case TAG_TD:
    case TAG_TH:
    case TAG_TR:
    case TAG_ALTERNATINGITEMTEMPLATE:
    case TAG_EDITITEMTEMPLATE:
    case TAG_FOOTERTEMPLATE:
    case TAG_HEADERTEMPLATE:
    case TAG_ITEMTEMPLATE:
    case TAG_SELECTEDITEMTEMPLATE:
    case TAG_SEPARATORTEMPLATE: return false;
    default: return !IsAbsoluteLayer(run) && !IsRelativeLayer(run);
  }
}

// Looks at direct children only and returns the first match, or null. The baseKind test must
// precede the cast, since other kinds of children are not ViewItemBox. Tags are mapped first, so
// one that stands for a legend counts too.
const ViewItemBox* LegendBoxOf(const ViewItemBox* fieldSet) {
  for (const ViewItemBase* child : fieldSet->Children()) {
    if (child->baseKind != 1) continue;
    const auto* b = static_cast<const ViewItemBox*>(child);
    if (b->run && b->run->IsTagged() && MapThirdPartyTag(b->run->tag) == TAG_LEGEND) return b;
  }
  return nullptr;
}

// A field set's top border stands across the middle of its legend, broken
// where the legend stands (view coordinates).
struct LegendGap {
  // The default 0 to 0 is an empty stretch and means an unbroken top border.
  int left = 0;
  int right = 0;
};
LegendGap PlaceTopBorderAtLegend(const ViewItemBox* fieldSet, POINT at, RECT* outer, RECT* inner) {
  const ViewItemBox::LegendBand& band = fieldSet->legendBand;
  // Set even when there is no legend, so the top border takes its thickness from the band.
  inner->top = outer->top + band.border;
  const ViewItemBox* legend = LegendBoxOf(fieldSet);
  if (!legend) return {};
  const RECT legendRect = legend->GetBorderRect();
  const int legendHeight = legendRect.bottom - legendRect.top - band.padding;
  // Centres the border on the legend: a height of 20 and a border of 2 give a drop of 9, so the
  // line covers rows 9 and 10. A legend lower than the border would give a negative drop, which is
  // held at 0.
  const int drop = std::max(0, (legendHeight - band.border) / 2);
  // Both tops move together, which keeps the border's thickness; the side borders and the
  // background then start lower as well.
  outer->top += drop;
  inner->top += drop;
  return {legendRect.left + at.x, legend->HeldRight() + legend->padding.right + at.x};
}

// The four sides, the top one without the stretch from gap.left to
// gap.right.
void DrawBordersWithGap(CDC32* dc, const RECT& outer, const RECT& inner, const BorderLook& look, LegendGap gap) {
  // The top is left out here because it may have to be drawn in two pieces.
  for (int side = kRight; side <= kLeft; ++side)
    DrawSide(dc, static_cast<Side>(side), look.styles[side], outer, inner, look.colors[side]);
  if (gap.right <= gap.left) {
    DrawSide(dc, kTop, look.styles[kTop], outer, inner, look.colors[kTop]);
    return;
  }
  RECT beforeOuter = outer, beforeInner = inner, afterOuter = outer, afterInner = inner;
  // Outer and inner are cut at the same x, so the ends at the gap are straight while the far
  // corners stay mitred. With a box from 0 to 200 and a gap from 12 to 60 the pieces are 0 to 12
  // and 60 to 200. A gap reaching past an edge is held there and that piece drops out.
  beforeOuter.right = beforeInner.right = std::max(static_cast<int>(outer.left), gap.left);
  afterOuter.left = afterInner.left = std::min(static_cast<int>(outer.right), gap.right);
  if (beforeOuter.right > outer.left)
    DrawSide(dc, kTop, look.styles[kTop], beforeOuter, beforeInner, look.colors[kTop]);
  if (afterOuter.left < outer.right) DrawSide(dc, kTop, look.styles[kTop], afterOuter, afterInner, look.colors[kTop]);
}

}  // namespace

COLORREF QuarterColour(COLORREF c) { return ShiftBytes(c, 2); }
COLORREF HalfColour(COLORREF c) { return ShiftBytes(c, 1); }
// Adds a quarter and a half byte by byte. The largest sum is 0x3F + 0x7F = 0xBE, so nothing
// carries into the next byte. The top byte would be added twice, so it is masked off and taken
// from the original.
COLORREF ThreeQuarterColour(COLORREF c) { return (c & 0xFF000000) | ((QuarterColour(c) + HalfColour(c)) & 0xFFFFFF); }

// Draws four unbroken sides for callers with their own rectangles. Both arrays are in the order
// top, right, bottom, left.
void DrawBoxBorders(CDC32* dc, const RECT& outer, const RECT& inner, const int styles[4], const COLORREF colours[4]) {
  for (int side = kTop; side <= kLeft; ++side)
    DrawSide(dc, static_cast<Side>(side), styles[side], outer, inner, colours[side]);
}

// Recursive: a box that misses the clip ends the walk for everything below it too. A box that
// paints nothing itself, or a null resolver, only skips the painting, and the children are still
// visited.
void DrawBoxTree(ViewItemBox* box, CDC32* dc, ViewStyleResolver* resolver, const RECT& clip) {
  const POINT at = box->AbsolutePos();
  RECT outer = RectOffset(box->GetBorderRect(), at.x, at.y);
  RECT inner = RectOffset(box->GetPaddingRect(), at.x, at.y);
  // Must come before the clip test and the fill, because it may lower the top of both rectangles.
  const LegendGap gap = box->legendBand.present ? PlaceTopBorderAtLegend(box, at, &outer, &inner) : LegendGap{};
  // A legend in its field set's top border is as wide as its words and
  // ends where its own content does.
  if (const ViewItemBox* fieldSet = box->box;
      fieldSet && fieldSet->legendBand.present && LegendBoxOf(fieldSet) == box) {
    inner = RectOffset(box->GetOwnPaddingRect(), at.x, at.y);
    outer = RectOffset(box->GetOwnBorderRect(), at.x, at.y);
  }
  // The root spans whatever its list holds; only its children are clipped.
  if (!box->IsRoot() && !RectsMeet(outer, clip)) return;
  if (!box->IsRoot() && BoxPaints(box->run) && resolver) {
    const int tag = box->run && box->run->IsTagged() ? box->run->tag : 0;
    COLORREF background = 0;
    if (tag != TAG_BODY && tag != TAG_HTML && resolver->GetBackgroundColor(box->run, &background)) {
      CBrush brush(background);
      // Fills out to the border's outer edge, so the picture and the borders have to follow or
      // they would be covered.
      dc->FillRectLogical(outer, &brush);
    }
    // The page paints the BODY's and the HTML's pictures over the whole view.
    if (tag != TAG_BODY && tag != TAG_HTML) PaintRunBackgroundImage(box->run, resolver, dc, outer, clip);
    BorderLook look;
    if (resolver->GetBorderStyles(box->run, &look)) DrawBordersWithGap(dc, outer, inner, look, gap);
  }
  const auto& children = box->Children();
  for (size_t i = 0; i < children.size(); ++i) {
    // Other kinds of children are not boxes, and the cast below would be invalid for them.
    if (children[i]->baseKind != 1) continue;
    auto* child = static_cast<ViewItemBox*>(children[i]);
    DrawBoxTree(child, dc, resolver, clip);
    // A box split in two by the layout is painted once.
    if (i + 1 < children.size() && children[i + 1]->baseKind == 1 &&
        static_cast<ViewItemBox*>(children[i + 1])->run == child->run)
      break;
  }
}
