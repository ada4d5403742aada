/*
 * Checks the record table, its fallbacks for ids without a record, and the handover to installed
 * services. The services are process-wide, so the test that installs them also resets them.
 */
#include "shell/controls/panels/panel_info.h"

#include <gtest/gtest.h>

#include "shell/controls/panels/panel_services.h"

namespace {

struct SizeCase {
  int panelId;
  SIZE defaultSize;
  SIZE minSize;
};

TEST(PanelInfo, DefaultAndMinimumSizesByPanelId) {
  // Ids 5 and -1 have no record and show that the two fallbacks differ: 100 x 100 to open at, 40 x
  // 40 as the minimum.
  const SizeCase cases[] = {
      {31, {150, 225}, {150, 0}},  // the sidebar may shrink to any height
      {83, {208, 375}, {208, 0}},
      {5, {100, 100}, {40, 40}},  // no record
      {-1, {100, 100}, {40, 40}},
  };
  for (const SizeCase& c : cases) {
    SIZE size{};
    LookupPanelDefaultSize(size, c.panelId);
    EXPECT_EQ(size.cx, c.defaultSize.cx) << c.panelId;
    EXPECT_EQ(size.cy, c.defaultSize.cy) << c.panelId;
    LookupPanelMinSize(size, c.panelId);
    EXPECT_EQ(size.cx, c.minSize.cx) << c.panelId;
    EXPECT_EQ(size.cy, c.minSize.cy) << c.panelId;
  }
}

TEST(PanelInfo, RecordsAreFoundByIdAndExtensionIdsAsOne) {
  ASSERT_NE(FindPanelInfo(31), nullptr);
  EXPECT_TRUE(FindPanelInfo(31)->useKey);
  EXPECT_EQ(CString(FindPanelInfo(83)->titleKey), u"tasks/title");
  // Panel 1 has no record; its size comes from the insert panel service or the fallback.
  EXPECT_EQ(FindPanelInfo(1), nullptr);
  EXPECT_EQ(FindPanelInfo(153), nullptr);
  // 400 is folded to 153, which the table does not hold either.
  EXPECT_EQ(FindPanelInfo(400), nullptr);
}

TEST(PanelInfo, TitleWithoutRecordIsDummy) {
  CString title;
  LookupPanelTitle(5, title);
  EXPECT_EQ(title, u"dummy");
}

TEST(PanelInfo, ExtensionPanelsAndTheInsertPanelAskTheShell) {
  PanelServices services;
  // The lambdas capture nothing, which lets them convert to the plain function pointers of the
  // table.
  services.extensionTitle = [](int id, CString& title) {
    title.Format(u"Extension %d", id);
    return true;
  };
  services.extensionSize = [](int id, SIZE& size) {
    // The size is derived from the id, so 160 must come back as 160 x 320; that proves the id was
    // passed through.
    size = SIZE{id, 2 * id};
    return true;
  };
  services.insertPanelSize = [](SIZE& size) {
    size = SIZE{600, 60};
    return true;
  };
  InstallPanelServices(services);
  CString title;
  LookupPanelTitle(160, title);
  EXPECT_EQ(title, u"Extension 160");
  SIZE size{};
  LookupPanelDefaultSize(size, 160);
  EXPECT_EQ(size.cx, 160);
  EXPECT_EQ(size.cy, 320);
  LookupPanelDefaultSize(size, 1);
  EXPECT_EQ(size.cx, 600);
  EXPECT_EQ(size.cy, 60);
  // With the table neutral again, the same id takes the route through the extension panel
  // functions.
  ResetPanelServices();
  LookupPanelDefaultSize(size, 160);
  EXPECT_EQ(size.cx, 100) << "without the extension's document, the size of a panel without a record";
}

}  // namespace
