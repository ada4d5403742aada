/*
 * Stands in the text flow for a layer: it sizes itself, paints its picture, answers hit tests and
 * carries the mouse drag that moves or resizes the layer. Layout finds the LayerViewHost behind
 * the block list's view and keeps it in layers, where the cursor and drag methods pick it up. A
 * drag runs BeginTrack, Track, then EndTrack or CancelTrack, on the one state from LayerDrag(),
 * whose moving, resizing and handle must be set beforehand. Track and EndTrack both use
 * ComputeFeedback, so the committed change obeys the same limits and snapping as the frame on
 * screen.
 */
#include "engine/layout/objects/view_item_layer.h"

#include <algorithm>

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/objects/view_item_replaced.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/drawing/dc32.h"

namespace {

constexpr int kLayerPicture = 6258;
constexpr int kPositionedPicture = 6252;
constexpr int kEdgeZone = 4;
constexpr int kLayerTabSize = 14;
constexpr int kLayerHandleSize = 10;

bool PointInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// If the rectangle is 8 or less in width or height, the inner one contains no point and the whole
// outer rectangle counts as edge.
bool NearEdge(const RECT& r, POINT p) {
  const RECT outer{r.left - kEdgeZone, r.top - kEdgeZone, r.right + kEdgeZone, r.bottom + kEdgeZone};
  const RECT inner{r.left + kEdgeZone, r.top + kEdgeZone, r.right - kEdgeZone, r.bottom - kEdgeZone};
  return PointInRect(outer, p) && !PointInRect(inner, p);
}

bool SameLayerRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Which edges a handle moves: left, top, right, bottom.
void HandleEdges(int handle, bool edges[4]) {
  static const bool kEdges[8][4] = {{1, 1, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 0, 1, 1},
                                    {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) edges[i] = handle >= 0 && handle < 8 && kEdges[handle][i];
}

RECT ApplyDeltas(const RECT& r, const RECT& d) {
  return RECT{r.left + d.left, r.top + d.top, r.right + d.right, r.bottom + d.bottom};
}

// Crosses from one interface to the other on the same view object. A null host also casts to null,
// and then the fallback, the view kept from before, is used.
LayerViewHost* HostOf(ItemEditHost* host, LayerViewHost* fallback) {
  if (auto* layers = dynamic_cast<LayerViewHost*>(host)) return layers;
  return fallback;
}

void DrawOutline(CDC32* dc, const RECT& r, int mode) {
  const int old = dc->SetROP2(mode);
  dc->MoveTo(r.left - 1, r.top - 1);
  dc->LineTo(r.right, r.top - 1);
  dc->LineTo(r.right, r.bottom);
  dc->LineTo(r.left - 1, r.bottom);
  dc->LineTo(r.left - 1, r.top - 1);
  dc->SetROP2(old);
}

}  // namespace

LayerDragState& LayerDrag() {
  static LayerDragState state;
  return state;
}

void RegisterLayerItemClass() { ViewItemRegistry::Instance().Register(kItemLayer, &ViewItemLayer::Make); }

ViewItemLayer::ViewItemLayer(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
    : ViewItem(kItemLayer, parent, offset, box, index) {
  LayerDrag().current = POINT{0, 0};
}

ViewItemLayer::~ViewItemLayer() { ReleaseImage(anchorIcon); }

bool ViewItemLayer::InFlow() const {
  return run && ((run->kind == RUN_ELEMENT && run->tag == TAG_ILAYER) || IsRelativeLayer(run));
}

void ViewItemLayer::Layout(BlockLayoutContext* ctx) {
  // On entry the width of rect is the space offered to the item. It must be read before SetRect
  // replaces it, for the fit test at the end.
  const int room = rect.right - rect.left;
  end = RunPos{run, kOffsetAfter};
  layers = ctx->list ? dynamic_cast<LayerViewHost*>(ctx->list->view) : nullptr;
  COLORREF background = RGB(255, 255, 255);
  if (ctx->resolver && ctx->list && ctx->list->start.run)
    ctx->resolver->GetBackgroundColor(ctx->list->start.run, &background);
  blackBackground = (background & 0xFFFFFF) == 0;
  // Layout can run again on the same item, so the old picture's reference is given up before a new
  // one is taken.
  ReleaseImage(anchorIcon);
  const bool layerTag = run->kind == RUN_ELEMENT && (run->tag == TAG_LAYER || run->tag == TAG_ILAYER);
  anchorIcon = GetResourceImage(layerTag ? kLayerPicture : kPositionedPicture);
  iconWidth = iconHeight = 50;
  if (anchorIcon) {
    const SIZE s = anchorIcon->GetSize();
    iconWidth = s.cx;
    iconHeight = s.cy;
  }
  showAnchor = ctx->renderFlags & 0x200;
  iconDrop = 3;
  const int below = StyleDescentAt(ctx, end);
  RECT r = rect;
  r.right = r.left + (showAnchor ? iconWidth : 0);
  // The height counts the icon even while the anchor is hidden; only the width drops to 0. An 18
  // high icon and a descent of 3 give a height of 21, with the baseline 3 above the bottom.
  r.bottom = r.top + iconHeight + below;
  baseline = below;
  SetRect(r);
  // Saved before the layer's own size is added below, because HighlightAll inverts the anchor part
  // only.
  anchorRect = rect;
  ComputeItemBoxMetrics(this, ctx);
  if (!InFlow() && layers) layers->PlaceLayer(run, ctx, AbsolutePos(), ctx->itemIndex);
  if (InFlow() && layers) {
    const POINT abs = AbsolutePos();
    RECT layer{0, 0, 0, 0};
    // The content starts to the right of the picture, or at the item's own left when the anchor is
    // hidden. Without a node for the layer the item keeps the anchor's size.
    if (layers->LayoutLayer(run, ctx, POINT{abs.x + (showAnchor ? iconWidth : 0), abs.y}, &layer)) {
      // The item is as high as the taller of the two: a 40 high layer beside a 53 high anchor
      // leaves 53. Widths add up, 50 and 100 giving 150.
      rect.bottom = std::max<int>(rect.top + (layer.bottom - layer.top), rect.bottom);
      rect.right += layer.right - layer.left;
      if (isBlockDisplay) {
        ctx->status = kLayoutBeforeBlock;
        return;
      }
      rect.bottom -= borders.top + borders.bottom + padding.top + padding.bottom;
      rect.right += margins.left + margins.right;
    }
  }
  ctx->status = rect.right - rect.left > room ? kLayoutNoFit : kLayoutFits;
}

void ViewItemLayer::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver* resolver) {
  if (!NeedsDraw(dc)) return;
  ViewTextStyle style;
  if (resolver && resolver->GetTextStyleAt(end, &style)) SelectStyle(dc, style);
  if (!showAnchor || !anchorIcon) return;
  RECT a;
  GetAbsoluteRect(&a);
  // For an item with top 0, bottom 21, baseline 3 and iconDrop 3 the picture ends at 21, which is
  // 3 below the text baseline at 18.
  const int bottom = a.bottom + iconDrop - baseline;
  CorvelURLObject* picture = anchorIcon;
  // The extra reference keeps the picture alive through the draw call even if anchorIcon is
  // released meanwhile.
  picture->AddRef();
  DrawURLObject(dc, picture, RECT{a.left, bottom - iconHeight, a.left + iconWidth, bottom});
  ReleaseImage(picture);
}

void ViewItemLayer::HighlightAll(CDC32* dc, const RECT*, int) {
  const POINT abs = AbsolutePos();
  dc->InvertRectLogical(
      RECT{abs.x, abs.y, abs.x + (anchorRect.right - anchorRect.left), abs.y + (anchorRect.bottom - anchorRect.top)});
}

// A start caret on the right edge means the selection begins after this item, as HitTest reports
// for a point past it, so nothing is inverted.
void ViewItemLayer::HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) {
  RECT a;
  GetAbsoluteRect(&a);
  if (!startCaret || startCaret->left != a.right) HighlightAll(dc, clip, flag);
}

