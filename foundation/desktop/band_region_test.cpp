/*
 * Checks the region operations against fixed shapes whose rectangles are known by hand and against
 * random regions compared with sets of unit cells. The sets show which points are covered but not
 * how they are stored, so ExpectNormalForm reads the raw bands as well: a region can cover the
 * right cells and still have loose bounds or split bands. Some tests also read the reference count
 * in data[0] to see whether an operation shared the buffer or let go of it.
 */
#include "foundation/desktop/band_region.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<RECT> Rects(const BandRegion& region) {
  std::vector<RECT> rects;
  BandRegionIterator it;
  RECT r;
  while (region.NextRect(it, r)) rects.push_back(r);
  return rects;
}

using Cells = std::set<std::pair<int, int>>;

// Edges are half-open, so {0, 0, 10, 5} gives 50 cells and touching rectangles share none. The set
// drops duplicates, so it compares the covered area whatever way it is cut into rectangles.
Cells CellsOf(const BandRegion& region) {
  Cells cells;
  for (const RECT& r : Rects(region)) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) cells.insert({x, y});
    }
  }
  return cells;
}

Cells CellsOf(const RECT& r) { return CellsOf(BandRegion(r)); }

// The normal form: tight bounds, no gap band at either end, no two equal
// bands in a row, no end transition on the right edge, and one full band
// kept as a rectangle.
void ExpectNormalForm(const BandRegion& region) {
  if (!region.data) return;
  const LONG* band = region.data + 1;
  LONG y = region.top;
  const LONG* previous = nullptr;
  bool touchesLeft = false, touchesRight = false;
  int bands = 0;
  while (y < region.bottom) {
    const int count = band[1];
    EXPECT_TRUE(count > 0 || (y != region.top && y + band[0] != region.bottom)) << "gap band at an end";
    if (previous) {
      // The height is left out: neighbours with the same transitions belong in one taller band.
      const bool same = previous[1] == count && std::equal(previous + 2, previous + 2 + count, band + 2);
      EXPECT_FALSE(same) << "two equal bands in a row";
    }
    LONG x = region.left;
    for (int i = 0; i < count; ++i) {
      // Each value is added to the one before. With left 10, right 20 and the values 0, 2, 6 the
      // transitions fall at 10, 12 and 18, giving the spans 10 to 12 and 18 to 20.
      x += band[2 + i];
      if (i == 0 && x == region.left) touchesLeft = true;
      // An even count means the last transition closes a span. On the right edge that transition
      // is left out, which makes the count odd.
      if (i + 1 == count && (count & 1) == 0) {
        EXPECT_NE(x, region.right) << "end transition on the right edge";
      }
    }
    if (count & 1) touchesRight = true;
    previous = band;
    y += band[0];
    band += 2 + count;
    ++bands;
  }
  // The heights must add up exactly to the bounds, and some band must reach each side, or the
  // bounds are too wide.
  EXPECT_EQ(y, region.bottom);
  EXPECT_TRUE(touchesLeft);
  EXPECT_TRUE(touchesRight);
  EXPECT_FALSE(bands == 1 && previous[1] == 1 && previous[2] == 0) << "one full band kept as bands";
}

TEST(BandRegionTest, TouchingRectanglesOfOneHeightStayARectangle) {
  BandRegion region(RECT{0, 0, 10, 5});
  region.UnionRect(RECT{10, 0, 25, 5});
  EXPECT_FALSE(region.HasBands());
  EXPECT_TRUE(SameBandRect(region.Bounds(), RECT{0, 0, 25, 5}));
  // Lines of equal width stay one band too.
  region.UnionRect(RECT{0, 5, 25, 12});
  EXPECT_FALSE(region.HasBands());
  EXPECT_TRUE(SameBandRect(region.Bounds(), RECT{0, 0, 25, 12}));
}

TEST(BandRegionTest, LShapeHasTwoBandsUpperFirst) {
  BandRegion region(RECT{0, 0, 100, 20});
  region.UnionRect(RECT{0, 20, 40, 35});
  ASSERT_TRUE(region.HasBands());
  ExpectNormalForm(region);
  const std::vector<RECT> rects = Rects(region);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE(SameBandRect(rects[0], RECT{0, 0, 100, 20}));
  EXPECT_TRUE(SameBandRect(rects[1], RECT{0, 20, 40, 35}));
}

TEST(BandRegionTest, FrameOfARectangleIsItsBorder) {
  const BandRegion square(RECT{10, 10, 20, 20});
  const BandRegion frame = square.Frame(2);
  ExpectNormalForm(frame);
  // The 10 by 10 square leaves a 6 by 6 core from 12 to 18, so the rows beside it split into two
  // strips of width 2.
  const std::vector<RECT> rects = Rects(frame);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_TRUE(SameBandRect(rects[0], RECT{10, 10, 20, 12}));
  EXPECT_TRUE(SameBandRect(rects[1], RECT{10, 12, 12, 18}));
  EXPECT_TRUE(SameBandRect(rects[2], RECT{18, 12, 20, 18}));
  EXPECT_TRUE(SameBandRect(rects[3], RECT{10, 18, 20, 20}));
  // Not wider than twice the thickness: all of it.
  const BandRegion narrow(RECT{0, 0, 4, 30});
  EXPECT_EQ(CellsOf(narrow.Frame(2)), CellsOf(narrow));
}

