// The view's side of its layers: the layout places them through the view
// (it is the layout's host), and their lists leave the view's bookkeeping
// with them.
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

ViewStyleResolver* CorvelView::GetStyleResolver() {
  EnsureResolver();
  return resolver_.get();
}

void CorvelView::ForgetLayerList(ViewBlockList* list) {
  if (!list) return;
  RemoveDirtyBlockList(list);
  if (selection_->start.list == list) selection_->ResetViewSide();
  if (dropSelection_->start.list == list) dropSelection_->ResetViewSide();
  layers_->ForgetList(list);
}

void CorvelView::PlaceLayer(Run* run, BlockLayoutContext* ctx, POINT at, int itemIndex) {
  layers_->PlaceLayer(run, ctx, at, itemIndex);
}

bool CorvelView::LayoutLayer(Run* run, BlockLayoutContext* ctx, POINT at, RECT* layerRect) {
  layers_->PlaceLayer(run, ctx, at, ctx ? ctx->itemIndex : -1);
  CVLMLayerNode* node = layers_->FindNode(run);
  if (!node || !node->box) return false;
  *layerRect = node->GetRect();
  return true;
}

bool CorvelView::GetLayerRecordSize(Run* run, SIZE* out) const {
  const CVLMLayerNode* node = layers_ ? layers_->FindNode(run) : nullptr;
  if (!node) return false;
  const int width = node->widthSpecified ? node->width : node->availableWidth;
  *out = SIZE{width, node->contentHeight > 0 ? node->contentHeight : -1};
  return true;
}

bool CorvelView::FindLayerNode(Run* run, LayerNodeInfo* out) {
  CVLMLayerNode* node = layers_->FindNode(run);
  if (!node || !node->box) return false;
  out->rect = node->GetRect();
  out->selected = node->explicitlySelected != 0;
  out->movable = !node->locked;
  return true;
}

int CorvelView::SelectedLayerCount() { return layers_->GetPrimarySelectedRun() ? layers_->SelectionCount() : 0; }
