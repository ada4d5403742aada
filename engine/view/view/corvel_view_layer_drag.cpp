// The view's side of a layer drag: the layer item asks it for the grid and
// for room among the other layers while it tracks, and hands the result to
// the layer manager at the drop.
#include <cstdlib>

#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

namespace {

// A grid line this close or closer leaves the coordinate alone.
constexpr int kGridSnapReach = 5;

RECT OutwardDeltas(const RECT& offsets) { return RECT{-offsets.left, -offsets.top, offsets.right, offsets.bottom}; }

}  // namespace

bool CorvelView::SnapsToGrid() { return grid_.settings.snap; }

POINT CorvelView::SnapToGrid(POINT p) {
  if (!grid_.settings.snap) return p;
  const int x = grid_.SnapX(p.x);
  const int y = grid_.SnapY(p.y);
  return POINT{std::abs(x - p.x) < kGridSnapReach ? x : p.x, std::abs(y - p.y) < kGridSnapReach ? y : p.y};
}

void CorvelView::BeginOverlapCheck(Run* run) {
  layers_->BuildLayerObstacles(layers_->FindNode(run));
  requestedResize_ = RECT{0, 0, 0, 0};
}

POINT CorvelView::ConstrainMove(Run* run, POINT press, POINT point) {
  CVLMLayerNode* node = layers_->FindNode(run);
  if (node) layers_->ResolveMove(press, &point, node->GetRect());
  return point;
}

void CorvelView::ConstrainResize(Run* run, RECT* deltas) {
  CVLMLayerNode* node = layers_->FindNode(run);
  RECT outward = OutwardDeltas(*deltas);
  requestedResize_ = outward;
  if (!node) return;
  layers_->ResolveResize(&outward, node->GetRect(), false);
  *deltas = OutwardDeltas(outward);
}

bool CorvelView::Overlaps(Run*, const RECT& r) { return layers_->Overlaps(r, true); }

void CorvelView::MoveLayer(Run* run, POINT press, POINT current, POINT pointer, bool allSelected) {
  if (allSelected)
    layers_->MoveSelectedLayers(run, press, current);
  else
    layers_->MoveLayer(run, press, current, pointer);
}

void CorvelView::ResizeLayer(Run* run, const RECT& deltas) {
  const RECT outward = OutwardDeltas(deltas);
  // Without an overlap check the request is what the drop gives.
  const bool checked =
      requestedResize_.left || requestedResize_.top || requestedResize_.right || requestedResize_.bottom;
  layers_->ResizeLayer(run, outward, checked ? requestedResize_ : outward);
  requestedResize_ = RECT{0, 0, 0, 0};
}
