// Placing layers: the layer's box is laid out when the layout reaches the
// layer's marker, moved with its children when the marker moves, and the
// page's extent grows to take every layer in.
#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/background_style.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

namespace {

// Turns the marker positions that layout reaches into page positions for layers. PlaceLayer
// remembers the marker as the node's anchor, reads the layer's geometry, then either lays out a
// new box or moves the one already there. An anchor is a list with a block and an item number, so
// ShiftAnchors, DropAnchors and ForgetList must be called when blocks are renumbered or removed or
// a list dies. UpdateAnchoredLayers reads the anchors again later and moves the layers whose
// markers have moved. DetachViewItems throws boxes away, so that the next PlaceLayer lays the
// layer out afresh.
RECT Grown(RECT r, int left, int top, int right, int bottom) {
  return RECT{r.left - left, r.top - top, r.right + right, r.bottom + bottom};
}

}  // namespace

SIZE CorvelViewLayerManager::GetExtent(int minWidth, int minHeight) const {
  const int outline = view_->ShowsLayerBorders() ? 2 : 0;
  SIZE size{minWidth, minHeight};
  // Nodes without a box add nothing, and the result never falls below the minimum given. With a
  // minimum width of 800 and borders shown, a layer whose right edge is at 950 gives 952.
  for (const CVLMLayerNode* node : nodes_) {
    const RECT r = node->GetRect();
    if (!node->box) continue;
    size.cx = std::max<LONG>(size.cx, r.right + outline);
    size.cy = std::max<LONG>(size.cy, r.bottom + outline);
  }
  return size;
}

void CorvelViewLayerManager::InvalidateNode(CVLMLayerNode* node) {
  RECT r;
  if (node && GetDrawnRect(node, &r)) view_->InvalidateLogicalRect(r);
}

void CorvelViewLayerManager::InvalidateRun(Run* run) {
  // The repainted area is the box widened by 4 on three sides and 14 at the top: a box from
  // 100,100 to 200,150 repaints 96,86 to 204,154.
  if (CVLMLayerNode* node = FindNode(run); node && node->box)
    view_->InvalidateLogicalRect(Grown(node->GetRect(), 4, 14, 4, 4));
}

// A nested layer is measured from its parent's corner, within the larger of the parent's available
// and content widths. A top layer is measured from the page's origin, within the box being laid
// out or, failing that, the view's client width.
LayerContainer CorvelViewLayerManager::ContainerOf(const CVLMLayerNode* node, BlockLayoutContext* ctx) const {
  if (node->parent)
    return LayerContainer{POINT{node->parent->x, node->parent->y},
                          std::max(node->parent->availableWidth, node->parent->contentWidth),
                          node->parent->contentHeight};
  const int width = ctx && ctx->currentBox ? ctx->currentBox->contentWidth : view_->GetClientWidth();
  return LayerContainer{POINT{0, 0}, width, view_->GetClientHeight()};
}

// Moves by a distance, so x and y must still hold the old position on entry. The clip rectangle
// and all descendants travel the same distance. The node is repainted before and after, because
// both its old and its new place change on screen.
void CorvelViewLayerManager::MoveNodeBox(CVLMLayerNode* node, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  InvalidateNode(node);
  node->x += dx;
  node->y += dy;
  if (node->clipSpecified)
    node->clip = RECT{node->clip.left + dx, node->clip.top + dy, node->clip.right + dx, node->clip.bottom + dy};
  if (node->box) node->box->MoveTo(POINT{node->x, node->y});
  for (CVLMLayerNode* child = node->firstChild; child; child = child->nextSibling) MoveNodeBox(child, dx, dy);
  InvalidateNode(node);
}