void ViewItemLayer::HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) {
  RECT a;
  GetAbsoluteRect(&a);
  if (!endCaret || endCaret->right != a.left) HighlightAll(dc, clip, flag);
}

// Splits the item into before, whole object and after. At left 0 and width 16, x below 1 is
// before, x above 15 is after, and 1 to 15 takes the layer. At width 0 exactly x = left takes it,
// which keeps a hidden anchor selectable. With layerSelected set, every point takes the whole
// object.
int ViewItemLayer::HitTest(const POINT& pt, ItemHit* out) {
  RECT a;
  GetAbsoluteRect(&a);
  const int width = a.right - a.left;
  const RECT leftEdge{a.left, a.top, a.left, a.bottom};
  const RECT rightEdge{a.right, a.top, a.right, a.bottom};
  out->objectKind = 2;
  out->object = 0;
  if (!layerSelected && pt.x < a.left + (width > 1 ? 1 : 0)) {
    out->start = out->end = RunPos{run, kOffsetBefore};
    out->startCaret = out->endCaret = leftEdge;
  } else if (!layerSelected && pt.x > a.right - (width > 2 ? 1 : 0)) {
    out->start = out->end = RunPos{run, kOffsetAfter};
    out->startCaret = out->endCaret = rightEdge;
  } else {
    out->start = RunPos{run, kOffsetBefore};
    out->end = RunPos{run, kOffsetAfter};
    out->object = 1;
    out->startCaret = leftEdge;
    out->endCaret = rightEdge;
  }
  return 1;
}

