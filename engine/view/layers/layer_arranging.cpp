// Arranging the selected layers as a group: stacking the primary one in
// front of or behind its siblings, aligning the others to its edges, giving
// them its width or height, and moving them all by one offset. Each command
// is one recorded edit holding the single moves and resizes; the geometry
// is read before the first of them, since each edit may rebuild the tree.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_view_suspension.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

namespace {

constexpr int kOpcodeAlignLayers = 46;
constexpr int kOpcodeArrangeLayer = 48;
constexpr int kOpcodeMoveSelectedLayers = 50;
constexpr int kOpcodeStyleLayerZIndex = 52;
constexpr int kOpcodeSameWidth = 145;
constexpr int kOpcodeSameHeight = 146;

enum ArrangedEdge { kArrangeLeft, kArrangeTop, kArrangeRight, kArrangeBottom };

// Indexed by ArrangedEdge, so both lists must keep the same order; AlignSelected puts the name
// into the edit's script.
const char16_t* const kArrangedEdgeNames[] = {u"left", u"top", u"right", u"bottom"};

RunRange ArrangedSpan(Run* run) {
  RunRange span;
  span.SetRunSpan(run, run);
  return span;
}

int ArrangedEdgeOf(const CVLMLayerNode* node, int edge) {
  const RECT r = node->GetRect();
  switch (edge) {
    case kArrangeLeft: return node->x;
    case kArrangeTop: return node->y;
    case kArrangeRight: return r.right;
    default: return r.bottom;
  }
}

bool IsArrangedHorizontalEdge(int edge) { return edge == kArrangeLeft || edge == kArrangeRight; }

// Empty tags are kept from drawing while they move: their marker is all
// the layout has of them.
template <class Change>
void ChangeArrangedLayer(CorvelDoc* doc, Run* run, const Change& change) {
  if (run->kind == RUN_EMPTY_TAG) {
    // Holds until the end of the block, so it covers the whole change.
    DocViewSuspension hold(doc);
    change();
  } else {
    change();
  }
}

// The command's edit ends by committing the page's selection again, as the
// single moves left it.
void CommitArrangedSelection(CorvelDoc* doc, Run* reference) {
  RunRange selection;
  doc->GetSelection(&selection);
  // A selection of type 0 counts as none, and the reference layer is committed instead.
  doc->CommitSelection(selection.type ? selection : ArrangedSpan(reference));
}

}  // namespace

// Walks the list backwards, so the last layer in the document comes first and a nested layer comes
// before the one that holds it. With A, B and C flagged the result is C, B, A. Entries marked
// reResolve or without a run are left out.
std::vector<Run*> CorvelViewLayerManager::LayersActedOn() const {
  std::vector<Run*> runs;
  for (auto it = perLayer_.rbegin(); it != perLayer_.rend(); ++it)
    if (it->flag && !it->reResolve && it->run) runs.push_back(it->run);
  return runs;
}

const CVLMLayerNode* CorvelViewLayerManager::SelectedAncestor(const CVLMLayerNode* node) const {
  // Starts at the parent, so a layer is never its own ancestor, and stops at the nearest one
  // selected.
  for (const CVLMLayerNode* up = node ? node->parent : nullptr; up; up = up->parent) {
    for (const SelectedLayerInfo& record : selection_)
      if (record.run == up->run && record.flag) return up;
  }
  return nullptr;
}

// Changes x alone, and only if there is a selected ancestor; otherwise the caller's target stands.
// The methods for the other edges work the same way on their own coordinate.
void CorvelViewLayerManager::SelectedAncestorLeft(const CVLMLayerNode* node, POINT* point) const {
  if (const CVLMLayerNode* up = SelectedAncestor(node)) point->x = ArrangedEdgeOf(up, kArrangeLeft);
}

void CorvelViewLayerManager::SelectedAncestorTop(const CVLMLayerNode* node, POINT* point) const {
  if (const CVLMLayerNode* up = SelectedAncestor(node)) point->y = ArrangedEdgeOf(up, kArrangeTop);
}

void CorvelViewLayerManager::SelectedAncestorRight(const CVLMLayerNode* node, POINT* point) const {
  if (const CVLMLayerNode* up = SelectedAncestor(node)) point->x = ArrangedEdgeOf(up, kArrangeRight);
}

void CorvelViewLayerManager::SelectedAncestorBottom(const CVLMLayerNode* node, POINT* point) const {
  if (const CVLMLayerNode* up = SelectedAncestor(node)) point->y = ArrangedEdgeOf(up, kArrangeBottom);
}

// Lists the layers under the same parent, or at the top level. With all set this includes the
// layer itself; without it the list holds those that come earlier in the document. An unknown run
// gives an empty list and 0.
int CorvelViewLayerManager::CollectSiblings(Run* run, CVLMLayerList* out, bool all) const {
  out->clear();
  const CVLMLayerNode* node = FindNode(run);
  if (!node) return 0;
  // perLayer_ lists the layers in document order.
  const auto documentIndex = [this](const Run* r) {
    for (size_t i = 0; i < perLayer_.size(); ++i)
      if (perLayer_[i].run == r) return static_cast<int>(i);
    return -1;
  };
  const int own = documentIndex(run);
  for (CVLMLayerNode* n = node->parent ? node->parent->firstChild : firstTop_; n; n = n->nextSibling)
    if (all || documentIndex(n->run) < own) out->push_back(n);
  return static_cast<int>(out->size());
}

