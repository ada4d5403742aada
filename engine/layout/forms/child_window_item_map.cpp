/*
 * Keeps one item pointer per window in a function-local static map; entering a window again
 * replaces its item, and null windows are ignored.
 */
#include "engine/layout/forms/child_window_item_map.h"

ChildWindowItemMap& ChildWindowItemMap::Instance() {
  static ChildWindowItemMap map;
  return map;
}

void ChildWindowItemMap::Enter(HWND window, ViewItem* item) {
  if (window) items_[window] = item;
}

void ChildWindowItemMap::Remove(HWND window) { items_.erase(window); }

ViewItem* ChildWindowItemMap::Find(HWND window) const {
  auto it = items_.find(window);
  return it == items_.end() ? nullptr : it->second;
}
