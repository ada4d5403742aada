/*
 * Keeps a box's child list and the children's back pointers in step, without owning the children.
 */
#include "engine/layout/view_item_box.h"

#include <algorithm>

ViewItemBox::~ViewItemBox() { Reset(); }

void ViewItemBox::InsertChild(ViewItemBase* child, int index) {
  // An index outside 0 to the child count, such as -1, appends.
  if (index < 0 || index > static_cast<int>(children_.size())) index = static_cast<int>(children_.size());
  children_.insert(children_.begin() + index, child);
  child->box = this;
}

void ViewItemBox::RemoveChild(ViewItemBase* child, ViewItemBox* /*root*/, int reflow) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  child->box = nullptr;
  if (reflow && children_.empty()) contentWidth = 0;
}

void ViewItemBox::Reset() {
  for (ViewItemBase* child : children_) child->box = nullptr;
  children_.clear();
}

ViewItemBox* ViewItemBox::FindRoot() {
  ViewItemBox* b = this;
  while (b && !b->IsRoot()) b = b->box;
  // Null when the chain of boxes ends without a root.
  return b;
}
