// The grid spacing of a frame as scripts write and read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "platform/base/strings/utf.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/grid_spacing.h"

namespace {

// Plays both the frame and the preferences: frame is what the reader answers, starting at 8
// pixels, while saved and given log the writes in order.
struct GridRecord {
  GridSpacing frame{8, 0};
  std::vector<GridSpacing> saved;
  std::vector<GridSpacing> given;
};
// The installed lambdas become plain function pointers and cannot capture the fixture, so they
// reach its record through this pointer.
GridRecord* g_grid = nullptr;

class GridSpacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_grid = &record_;
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    n.frameGridSpacing = [](CorvelFrame*, GridSpacing& grid) {
      grid = g_grid->frame;
      return true;
    };
    n.setFrameGridSpacing = [](CorvelFrame*, const GridSpacing& grid) {
      g_grid->given.push_back(grid);
      // Storing the value as well as logging it lets Formatted read back what ParseGridSpacing
      // wrote, which closes the round trip.
      g_grid->frame = grid;
    };
    n.saveGridSpacing = [](const GridSpacing& grid) { g_grid->saved.push_back(grid); };
  }
  // The neighbours are global and outlive record_, so the hooks are taken out before the record
  // goes; otherwise a later test could call them with g_grid null.
  void TearDown() override {
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    n.frameGridSpacing = nullptr;
    n.setFrameGridSpacing = nullptr;
    n.saveGridSpacing = nullptr;
    g_grid = nullptr;
  }

  std::string Formatted() {
    CString out;
    return pl::ToUtf8(FormatGridSpacing(out, &frame_).View());
  }

  GridRecord record_;
  CorvelFrame frame_;
};

TEST_F(GridSpacingTest, TextsBecomeSpacingsAndBack) {
  // "2.5CM" comes back in lower case because only the unit number is stored, and "7pt" comes back
  // as "7px" because an unknown unit becomes 0.
  const struct {
    const char16_t* text;
    double spacing;
    int unit;
    const char* written;
  } cases[] = {
      {u"12px", 12, 0, "12px"},
      {u"2.5CM", 2.5, 2, "2.5cm"},
      {u"1in", 1, 1, "1in"},
      {u"7pt", 7, 0, "7px"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a size of 1 shows that this one call wrote to each place exactly
    // once.
    record_.saved.clear();
    record_.given.clear();
    ParseGridSpacing(&frame_, c.text);
    ASSERT_EQ(record_.saved.size(), 1u);
    ASSERT_EQ(record_.given.size(), 1u);
    EXPECT_DOUBLE_EQ(record_.given[0].spacing, c.spacing);
    EXPECT_EQ(record_.given[0].unit, c.unit);
    EXPECT_DOUBLE_EQ(record_.saved[0].spacing, c.spacing);
    EXPECT_EQ(Formatted(), c.written);
  }
}

TEST_F(GridSpacingTest, TwoCharactersOrFewerChangeNothing) {
  // Lengths 2, 1 and 0 all stop at the length check, so the frame keeps its starting 8 pixels.
  for (const char16_t* text : {u"px", u"5", u""}) ParseGridSpacing(&frame_, text);
  EXPECT_TRUE(record_.saved.empty());
  EXPECT_TRUE(record_.given.empty());
  EXPECT_EQ(Formatted(), "8px");
  // Without a reader the frame's grid cannot be learned, and the text stays empty instead of
  // showing a default.
  GetScriptApiNeighbours().frameGridSpacing = nullptr;
  EXPECT_EQ(Formatted(), "");
}

}  // namespace
