// Which layer lies under a point: tabs, border bands and handles of the
// decorations, the topmost layer, and the areas a layer's drawing covers.
#include <algorithm>

#include "engine/layout/items/layer_pos.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

namespace {

constexpr int kTab = 14;
constexpr int kBand = 4;
constexpr int kHandleHalf = 5;

bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
RECT Inflate(const RECT& r, int d) { return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// The band reaches 4 pixels to either side of the edge: for a left edge at 40, x from 36 to 43
// counts. A layer under 8 pixels wide or high has no inner part, so all of it is band.
bool InBand(const RECT& r, int x, int y) {
  return Contains(Inflate(r, kBand), x, y) && !Contains(Inflate(r, -kBand), x, y);
}

}  // namespace

bool CVLMLayerNode::IsOnTab(int px, int py) const {
  if (locked || IsRelative()) return false;
  const RECT r = GetRect();
  return Contains(RECT{r.left, r.top - kTab, r.left + kTab, r.top}, px, py);
}

bool CVLMLayerNode::IsOnBorder(int px, int py) const { return !IsRelative() && InBand(GetRect(), px, py); }

// The code is the index into points, and stays unset when nothing is hit. The 10-pixel squares are
// larger than the 7-pixel handles drawn, which makes them easier to grab.
bool CVLMLayerNode::HandleAt(int px, int py, int* code) const {
  if (IsRelative()) return false;
  const RECT r = GetRect();
  const int mx = r.left + (r.right - r.left) / 2;
  const int my = r.top + (r.bottom - r.top) / 2;
  const POINT points[8] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom},
                           {r.left, my},    {mx, r.top},      {r.right, my},      {mx, r.bottom}};
  // On a small layer the squares overlap and the first match wins, so corners beat edges and
  // bottom right beats bottom left.
  for (int i : {0, 1, 3, 2, 4, 5, 6, 7}) {
    const POINT c = points[i];
    if (Contains(RECT{c.x - kHandleHalf, c.y - kHandleHalf, c.x + kHandleHalf, c.y + kHandleHalf}, px, py)) {
      *code = i;
      return true;
    }
  }
  return false;
}

// Selecting a hidden layer brings it into view, unless it is locked.
bool CVLMLayerNode::IsDrawn() const { return visible || (!locked && (explicitlySelected || shownSelected)); }

bool CVLMLayerNode::ShowsOwnRun() const { return run->GetHostRun() == run; }

// Hidden children and those without a box count as well.
RECT CVLMLayerNode::GetTreeRect() const {
  RECT r = GetRect();
  for (const CVLMLayerNode* child = firstChild; child; child = child->nextSibling)
    r = RectUnion(r, child->GetTreeRect());
  return r;
}

// The primary selection answers first, then the other layers from the top down. A miss returns
// null and leaves *run null.
ViewBlockList* CorvelViewLayerManager::LayerAt(int x, int y, Run** run) {
  *run = nullptr;
  CVLMLayerNode* primary = FindNode(selection_.front().run);
  if (primary && !primary->box) primary = nullptr;
  bool insidePrimary = false;
  if (primary) {
    insidePrimary = Contains(primary->GetRect(), x, y);
    const bool selected = primary->shownSelected || primary->explicitlySelected;
    // A selected primary keeps its tab and border even where another layer covers them. Its inside
    // answers at once only if it has no children, as otherwise a child may be meant.
    if ((selected && (primary->IsOnTab(x, y) || primary->IsOnBorder(x, y))) ||
        (insidePrimary && !primary->HasChildren())) {
      *run = primary->run;
      return primary->box->List();
    }
  }
  auto descends = [primary](const CVLMLayerNode* n) {
    for (; n; n = n->parent)
      if (n == primary) return true;
    return false;
  };
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    CVLMLayerNode* n = *it;
    if (!n->visible || !n->box) continue;
    const RECT r = n->GetRect();
    // A layer below the page is hit only on its band, so that points inside it still reach the
    // page's flow.
    const bool hit = n->zIndex >= 0 ? Contains(Inflate(r, kBand), x, y) : InBand(r, x, y);
    if (!hit) continue;
    // Inside the primary, only the primary and its descendants may answer; layers that merely
    // overlap it are passed over.
    if (insidePrimary && !descends(n)) continue;
    *run = n->run;
    return n->box->List();
  }
  return nullptr;
}

// Unlike LayerAt, this ignores the selection and the sign of the z-index. With excludeInner only
// the band of margin pixels around the edge counts, so a margin of 0 then finds nothing.
CVLMLayerNode* CorvelViewLayerManager::TopmostLayerAt(int x, int y, int margin, bool excludeInner) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    CVLMLayerNode* n = *it;
    if (!n->visible || !n->box) continue;
    const RECT r = n->GetRect();
    if (!Contains(Inflate(r, margin), x, y)) continue;
    if (excludeInner && Contains(Inflate(r, -margin), x, y)) continue;
    return n;
  }
  return nullptr;
}

// Hidden layers and those without a box count here too.
bool CorvelViewLayerManager::IsOverLayer(int x, int y) const {
  return std::any_of(nodes_.begin(), nodes_.end(),
                     [x, y](const CVLMLayerNode* n) { return Contains(n->GetRect(), x, y); });
}

bool CorvelViewLayerManager::IsOverLayerOrBorder(int x, int y) const {
  return std::any_of(nodes_.begin(), nodes_.end(), [x, y](const CVLMLayerNode* n) {
    return Contains(n->GetRect(), x, y) || (n->box && InBand(n->GetRect(), x, y));
  });
}

// Not a plain query: a layer flagged in the selection is also marked shownSelected. The margins
// cover the decorations, so a flagged layer at 40..90 both ways gives 36, 26, 94, 94. Without a
// box, out is left untouched.
bool CorvelViewLayerManager::GetDrawnRect(CVLMLayerNode* node, RECT* out) {
  if (!node->box) return false;
  const RECT r = node->GetRect();
  const bool flagged = std::any_of(selection_.begin(), selection_.end(),
                                   [node](const SelectedLayerInfo& s) { return s.run == node->run && s.flag; });
  if (flagged) {
    node->shownSelected = true;
    *out = RECT{r.left - 4, r.top - kTab, r.right + 4, r.bottom + 4};
  } else if (node->shownSelected) {
    *out = RECT{r.left - 1, r.top - kTab, r.right + 1, r.bottom + 1};
  } else if (view_->ShowsLayerBorders()) {
    *out = Inflate(r, 1);
  } else {
    *out = r;
  }
  return true;
}

// Covers the one-pixel outline or frame, but not the tab or the handles.
RECT CorvelViewLayerManager::GetOutlineRect(const CVLMLayerNode* node) const {
  const RECT r = node->GetRect();
  return node->shownSelected || view_->ShowsLayerBorders() ? Inflate(r, 1) : r;
}
