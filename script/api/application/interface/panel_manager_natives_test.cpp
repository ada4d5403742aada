// The panel natives over the program's real panel manager, with a main
// frame of the offscreen platform and panels of chosen ids.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/afx/control_bar.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/win_app.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/interface/command_target.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

using api_test::ScriptApiTest;

constexpr int kCssStylesPanel = 3;
constexpr int kHtmlStylesPanel = 11;
constexpr int kSitePanel = 32;

constexpr int kSidebarPanel = 31;

// The site panel is made only once a test asks for it.
bool g_makeSitePanel = false;

std::vector<std::pair<int, CDocument*>> g_pagesLeft;

// Notes the pages it is told are being left.
class LeavingPanel final : public panel_test::TestPanel {
 public:
  using TestPanel::TestPanel;
  void OnDocumentClosing(CDocument* document) override { g_pagesLeft.emplace_back(GetPanelId(), document); }
};

// Insert, CSS styles, HTML styles, sidebar, tasks, the first script-defined
// panel and, when asked for, the site panel have a class here.
CFloaterFrame* MakePanel(int id) {
  if (id == kSitePanel) return g_makeSitePanel ? new panel_test::TestPanel(id) : nullptr;
  for (int known : {1, 3, 11, 31, 83, kFirstExtensionPanelId}) {
    if (id == known) return new LeavingPanel(id);
  }
  return nullptr;
}

class PanelManagerNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    g_makeSitePanel = false;
    SetPanelFactory(MakePanel);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"Editor", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 700}));
    frame_->EnableDocking(CBRS_ALIGN_ANY);
    manager_ = std::make_unique<CFloaterManager>(frame_);
    manager_->Start();
    PumpRoutedUntilIdle();
    page_ = OpenPage("panels.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    manager_.reset();
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
    SetPanelFactory(nullptr);
    PumpUntilIdle();
    unsetenv("QUILLORY_REGISTRY_DIR");
    ScriptApiTest::TearDown();
  }

  std::string Run(const char16_t* script) {
    const std::string result = Evaluate(page_, script);
    PumpRoutedUntilIdle();
    return result;
  }

  CFrameWnd* frame_ = nullptr;
  std::unique_ptr<CFloaterManager> manager_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(PanelManagerNativesTest, ScriptsShowHideAndCallAttentionToBuiltInPanelsByName) {
  ASSERT_FALSE(manager_->IsFloaterVisible(kCssStylesPanel));
  Run(u"tl.setFloaterVisibility('CSS Styles', true)");
  EXPECT_TRUE(manager_->IsFloaterVisible(kCssStylesPanel));
  Run(u"tl.setFloaterVisibility('css styles', false)");
  EXPECT_FALSE(manager_->IsFloaterVisible(kCssStylesPanel));

  ASSERT_FALSE(manager_->IsFloaterVisible(kHtmlStylesPanel));
  Run(u"tl.bringAttentionToFloater('html styles')");
  EXPECT_TRUE(manager_->IsFloaterVisible(kHtmlStylesPanel));
  // A name no panel has names nothing the manager can show.
  EXPECT_EQ(Run(u"tl.setFloaterVisibility('no such panel', true)"), "undefined");
}

TEST_F(PanelManagerNativesTest, EveryPanelIsToldThePageIsLeftWhileTheManagerRuns) {
  g_pagesLeft.clear();
  Run(u"tl.setFloaterVisibility('CSS Styles', true); tl.setFloaterVisibility('html styles', true)");
  const auto leave = GetApplicationNeighbours().panelsLeaveDocument;
  ASSERT_NE(leave, nullptr);
  leave(page_);
  std::vector<int> told;
  for (const auto& [panel, document] : g_pagesLeft) {
    EXPECT_EQ(document, page_);
    told.push_back(panel);
  }
  EXPECT_NE(std::find(told.begin(), told.end(), kCssStylesPanel), told.end());
  EXPECT_NE(std::find(told.begin(), told.end(), kHtmlStylesPanel), told.end());
  // Once the manager is gone there is no one to tell.
  g_pagesLeft.clear();
  manager_.reset();
  leave(page_);
  EXPECT_TRUE(g_pagesLeft.empty());
}

TEST_F(PanelManagerNativesTest, AScriptDefinedPanelGetsItsOwnIdAndTogglesByName) {
  EXPECT_EQ(Run(u"tl.getFloaterVisibility('myPanel.htm')"), "false");
  EXPECT_EQ(ExtensionPanelIdOfName(u"MYPANEL"), kFirstExtensionPanelId) << "the text after a '.' is not the name";
  Run(u"tl.toggleFloater('myPanel')");
  EXPECT_TRUE(manager_->IsFloaterVisible(kFirstExtensionPanelId));
  EXPECT_EQ(Run(u"tl.getFloaterVisibility('myPanel')"), "true");
  // The visibility query takes script-defined names only: the built-in
  // panel of that name is not asked.
  Run(u"tl.setFloaterVisibility('css styles', true)");
  EXPECT_EQ(Run(u"tl.getFloaterVisibility('css styles')"), "false");
}

TEST_F(PanelManagerNativesTest, SiteCommandsGoToTheSitePanelOnlyWhileItIsDocked) {
  ASSERT_EQ(manager_->GetContainerOf(kSitePanel), nullptr);
  EXPECT_EQ(GetSiteCommandTarget(nullptr, 0), AfxGetMainWnd()) << "no site panel yet";
  // The site panel made in the sidebar's docked group.
  g_makeSitePanel = true;
  CFloaterContainer* docked = manager_->GetContainerOf(kSidebarPanel);
  ASSERT_NE(docked, nullptr);
  ASSERT_FALSE(docked->IsFloating());
  CWnd* panel = manager_->CreateFloater(kSitePanel, docked);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(manager_->GetContainerOf(kSitePanel), docked);
  EXPECT_EQ(GetSiteCommandTarget(nullptr, 0), panel);
  // A command the panel does not handle goes to the main window.
  EXPECT_EQ(GetSiteCommandTarget(nullptr, 0xE7FF), AfxGetMainWnd());

  // Without a main frame every panel floats: site commands skip the panel.
  manager_.reset();
  manager_ = std::make_unique<CFloaterManager>(nullptr);
  manager_->Start();
  PumpRoutedUntilIdle();
  CFloaterContainer* floating = manager_->GetContainerOf(kSitePanel);
  ASSERT_NE(floating, nullptr);
  ASSERT_TRUE(floating->IsFloating());
  CWnd* floatingPanel = FindFloaterByID(kSitePanel, false);
  ASSERT_NE(floatingPanel, nullptr);
  EXPECT_NE(GetSiteCommandTarget(nullptr, 0), floatingPanel);
  EXPECT_EQ(GetSiteCommandTarget(nullptr, 0), AfxGetMainWnd());

  // Once the manager is gone every site command goes to the main window,
  // and the panel natives answer as without panels.
  manager_.reset();
  EXPECT_EQ(GetSiteCommandTarget(nullptr, 0), AfxGetMainWnd());
  EXPECT_EQ(Run(u"tl.getFloaterVisibility('myPanel')"), "false");
  EXPECT_EQ(Run(u"tl.setFloaterVisibility('css styles', true)"), "undefined");
}

}  // namespace
