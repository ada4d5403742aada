// The one program-wide map from a child window of the editing view (a form
// control, a plug-in window) to the view item that owns it, so the view gets
// from a window to its item in logarithmic time.
#pragma once

#include <map>

#include "platform/base/system/windef.h"

class ViewItem;

class ChildWindowItemMap {
 public:
  static ChildWindowItemMap& Instance();
  void Enter(HWND window, ViewItem* item);
  void Remove(HWND window);
  // Null when the window has no item.
  ViewItem* Find(HWND window) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // Calls fn for every entry in handle order.
  template <class Fn>
  void ForEach(Fn fn) const {
    for (const auto& [window, item] : items_) fn(window, item);
  }

 private:
  std::map<HWND, ViewItem*> items_;
};
