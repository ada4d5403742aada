#include "engine/tables/items/table_tool_tips.h"
#include "engine/tables/testing/rect_box.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(TableToolTips, EdgeStripsAndTheirIdentifiers) {
  // A table of border 2 and spacing 3 at (10, 20).
  const RECT bounds{10, 20, 210, 120};
  const RECT inner{12, 22, 208, 118};
  const auto strips = TableEdgeToolTipStrips(bounds, inner, 3, 3);
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_EQ(strips[0].id, 0x100000);
  EXPECT_EQ(BoxOf(strips[0].rect), (Box{10, 115, 210, 126}));
  EXPECT_EQ(strips[1].id, 0x100001);
  EXPECT_EQ(BoxOf(strips[1].rect), (Box{205, 25, 210, 120}));
  EXPECT_EQ(strips[2].id, 0x100002);
  EXPECT_EQ(BoxOf(strips[2].rect), (Box{10, 20, 15, 25}));

  // Without border or spacing only the bottom strip is left; an empty right
  // edge moves the corner's identifier down.
  const auto bare = TableEdgeToolTipStrips(bounds, bounds, 0, 0);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(BoxOf(bare[0].rect), (Box{10, 120, 210, 126}));
  const RECT noRight{12, 22, 210, 118};
  const auto cornerOnly = TableEdgeToolTipStrips(bounds, noRight, 0, 2);
  ASSERT_EQ(cornerOnly.size(), 2u);
  EXPECT_EQ(cornerOnly[1].id, 0x100001);
  EXPECT_EQ(BoxOf(cornerOnly[1].rect), (Box{10, 20, 12, 24}));
}

}  // namespace
