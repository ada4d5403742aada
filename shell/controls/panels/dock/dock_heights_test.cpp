/*
 * Checks the sharing rules on small lists of slots, mostly 100 pixels high with a minimum of 60
 * and a header of 26. Open and Shut build the slots, a test runs DistributeDockHeights or
 * NormalizeDockSlots on them, and Heights turns the result into one vector to compare. Where a
 * test shares heights, the expected ones add up to the client height passed in, which is a quick
 * check when adding a case.
 */
#include "shell/controls/panels/dock/dock_heights.h"

#include <gtest/gtest.h>

namespace {

// A negative remembered means "same as height", so by default WalkRegrow sees nothing to restore.
DockSlot Open(int height, int minimum = 60, int remembered = -1) {
  DockSlot slot;
  slot.height = height;
  slot.minHeight = minimum;
  slot.headerHeight = 26;
  slot.expanded = true;
  slot.wasExpanded = true;
  slot.remembered = remembered < 0 ? height : remembered;
  return slot;
}

// wasExpanded stays true from Open, which makes the slot a candidate for reopening.
DockSlot Shut(int remembered = 100) {
  DockSlot slot = Open(26, 60, remembered);
  slot.expanded = false;
  return slot;
}

// Comparing whole vectors makes a failure print every height at once.
std::vector<int> Heights(const std::vector<DockSlot>& slots) {
  std::vector<int> heights;
  for (const auto& slot : slots) heights.push_back(slot.height);
  return heights;
}

// Ten pixels over three slots: the first gives four, the others three each, and the turn stops at
// index 1. The single pixel gained afterwards therefore goes to the middle slot.
TEST(DockHeightsTest, ASmallerDockTakesAPixelFromEachInTurn) {
  std::vector<DockSlot> slots{Open(100), Open(100), Open(100)};
  int rotating = 0;
  DistributeDockHeights(slots, 290, kDockPassSized, 0, rotating);
  EXPECT_EQ(Heights(slots), (std::vector<int>{96, 97, 97}));
  EXPECT_EQ(rotating, 1) << "the next pixel goes to the next container";
  DistributeDockHeights(slots, 291, kDockPassSized, 0, rotating);
  EXPECT_EQ(Heights(slots), (std::vector<int>{96, 98, 97}));
  for (const auto& slot : slots) EXPECT_EQ(slot.remembered, slot.height);
}

// The minimums add up to 180, so the top slot collapses to 26; the other two then share the
// remaining shortage of 66, 33 each.
TEST(DockHeightsTest, ADockTooShortCollapsesFromTheTopAndKeepsMinimums) {
  std::vector<DockSlot> slots{Open(100), Open(100), Open(100)};
  int rotating = 0;
  DistributeDockHeights(slots, 160, kDockPassSized, 0, rotating);
  EXPECT_FALSE(slots[0].expanded);
  EXPECT_TRUE(slots[1].expanded);
  EXPECT_EQ(Heights(slots), (std::vector<int>{26, 67, 67}));
  std::vector<DockSlot> floor{Open(100), Open(60)};
  DistributeDockHeights(floor, 140, kDockPassSized, 0, rotating);
  EXPECT_EQ(Heights(floor), (std::vector<int>{80, 60})) << "one at its minimum gives nothing";
}

// The middle slot starts at -20. The top one can give only 40, the middle is set to 60, and the
// last takes the 80 that are then spare.
TEST(DockHeightsTest, TheSplitterShrinksThoseAboveNeverBelowTheirMinimums) {
  std::vector<DockSlot> slots{Open(100), Open(100), Open(100)};
  int rotating = 0;
  // The splitter under the middle one is dragged up by 120.
  slots[1].height -= 120;
  DistributeDockHeights(slots, 300, kDockPassSplitter, 1, rotating);
  EXPECT_EQ(Heights(slots), (std::vector<int>{60, 60, 180}));
  std::vector<DockSlot> far{Open(100), Open(100), Open(100)};
  far[1].height -= 300;
  DistributeDockHeights(far, 300, kDockPassSplitter, 1, rotating);
  EXPECT_EQ(Heights(far), (std::vector<int>{60, 60, 180})) << "the top one stops at its minimum";
  // The shortage of 70 takes 40 from the next slot, down to its minimum, and 30 from the one
  // after.
  std::vector<DockSlot> down{Open(100), Open(100), Open(100)};
  down[0].height += 70;
  DistributeDockHeights(down, 300, kDockPassSplitter, 0, rotating);
  EXPECT_EQ(Heights(down), (std::vector<int>{170, 60, 70})) << "those below shrink one after another";
}

// Each collapse frees 74 pixels. They go to the next slot below, or to the one above when the last
// slot collapsed.
TEST(DockHeightsTest, FreedHeightGoesBelowOrAboveWhenLast) {
  struct Case {
    int collapsed;
    std::vector<int> expected;
  } cases[] = {{1, {100, 26, 174}}, {2, {100, 174, 26}}, {0, {26, 174, 100}}};
  for (const auto& c : cases) {
    std::vector<DockSlot> slots{Open(100), Open(100), Open(100)};
    slots[c.collapsed] = Shut();
    int rotating = 0;
    DistributeDockHeights(slots, 300, kDockPassCollapsed, c.collapsed, rotating);
    EXPECT_EQ(Heights(slots), c.expected) << "collapsed " << c.collapsed;
    EXPECT_FALSE(slots[c.collapsed].wasExpanded);
  }
}

// Of the 174 spare pixels, 94 reopen the first slot at 120. Both slots are then at their
// remembered heights, so the first takes the other 80.
TEST(DockHeightsTest, HidingAContainerReexpandsOnesThatWereOpen) {
  std::vector<DockSlot> slots{Shut(120), Open(100)};
  int rotating = 0;
  DistributeDockHeights(slots, 300, kDockPassHidden, 0, rotating);
  EXPECT_TRUE(slots[0].expanded);
  EXPECT_EQ(Heights(slots), (std::vector<int>{200, 100})) << "back to its height, then the rest";
}

// In the tight case the neighbours give 40 each and the container 40, leaving 40 short. Collapsing
// both frees 68, and the surplus of 28 lifts the container from 220 to 248.
TEST(DockHeightsTest, GrowingAContainerTakesFromItsNeighboursThenCollapsesThem) {
  std::vector<DockSlot> slots{Open(200), Open(100), Open(100)};
  int rotating = 0;
  DistributeDockHeights(slots, 300, kDockPassExpanded, 0, rotating);
  EXPECT_EQ(Heights(slots), (std::vector<int>{180, 60, 60}));
  std::vector<DockSlot> tight{Open(260, 220), Open(100), Open(100)};
  DistributeDockHeights(tight, 300, kDockPassExpanded, 0, rotating);
  EXPECT_EQ(Heights(tight), (std::vector<int>{248, 26, 26}));
  EXPECT_FALSE(tight[1].expanded);
  EXPECT_FALSE(tight[2].expanded);
  std::vector<DockSlot> spare{Open(100), Open(100)};
  DistributeDockHeights(spare, 300, kDockPassResized, 0, rotating);
  EXPECT_EQ(Heights(spare), (std::vector<int>{200, 100})) << "spare height goes to the container";
}

// Shut slots start with wasExpanded true, so the last check proves that maximizing clears it.
TEST(DockHeightsTest, MaximizingFillsTheDockWithTheOthersCollapsed) {
  std::vector<DockSlot> slots{Shut(), Open(100), Shut()};
  int rotating = 0;
  DistributeDockHeights(slots, 400, kDockPassMaximized, 1, rotating);
  EXPECT_EQ(Heights(slots), (std::vector<int>{26, 348, 26}));
  EXPECT_TRUE(slots[1].wasExpanded);
  EXPECT_FALSE(slots[0].wasExpanded);
}

// The minimums sum to 60 + 26 + 80, as a collapsed slot counts with its header only.
TEST(DockHeightsTest, NormalizingRaisesToMinimumsAndFixesFixedPanels) {
  std::vector<DockSlot> slots{Open(10), Shut(), Open(300, 80)};
  slots[2].resizable = false;
  NormalizeDockSlots(slots, false);
  EXPECT_EQ(Heights(slots), (std::vector<int>{60, 26, 80}));
  EXPECT_EQ(SumMinimums(slots), 166);
  EXPECT_EQ(SumHeaders(slots), 78);
  std::vector<DockSlot> dragging{Open(10)};
  NormalizeDockSlots(dragging, true);
  EXPECT_EQ(dragging[0].height, 10) << "a drag may go below the minimum for now";
}

}  // namespace
