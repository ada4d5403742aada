#include "engine/layout/boxes/view_item_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

RECT Inset(RECT r, const RECT& by) {
  return {r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom};
}

}  // namespace

int RunMakesBox(Run* run, ViewStyleResolver* resolver) {
  if (!resolver || !run || !run->IsTagged()) return 0;
  switch (resolver->GetDisplayClass(run)) {
    case kDisplayNone:
    case kDisplayInline: return 0;
    case kDisplayBlock: return 1;
    default: break;
  }
  const bool blockish = run->IsBlockElement(true) || run->tag == TAG_HTML || run->tag == TAG_CAPTION;
  if (!blockish || IsAbsoluteLayer(run)) return 0;
  return resolver->GetFloat(run, nullptr) ? 0 : 1;
}

ViewItemBox::ViewItemBox(ViewItemBox* parentBox, int index, Run* boxRun)
    : ViewItemBase(1, nullptr, POINT{0, 0}), run(boxRun), depth_(parentBox->depth_ + 1) {
  ViewItemBox* root = parentBox->FindRoot();
  parent = root->parent;
  x = root->x;
  y = root->y;
  parentBox->InsertChild(this, index);
}

namespace {
ViewItemBox* mouseOverOutlineOwner = nullptr;
}  // namespace

ViewItemBox::~ViewItemBox() {
  if (mouseOverOutlineOwner == this) mouseOverOutlineOwner = nullptr;
  Reset();
}

ViewItemBox* ViewItemBox::OutlineOwner() { return mouseOverOutlineOwner; }

void ViewItemBox::SetOutlineOwner(ViewItemBox* box) { mouseOverOutlineOwner = box; }

bool ViewItemBox::checkSettledBottoms = false;

void ViewItemBox::InsertChild(ViewItemBase* child, int index) {
  if (index < 0 || index >= static_cast<int>(children_.size())) {
    // Most boxes hold a few children: room for them at once spares growing
    // the list one child at a time.
    if (children_.capacity() == 0) children_.reserve(kFirstChildRoom);
    children_.push_back(child);
  } else {
    // One in between moves the children after it on.
    ForgetSettledBottoms();
    children_.insert(children_.begin() + index, child);
  }
  child->box = this;
}

void ViewItemBox::RemoveChild(ViewItemBase* child, ViewItemBox* root, int reflow) {
  // From the last: the child going is mostly the last one laid out.
  const auto last = std::find(children_.rbegin(), children_.rend(), child);
  if (last == children_.rend()) return;
  const auto it = std::next(last).base();
  ForgetSettledBottoms();
  const bool wasLast = it + 1 == children_.end();
  // The right edge the child reached, in the tree's coordinates.
  int childRight = 0;
  if (reflow && child->baseKind == 1) {
    const auto* b = static_cast<const ViewItemBox*>(child);
    childRight = b->rect.right + b->borders.right + b->margins.right;
  } else if (reflow) {
    childRight = ItemRectInTree(static_cast<const ViewItem*>(child)).right;
  }
  children_.erase(it);
  child->box = nullptr;
  if (children_.empty() && !IsRoot() && box) {
    box->RemoveChild(this, root, reflow);
    delete this;
    return;
  }
  if (!reflow || children_.empty()) return;
  if (wasLast) FinishHeight();
  // The widest child went: the box and its parents narrow to what is left.
  if (!IsRoot() && childRight + padding.right == rect.right) {
    const int right = ContentRight();
    if (right < rect.right) {
      rect.right = right;
      ShrinkToContent();
    }
  }
}

int ViewItemBox::IndexOf(const ViewItemBase* child) const {
  // Layout asks about the children it has just placed, at the end of a box
  // that may already hold a long page's worth.
  auto it = std::find(children_.rbegin(), children_.rend(), child);
  return it == children_.rend() ? -1 : static_cast<int>(children_.rend() - it) - 1;
}

void ViewItemBox::Reset() {
  ForgetSettledBottoms();
  ChildList children;
  children.swap(children_);
  for (ViewItemBase* child : children) {
    child->box = nullptr;
    if (child->baseKind == 1) delete static_cast<ViewItemBox*>(child);
  }
}

