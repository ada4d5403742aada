// Drawing layers in stacking order: the negative z-index ones below the
// page's flow, the others above it, each clipped to its rectangle with its
// background, content, children, outline and selection decorations; the
// primary selected layer last of all.
#include <algorithm>

#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_layer.h"
#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_rects.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kSilver = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

// Draws a joined line through the points, of which there must be at least one. LineTo leaves out
// its end pixel, so callers run the last stretch one pixel further or close the figure. The old
// pen goes back in before the local one is destroyed.
void Segment(CDC32* dc, COLORREF colour, std::initializer_list<POINT> points) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* old = dc->SelectObject(&pen);
  const POINT* p = points.begin();
  dc->MoveTo(p->x, p->y);
  for (++p; p != points.end(); ++p) dc->LineTo(p->x, p->y);
  dc->SelectObject(old);
}

}  // namespace

// White stands in for a layer without a colour, which makes DrawOutline pick silver for its light
// line.
COLORREF CorvelViewLayerManager::BackgroundOf(const CVLMLayerNode* node) const {
  return node->background.hasColor ? node->background.color & 0xFFFFFF : kWhite;
}

void CorvelViewLayerManager::DrawChain(CDC32* dc, CVLMLayerNode* first, bool below) {
  if (nodes_.empty()) return;
  for (CVLMLayerNode* n = first; n; n = n->nextSibling) {
    // The early stop relies on siblings standing in ascending z-index order: a negative one after
    // a zero would be left out here and skipped by the other pass too.
    if (below && n->zIndex >= 0) break;
    if (!below && n->zIndex < 0) continue;
    if (n->box) DrawLayer(dc, n);
  }
}

void CorvelViewLayerManager::DrawLayersBelow(CDC32* dc, CVLMLayerNode* parent) {
  DrawChain(dc, parent ? parent->firstChild : firstTop_, true);
}

void CorvelViewLayerManager::DrawLayersAbove(CDC32* dc, CVLMLayerNode* parent) {
  DrawChain(dc, parent ? parent->firstChild : firstTop_, false);
}

// The ordinary passes skip the primary layer together with its children; drawnLast_ lifts that
// skip for this one call, so the whole subtree is painted once, on top of the rest.
void CorvelViewLayerManager::DrawPrimarySelectedLayer(CDC32* dc) {
  CVLMLayerNode* node = FindNode(selection_.front().run);
  if (!node) return;
  drawnLast_ = 1;
  DrawLayer(dc, node);
  drawnLast_ = 0;
}

void CorvelViewLayerManager::DrawLayer(CDC32* dc, CVLMLayerNode* node) {
  if (!node->box) return;
  if (!drawnLast_ && selection_.front().run == node->run) return;
  // A width given as zero hides the children too, since the return comes before they are walked.
  if (node->kind == 1 && node->widthSpecified && node->width == 0) return;
  const RECT rect = node->GetRect();
  const bool drawn = node->IsDrawn();
  // A hidden layer's content shows while it is selected.
  node->box->shown = drawn;
  RECT update;
  dc->GetClipBox(&update);
  // The test covers the whole tree, not just this rectangle. A layer that isn't drawn is never
  // turned away here, because its children may be visible and still have to be reached.
  if (drawn && !Meets(node->GetTreeRect(), update)) return;
  // The outline lies one pixel outside the rectangle, so it must be drawn before the clip below is
  // set.
  if (drawn && view_->ShowsLayerBorders())
    DrawOutline(dc, node, RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1});
  {
    SaveDCGuard clip(dc);
    dc->IntersectClipRectLogical(rect);
    if (drawn) {
      if (node->background.hasColor) dc->FillSolidRectLogical(rect, node->background.color & 0xFFFFFF);
      PaintBackground(node->background, dc, rect, update);
      DrawBorders(dc, node, rect);
      // Set only after background and borders are painted: they fill the whole rectangle, while
      // the layer's own clip cuts the negative children and the content.
      if (node->clipSpecified) dc->IntersectClipRectLogical(node->clip);
    }
    DrawLayersBelow(dc, node);
    if (drawn) node->box->Draw(dc);
  }
  {
    // Clips are built again for the children above, after the first guard has restored the DC. As
    // clips only intersect, a nested layer can't paint outside any of its ancestors' rectangles.
    SaveDCGuard clip(dc);
    dc->IntersectClipRectLogical(rect);
    if (node->clipSpecified) dc->IntersectClipRectLogical(node->clip);
    DrawLayersAbove(dc, node);
  }
  // Handles, frame and tab reach outside the rectangle, so they wait until both clips are gone.
  if (drawn) DrawSelectionDecorations(dc, rect, node);
}

// The layer's CSS borders, which the page's box painting leaves to the
// layer as it leaves its background.
void CorvelViewLayerManager::DrawBorders(CDC32* dc, const CVLMLayerNode* node, const RECT& rect) {
  ViewStyleResolver* resolver = view_->GetStyleResolver();
  BorderLook look;
  if (!resolver || !resolver->GetBorderStyles(node->run, &look)) return;
  const RECT inner{rect.left + node->borders.left, rect.top + node->borders.top, rect.right - node->borders.right,
                   rect.bottom - node->borders.bottom};
  DrawBoxBorders(dc, rect, inner, look.styles, look.colors);
}

