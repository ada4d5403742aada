// Edits and the layer tree: a change that covers or overlaps a layer drops
// its node (the selection record waits to be resolved again), a change
// inside a layer lays its box out again.
#include <utility>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_run_order.h"
#include "engine/view/view/corvel_view.h"

namespace {

constexpr uint32_t kKeepLayers = 0x4000;
// The document's edit mode in which dropped layers wait to be freed.
constexpr int kEditModeRetainingLayers = 2;

// The layout-mode move, resize, align, arrange and size operations keep
// their layers.
bool IsLayerGeometryOpcode(int opcode) { return opcode >= 54 && opcode <= 60; }

}  // namespace

void CorvelViewLayerManager::DropNode(size_t index) {
  CVLMLayerNode* node = nodes_[index];
  InvalidateNode(node);
  for (SelectedLayerInfo& record : perLayer_) {
    if (record.run == node->run) {
      record.run = nullptr;
      record.reResolve = 1;
    }
  }
  if (node->box) view_->ForgetLayerList(node->box->List());
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index));
  // Its links lead into the tree it left.
  node->parent = node->firstChild = node->nextSibling = nullptr;
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (doc && doc->GetEditMode() == kEditModeRetainingLayers)
    retained_.push_back(node);
  else if (changePending_)
    droppedInChange_.push_back(node);
  else
    delete node;
  dirty_ = 1;
}

void CorvelViewLayerManager::FreeRetainedNodes() {
  CVLMLayerList doomed;
  doomed.swap(retained_);
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) delete *it;
}

void CorvelViewLayerManager::OnDocumentChanged(const RunRange& changed, int argument, int opcode) {
  if (!DropNodesTouchedBy(changed, opcode)) return;
  // The nodes left may point at dropped parents until the tree is rebuilt.
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (argument && doc) doc->GetStyleLookupTable().GetComputedStyle(nullptr, kStyleLayout);
  Rebuild();
}

void CorvelViewLayerManager::OnRangeWillChange(const RunRange& range, int opcode) {
  changePending_ = true;
  DropNodesTouchedBy(range, opcode);
}

void CorvelViewLayerManager::OnChangeDone() {
  if (!std::exchange(changePending_, false) || droppedInChange_.empty()) return;
  if (CorvelDoc* doc = view_->GetCorvelDocument()) doc->GetStyleLookupTable().GetComputedStyle(nullptr, kStyleLayout);
  Rebuild();
  CVLMLayerList dropped;
  dropped.swap(droppedInChange_);
  for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) delete *it;
}

bool CorvelViewLayerManager::DropNodesTouchedBy(const RunRange& changed, int opcode) {
  if (nodes_.empty()) return false;
  CorvelDoc* doc = view_->GetCorvelDocument();
  bool keep = (GetEditOpcodeFlags(opcode) & kKeepLayers) != 0;
  if (const EditDescriptor* current = doc ? doc->GetRecordingDescriptor() : nullptr;
      current && current->GetOpcode() != opcode) {
    keep = keep && (current->GetFlags() & kKeepLayers) != 0;
    opcode = current->GetOpcode();
  }
  bool dropped = false;
  ScopedRunCursor cursor;
  for (size_t i = nodes_.size(); i-- > 0;) {
    CVLMLayerNode* node = nodes_[i];
    RunRange layer;
    layer.Set(node->run, kOffsetBefore, node->run, kOffsetAfter, 2);
    const int relation = cursor->CompareRanges(changed, layer, true);
    if (relation == kRangeBefore || relation == kRangeAfter) continue;
    if (relation == kRangeInside) {
      // The layer's own content changed: its box is laid out again when the
      // layout reaches the marker.
      if (view_->IsLayingOutAll()) continue;
      InvalidateNode(node);
      if (!batch_ && node->box) {
        view_->ForgetLayerList(node->box->List());
        node->box.reset();
      }
      continue;
    }
    if (IsLayerGeometryOpcode(opcode)) continue;
    if (keep) {
      InvalidateNode(node);
      continue;
    }
    DropNode(i);
    dropped = true;
  }
  return dropped;
}
