#include "engine/layout/lines/view_block.h"

#include <algorithm>

ViewBlock::~ViewBlock() {
  // Items are normally gone already (DeleteItems); never leak them.
  DeleteItems(nullptr, 0);
}

void ViewBlock::DeleteItems(ViewItemBox* root, int reflow) {
  const auto drop = [&](ViewItem* item) {
    item->DropWidget(root);
    if (item->box) item->box->RemoveChild(item, root, reflow);
    delete item;
  };
  // Where no box reflows, the items go from the last: each is then mostly
  // its box's last child, which even a box of thousands of items (a page
  // nested past the box depth limit) gives up without moving the others.
  if (reflow)
    std::for_each(items.begin(), items.end(), drop);
  else
    std::for_each(items.rbegin(), items.rend(), drop);
  items.clear();
}

void ViewBlock::DetachLiveItems() {
  int any = 0;
  for (ViewItem* item : items) any |= item->DetachLive();
  liveDetached = any ? 1 : 0;
}

void ViewBlock::MarkDirty() {
  dirty = 1;
  DetachLiveItems();
}

void ViewBlock::AttachLiveItems() {
  if (!liveDetached) return;
  for (ViewItem* item : items) item->AttachLive();
  liveDetached = 0;
}

void ViewBlock::MoveBy(int dx, int dy) {
  bounds = RectOffset(bounds, dx, dy);
  if (floatBottom >= 0) floatBottom += dy;
  SetOffset(x + dx, y + dy);
  POINT delta{dx, dy};
  for (ViewItem* item : items) item->OnBlockMoved(&delta);
}

void ViewBlock::SetTop(int top) {
  int h = Height();
  if (floatBottom >= 0) floatBottom += top - bounds.top;
  bounds.top = top;
  bounds.bottom = top + h;
  SetOffset(bounds.left, bounds.top);
}
