/*
 * Checks the built-in name table in both directions, then takes extension names through add,
 * remove, save and reload to show that ids hold.
 */
#include "shell/controls/panels/manager/panel_names.h"

#include <gtest/gtest.h>

#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

TEST(PanelNamesTest, NamesAndIdsMapBothWays) {
  struct Case {
    const char16_t* name;
    int id;
  } cases[] = {
      {u"objects", 1},         {u"templates", 2},   {u"library", 2},      {u"assets", 2},
      {u"tag inspector", 151}, {u"behaviors", 151}, {u"TASKS", 83},       {u"Site Map", 32},
      {u"server scripts", 12}, {u"css styles", 3},  {u"html styles", 11},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPanelIdFromName(c.name), c.id) << c.id;
  EXPECT_EQ(GetPanelName(2), u"assets");
  EXPECT_EQ(GetPanelName(151), u"tag inspector");
  EXPECT_EQ(GetPanelName(12), u"server scripts");
  // Ids 5 and 152 lie below the extension range and have no row, so they give "" and not
  // "unknown".
  EXPECT_EQ(GetPanelName(5), u"");
  EXPECT_EQ(GetPanelName(152), u"");
  EXPECT_EQ(GetPanelName(-1), u"unknown");
}

TEST(PanelNamesTest, ExtensionPanelsKeepTheirIdsAcrossARestart) {
  panel_test::ScratchRegistry registry;
  // The name list is static, so this load also clears names an earlier test may have left.
  LoadExtensionPanelRegistry();
  const int first = GetPanelIdFromName(u"Color Picker.htm");
  EXPECT_EQ(first, kFirstExtensionPanelId);
  EXPECT_EQ(GetPanelIdFromName(u"Word Count"), kFirstExtensionPanelId + 1);
  EXPECT_EQ(GetPanelIdFromName(u"color picker"), first) << "case and the extension do not count";
  EXPECT_EQ(GetPanelName(first), u"Color Picker");
  RemoveExtensionPanel(first);
  EXPECT_EQ(GetPanelName(first), u"unknown");
  SaveExtensionPanelRegistry();

  // Loading again stands in for a restart. The removed first slot comes back empty but still
  // counts, so "word count" stays 154 and "Another" becomes 155.
  LoadExtensionPanelRegistry();
  EXPECT_EQ(ExtensionPanelCount(), 2);
  EXPECT_EQ(GetPanelIdFromName(u"word count"), kFirstExtensionPanelId + 1);
  EXPECT_EQ(GetPanelIdFromName(u"Another"), kFirstExtensionPanelId + 2);
  EXPECT_EQ(GetPanelName(kFirstExtensionPanelId + 2), u"Another");
  LoadExtensionPanelRegistry();
  EXPECT_EQ(ExtensionPanelCount(), 2) << "not saved, not kept";
}

}  // namespace
