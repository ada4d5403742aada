/*
 * Checks with real windows that a layer's move reaches the windows of its own and nested items and
 * no others, and with bare layer positions that absolute places, copies and parent links agree.
 * The window test enters its windows in the shared registry first, since the move finds items only
 * there, and takes them out at the end.
 */
#include "engine/view/layers/layer_child_windows.h"

#include <gtest/gtest.h>

#include "engine/layout/forms/child_window_item_map.h"
#include "engine/layout/forms/view_item_form.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_pos.h"

namespace {

// The child's top-left in its parent's coordinates.
POINT PlaceOf(CWnd& child) {
  RECT r{0, 0, 0, 0};
  ::GetWindowRect(child.m_hWnd, &r);
  // The rectangle is in screen coordinates; mapping from a null window means from the screen.
  POINT p{r.left, r.top};
  ::MapWindowPoints(nullptr, ::GetParent(child.m_hWnd), &p, 1);
  return p;
}

TEST(LayerChildWindows, WindowsOfTheLayerAndItsNestedLayersMoveSiblingsStay) {
  gdi::EnsureGuiApplication();
  CWnd view;
  // The view stands away from the screen's corner, so mixing up screen and view coordinates would
  // show in the results.
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"view", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr));
  CorvelLayerPos outer(POINT{0, 0});
  CorvelLayerPos nestedLayer(&outer, POINT{20, 20});
  CorvelLayerPos sibling(POINT{200, 0});
  ViewItemForm nestedItem(&nestedLayer, POINT{5, 5}, nullptr, 0);
  ViewItemForm siblingItem(&sibling, POINT{5, 5}, nullptr, 0);
  ViewItemForm outerItem(&outer, POINT{0, 0}, nullptr, 0);
  CWnd nested, other, unregistered;
  ASSERT_TRUE(nested.CreateEx(0, nullptr, nullptr, WS_CHILD, 10, 10, 30, 20, view.m_hWnd, nullptr));
  ASSERT_TRUE(other.CreateEx(0, nullptr, nullptr, WS_CHILD, 60, 10, 30, 20, view.m_hWnd, nullptr));
  ASSERT_TRUE(unregistered.CreateEx(0, nullptr, nullptr, WS_CHILD, 110, 10, 30, 20, view.m_hWnd, nullptr));
  ChildWindowItemMap& registry = ChildWindowItemMap::Instance();
  registry.Enter(nested.m_hWnd, &nestedItem);
  registry.Enter(other.m_hWnd, &siblingItem);

  // A zero offset returns before any window is touched.
  MoveLayerChildWindows(&outer, &view, POINT{0, 0}, false);
  EXPECT_EQ(PlaceOf(nested).x, 10);
  MoveLayerChildWindows(&outer, &view, POINT{7, 3}, true);
  EXPECT_EQ(PlaceOf(nested).x, 17);
  EXPECT_EQ(PlaceOf(nested).y, 13);
  RECT size{0, 0, 0, 0};
  ::GetWindowRect(nested.m_hWnd, &size);
  EXPECT_EQ(size.right - size.left, 30);
  EXPECT_EQ(PlaceOf(other).x, 60) << "a sibling layer's window stays";
  EXPECT_EQ(PlaceOf(unregistered).x, 110);
  // Moving the nested layer itself reaches the same window, and the opposite offset brings it back
  // from 17 to 10.
  MoveLayerChildWindows(&nestedLayer, &view, POINT{-7, -3}, false);
  EXPECT_EQ(PlaceOf(nested).x, 10);

  // The registry outlives the test while the items are locals, so the entries must go before the
  // items do.
  registry.Remove(nested.m_hWnd);
  registry.Remove(other.m_hWnd);
  unregistered.DestroyWindow();
  other.DestroyWindow();
  nested.DestroyWindow();
  view.DestroyWindow();
}

TEST(LayerChildWindows, AbsolutePositionsCountTheParentChain) {
  CorvelLayerPos outer(POINT{100, 50});
  CorvelLayerPos inner(&outer, POINT{0, 0});
  // The parent's place is taken off: 130 - 100 = 30 and 70 - 50 = 20.
  inner.SetAbsolutePosition(POINT{130, 70});
  EXPECT_EQ(inner.x, 30);
  EXPECT_EQ(inner.y, 20);
  EXPECT_EQ(inner.AbsolutePos().x, 130);
  CorvelLayerPos copy;
  copy.CopyFrom(inner);
  EXPECT_EQ(copy.parent, &outer);
  // The link is cleared only when the layer named is the actual parent, so naming "inner" changes
  // nothing.
  copy.ForgetParent(&inner);
  EXPECT_EQ(copy.parent, &outer);
  copy.ForgetParent(&outer);
  EXPECT_EQ(copy.parent, nullptr);
  EXPECT_TRUE(outer.IsSelfOrAncestorOf(&inner));
  EXPECT_FALSE(inner.IsSelfOrAncestorOf(&outer));
}

}  // namespace
