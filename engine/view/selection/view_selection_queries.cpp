// Questions about what the selection holds that the table, layer and
// server-markup commands ask before acting on it.
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

// Answers read-only questions about the selection. A table counts as selected when it is the
// selected object, or when the object is a layer whose run is a table and the first item of that
// layer's block list, found through GetLayerCursor, is a table item.
ViewItem* ViewSelectionController::GetSelectedTableItem(CorvelView* view) const {
  ViewItem* object = GetSelectedObjectItem();
  if (!object) return nullptr;
  if (object->type == kItemTable) return object;
  if (object->type != kItemLayer || !object->run || object->run->tag != TAG_TABLE || !view) return nullptr;
  ViewItemCursor first;
  if (!GetLayerCursor(object->run, view, &first)) return nullptr;
  ViewItem* item = first.GetItem();
  return item && item->type == kItemTable ? item : nullptr;
}

bool ViewSelectionController::GetLayerCursor(Run* run, CorvelView* view, ViewItemCursor* out) {
  CorvelViewLayerManager* layers = view ? view->GetLayerManager() : nullptr;
  ViewBlockList* list = layers && run ? layers->FindLayerBlock(run) : nullptr;
  // A cursor needs a first block with a first item. On false, out is left as it was.
  if (!list || list->BlockCount() == 0 || list->Block(0)->ItemCount() == 0) return false;
  out->Set(list, 0, 0);
  return true;
}

bool ViewSelectionController::SelectsNestedTreeHost() const {
  if (!range.type) return false;
  // PrepareForEdit works on a copy, so this const query leaves the real range alone.
  RunRange oneTree = range;
  oneTree.PrepareForEdit();
  return oneTree.start.run && oneTree.start.offset == 0 && oneTree.end.run == oneTree.start.run &&
         oneTree.start.run->NestedTop();
}