void ViewItemBox::DropEmptyBoxesFrom(int index) {
  for (int i = static_cast<int>(children_.size()) - 1; i >= std::max(0, index); --i) {
    ViewItemBase* child = children_[static_cast<size_t>(i)];
    if (child->baseKind != 1 || !static_cast<ViewItemBox*>(child)->children_.empty()) continue;
    ForgetSettledBottoms();
    children_.erase(children_.begin() + i);
    delete static_cast<ViewItemBox*>(child);
  }
}

ViewItemBox* ViewItemBox::FindRoot() {
  ViewItemBox* b = this;
  while (b->box && !b->IsRoot()) b = b->box;
  return b;
}

int ViewItemBox::AncestorDistance(const ViewItemBox* ancestor) const {
  int distance = 1;
  for (const ViewItemBox* b = box; b; b = b->box, ++distance)
    if (b == ancestor) return distance;
  return 0;
}

int ViewItemBox::PrevBlockSibling(int index, int renderFlags) const {
  for (int i = std::min(index, static_cast<int>(children_.size())) - 1; i >= 0; --i) {
    ViewItemBase* child = children_[static_cast<size_t>(i)];
    if (child->baseKind == 1 || static_cast<ViewItem*>(child)->IsCaretStop(renderFlags) == 0) return i;
  }
  return -1;
}

RECT ViewItemBox::GetBorderRect() const {
  return {rect.left - borders.left, rect.top - borders.top, rect.right + borders.right, rect.bottom + borders.bottom};
}

RECT ViewItemBox::GetContentRect() const { return Inset(rect, padding); }

int ViewItemBox::HeldRight() const {
  int right = rect.left + padding.left;
  for (const ViewItemBase* child : children_) {
    if (child->baseKind == 1) {
      right = std::max(right, static_cast<const ViewItemBox*>(child)->HeldRight());
      continue;
    }
    const auto* item = static_cast<const ViewItem*>(child);
    // A text item reaches to its line's end; its words stop short of that.
    const int slack = item->type == kItemText ? static_cast<const ViewItemText*>(item)->rightSlack : 0;
    right = std::max(right, static_cast<int>(ItemRectInTree(item).right) - std::max(0, slack));
  }
  return right;
}

RECT ViewItemBox::GetOwnPaddingRect() const {
  RECT own = rect;
  if (!standsInBorder || !box) return own;
  own.right = std::min(static_cast<int>(own.right), HeldRight() + static_cast<int>(padding.right));
  const int fieldSetPadding = box->legendBand.padding;
  own.bottom -= fieldSetPadding;
  if (borderBand > 0)
    own.bottom = std::min(static_cast<int>(own.bottom), ContentBottom(0) + padding.bottom - fieldSetPadding);
  return own;
}

RECT ViewItemBox::GetOwnBorderRect() const {
  const RECT own = GetOwnPaddingRect();
  return {own.left - borders.left, own.top - borders.top, own.right + borders.right, own.bottom + borders.bottom};
}

RECT ViewItemBox::GetContainerRect() const {
  if (!box) return rect;
  RECT c = box->GetContentRect();
  return c;
}

bool ViewItemBox::LegacyBoxModel() const { return ViewItem::DefaultLegacyBoxModel != 0; }

int ViewItemBox::DeclaredBottom() const {
  int bottom = rect.top + padding.top + padding.bottom;
  if (cssHeight > 0)
    bottom = LegacyBoxModel() ? rect.top + cssHeight - borders.top - borders.bottom
                              : rect.top + cssHeight + padding.top + padding.bottom;
  // A legend in a top border thicker than itself reaches down through the
  // border, so that the field set's content starts below it.
  if (borderBand > 0 && box)
    bottom = std::max(bottom, static_cast<int>(rect.top - legendDrop - borders.top - borders.bottom) + borderBand +
                                  box->legendBand.padding);
  return bottom;
}