void CorvelViewLayerManager::ApplyVerticalAlignment(CVLMLayerNode* node) {
  if (!node->box) return;
  // With a content height of 100 and a box 60 high the spare is 40: bottom alignment shifts the
  // content by 40, middle by 20, anything else by 0. A box taller than the content height is not
  // shifted.
  const int spare = std::max(0, node->contentHeight - node->box->Height());
  node->box->SetContentShift(node->verticalAlign == kAlignBottom   ? spare
                             : node->verticalAlign == kAlignMiddle ? spare / 2
                                                                   : 0);
}

void CorvelViewLayerManager::LayOutBox(CVLMLayerNode* node, BlockLayoutContext* ctx) {
  node->box = std::make_unique<LayerBox>(POINT{node->x, node->y});
  const RECT edges{node->borders.left + node->paddings.left, node->borders.top + node->paddings.top,
                   node->borders.right + node->paddings.right, node->borders.bottom + node->paddings.bottom};
  // Only a style layer (kind 1) has its borders and paddings taken off the width and handed on as
  // edges. A markup layer (kind 0) is laid out over its full available width with no edges.
  const int width = node->availableWidth - edges.left - edges.right;
  // A cached layout is taken over only when no nested layer waits to be
  // placed by laying it out.
  bool nestedPlaced = true;
  // Looks through all descendants, not just the children, and stops at the first one found without
  // a box.
  std::vector<const CVLMLayerNode*> pending{node};
  while (!pending.empty() && nestedPlaced) {
    const CVLMLayerNode* n = pending.back();
    pending.pop_back();
    for (const CVLMLayerNode* child = n->firstChild; child; child = child->nextSibling) {
      nestedPlaced = nestedPlaced && child->box;
      pending.push_back(child);
    }
  }
  node->box->LayOut(ctx ? ctx->dc : nullptr, node->run, node->kind == 1 ? width : node->availableWidth,
                    node->kind == 1 ? edges : RECT{0, 0, 0, 0}, ctx ? ctx->resolver : view_->GetStyleResolver(), view_,
                    ctx && ctx->list ? ctx->list->GetBlockLayouter() : nullptr, ctx ? ctx->renderFlags : 0,
                    nestedPlaced);
}

bool CorvelViewLayerManager::IsHiddenDialogPanel(const CVLMLayerNode* node) const {
  CorvelDoc* doc = view_->GetCorvelDocument();
  return doc && doc->IsScriptUIDocument() && node->visibilityMode == kVisibilityHide && !node->HasChildren() &&
         !node->FollowsFlow() && node->widthSpecified && node->heightSpecified;
}