int ViewItemLayer::GetCursor(const POINT& pt) {
  LayerNodeInfo node;
  if (layers && !IsTranslated() && layers->FindLayerNode(run, &node) && node.movable) {
    const RECT& r = node.rect;
    const RECT tab{r.left, r.top - kLayerTabSize, r.left + kLayerTabSize, r.top};
    if ((node.selected && PointInRect(tab, pt)) || (!node.selected && NearEdge(r, pt))) return kCursorSizeAll;
    if (node.selected) {
      const int cx = (r.left + r.right) / 2;
      const int cy = (r.top + r.bottom) / 2;
      struct Handle {
        POINT at;
        int cursor;
      };
      const Handle handles[8] = {{{r.left, r.top}, kCursorSizeNWSE},  {{r.right, r.bottom}, kCursorSizeNWSE},
                                 {{r.right, r.top}, kCursorSizeNESW}, {{r.left, r.bottom}, kCursorSizeNESW},
                                 {{r.left, cy}, kCursorSizeWE},       {{r.right, cy}, kCursorSizeWE},
                                 {{cx, r.top}, kCursorSizeNS},        {{cx, r.bottom}, kCursorSizeNS}};
      for (const Handle& h : handles) {
        const RECT square{h.at.x - kLayerHandleSize / 2, h.at.y - kLayerHandleSize / 2, h.at.x + kLayerHandleSize / 2,
                          h.at.y + kLayerHandleSize / 2};
        if (PointInRect(square, pt)) return h.cursor;
      }
      // Comes after the handles, because they overlap the edge band and would otherwise lose their
      // resize cursors to the move cursor.
      if (NearEdge(r, pt)) return kCursorSizeAll;
    }
  }
  RECT a;
  GetAbsoluteRect(&a);
  const int width = a.right - a.left;
  const int from = a.left + (width > 1 ? 1 : 0);
  const int to = a.right - (width > 2 ? 1 : 0);
  return pt.x > from && pt.x < to ? kCursorArrow : kCursorIBeam;
}

int ViewItemLayer::IsObject() { return showAnchor || InFlow() ? 1 : 0; }

void ViewItemLayer::GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) {
  const bool inlineLayer = run && run->IsTagged() && (run->tag == TAG_ILAYER || run->tag == TAG_PSEUDO_XLAYERSPAN);
  ViewItem::GetAscentDescent(lineAbove, lineBelow, above, below);
  // The part below the baseline is whatever the ascent leaves of the item's height, so the two
  // together cover the layer laid out in the line.
  if (inlineLayer) *below = (rect.bottom - rect.top) - *above;
}

int ViewItemLayer::ContainsPoint(int px, int py) {
  // A rectangle of width 0 contains no point under half-open bounds, so the single column at its
  // left is accepted instead.
  if (rect.right == rect.left) return px == rect.left && py >= rect.top && py < rect.bottom;
  return ViewItem::ContainsPoint(px, py);
}

