/*
 * Checks the selection and the moves on small maps built by hand in a TestTree. Areas are numbered
 * by their place at creation, so the order after a move reads as a list of numbers. A second test
 * puts lock markers around a selected area and checks that it stays.
 */
#include "engine/layout/objects/view_item_graphic_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// Numbers count from 1 into areas; children not listed there are left out.
std::vector<int> Order(::Run* map, const std::vector<::Run*>& areas) {
  std::vector<int> order;
  for (::Run* c = map->GetFirstChild(); c; c = c->GetNextSibling())
    for (size_t i = 0; i < areas.size(); ++i)
      if (areas[i] == c) order.push_back(static_cast<int>(i) + 1);
  return order;
}

TEST(GraphicState, ArrangeMovesSelectedHotspotsKeepingTheirOrder) {
  struct Case {
    const char16_t* how;
    std::vector<int> expected;
  };
  // The second word differs in letter case and the third is neither word, so it must be refused
  // and leave the order alone.
  for (const Case& c :
       {Case{u"back", {1, 3, 5, 2, 4}}, Case{u"FRONT", {2, 4, 1, 3, 5}}, Case{u"foward", {1, 2, 3, 4, 5}}}) {
    TestTree tree;
    ::Run* map = tree.Element(tree.Top(), TAG_MAP);
    std::vector<::Run*> areas;
    for (int i = 0; i < 5; ++i) areas.push_back(tree.EmptyTag(map, TAG_AREA));
    ViewItemGraphicState state;
    EXPECT_FALSE(state.CanArrange(u"back")) << "no map yet";
    state.mapRun = map;
    // Selected out of map order and one of them twice: the result must follow the order in the map
    // and count the area once.
    state.SetSelected(areas[3], 1);
    state.SetSelected(areas[1], 1);
    state.SetSelected(areas[1], 1);
    EXPECT_EQ(state.selectedAreas.size(), 2u);
    const std::vector<int> unchanged{1, 2, 3, 4, 5};
    EXPECT_EQ(state.CanArrange(c.how), c.expected != unchanged);
    state.Arrange(c.how);
    EXPECT_EQ(Order(map, areas), c.expected);
  }
}

TEST(GraphicState, LockedAreasStayInPlace) {
  TestTree tree;
  ::Run* map = tree.Element(tree.Top(), TAG_MAP);
  ::Run* a = tree.EmptyTag(map, TAG_AREA);
  tree.EmptyTag(map, TAG_QV_BEGINLOCK);
  ::Run* locked = tree.EmptyTag(map, TAG_AREA);
  tree.EmptyTag(map, TAG_QV_ENDLOCK);
  ::Run* b = tree.EmptyTag(map, TAG_AREA);
  ViewItemGraphicState state;
  state.mapRun = map;
  state.SetSelected(a, 1);
  state.SetSelected(locked, 1);
  state.Arrange(u"back");
  EXPECT_EQ(map->GetLastChild(), a);
  EXPECT_EQ(locked->GetPrevSibling()->tag, TAG_QV_BEGINLOCK) << "a locked area is never moved";
  (void)b;
}

}  // namespace