void CorvelViewLayerManager::PlaceLayer(Run* run, BlockLayoutContext* ctx, POINT at, int itemIndex) {
  // The lookup may rebuild the whole tree, so node pointers taken before this call may no longer
  // be valid.
  CVLMLayerNode* node = FindNodeOrRebuild(run);
  if (!node) return;
  // The layer's own content opens with its marker, which stands where the
  // layer already is: taking that as the flow position would count the
  // layer's offsets twice and anchor the layer inside itself.
  if (ctx && node->box && ctx->list == node->box->List()) return;
  if (ctx && ctx->list)
    node->anchor = std::make_unique<LayerAnchor>(LayerAnchor{ctx->list, ctx->blockIndex, itemIndex});
  bool moved = false;
  RECT oldArea{0, 0, 0, 0};
  // A layer that lacks a coordinate or follows the flow starts from the marker. Its old area is
  // taken before x and y are overwritten, as it can't be worked out from the node afterwards.
  if ((!node->leftSpecified || !node->topSpecified || node->FollowsFlow()) && (at.x != node->x || at.y != node->y)) {
    if (node->box) oldArea = Grown(node->GetRect(), 4, 14, 4, 4);
    node->x = at.x;
    node->y = at.y;
    moved = true;
  }
  const LayerContainer container = ContainerOf(node, ctx);
  // Taken after the marker position has been applied, so that a change made by reading the
  // geometry is noticed separately from one made by the marker.
  const POINT before{node->x, node->y};
  if (node->kind == 0)
    node->ReadMarkupGeometry(view_, container.width);
  else
    node->ReadStyleGeometry(view_, container.width);
  moved = moved || before.x != node->x || before.y != node->y;

  // A hidden panel of a script-defined dialog, sized and alone, is shown
  // only by its script: it is not laid out until then.
  if (IsHiddenDialogPanel(node)) {
    if (node->box) node->box->shown = false;
    return;
  }
  if (node->box) {
    const POINT origin = node->box->Origin();
    if (moved || origin.x != node->x || origin.y != node->y) {
      // Run before the distance is taken, so that whatever it changes in x and y is part of the
      // move.
      node->ResolveRightBottom(container);
      // Children follow by the distance the box travels.
      const int dx = node->x - origin.x, dy = node->y - origin.y;
      // MoveNodeBox adds the distance itself, so the node goes back to where its box stands. For a
      // box at 10 that belongs at 30, dx is 20 and x returns to 10; left at 30 it would end at 50.
      node->x = origin.x;
      node->y = origin.y;
      if (!RectIsEmpty(oldArea)) view_->InvalidateLogicalRect(oldArea);
      MoveNodeBox(node, dx, dy);
      ApplyVerticalAlignment(node);
    }
  } else {
    LayOutBox(node, ctx);
    node->ResolveRightBottom(container);
    node->box->MoveTo(POINT{node->x, node->y});
    ApplyVerticalAlignment(node);
    if (CVLMLayerNode* parent = node->parent; parent && parent->kind == 0) {
      const RECT r = node->GetRect();
      // A markup parent grows to hold the new layer. With the parent at 10 and 100 wide, a child
      // ending at 130 is over by 20 and the parent becomes 120 wide. A side that isn't exceeded
      // stays as it is.
      const int overRight = r.right - (parent->x + parent->contentWidth);
      const int overBottom = r.bottom - (parent->y + parent->contentHeight);
      if (overRight > 0 || overBottom > 0) {
        parent->contentWidth += std::max(0, overRight);
        parent->contentHeight += std::max(0, overBottom);
        InvalidateNode(parent);
      }
    }
    if (!RectIsEmpty(oldArea)) view_->InvalidateLogicalRect(oldArea);
    InvalidateNode(node);
  }
  ReleaseBackground(&node->background);
  ResolveBackground(node->run, ctx ? ctx->resolver : view_->GetStyleResolver(), &node->background);
}

ViewBlockList* CorvelViewLayerManager::FindLayerBlock(Run* run) const {
  const CVLMLayerNode* node = FindNode(run);
  return node && node->box ? node->box->List() : nullptr;
}

void CorvelViewLayerManager::DetachViewItems(Run* run) {
  CVLMLayerNode* node = FindNode(run);
  if (!node) return;
  std::vector<CVLMLayerNode*> pending{node};
  while (!pending.empty()) {
    CVLMLayerNode* n = pending.back();
    pending.pop_back();
    for (CVLMLayerNode* child = n->firstChild; child; child = child->nextSibling) pending.push_back(child);
    // The view is told while the list still exists; the reset below destroys the box. The nodes
    // stay in the tree.
    if (n->box) view_->ForgetLayerList(n->box->List());
    n->box.reset();
  }
}

// Anchors hold numbers that can go out of date, so they are checked against the list before use.
// The marker rectangle is written only when the result is true.
bool CorvelViewLayerManager::AnchorResolves(const CVLMLayerNode* node, RECT* marker) const {
  const LayerAnchor* a = node->anchor.get();
  if (!a || !a->list || a->block < 0 || a->block >= a->list->BlockCount()) return false;
  ViewBlock* block = a->list->Block(a->block);
  if (a->item < 0 || a->item >= block->ItemCount()) return false;
  ViewItem* item = block->items[static_cast<size_t>(a->item)];
  // The numbers may be in range and yet name a different item by now, so the item must be this
  // run's own layer marker.
  if (!item || item->run != node->run || !item->IsType(kItemLayer)) return false;
  if (marker) item->GetAbsoluteRect(marker);
  return true;
}