int ViewItemLayer::BeginTrack(CDC32*, POINT* pt, ItemEditHost* host) {
  LayerDragState& d = LayerDrag();
  if (IsTranslated()) return 0;
  d.press = d.current = *pt;
  LayerViewHost* view = HostOf(host, layers);
  LayerNodeInfo node;
  if (!view || !view->FindLayerNode(run, &node) || !node.movable) {
    d.moving = d.resizing = 0;
    return 0;
  }
  if (view->PreventsOverlaps()) view->BeginOverlapCheck(run);
  d.startRect = node.rect;
  // A black page takes a white start outline.
  d.feedbackMode = blackBackground ? R2_WHITE : R2_BLACK;
  d.feedbackRect = RectOffset(d.startRect, d.current.x - d.press.x, d.current.y - d.press.y);
  d.feedbackRect.left -= 1;
  d.feedbackRect.top -= 1;
  // An empty lastFeedback means that no frame is on screen, so the first Track draws without
  // erasing.
  d.lastFeedback = RECT{0, 0, 0, 0};
  layers = view;
  return 1;
}

void ViewItemLayer::ResizeDeltas(POINT pointer, RECT* deltas) {
  LayerDragState& d = LayerDrag();
  bool edges[4];
  HandleEdges(d.handle, edges);
  // With the left handle, a start of 100 to 200 and the pointer 300 to the right, the left delta
  // is min(300, 100) = 100: the width can reach 0 but not turn negative.
  const int dx = pointer.x - d.press.x;
  const int dy = pointer.y - d.press.y;
  const RECT& s = d.startRect;
  // No edge passes the opposite edge of the starting rectangle.
  *deltas = RECT{edges[0] ? std::min(dx, s.right - s.left) : 0, edges[1] ? std::min(dy, s.bottom - s.top) : 0,
                 edges[2] ? std::max(dx, -(s.right - s.left)) : 0, edges[3] ? std::max(dy, -(s.bottom - s.top)) : 0};
  if (layers && layers->PreventsOverlaps()) layers->ConstrainResize(run, deltas);
}

void ViewItemLayer::ComputeFeedback(POINT pointer, POINT* tracked, RECT* deltas) {
  LayerDragState& d = LayerDrag();
  LayerViewHost* view = layers;
  d.feedbackRect = d.startRect;
  *tracked = pointer;
  // A press without movement keeps the start rectangle, so a mere click does not make the layer
  // jump to the grid.
  if (d.moving && (pointer.x != d.press.x || pointer.y != d.press.y)) {
    if (view && view->PreventsOverlaps()) *tracked = view->ConstrainMove(run, d.press, pointer);
    const RECT moved = RectOffset(d.startRect, tracked->x - d.press.x, tracked->y - d.press.y);
    d.feedbackRect = moved;
    if (view && view->SnapsToGrid()) {
      const POINT tl{moved.left, moved.top};
      const POINT snappedTl = view->SnapToGrid(tl);
      int sx = snappedTl.x - tl.x;
      int sy = snappedTl.y - tl.y;
      // Only when the top-left corner already sits on the grid does the bottom-right corner get to
      // pull the layer.
      if (sx == 0 && sy == 0) {
        const POINT br{moved.right, moved.bottom};
        const POINT snappedBr = view->SnapToGrid(br);
        sx = snappedBr.x - br.x;
        sy = snappedBr.y - br.y;
      }
      RECT snapped = RectOffset(moved, sx, sy);
      POINT snappedPoint{tracked->x + sx, tracked->y + sy};
      // Snapping comes after ConstrainMove and can push the layer back into a neighbour. Then the
      // horizontal shift alone is tried, and after it the vertical one, each only if ConstrainMove
      // left the other axis at the pointer. If both fail, the unsnapped rectangle stands, which
      // was already limited.
      if (view->PreventsOverlaps() && view->Overlaps(run, snapped)) {
        bool found = false;
        if (tracked->y == pointer.y) {
          const RECT h = RectOffset(moved, sx, 0);
          if (!view->Overlaps(run, h)) snapped = h, snappedPoint = POINT{tracked->x + sx, tracked->y}, found = true;
        }
        if (!found && tracked->x == pointer.x) {
          const RECT v = RectOffset(moved, 0, sy);
          if (!view->Overlaps(run, v)) snapped = v, snappedPoint = POINT{tracked->x, tracked->y + sy}, found = true;
        }
        if (!found) snapped = moved, snappedPoint = *tracked;
      }
      d.feedbackRect = snapped;
      *tracked = snappedPoint;
    }
  } else if (d.resizing) {
    ResizeDeltas(pointer, deltas);
    RECT resized = ApplyDeltas(d.startRect, *deltas);
    if (view && view->SnapsToGrid()) {
      bool edges[4];
      HandleEdges(d.handle, edges);
      const POINT tl = view->SnapToGrid(POINT{resized.left, resized.top});
      const POINT br = view->SnapToGrid(POINT{resized.right, resized.bottom});
      RECT snapped = resized;
      // Only the edges that the handle moves take snapped values; the others must stay where the
      // drag found them.
      if (edges[0]) snapped.left = tl.x;
      if (edges[1]) snapped.top = tl.y;
      if (edges[2]) snapped.right = br.x;
      if (edges[3]) snapped.bottom = br.y;
      if (view->PreventsOverlaps() && view->Overlaps(run, snapped)) {
        const RECT h{snapped.left, resized.top, snapped.right, resized.bottom};
        const RECT v{resized.left, snapped.top, resized.right, snapped.bottom};
        if (!view->Overlaps(run, h))
          snapped = h;
        else if (!view->Overlaps(run, v))
          snapped = v;
        else
          snapped = resized;
      }
      // The deltas are rebuilt from the snapped rectangle, because EndTrack passes them, not the
      // rectangle, to ResizeLayer.
      resized = snapped;
      *deltas = RECT{resized.left - d.startRect.left, resized.top - d.startRect.top, resized.right - d.startRect.right,
                     resized.bottom - d.startRect.bottom};
    }
    d.feedbackRect = resized;
  }
}