void ViewItemBox::ComputeGeometry(ViewStyleResolver* /*resolver*/) {
  RECT c = GetContainerRect();
  const bool legacy = LegacyBoxModel();
  int needed = c.left + margins.left + cssWidth + margins.right;
  if (!legacy) needed += borders.left + borders.right + padding.left + padding.right;
  if (cssWidth > 0 && c.right < needed) c.right = needed;
  rect.left = c.left + margins.left + borders.left;
  rect.right = std::max(static_cast<int>(rect.left), static_cast<int>(c.right - margins.right - borders.right));
  contentWidth = std::max(0, static_cast<int>(rect.right - rect.left - padding.left - padding.right));
  rect.top = c.top + margins.top + borders.top;
  rect.bottom = DeclaredBottom();
}

namespace {

// The last child that stands for content: a box, or an in-flow item with
// height. Lines that take no height (the empty line where a wrapper ends)
// lie below the margins of the block before them; counting them would put
// those margins inside the wrapper instead of letting them meet the next
// block's. A float gives the box no height: the lines after the box go on
// beside it.
ViewItemBase* LastContentChild(const ViewItemBox::ChildList& children) {
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    ViewItemBase* child = *it;
    if (child->baseKind == 1) return child;
    const ViewItem* item = static_cast<const ViewItem*>(child);
    if (item->rect.bottom > item->rect.top && item->placement == kPlacementInFlow) return child;
  }
  return children.empty() ? nullptr : children.back();
}

}  // namespace

RECT ViewItemBox::ItemRectInTree(const ViewItem* item) const {
  // Every box shares the root's place in the position chain, so the walk up
  // from the item stops where the tree's chain joins it: walking both chains
  // to the top made each item cost the nesting depth twice, and tables in
  // tables made layout superlinear.
  const CorvelLayerPos* joint = parent;
  POINT at{0, 0};
  const CorvelLayerPos* p = item;
  for (; p && p != joint; p = p->parent) {
    at.x += p->x;
    at.y += p->y;
  }
  const POINT tree = p == joint ? POINT{x, y} : AbsolutePos();
  at.x -= tree.x;
  at.y -= tree.y;
  return {at.x, at.y, at.x + (item->rect.right - item->rect.left), at.y + (item->rect.bottom - item->rect.top)};
}

void ViewItemBox::TrailingMargins(int out[2]) const {
  for (const ViewItemBox* b = this; b;) {
    out[0] = std::max(out[0], static_cast<int>(b->margins.bottom));
    out[1] = std::min(out[1], static_cast<int>(b->margins.bottom));
    // Bottom padding or a bottom border keeps the last child's margin inside.
    const bool closed = b->cssHeight > 0 || b->padding.bottom > 0 || b->borders.bottom > 0;
    const ViewItemBase* last = closed ? nullptr : LastContentChild(b->children_);
    if (!last || last->baseKind != 1) break;
    b = static_cast<const ViewItemBox*>(last);
  }
}

bool ViewItemBox::CollapsesThrough() const {
  if (LegacyBoxModel() || IsRoot() || cssHeight > 0 || legendBand.present || standsInBorder) return false;
  if (borders.top || borders.bottom || padding.top || padding.bottom || rect.bottom != rect.top) return false;
  for (const ViewItemBase* child : children_) {
    if (child->baseKind == 1) {
      if (!static_cast<const ViewItemBox*>(child)->CollapsesThrough()) return false;
    } else if (static_cast<const ViewItem*>(child)->placement == kPlacementInFlow) {
      const ViewItem* item = static_cast<const ViewItem*>(child);
      if (item->rect.bottom > item->rect.top) return false;
    }
  }
  return true;
}

