// Which layers are selected: one or several (the most recently added is the
// primary one, drawn with filled handles), layers inside a selected one shown
// selected with it, and layers whose markers the text selection covers.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_layer.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_rects.h"
#include "engine/view/view/corvel_view.h"

namespace {

// Keeps three records of selection in step: the list of selected layers with the primary one
// first, the flags on the tree's nodes, and a flag per layer in document order. SelectLayer
// replaces the selection, AddLayerToSelection and RemoveLayerFromSelection change it by one layer,
// and OnTextSelectionChanged derives it from the markers the text selection covers. They pass
// through SetLayerState or MarkDescendantsSelected, which carry the change to nested layers. The
// selected list keeps at least one record, blank when nothing is selected, because its front is
// read without a check.
bool SameLine(const RECT& a, const RECT& b) { return a.top == b.top && a.bottom == b.bottom; }
bool Equal(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Whether the selection from start to end covers the marker rectangle m.
bool Covers(const RECT& start, const RECT& end, RECT m) {
  if (SameLine(start, end)) {
    // Meets wants shared area, which a marker without width can't have. Widened from 50..50 to
    // 50..51, it is covered by a selection from 40 to 60.
    if (m.right == m.left) m.right = m.left + 1;
    return Meets(m, RECT{start.left, start.top, end.right, start.bottom});
  }
  // On the first line everything from the start rightwards is covered, on the last line everything
  // up to the end. In between a marker must lie wholly between the two lines: with lines at 0..20
  // and 60..80, one at 20..40 is covered.
  if (m.top >= start.top && m.bottom <= start.bottom) return m.left >= start.left;
  if (m.top >= end.top && m.bottom <= end.bottom) return m.right <= end.right;
  return m.top >= start.bottom && m.bottom <= end.top;
}

// LAYER and ILAYER count only as elements, not as empty tags. The last test is a range, so it
// relies on the pseudo tags having consecutive values.
bool IsLayerRun(const Run* run) {
  if (run->tag == TAG_LAYER || run->tag == TAG_ILAYER) return run->kind == RUN_ELEMENT;
  return run->internalAttrs.GetValue(ATTR_ABSOLUTELY_POSITIONED, nullptr) ||
         run->internalAttrs.GetValue(ATTR_RELATIVELY_POSITIONED, nullptr) ||
         (run->kind == RUN_ELEMENT && run->tag >= TAG_PSEUDO_XLAYERDIVREL && run->tag <= TAG_PSEUDO_XLAYERSPAN);
}

int CollectLayerRun(RunWalker* w, Run* run, int, int leaving, void*) {
  // Taken on entering only, so each run is listed once and an outer layer comes before those
  // inside it.
  if (!leaving && IsLayerRun(run)) static_cast<std::vector<Run*>*>(w->user)->push_back(run);
  return kWalkContinue;
}

}  // namespace

void CorvelViewLayerManager::ResetSelection() { selection_.assign(1, SelectedLayerInfo{}); }

int CorvelViewLayerManager::SetLayerState(Run* run, bool shown, int explicitly, int markerFlag) {
  CVLMLayerNode* node = FindNode(run);
  if (node) {
    // The two tests compare with the node's old flag, so they must run before it is overwritten
    // below. Nested layers are touched only when the flag really changes.
    if (explicitly && !node->explicitlySelected) MarkDescendantsSelected(run, 1);
    if (!explicitly && node->explicitlySelected) MarkDescendantsSelected(run, 0);
    node->shownSelected = shown;
    node->explicitlySelected = explicitly;
    RECT marker;
    if (AnchorResolves(node, &marker)) {
      const LayerAnchor& a = *node->anchor;
      // The cast holds because AnchorResolves has just checked that the item is a layer marker.
      static_cast<ViewItemLayer*>(a.list->Block(a.block)->items[static_cast<size_t>(a.item)])->layerSelected =
          markerFlag;
    }
  }
  // The record is updated even when the tree has no node for the run. The result is its place in
  // document order, or -1.
  for (size_t i = 0; i < perLayer_.size(); ++i) {
    if (perLayer_[i].run == run) {
      perLayer_[i].flag = explicitly;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The node itself is not touched. Clearing passes over nested layers that are explicitly selected
// in their own right.
void CorvelViewLayerManager::MarkDescendantsSelected(Run* run, int flag) {
  CVLMLayerNode* node = FindNode(run);
  if (!node) return;
  std::vector<CVLMLayerNode*> pending;
  for (CVLMLayerNode* c = node->firstChild; c; c = c->nextSibling) pending.push_back(c);
  while (!pending.empty()) {
    CVLMLayerNode* n = pending.back();
    pending.pop_back();
    for (CVLMLayerNode* c = n->firstChild; c; c = c->nextSibling) pending.push_back(c);
    if (flag && !n->shownSelected) {
      n->shownSelected = true;
      InvalidateNode(n);
    } else if (!flag && !n->explicitlySelected) {
      // Repainted before the flag is cleared, while above it is repainted after the flag is set:
      // both times the node counts as selected when its area is worked out.
      InvalidateNode(n);
      n->shownSelected = false;
    }
  }
}

// Everything is deselected first, then the one layer is selected. A null run matches no node, so
// it just clears the selection.
void CorvelViewLayerManager::SelectLayer(Run* run, int flag, bool updateMarkers) {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    CVLMLayerNode* n = *it;
    for (SelectedLayerInfo& record : perLayer_)
      if (record.run == n->run) record.flag = 0;
    if (n->shownSelected) {
      InvalidateNode(n);
      n->shownSelected = false;
      n->explicitlySelected = 0;
      if (updateMarkers) SetLayerState(n->run, false, 0, 0);
    }
  }
  if (CVLMLayerNode* node = FindNode(run)) {
    SetLayerState(run, true, flag, flag);
    InvalidateNode(node);
  }
  selection_.assign(1, SelectedLayerInfo{run, run ? flag : 0, 0});
  for (SelectedLayerInfo& record : perLayer_)
    if (run && record.run == run) record.flag = flag;
  if (run) MarkDescendantsSelected(run, flag);
}

int CorvelViewLayerManager::AddLayerToSelection(Run* run) {
  SelectedLayerInfo& first = selection_.front();
  if (!first.run) {
    first = SelectedLayerInfo{run, 1, 0};
    SetLayerState(run, true, 1, 1);
    InvalidateNode(FindNode(run));
    return 0;
  }
  // A layer that was selected without the explicit flag gets it now, since it becomes part of a
  // group.
  if (!first.flag) {
    first.flag = 1;
    SetLayerState(first.run, true, 1, 0);
    InvalidateNode(FindNode(first.run));
  }
  // The insertion may move the records, so the reference to the first one must not be used from
  // here on. The former primary is now at index 1 and gives up its marker flag.
  selection_.insert(selection_.begin(), SelectedLayerInfo{run, 1, 0});
  SetLayerState(run, true, 1, 1);
  InvalidateNode(FindNode(run));
  SetLayerState(selection_[1].run, true, 1, 0);
  InvalidateNode(FindNode(selection_[1].run));
  return 0;
}

// Returns 1 when this leaves nothing selected and 0 otherwise, also for a run that was not in the
// list.
int CorvelViewLayerManager::RemoveLayerFromSelection(Run* run) {
  if (selection_.size() == 1) {
    // The layer stays drawn as selected, without its handles.
    Run* only = selection_.front().run;
    selection_.front() = SelectedLayerInfo{};
    if (CVLMLayerNode* node = FindNode(only)) {
      SetLayerState(only, true, 0, 0);
      InvalidateNode(node);
    }
    return 1;
  }
  auto it =
      std::find_if(selection_.begin(), selection_.end(), [run](const SelectedLayerInfo& s) { return s.run == run; });
  if (it == selection_.end()) return 0;
  // Must be asked before the erase, which makes the iterator invalid. If the primary layer goes,
  // the next record takes its place and its marker flag.
  const bool wasPrimary = it == selection_.begin();
  selection_.erase(it);
  if (wasPrimary) {
    SetLayerState(selection_.front().run, true, 1, 1);
    InvalidateNode(FindNode(selection_.front().run));
  }
  InvalidateNode(FindNode(run));
  SetLayerState(run, false, 0, 0);
  return 0;
}

Run* CorvelViewLayerManager::GetPrimarySelection(int* flag) const {
  if (flag) *flag = selection_.front().flag;
  return selection_.front().run;
}

CVLMLayerNode* CorvelViewLayerManager::FindPrimaryNode() const {
  Run* run = selection_.front().run;
  if (!run) return nullptr;
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if ((*it)->run == run) return *it;
  return nullptr;
}

// The outputs are only ever set to 1, so callers must clear them beforehand.
bool CorvelViewLayerManager::IsRunSelected(Run* run, int* flag, int* selected) const {
  for (const SelectedLayerInfo& s : selection_) {
    if (run && s.run == run) {
      if (selected) *selected = 1;
      if (flag && s.flag) *flag = 1;
      return true;
    }
  }
  return false;
}

void CorvelViewLayerManager::OnTextSelectionChanged(const RECT& newStart, const RECT& newEnd, const RECT& oldStart,
                                                    const RECT& oldEnd) {
  for (SelectedLayerInfo& record : perLayer_) record.flag = 0;
  const bool oneLine = SameLine(newStart, newEnd);
  const bool point = Equal(newStart, newEnd);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    CVLMLayerNode* n = nodes_[i];
    RECT m;
    if (!AnchorResolves(n, &m)) continue;
    if (oneLine) {
      const RECT exact{newStart.left, newStart.top, newEnd.right, newStart.bottom};
      // A selection that spans exactly one marker selects that layer itself and ends the pass. A
      // marker without width can't be picked this way.
      if (Equal(m, exact) && m.right > m.left) {
        SelectLayer(n->run, 1, true);
        return;
      }
      if (n->explicitlySelected) {
        InvalidateNode(n);
        n->explicitlySelected = 0;
      }
    }
    const bool nowCovered = Covers(newStart, newEnd, m);
    const bool wasCovered = Covers(oldStart, oldEnd, m);
    bool shown = n->shownSelected;
    if (nowCovered) {
      // Covered before and now: nothing to redraw, unless the layer was explicitly selected and
      // must lose that flag.
      if (wasCovered && !n->explicitlySelected) continue;
      shown = true;
    } else if (wasCovered) {
      shown = false;
    } else if (point) {
      shown = true;
    } else {
      continue;
    }
    n->shownSelected = shown;
    n->explicitlySelected = 0;
    // Nested layers follow, except that clearing leaves explicitly selected ones alone.
    MarkDescendantsSelected(n->run, shown ? 1 : 0);
    InvalidateNode(n);
  }
}

int CorvelViewLayerManager::GetLayerSelectedFlag(int index) const {
  return index >= 0 && index < static_cast<int>(perLayer_.size()) ? perLayer_[static_cast<size_t>(index)].flag : 0;
}

Run* CorvelViewLayerManager::GetLayerRun(int index) {
  if (index < 0 || index >= static_cast<int>(perLayer_.size())) return nullptr;
  SelectedLayerInfo& wanted = perLayer_[static_cast<size_t>(index)];
  // A record that already has its run and isn't marked for resolving needs no walk.
  if (wanted.run && !wanted.reResolve) return wanted.run;
  CorvelDoc* doc = view_->GetCorvelDocument();
  Run* body = doc ? doc->GetBodyRun() : nullptr;
  if (!body) return nullptr;
  // The layer now at each place in document order inherits that place's
  // record.
  std::vector<Run*> runs;
  NestedWalkModeScope walk(1);
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = &CollectLayerRun;
  walker.callbacks[RUN_EMPTY_TAG] = &CollectLayerRun;
  RunRange range;
  range.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  walker.Walk(range, &runs);
  size_t next = 0;
  for (Run* run : runs) {
    // Layers and records are paired by position. A settled record keeps its run but still uses up
    // a place, so if only the second of three is open, it gets the second layer. Records beyond
    // the last layer are not filled, so the result can be null.
    if (next >= perLayer_.size()) break;
    SelectedLayerInfo& record = perLayer_[next++];
    if (record.run && !record.reResolve) continue;
    record.run = run;
    record.reResolve = 0;
  }
  return wanted.run;
}