void CorvelViewLayerManager::BringToFront() { Restack(true); }
void CorvelViewLayerManager::SendToBack() { Restack(false); }

// Goes one past the furthest sibling: own index 2 among 5 and 3 becomes 6 in front, and among 5
// and -1 becomes -2 behind.
void CorvelViewLayerManager::Restack(bool front) {
  CVLMLayerNode* node = FindPrimaryNode();
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!node || !doc) return;
  CVLMLayerList siblings;
  CollectSiblings(node->run, &siblings, true);
  const int own = node->zIndex;
  int furthest = own;
  for (const CVLMLayerNode* sibling : siblings) {
    if (sibling == node) continue;
    furthest = front ? std::max(furthest, sibling->zIndex) : std::min(furthest, sibling->zIndex);
  }
  // No sibling lies strictly further, so the page is left alone and no edit is recorded.
  if (front ? furthest <= own : furthest >= own) return;
  CString text;
  text.Format(u"%d", front ? furthest + 1 : furthest - 1);
  // Read before the edit starts, since node may not outlive it.
  Run* run = node->run;
  EditDescriptor descriptor(kOpcodeArrangeLayer);
  descriptor.FormatScript(1, {EditScriptArg(front ? u"front" : u"back")});
  if (FAILED(doc->BeginEdit(ArrangedSpan(run), descriptor))) return;
  // SetZIndex opens its own edit inside this one, so the front or back command stays the outer
  // step.
  SetZIndex(run, text);
  doc->EndEdit();
}

// Takes a number, an empty text to clear the index, or the codes a and b, which switch the layer
// to above or below its neighbour. A node of kind 0 keeps its stacking in attributes, the others
// in a style property, and the codes do nothing there.
void CorvelViewLayerManager::SetZIndex(Run* run, const CString& text) {
  const CVLMLayerNode* node = FindNode(run);
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!node || !doc) return;
  const bool toAbove = text == CString(u"a");
  const bool toBelow = text == CString(u"b");
  if (node->kind != 0) {
    if (toAbove || toBelow) return;
    if (FAILED(doc->BeginEdit(ArrangedSpan(run), EditDescriptor(kOpcodeStyleLayerZIndex)))) return;
    SetStyleProperty(doc, run, STYLE_PROP_Z_INDEX, text, true, false);
    doc->EndEdit();
    return;
  }
  const RunRange span = ArrangedSpan(run);
  RunRange selection;
  // Read before the edit, so that the commit at the end can hand it back.
  doc->GetSelection(&selection);
  doc->BeginRangeEdit(span);
  if (toAbove || toBelow) {
    // The stacking names its neighbour; the same neighbour, the other side.
    const int from = toAbove ? ATTR_BELOW : ATTR_ABOVE;
    if (const char16_t* neighbour = run->GetAttribute(from, nullptr, false)) {
      // Copied before the attribute is removed, because the pointer comes from it.
      const CString name(neighbour);
      run->RemoveAttribute(from);
      run->SetAttributeString(toAbove ? ATTR_ABOVE : ATTR_BELOW, name, nullptr);
    }
    // The z-index goes even if there was no neighbour to switch.
    run->RemoveAttribute(ATTR_Z_INDEX);
  } else {
    // A number and a named neighbour exclude each other here: writing one kind of stacking removes
    // the other.
    run->RemoveAttribute(ATTR_ABOVE);
    run->RemoveAttribute(ATTR_BELOW);
    if (text.IsEmpty())
      run->RemoveAttribute(ATTR_Z_INDEX);
    else
      run->SetAttributeString(ATTR_Z_INDEX, text, nullptr);
  }
  doc->CommitRangeEdit(selection.type ? selection : span, 1, 0);
}

void CorvelViewLayerManager::AlignLeft() { AlignSelected(kArrangeLeft); }
void CorvelViewLayerManager::AlignRight() { AlignSelected(kArrangeRight); }
void CorvelViewLayerManager::AlignTop() { AlignSelected(kArrangeTop); }
void CorvelViewLayerManager::AlignBottom() { AlignSelected(kArrangeBottom); }

