/*
 * Walks the direct children of the view's window, looks up the view item of each, and has the
 * items that lie in the layer move their windows, through one batch where there is one.
 */
#include "engine/view/layers/layer_child_windows.h"

#include "engine/layout/forms/child_window_item_map.h"
#include "engine/layout/items/view_item.h"
#include "platform/afx/wnd.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_pos.h"

namespace {

// Decided once: the systems of the NT family position windows in batches.
bool UsesDeferredPositioning() {
  static const bool ntFamily = (::GetVersion() & 0x80000000) == 0;
  return ntFamily;
}

}  // namespace

void MoveLayerChildWindows(const CorvelLayerPos* layer, CWnd* view, POINT offset, bool redraw) {
  if ((offset.x == 0 && offset.y == 0) || !layer || !view || !view->m_hWnd) return;
  RECT screen{0, 0, 0, 0};
  ::GetWindowRect(view->m_hWnd, &screen);
  // Taking off the view's screen origin turns a child's screen position into its new place in the
  // view: with the view at 100, a child at screen 110 moved by 7 gets 110 + 7 - 100 = 17.
  const POINT moveOffset{offset.x - screen.left, offset.y - screen.top};
  ChildWindowMove move;
  move.layer = layer;
  move.offset = &moveOffset;
  move.redraw = redraw;
  if (UsesDeferredPositioning()) move.batch = ::BeginDeferWindowPos(4);
  const ChildWindowItemMap& registry = ChildWindowItemMap::Instance();
  for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ViewItem* item = registry.Find(child);
    if (item && layer->IsSelfOrAncestorOf(item)) item->MoveChildWindow(child, move);
  }
  if (move.batch) ::EndDeferWindowPos(move.batch);
}
