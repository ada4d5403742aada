/*
 * Checks the text form of panel id lists and the trip of container records through the profile.
 * Some tests save with CFloaterContainerState and load into a second object, so the values must
 * really have been stored. Others write or read single entries directly, to reach states that Save
 * would not produce or to prove that an entry is gone.
 */
#include "shell/controls/panels/layout/container_state.h"

#include <gtest/gtest.h>

#include "platform/reg/profile.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

const CString kPrefix = u"FloaterStates\\";

// Builds the path the same way Save does for index 0, so a test can reach that record's entries
// without a record object.
CString FirstContainer() { return ContainerGroup(ContainersGroup(kPrefix), 0); }

TEST(ContainerStateTest, PanelIdsKeepEveryTabAndTheLastToken) {
  struct Case {
    std::vector<int> ids;
    const char16_t* text;
  } cases[] = {
      {{5, 5, 7}, u"5 7 "},
      {{3, 11}, u"3 11 "},
      {{}, u""},
      {{1, 1, 1}, u"1 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPanelIds(c.ids), CString(c.text));
  }
  EXPECT_EQ(ParsePanelIds(u"3 11"), (std::vector<int>{3, 11})) << "the last id needs no space";
  // The tab and the double space separate like one space, and the conversion of "12x" stops at the
  // x.
  EXPECT_EQ(ParsePanelIds(u" 3\t11  12x "), (std::vector<int>{3, 11, 12}));
  EXPECT_TRUE(ParsePanelIds(u"   ").empty());
}

TEST(ContainerStateTest, ARecordRoundTripsThroughTheProfile) {
  panel_test::ScratchRegistry registry;
  CFloaterContainerState saved;
  auto record = std::make_unique<CFloaterContainerStateInfo>();
  // No edge equals the width 220 or the height 600, so storing an edge in place of a size would
  // fail the checks below.
  record->dockRect = RECT{10, 20, 230, 620};
  record->dockId = 4242;
  record->dockIndex = 1;
  record->dockSideId = kDockSideRight;
  record->dockCollapsed = 1;
  record->topPanelId = 7;
  // The doubled 5 stands for two tabs with one id. It is written as "5 7 ", so the loaded list is
  // shorter than the saved one.
  record->panelIds = {5, 5, 7};
  record->name = u"Files";
  record->visible = 1;
  record->collapsed = 0;
  record->floating = 0;
  record->width = 210;
  record->height = 333;
  saved.Add(std::move(record));
  saved.Save(kPrefix);

  CFloaterContainerState loaded;
  ASSERT_TRUE(loaded.Load(kPrefix));
  ASSERT_EQ(loaded.Count(), 1);
  const auto* got = loaded.Get(0);
  EXPECT_EQ(got->dockRect.left, 10);
  EXPECT_EQ(got->dockRect.top, 20);
  EXPECT_EQ(got->dockRect.right, 230);
  EXPECT_EQ(got->dockRect.bottom, 620);
  EXPECT_EQ(got->dockId, 4242);
  EXPECT_EQ(got->dockIndex, 1);
  EXPECT_EQ(got->dockSideId, kDockSideRight);
  EXPECT_EQ(got->dockCollapsed, 1);
  EXPECT_EQ(got->topPanelId, 7);
  EXPECT_EQ(got->panelIds, (std::vector<int>{5, 7}));
  EXPECT_EQ(got->name, u"Files");
  EXPECT_EQ(got->visible, 1);
  EXPECT_EQ(got->collapsed, 0);
  EXPECT_EQ(got->floating, 0);
  EXPECT_EQ(got->width, 210);
  EXPECT_EQ(got->height, 333);

  auto taken = loaded.TakeStateForPanel(7);
  ASSERT_TRUE(taken);
  EXPECT_EQ(loaded.Count(), 0);
  // The record left the list with the first call, so the same panel finds nothing now.
  EXPECT_FALSE(loaded.TakeStateForPanel(7));

  // A shorter list replaces the longer one entirely.
  CFloaterContainerState().Save(kPrefix);
  EXPECT_FALSE(loaded.Load(kPrefix));
  // The fallback text comes back only if the entry itself was deleted; a count of zero alone would
  // leave the old name readable.
  EXPECT_EQ(pl::AppProfile().GetProfileString(FirstContainer(), u"Name", u"gone"), u"gone");
}

TEST(ContainerStateTest, SettingsKeptAsTheyAreClearTheContainersAndWriteNone) {
  panel_test::ScratchRegistry registry;
  auto saveOne = [] {
    CFloaterContainerState state;
    auto record = std::make_unique<CFloaterContainerStateInfo>();
    record->topPanelId = 3;
    record->panelIds = {3};
    record->name = u"Styles";
    state.Add(std::move(record));
    state.Save(kPrefix);
  };
  // This first save must store a record, or the later checks would pass without anything having
  // been cleared.
  saveOne();
  PanelServices services;
  services.settingsNotSaved = [] { return true; };
  InstallPanelServices(services);
  saveOne();
  // The installed services outlast this test's locals, and a later test's Save would otherwise
  // write no records.
  ResetPanelServices();
  CFloaterContainerState loaded;
  EXPECT_FALSE(loaded.Load(kPrefix));
  EXPECT_EQ(pl::AppProfile().GetProfileString(FirstContainer(), u"Name", u"gone"), u"gone");
}

TEST(ContainerStateTest, MissingAndInvalidValuesTakeTheirDefaults) {
  panel_test::ScratchRegistry registry;
  const pl::Profile& profile = pl::AppProfile();
  // Load reads no record without a count, so it is written by hand along with the few entries
  // under test.
  profile.WriteProfileInt(ContainersGroup(kPrefix), u"NumFloaters", 1);
  profile.WriteProfileInt(FirstContainer(), u"DockSideID", 123);
  profile.WriteProfileInt(FirstContainer(), u"Floating", 0);
  profile.WriteProfileInt(FirstContainer(), u"Colapsed", 1);
  profile.WriteProfileInt(FirstContainer(), u"DockCollapsed", 1);
  profile.WriteProfileString(FirstContainer(), u"FloaterIDs", u"3 11");

  CFloaterContainerState loaded;
  ASSERT_TRUE(loaded.Load(kPrefix));
  const auto* got = loaded.Get(0);
  // 123 is none of the known sides, so it becomes 0. Together with the stored Floating 0, that
  // leads to the floating, expanded record checked next.
  EXPECT_EQ(got->dockSideId, 0);
  EXPECT_EQ(got->floating, 1) << "an unknown side floats";
  EXPECT_EQ(got->collapsed, 0) << "and comes up expanded";
  EXPECT_EQ(got->panelIds, (std::vector<int>{3, 11}));
  EXPECT_EQ(got->topPanelId, -1);
  // Position and size are both missing, so the rectangle runs from 0 to 200 each way.
  EXPECT_EQ(got->dockRect.right - got->dockRect.left, 200);
  EXPECT_EQ(got->dockRect.bottom - got->dockRect.top, 200);
  EXPECT_EQ(got->width, 200);
  EXPECT_EQ(got->height, 200);
  EXPECT_EQ(got->visible, 0);

  // Without the main frame the dock values are not read at all.
  profile.WriteProfileInt(FirstContainer(), u"DockSideID", kDockSideLeft);
  ASSERT_TRUE(loaded.Load(kPrefix, false));
  EXPECT_EQ(loaded.Get(0)->dockSideId, 0);
  EXPECT_EQ(loaded.Get(0)->dockCollapsed, 0);
  EXPECT_EQ(loaded.Get(0)->floating, 1);
  // Floating is forced to 1 before the check for a missing side, so the step that expands a record
  // doesn't run.
  EXPECT_EQ(loaded.Get(0)->collapsed, 1) << "a stored float keeps its collapse";
}

}  // namespace