void CorvelViewLayerManager::AlignSelected(int edge) {
  // The first selected layer is the reference, so a second one is needed to have something to
  // align.
  if (selection_.size() <= 1) return;
  Run* reference = selection_.front().run;
  const CVLMLayerNode* referenceNode = FindNode(reference);
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!referenceNode || !doc) return;
  const int referenceEdge = ArrangedEdgeOf(referenceNode, edge);
  const bool horizontal = IsArrangedHorizontalEdge(edge);
  struct Move {
    Run* run;
    POINT from;
    POINT to;
  };
  std::vector<Move> moves;
  for (Run* run : LayersActedOn()) {
    const CVLMLayerNode* node = FindNode(run);
    if (!node || run == reference) continue;
    // The points carry the edge, not the top left corner. With the reference's right edge at 200
    // and a layer's at 120, x goes from 120 to 200 and y stays the same.
    const int own = ArrangedEdgeOf(node, edge);
    const int other = horizontal ? node->y : node->x;
    // A nested layer lines up with its selected ancestor, which then goes
    // to the reference.
    POINT target = horizontal ? POINT{referenceEdge, other} : POINT{other, referenceEdge};
    switch (edge) {
      case kArrangeLeft: SelectedAncestorLeft(node, &target); break;
      case kArrangeTop: SelectedAncestorTop(node, &target); break;
      case kArrangeRight: SelectedAncestorRight(node, &target); break;
      default: SelectedAncestorBottom(node, &target); break;
    }
    const POINT from = horizontal ? POINT{own, other} : POINT{other, own};
    // A layer that is in place already gets no move.
    if (from.x != target.x || from.y != target.y) moves.push_back(Move{run, from, target});
  }
  EditDescriptor descriptor(kOpcodeAlignLayers);
  descriptor.FormatScript(1, {EditScriptArg(kArrangedEdgeNames[edge])});
  if (FAILED(doc->BeginEdit(ArrangedSpan(reference), descriptor))) return;
  // Batch mode is on for just the moves; the selection is committed after it is off.
  SetBatch(true);
  for (const Move& m : moves) ChangeArrangedLayer(doc, m.run, [&] { MoveLayer(m.run, m.from, m.to, m.to); });
  SetBatch(false);
  CommitArrangedSelection(doc, reference);
  doc->EndEdit();
}

void CorvelViewLayerManager::MakeSameWidth() { MakeSameSize(true); }
void CorvelViewLayerManager::MakeSameHeight() { MakeSameSize(false); }

void CorvelViewLayerManager::MakeSameSize(bool width) {
  if (selection_.size() <= 1) return;
  Run* reference = selection_.front().run;
  const CVLMLayerNode* referenceNode = FindNode(reference);
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!referenceNode || !doc) return;
  const auto sizeOf = [width](const CVLMLayerNode* node) {
    const RECT r = node->GetRect();
    return width ? r.right - r.left : r.bottom - r.top;
  };
  const int referenceSize = sizeOf(referenceNode);
  std::vector<std::pair<Run*, int>> resizes;
  for (Run* run : LayersActedOn()) {
    const CVLMLayerNode* node = FindNode(run);
    if (!node || run == reference) continue;
    // A layer of the size already is left as written.
    if (const int delta = referenceSize - sizeOf(node)) resizes.emplace_back(run, delta);
  }
  if (FAILED(doc->BeginEdit(ArrangedSpan(reference), EditDescriptor(width ? kOpcodeSameWidth : kOpcodeSameHeight))))
    return;
  for (const auto& [run, delta] : resizes) {
    const RECT deltas = width ? RECT{0, 0, delta, 0} : RECT{0, 0, 0, delta};
    // run is a structured binding, which older language rules do not let a lambda capture
    // directly, so the lambda gets a copy under the same name.
    ChangeArrangedLayer(doc, run, [&, run = run] { ResizeLayer(run, deltas, deltas); });
  }
  CommitArrangedSelection(doc, reference);
  doc->EndEdit();
}

// Applies the offset between the two points to the selected layers. From (10, 10) to (25, 4) it is
// 15 and -6, and both numbers go into the edit's script.
void CorvelViewLayerManager::MoveSelectedLayers(Run* run, POINT oldPoint, POINT newPoint) {
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!selection_.front().run || !run || !doc) return;
  const int dx = newPoint.x - oldPoint.x;
  const int dy = newPoint.y - oldPoint.y;
  struct Move {
    Run* run;
    POINT from;
    POINT to;
  };
  std::vector<Move> moves;
  // The run passed in gets no special treatment: it moves if it is among these layers, and
  // otherwise just anchors the edit.
  for (Run* layer : LayersActedOn()) {
    const CVLMLayerNode* node = FindNode(layer);
    if (!node) continue;
    POINT target{node->x + dx, node->y + dy};
    SelectedAncestorLeft(node, &target);
    if (target.x != node->x || target.y != node->y) moves.push_back(Move{layer, POINT{node->x, node->y}, target});
  }
  EditDescriptor descriptor(kOpcodeMoveSelectedLayers);
  descriptor.FormatScript(2, {EditScriptArg(dx), EditScriptArg(dy)});
  if (FAILED(doc->BeginEdit(ArrangedSpan(run), descriptor))) return;
  SetBatch(true);
  for (const Move& m : moves) MoveLayer(m.run, m.from, m.to, m.to);
  SetBatch(false);
  // With no selection on the page, the run passed in is committed.
  CommitArrangedSelection(doc, run);
  doc->EndEdit();
}