TEST(BandRegionTest, DisjointBoundsAndEmptyRegions) {
  BandRegion region(RECT{0, 0, 10, 10});
  region.UnionRect(RECT{0, 10, 5, 20});
  const BandRegion far(RECT{50, 50, 60, 60});
  BandRegion subtracted(region);
  subtracted.Subtract(far);
  EXPECT_EQ(subtracted.data, region.data);  // unchanged, still shared
  // region and subtracted hold the buffer. The copy below raises the count to 3 until Intersect
  // drops it, back to 2.
  EXPECT_EQ(region.data[0], 2);
  BandRegion intersected(region);
  intersected.Intersect(far);
  EXPECT_TRUE(intersected.IsEmpty());
  EXPECT_FALSE(intersected.HasBands());
  EXPECT_EQ(region.data[0], 2);

  BandRegionIterator it;
  RECT r;
  EXPECT_FALSE(BandRegion().NextRect(it, r));
  EXPECT_FALSE(BandRegion(RECT{5, 5, 5, 9}).NextRect(it, r));
}

TEST(BandRegionTest, GapBandsInsideAreSkippedAndEndsTightened) {
  BandRegion region(RECT{0, 0, 10, 2});
  region.UnionRect(RECT{0, 5, 10, 7});
  ExpectNormalForm(region);
  EXPECT_EQ(Rects(region).size(), 2u);
  // Cutting away the top part tightens the bounds instead of keeping a gap.
  region.Subtract(BandRegion(RECT{0, 0, 10, 3}));
  // Rows 3 to 5 would now be a gap at the top, so top moves to 5; the one full band left needs no
  // band data.
  EXPECT_FALSE(region.HasBands());
  EXPECT_TRUE(SameBandRect(region.Bounds(), RECT{0, 5, 10, 7}));
}

TEST(BandRegionTest, OffsetSharesTheBands) {
  BandRegion region(RECT{0, 0, 10, 10});
  region.Subtract(BandRegion(RECT{3, 3, 6, 6}));
  const BandRegion moved = region.Offset(5, -2);
  // Transitions are relative to left, so a move changes only the bounds.
  EXPECT_EQ(moved.data, region.data);
  EXPECT_EQ(region.data[0], 2);
  Cells expected;
  for (auto [x, y] : CellsOf(region)) expected.insert({x + 5, y - 2});
  EXPECT_EQ(CellsOf(moved), expected);
  EXPECT_EQ(CellsOf(moved.OffsetBack(5, -2)), CellsOf(region));
}

TEST(BandRegionTest, ManyBandsOutgrowTheBuilderInPlace) {
  BandRegion stairs;
  // Each step is shifted by one from the last, so no two bands merge: 80 bands of 3 by 2 cells.
  for (int i = 0; i < 80; ++i) stairs.UnionRect(RECT{i, 2 * i, i + 3, 2 * i + 2});
  ExpectNormalForm(stairs);
  EXPECT_EQ(Rects(stairs).size(), 80u);
  EXPECT_EQ(CellsOf(stairs).size(), 80u * 6u);
}

// Every operation agrees with cell-by-cell set arithmetic.
TEST(BandRegionTest, OperationsMatchCellSets) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(0, 14);
  auto randomRect = [&] {
    int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
    // The added 1 keeps a rectangle from being empty when two coordinates are equal: 4 and 4 give
    // 4 to 5.
    return RECT{std::min(a, b), std::min(c, d), std::max(a, b) + 1, std::max(c, d) + 1};
  };
  // Builds the region and its cells side by side; cells must come in empty, since it is only added
  // to.
  auto randomRegion = [&](Cells& cells) {
    BandRegion region;
    for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i) {
      const RECT r = randomRect();
      region.UnionRect(r);
      const Cells added = CellsOf(r);
      cells.insert(added.begin(), added.end());
    }
    return region;
  };
  for (int round = 0; round < 150; ++round) {
    Cells cellsA, cellsB;
    const BandRegion a = randomRegion(cellsA);
    const BandRegion b = randomRegion(cellsB);
    ASSERT_EQ(CellsOf(a), cellsA);
    ExpectNormalForm(a);

    Cells both, aOnly;
    for (const auto& cell : cellsA) (cellsB.count(cell) ? both : aOnly).insert(cell);

    BandRegion intersection(a);
    intersection.Intersect(b);
    EXPECT_EQ(CellsOf(intersection), both);
    ExpectNormalForm(intersection);

    EXPECT_EQ(CellsOf(a.Difference(b)), aOnly);
    ExpectNormalForm(a.Difference(b));

    // Coordinates end at 15, so this clip cuts nothing off.
    const BandRegion all = BandRegion::Combine(a, b, RECT{-1, -1, 20, 20}, BandRegion::kUnion);
    Cells unionCells(cellsA);
    unionCells.insert(cellsB.begin(), cellsB.end());
    EXPECT_EQ(CellsOf(all), unionCells);
    ExpectNormalForm(all);

    // The erosion: a cell stays inside when the cells t away on both sides
    // of both diagonals are in the region.
    Cells framed;
    for (const auto& [x, y] : cellsA) {
      const bool deep = cellsA.count({x - 1, y - 1}) && cellsA.count({x + 1, y - 1}) && cellsA.count({x - 1, y + 1}) &&
                        cellsA.count({x + 1, y + 1});
      // In a 3 by 3 square only the centre has all four diagonal neighbours, so its frame is the
      // other 8 cells.
      if (!deep) framed.insert({x, y});
    }
    EXPECT_EQ(CellsOf(a.Frame(1)), framed);
  }
}

}  // namespace
