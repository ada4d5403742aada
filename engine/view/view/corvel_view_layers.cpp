// The view's side of its layers: the layout places them through the view
// (it is the layout's host), and their lists leave the view's bookkeeping
// with them.
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/model/selection/object_selections.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/paint/rect.h"

ViewStyleResolver* CorvelView::GetStyleResolver() {
  EnsureResolver();
  return resolver_.get();
}

// Removes the list from the dirty blocks and resets the view side of either selection that starts
// in it before the layer manager forgets it, so neither keeps a start in a list that is going
// away. A null list is ignored.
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
  // The layer is placed first because the node and box read below are looked up after it; without
  // a context the item index is -1.
  layers_->PlaceLayer(run, ctx, at, ctx ? ctx->itemIndex : -1);
  CVLMLayerNode* node = layers_->FindNode(run);
  // On failure the caller's rectangle stays as it was.
  if (!node || !node->box) return false;
  *layerRect = node->GetRect();
  return true;
}

bool CorvelView::GetLayerRecordSize(Run* run, SIZE* out) const {
  const CVLMLayerNode* node = layers_ ? layers_->FindNode(run) : nullptr;
  if (!node) return false;
  // The layer's own width wins over the available one. A content height of 0 or less is reported
  // as -1, so a node 200 wide with no content height gives {200, -1}.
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

// Without a primary selected run the answer is 0, whatever the manager's count is.
int CorvelView::SelectedLayerCount() { return layers_->GetPrimarySelectedRun() ? layers_->SelectionCount() : 0; }

void CorvelView::ForwardToLayerManager(Run* run, int select, bool redraw) { layers_->SelectLayer(run, select, redraw); }

bool CorvelView::IsLayerAlignmentAvailable() {
  if (layers_->HasMultipleSelection()) return true;
  const SelectionState* state = selection_->range.type ? selection_->range.GetObjectSelectionData(0) : nullptr;
  // This test is what makes the downcast below valid.
  if (!state || !state->IsMultiObject()) return false;
  std::vector<Run*> runs;
  static_cast<const MultiObjectSelection*>(state)->GetRuns(runs);
  return runs.size() >= 2;
}

// A selected layer object becomes the primary layer if there is none yet; a text range instead
// drops the primary layer and is passed on to the layers.
void CorvelView::FollowSelectionWithLayers() {
  if (!document_ || document_->IsScriptUIDocument() || !selection_->IsValid()) return;
  ViewItem* object = selection_->GetSelectedObjectItem();
  if (!layers_->GetPrimarySelectedRun() && object && object->type == kItemLayer && layers_->FindNode(object->run)) {
    layers_->SelectLayer(object->run, 1, true);
    return;
  }
  // A range inside one text item is no object.
  if ((object && object->type != kItemText) || selection_->range.QuerySelectedObject(0)) return;
  // Equal caret rectangles mean an empty range: the primary layer and the remembered carets stay.
  if (::EqualRect(&selection_->startCaret, &selection_->endCaret)) return;
  if (layers_->GetPrimarySelectedRun()) layers_->SelectLayer(nullptr, 0, true);
  // The manager gets the new carets with the previous ones, so the members are overwritten only
  // afterwards.
  layers_->OnTextSelectionChanged(selection_->startCaret, selection_->endCaret, layerTextStart_, layerTextEnd_);
  layerTextStart_ = selection_->startCaret;
  layerTextEnd_ = selection_->endCaret;
}