RECT CorvelViewLayerManager::GetAnchorRect(Run* run) const {
  RECT r{0, 0, 0, 0};
  if (const CVLMLayerNode* node = FindNode(run)) AnchorResolves(node, &r);
  return r;
}

void CorvelViewLayerManager::ForgetList(ViewBlockList* list) {
  for (CVLMLayerNode* node : nodes_)
    if (node->anchor && node->anchor->list == list) node->anchor.reset();
}

// Both ends are included. When two blocks are put in before block 5, a call with first 5 and delta
// 2 turns an anchor at block 7 into one at 9.
void CorvelViewLayerManager::ShiftAnchors(ViewBlockList* list, int first, int last, int delta) {
  for (CVLMLayerNode* node : nodes_) {
    LayerAnchor* a = node->anchor.get();
    if (a && a->list == list && a->block >= first && a->block <= last) a->block += delta;
  }
}

void CorvelViewLayerManager::DropAnchors(ViewBlockList* list, int first, int last) {
  for (CVLMLayerNode* node : nodes_) {
    const LayerAnchor* a = node->anchor.get();
    if (a && a->list == list && a->block >= first && a->block <= last) node->anchor.reset();
  }
}

void CorvelViewLayerManager::UpdateAnchoredLayers() {
  // The list is in pre-order, so a parent has already carried its children along when their own
  // markers are compared.
  for (CVLMLayerNode* node : nodes_) {
    RECT marker;
    if (!AnchorResolves(node, &marker)) continue;
    if (node->leftSpecified && node->topSpecified && !node->FollowsFlow()) continue;
    POINT p{marker.left, marker.top};
    if (node->FollowsFlow()) {
      // A layer in the flow counts its coordinates from the marker: a marker at 40 with a given
      // left of 10 puts the layer at 50.
      if (node->leftSpecified) p.x += node->specifiedLeft;
      if (node->topSpecified) p.y += node->specifiedTop;
    } else {
      // A coordinate the layer gives stays; the other follows the marker,
      // in a table cell too, where the layout places it as well.
      if (node->leftSpecified) p.x = node->x;
      if (node->topSpecified) p.y = node->y;
    }
    if (p.x == node->x && p.y == node->y) continue;
    const POINT old{node->x, node->y};
    node->x = p.x;
    node->y = p.y;
    node->ResolveRightBottom(ContainerOf(node, nullptr));
    const int dx = node->x - old.x, dy = node->y - old.y;
    // The old position is put back for the same reason as in PlaceLayer: the move below adds the
    // distance.
    node->x = old.x;
    node->y = old.y;
    if (node->box)
      MoveNodeBox(node, dx, dy);
    else
      node->x += dx, node->y += dy;
  }
}

// On entry run names a layer. On success it names the outermost layer still inside the outermost
// library item, or is null when that layer has no parent or no anchor, so callers must test it
// even after a true result.
bool CorvelViewLayerManager::GetLibraryItemAnchor(Run** run, LayerAnchor* anchor, POINT* centre) {
  Run* library = LibraryItemAround(*run);
  CVLMLayerNode* node = FindNode(*run);
  if (!library || !node) return false;
  // The outermost library item around the run.
  for (Run* outer = LibraryItemAround(library); outer; outer = LibraryItemAround(outer)) library = outer;
  auto inside = [library](const CVLMLayerNode* n) {
    for (Run* up = n->run->parent; up; up = up->parent)
      if (up == library) return true;
    return false;
  };
  while (node->parent && inside(node->parent)) node = node->parent;
  *run = node->run;
  // Stays empty if the anchor does not resolve, which makes the centre 0,0.
  RECT marker{0, 0, 0, 0};
  AnchorResolves(node, &marker);
  *centre = POINT{(marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2};
  if (node->parent && node->anchor) {
    *anchor = *node->anchor;
  } else {
    *run = nullptr;
    *anchor = LayerAnchor{};
  }
  return true;
}
