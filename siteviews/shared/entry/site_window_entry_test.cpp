// The site window's entry points without a program around them: the site
// list's settings they change or keep, the site map they ask, and the site
// window they act on when one registered.
#include "siteviews/shared/entry/site_window_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "shell/app/prefs/dialog/site_preferences_run.h"

namespace {

// Writes each call of the four operations under test into one list as text with its argument, so
// that a single comparison checks which calls came, with what values and in what order. The other
// overrides give fixed answers and record nothing.
class RecordingSiteWindow final : public SiteWindowEntryTarget {
 public:
  void SwitchToViewMode(int viewMode) override { calls.push_back("switch " + std::to_string(viewMode)); }
  void LayOutAgain() override { calls.push_back("layout"); }
  void SetTransferTimeout(int seconds) override { calls.push_back("timeout " + std::to_string(seconds)); }
  void Shutdown() override { calls.push_back("shutdown"); }
  // The scripts' requests are not these operations' concern.
  bool ActivatePane(SiteViewFocus) override { return false; }
  bool IsCollapsed() const override { return true; }
  void SendSiteBarCommand(UINT) override {}
  bool IsActionPending() override { return false; }
  CString RemoteRoot() override { return CString(); }
  bool HasSiteMapView() override { return false; }
  void ToggleSiteMapLinks() override {}
  void EditSites(bool, bool, int, int, int, bool) override {}
  void RefreshFileLists() override {}
  std::vector<std::string> calls;
};

// Stands in for the site map; the tests set hidden, one entry for each selected node, and the
// remaining members give empty answers.
class SelectedNodes final : public SiteMapPaneParts {
 public:
  CView* NewSiteView() override { return nullptr; }
  CView* NewPagePane() override { return nullptr; }
  bool HasCurrentElement() override { return false; }
  void ForgetCurrentElement() override {}
  std::vector<bool> SelectedNodesHidden() override { return hidden; }
  std::vector<bool> hidden;
};

// The settings live in the one CSites instance that the tests share, so the fixture saves five of
// them before a test and puts them back after it. It also takes back the registered window and
// site map, since both registrations outlast the test that made them.
class SiteWindowEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Settings(); }
  void TearDown() override {
    // window_ dies with the fixture, so the registration must be gone before that.
    SetSiteWindowEntryTarget(nullptr);
    SetSiteMapPaneParts(nullptr);
    CSites& sites = CSites::Get();
    sites.m_SiteBarMode = saved_.siteBarMode;
    sites.m_HideDependentDialogOnGet = saved_.hideGet;
    sites.m_HideDependentDialogOnPut = saved_.hidePut;
    sites.m_LocalViewOnLeft = saved_.left;
    sites.m_PrimaryViewIsLocal = saved_.primary;
  }

  struct Saved {
    int siteBarMode;
    bool hideGet, hidePut, left, primary;
  };
  static Saved Settings() {
    const CSites& sites = CSites::Get();
    // The values follow the order of Saved's members, as the aggregate is filled by position.
    return {sites.m_SiteBarMode, sites.m_HideDependentDialogOnGet, sites.m_HideDependentDialogOnPut,
            sites.m_LocalViewOnLeft, sites.m_PrimaryViewIsLocal};
  }

  RecordingSiteWindow window_;
  Saved saved_{};
};

TEST_F(SiteWindowEntryTest, TheSiteFilesPanelAnswersOneAndKeepsTheSiteBarMode) {
  CSites::Get().m_SiteBarMode = 1;
  // No window is registered yet: each mode must answer 1 and leave the setting at 1.
  for (int mode : {0, 1, 2, 3}) {
    EXPECT_EQ(ShowSiteFilesPanel(mode), 1) << mode;
    EXPECT_EQ(CSites::Get().m_SiteBarMode, 1) << mode;
  }
  // A site window switches only to a view other than the one it shows.
  SetSiteWindowEntryTarget(&window_);
  for (int mode : {0, 1, 2, 3}) EXPECT_EQ(ShowSiteFilesPanel(mode), 1) << mode;
  // Of the four modes only 2 gets through: 0 asks for no particular view, 1 equals the stored
  // mode, and 3 returns before the switch.
  EXPECT_EQ(window_.calls, std::vector<std::string>{"switch 2"});
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 1);
}