void CorvelViewLayerManager::DrawOutline(CDC32* dc, CVLMLayerNode* node, const RECT& r) {
  const COLORREF background = BackgroundOf(node);
  // Each shade gives way when it equals the background, so the line stays visible: silver replaces
  // white on white, and black replaces grey on grey. Negative z-index layers swap the two shades
  // and look sunken.
  const COLORREF light = background == kWhite ? kSilver : kWhite;
  const COLORREF dark = background == kGrey ? kBlack : kGrey;
  const bool raised = node->zIndex >= 0;
  RECT update;
  dc->GetClipBox(&update);
  SaveDCGuard clip(dc);
  // Layers later in the list lie on top: the outline stays off them.
  const auto at = std::find(nodes_.begin(), nodes_.end(), node);
  // If the node isn't in the list, the loop starts at the end instead of stepping past it.
  for (auto it = at == nodes_.end() ? at : at + 1; it != nodes_.end(); ++it) {
    const CVLMLayerNode* later = *it;
    if (!later->visible || !later->box) continue;
    RECT over = later->GetRect();
    over = RECT{over.left - 1, over.top - 1, over.right + 1, over.bottom + 1};
    // Only layers over the outline's own lines change what it draws.
    if (Meets(over, update) && Meets(over, r)) dc->ExcludeClipRectLogical(over);
  }
  const COLORREF topLeft = raised ? light : dark;
  const COLORREF bottomRight = raised ? dark : light;
  Segment(dc, topLeft, {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}});
  // Ends at r.left - 1 so that the pixel at r.left is still painted.
  Segment(dc, bottomRight, {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}});
}

// Without a node, the last selected one in the list, which lies topmost, supplies the flags and
// colours, but the rectangle stays the caller's.
void CorvelViewLayerManager::DrawSelectionDecorations(CDC32* dc, const RECT& rect, CVLMLayerNode* node) {
  if (!node) {
    for (auto it = nodes_.rbegin(); it != nodes_.rend() && !node; ++it)
      if ((*it)->shownSelected || (*it)->explicitlySelected) node = *it;
    if (!node) return;
  }
  // A page shown for reading only offers nothing to drag.
  if (node->locked || node->IsRelative() || view_->BrowsesOnly()) return;
  const bool onBlack = node->background.hasColor && (node->background.color & 0xFFFFFF) == 0;
  const COLORREF line = onBlack ? kWhite : kBlack;
  const COLORREF primaryFill = onBlack ? kWhite : kBlack;
  const COLORREF otherFill = onBlack ? kBlack : kWhite;
  const int a = rect.left, b = rect.top, c = rect.right, d = rect.bottom;
  // The frame runs one pixel outside the layer: for 100..220 by 100..180 its lines lie at x 99 and
  // 220 and y 99 and 180.
  if (node->shownSelected || node->explicitlySelected)
    Segment(dc, line, {{a - 1, b - 1}, {a - 1, d}, {c, d}, {c, b - 1}, {a - 1, b - 1}});
  if (node->explicitlySelected && node->ShowsOwnRun()) {
    const bool primary = selection_.front().run == node->run;
    const int mx = a + (c - a) / 2, my = b + (d - b) / 2;
    // Columns are left, right, middle and rows top, bottom, middle, each 7 pixels wide. For a
    // layer at 100..220 by 100..180, the pair {2, 0} gives x 156..163 and y 97..104, the handle on
    // the middle of the top edge.
    const int xs[3][2] = {{a - 4, a + 3}, {c - 3, c + 4}, {mx - 4, mx + 3}};
    const int ys[3][2] = {{b - 3, b + 4}, {d - 4, d + 3}, {my - 3, my + 4}};
    // Corners, then edge midpoints: (column, row) pairs into the tables.
    const int places[8][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
    for (const auto& p : places) {
      const RECT h{xs[p[0]][0], ys[p[1]][0], xs[p[0]][1], ys[p[1]][1]};
      dc->FillSolidRectLogical(h, primary ? primaryFill : otherFill);
      // The primary's handles are solid in the line colour; the others have the opposite fill and
      // need a frame to show.
      if (!primary) {
        CBrush frame(line);
        dc->FrameRectLogical(h, &frame);
      }
    }
  }
  if (node->shownSelected && node->ShowsOwnRun()) {
    // The tab's place has to agree with IsOnTab and with the 14 pixels GetDrawnRect adds on top.
    // For a layer at 40, 60 it covers x 39..53 and y 46..59, ending just above the frame's top
    // line.
    const RECT tab{a - 1, b - 14, a + 13, b - 1};
    dc->FillSolidRectLogical(tab, kWhite);
    CBrush frame(line);
    dc->FrameRectLogical(tab, &frame);
    // A small four-way mark: the tab drags the layer.
    Segment(dc, kBlack, {{tab.left + 3, tab.top + 6}, {tab.right - 3, tab.top + 6}});
    Segment(dc, kBlack, {{tab.left + 7, tab.top + 3}, {tab.left + 7, tab.bottom - 3}});
  }
}