void ViewItemLayer::Track(CDC32* dc, POINT* pt, ItemEditHost* host) {
  LayerDragState& d = LayerDrag();
  layers = HostOf(host, layers);
  d.current = *pt;
  POINT tracked{0, 0};
  RECT deltas{0, 0, 0, 0};
  ComputeFeedback(*pt, &tracked, &deltas);
  if (!d.moving && !d.resizing) return;
  d.feedbackRect.left -= 1;
  d.feedbackRect.top -= 1;
  if (SameLayerRect(d.feedbackRect, d.lastFeedback)) return;
  // Drawing the same XOR frame twice erases it, so lastFeedback must hold exactly the rectangle
  // drawn last.
  if (!RectIsEmpty(d.lastFeedback)) DrawXorFrame(dc, &d.lastFeedback, nullptr);
  DrawXorFrame(dc, &d.feedbackRect, nullptr);
  d.lastFeedback = d.feedbackRect;
  DrawOutline(dc, d.startRect, d.feedbackMode);
}

void ViewItemLayer::EndTrack(CDC32* dc, POINT* pt, ItemEditHost* host, int) {
  LayerDragState& d = LayerDrag();
  layers = HostOf(host, layers);
  d.current = *pt;
  const bool moved = pt->x != d.press.x || pt->y != d.press.y;
  if (moved && layers && (d.moving || d.resizing)) {
    POINT tracked{0, 0};
    RECT deltas{0, 0, 0, 0};
    ComputeFeedback(*pt, &tracked, &deltas);
    // The frame is erased before the layer changes; afterwards the XOR would meet different pixels
    // and leave traces.
    CancelTrack(dc, host);
    if (d.moving)
      layers->MoveLayer(run, d.press, tracked, *pt, layers->SelectedLayerCount() > 1);
    else
      layers->ResizeLayer(run, deltas);
  }
  d.moving = d.resizing = d.handle = 0;
  d.current = POINT{0, 0};
}

// Leaves moving and resizing set, since EndTrack still reads them after this call. Emptying
// lastFeedback makes a second call draw nothing.
void ViewItemLayer::CancelTrack(CDC32* dc, ItemEditHost*) {
  LayerDragState& d = LayerDrag();
  if (!RectIsEmpty(d.lastFeedback)) DrawXorFrame(dc, &d.lastFeedback, nullptr);
  d.lastFeedback = RECT{0, 0, 0, 0};
}