TEST_F(SiteWindowEntryTest, AcceptedPreferencesGoIntoTheSiteListsSettings) {
  CSites& sites = CSites::Get();
  // The first value is the opposite of what the run brings, so the change is visible. The two
  // layout values already match the run, so the later call with a window sees no layout change.
  sites.m_HideDependentDialogOnGet = false;
  sites.m_LocalViewOnLeft = false;
  sites.m_PrimaryViewIsLocal = true;
  SitePreferencesRun run;
  run.hideDependentsOnGet = 1;
  run.hideDependentsOnPut = 0;
  run.useDisconnectTimer = 0;
  run.localViewOnLeft = 0;
  run.primaryViewIsLocal = 1;
  run.disconnectTime = 12;
  run.firewallPort = 2121;
  run.firewallHost = u"gate.example.test";
  run.transferTimeout = 90;
  run.saveBeforePut = 1;
  run.autoDismissDialogs = 0;
  run.autoDismissTime = 7;
  // No window is registered here, and the settings must arrive all the same.
  ApplySitePreferences(run);
  EXPECT_TRUE(sites.m_HideDependentDialogOnGet) << "\"Show Dependent File Dialog On Get/Check Out\" is stored false";
  EXPECT_FALSE(sites.m_HideDependentDialogOnPut);
  EXPECT_FALSE(sites.m_UseDisconnectTimer);
  EXPECT_EQ(sites.m_DisconnectTime, 12);
  EXPECT_EQ(sites.m_FirewallPort, 2121);
  EXPECT_EQ(sites.m_FirewallHost, CString(u"gate.example.test"));
  EXPECT_TRUE(sites.m_SaveBeforePut);
  EXPECT_FALSE(sites.m_AutoDismissDialogs);
  EXPECT_EQ(sites.m_AutoDismissTime, 7);

  // With a site window: its time-out always, its layout only when one of
  // the two layout settings changed, and then both are stored.
  SetSiteWindowEntryTarget(&window_);
  // The same values again: the time-out is sent without a comparison, but the layout is left
  // alone.
  ApplySitePreferences(run);
  EXPECT_EQ(window_.calls, std::vector<std::string>{"timeout 90"});
  window_.calls.clear();
  // Only this one flips, from 1 to 0; m_LocalViewOnLeft is stored again with the value it had. The
  // time-out comes before the layout in the list.
  run.primaryViewIsLocal = 0;
  ApplySitePreferences(run);
  EXPECT_FALSE(sites.m_PrimaryViewIsLocal);
  EXPECT_FALSE(sites.m_LocalViewOnLeft);
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"timeout 90", "layout"}));
}

TEST_F(SiteWindowEntryTest, SelectedLinksAreVisibleUnlessASelectedNodeIsHidden) {
  EXPECT_TRUE(AreSelectedLinksVisible()) << "no site map";
  SelectedNodes map;
  // From here the answer depends on the list in map rather than on the missing site map.
  SetSiteMapPaneParts(&map);
  struct Case {
    std::vector<bool> hidden;
    BOOL visible;
  };
  // An empty selection counts as visible, and a hidden node is found in second place as well as
  // when it stands alone.
  const Case cases[] = {{{}, TRUE}, {{false, false}, TRUE}, {{false, true}, FALSE}, {{true}, FALSE}};
  for (const Case& c : cases) {
    map.hidden = c.hidden;
    EXPECT_EQ(AreSelectedLinksVisible(), c.visible) << c.hidden.size();
  }
}

TEST_F(SiteWindowEntryTest, TheExitShutsTheRegisteredSiteWindowDownOnce) {
  // Without a registered window this must do nothing.
  ShutdownSiteWindow();
  SetSiteWindowEntryTarget(&window_);
  ShutdownSiteWindow();
  // The first call removed the registration, so this one finds no target and the list keeps a
  // single entry.
  ShutdownSiteWindow();
  EXPECT_EQ(window_.calls, std::vector<std::string>{"shutdown"});
  EXPECT_EQ(GetSiteWindowEntryTarget(), nullptr);
}

}  // namespace