int ViewItemBox::TopAfter(const int margins[2], int renderFlags) const {
  int positive = std::max(0, margins[0]);
  int negative = std::min(0, margins[1]);
  int trailing[2] = {0, 0};
  TrailingMargins(trailing);
  positive = std::max(positive, trailing[0]);
  negative = std::min(negative, trailing[1]);
  const ViewItemBox* through = this;
  // Back over the boxes the margins collapse through, to what stands
  // before them; their top margins join the rest.
  while (through->CollapsesThrough() && through->box) {
    positive = std::max(positive, static_cast<int>(through->margins.top));
    negative = std::min(negative, static_cast<int>(through->margins.top));
    const ViewItemBox* parentBox = through->box;
    const int before = parentBox->PrevBlockSibling(parentBox->IndexOf(through), renderFlags);
    const ViewItemBase* sibling = before >= 0 ? parentBox->children_[static_cast<size_t>(before)] : nullptr;
    if (!sibling) {
      // Nothing before within the parent: the box's own top stands for the
      // edge its top margin was measured from.
      return static_cast<int>(through->GetBorderRect().top) +
             std::max(0, positive + negative - std::max(0, static_cast<int>(through->margins.top)));
    }
    if (sibling->baseKind != 1)
      return static_cast<int>(ItemRectInTree(static_cast<const ViewItem*>(sibling)).bottom) + positive + negative;
    through = static_cast<const ViewItemBox*>(sibling);
    through->TrailingMargins(trailing);
    positive = std::max(positive, trailing[0]);
    negative = std::min(negative, trailing[1]);
  }
  return static_cast<int>(through->GetBorderRect().bottom) + positive + negative;
}

int ViewItemBox::ContentBottom(int all) const {
  if (children_.empty()) return rect.top + padding.top;
  const bool cell = run && run->IsTagged() && run->tag == TAG_TD;
  auto childBottom = [&](ViewItemBase* child, bool withMargins) {
    if (child->baseKind != 1) return static_cast<int>(ItemRectInTree(static_cast<const ViewItem*>(child)).bottom);
    auto* b = static_cast<const ViewItemBox*>(child);
    int bottom = b->GetBorderRect().bottom;
    if (withMargins) {
      int m[2] = {0, 0};
      b->TrailingMargins(m);
      bottom += m[0] + m[1];
    }
    return bottom;
  };
  int bottom =
      childBottom(LastContentChild(children_), cell || cssHeight > 0 || padding.bottom > 0 || borders.bottom > 0);
  if (cssHeight > 0) bottom -= padding.bottom;
  if (all || ReachesLowestChild()) {
    const size_t from = SettledCount();
    if (from > 0) bottom = std::max(bottom, settled_.bottom);
    for (size_t i = from; i < children_.size(); ++i) bottom = std::max(bottom, LowestBottomOf(children_[i]));
  }
  return bottom;
}

bool ViewItemBox::ReachesLowestChild() const {
  if (cssHeight > 0) return true;
  // The run and its layer attributes stay while the tree does not change;
  // the root forgets the answer with the kept bottoms.
  if (layerRun_ >= 0) return layerRun_ != 0;
  const int tag = run && run->IsTagged() ? run->tag : 0;
  const bool layer = tag == TAG_ILAYER || tag == TAG_LAYER || tag == TAG_TD || tag == TAG_TH ||
                     (run && (IsAbsoluteLayer(run) || IsRelativeLayer(run)));
  layerRun_ = layer ? 1 : 0;
  return layer;
}

int ViewItemBox::LowestBottomOf(const ViewItemBase* child) const {
  return child->baseKind == 1 ? static_cast<const ViewItemBox*>(child)->ContentBottom(1)
                              : static_cast<int>(ItemRectInTree(static_cast<const ViewItem*>(child)).bottom);
}

unsigned ViewItemBox::TreeStamp() const {
  const ViewItemBox* b = this;
  while (b->box && !b->IsRoot()) b = b->box;
  return b->treeStamp_;
}

void ViewItemBox::ForgetSettledBottoms() {
  ViewItemBox* root = FindRoot();
  ++root->treeStamp_;
  root->layerRun_ = -1;
}

size_t ViewItemBox::SettledCount() const {
  const unsigned stamp = TreeStamp();
  if (settled_.settleStamp != stamp) return 0;
  const size_t count = std::min(settled_.settle, children_.size());
  if (settled_.stamp != stamp || settled_.count > count) {
    settled_.count = 0;
    settled_.stamp = stamp;
  }
  for (size_t i = settled_.count; i < count; ++i) {
    const int b = LowestBottomOf(children_[i]);
    settled_.bottom = i == 0 ? b : std::max(settled_.bottom, b);
  }
  settled_.count = count;
  if (checkSettledBottoms && count > 0) {
    int walked = LowestBottomOf(children_[0]);
    for (size_t i = 1; i < count; ++i) walked = std::max(walked, LowestBottomOf(children_[i]));
    if (walked != settled_.bottom) {
      std::fprintf(stderr, "ViewItemBox: kept bottom %d of %zu children, walked %d\n", settled_.bottom, count, walked);
      std::abort();
    }
  }
  return count;
}

void ViewItemBox::SettleChildrenBeforeLine() const {
  // Only boxes that look through every child, and the boxes below them on
  // the way down to this one (which they look through in turn), need it.
  const ViewItemBox* chain[64];
  size_t depth = 0;
  size_t reaching = 0;
  for (const ViewItemBox* b = this; b && depth < std::size(chain); b = b->IsRoot() ? nullptr : b->box) {
    chain[depth++] = b;
    if (b->ReachesLowestChild()) reaching = depth;
  }
  if (!reaching) return;
  const unsigned stamp = TreeStamp();
  // Each box keeps what stands before the box on the way down, which the
  // line may still grow; the box the line is in keeps every child.
  for (size_t i = 0; i < reaching; ++i) {
    const ViewItemBox* b = chain[i];
    size_t count = b->children_.size();
    if (i > 0) {
      const ViewItemBox* open = chain[i - 1];
      if (!b->children_.empty() && b->children_.back() == open)
        count = b->children_.size() - 1;
      else
        count = static_cast<size_t>(std::max(0, b->IndexOf(open)));
    }
    b->settled_.settle = count;
    b->settled_.settleStamp = stamp;
  }
}

int ViewItemBox::FinishHeight() {
  return GrowBottom(std::max(ContentBottom(0) + static_cast<int>(padding.bottom), DeclaredBottom()));
}

int ViewItemBox::GrowBottom(int bottom) {
  const int declared = DeclaredBottom();
  if (bottom > declared)
    rect.bottom = bottom;
  else
    bottom = declared;
  if (box && !IsRoot() && !box->children_.empty() && box->children_.back() == this)
    return box->GrowBottom(bottom + borders.bottom + box->padding.bottom);
  return bottom;
}

int ViewItemBox::GrowWidth(int right) {
  if (rect.right >= right) return 0;
  // The width the content was given stays: shrinking goes back to it.
  rect.right = right;
  if (box) box->GrowWidth(right + borders.right + margins.right + box->padding.right);
  return 1;
}

void ViewItemBox::MoveDown(int dy) {
  ForgetSettledBottoms();
  rect.top += dy;
  rect.bottom += dy;
  for (ViewItemBase* child : children_)
    if (child->baseKind == 1) static_cast<ViewItemBox*>(child)->MoveDown(dy);
}

void ViewItemBox::ShiftTop(const POINT* delta) {
  ForgetSettledBottoms();
  for (ViewItemBox* b = this; b; b = b->box) {
    b->rect.top += delta->y;
    if (!b->box || b->box->children_.empty() || b->box->children_.front() != b) break;
  }
}

void ViewItemBox::ShiftBottom(const POINT* delta) {
  ForgetSettledBottoms();
  for (ViewItemBox* b = this; b; b = b->box) {
    b->rect.bottom += delta->y;
    if (!b->box || b->box->children_.empty() || b->box->children_.back() != b) break;
  }
}

ViewItemBoxRoot::ViewItemBoxRoot(ViewBlockList* owner, POINT offset, Run* boxRun)
    : ViewItemBox(owner, offset, boxRun), list(owner) {
  isRoot_ = true;
}

RECT ViewItemBoxRoot::GetContainerRect() const { return {0, 0, list ? list->width : 0, 0}; }

int ViewItemBoxRoot::GrowWidth(int right) {
  const int growth = right - rect.right;
  if (growth <= 0) return 0;
  rect.right = right;
  contentWidth += growth;
  if (trackListWidth && list)
    list->contentWidth = std::max(list->contentWidth, static_cast<int>(rect.right + margins.right));
  return growth;
}

void ViewItemBoxRoot::SetRun(Run* boxRun, int width) {
  ForgetSettledBottoms();
  run = boxRun;
  rect = {0, 0, width, 0};
  contentWidth = width;
}
