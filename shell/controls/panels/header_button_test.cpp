/*
 * Drives the header keys over two stacked containers, with doubles standing in for the dock and
 * the manager. Keys go either through Press, which covers the message path with its modifiers, or
 * straight into Navigate where the return value matters. Results are read from the real focus
 * window and from the dock moves that the manager double records. The final test leaves the keys
 * and sends the containers a link button's request.
 */
#include "shell/controls/panels/header_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/time/clock.h"
#include "shell/controls/buttons/link_target.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

using panel_test::TestPanel;

// Read by the service lambda at each call, so a test can take the main frame away without
// installing the services again.
CWnd* g_main = nullptr;

// Two containers stacked in one dock, with the manager double and a main
// frame installed.
class HeaderKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    PanelServices services;
    services.mainFrame = [] { return g_main; };
    InstallPanelServices(services);
    g_main = &host_;
    SetPanelManagerSite(&manager_);
    for (int i = 0; i < 2; ++i) {
      panels_[i] = std::make_unique<TestPanel>(5 + i);
      containers_[i].CreateInDock(panels_[i].get(), &host_, &dock_, SIZE{200, 150});
      // Containers 150 high placed 160 apart leave a gap of 10.
      containers_[i].MoveWindow(0, i * 160, 200, 150);
      containers_[i].ShowWindow(SW_SHOW);
      // The order of this stack is the order in which Up, Down and Ctrl+Alt+Tab find the
      // neighbours.
      dock_.stack.push_back(&containers_[i]);
      manager_.containers.push_back(&containers_[i]);
    }
    PumpUntilIdle();
  }
  void TearDown() override {
    // The site and the services are taken out before the windows go, so that nothing reached
    // during destruction finds the doubles.
    SetPanelManagerSite(nullptr);
    ResetPanelServices();
    g_main = nullptr;
    for (auto& c : containers_) c.DestroyWindow();
  }
  void Press(CWnd* button, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    panel_test::PressKey(button->m_hWnd, key, modifiers);
  }

  panel_test::HostWindow host_{220, 400};
  panel_test::DockDouble dock_;
  panel_test::ManagerDouble manager_;
  std::unique_ptr<TestPanel> panels_[2];
  CFloaterContainer containers_[2];
};

// Goes round the reachable buttons: title to menu and back by Tab and arrows, then down to the
// second title and up again. Each step starts where the last one left the focus.
TEST_F(HeaderKeysTest, ArrowsAndTabMoveBetweenTitleAndMenuButtons) {
  CFloaterContainer& top = containers_[0];
  top.GetTitleButton()->SetFocus();
  EXPECT_TRUE(top.GetTitleButton()->focused);
  Press(top.GetTitleButton(), VK_TAB);
  EXPECT_EQ(GetFocus(), top.GetMenuButton()->m_hWnd);
  EXPECT_FALSE(top.GetTitleButton()->focused);
  Press(top.GetMenuButton(), VK_LEFT);
  EXPECT_EQ(GetFocus(), top.GetTitleButton()->m_hWnd);
  Press(top.GetTitleButton(), VK_RIGHT);
  EXPECT_EQ(GetFocus(), top.GetMenuButton()->m_hWnd);
  Press(top.GetMenuButton(), VK_TAB, Qt::ShiftModifier);
  EXPECT_EQ(GetFocus(), top.GetTitleButton()->m_hWnd);
  Press(top.GetTitleButton(), VK_DOWN);
  EXPECT_EQ(GetFocus(), containers_[1].GetTitleButton()->m_hWnd);
  Press(containers_[1].GetTitleButton(), VK_UP);
  EXPECT_EQ(GetFocus(), top.GetTitleButton()->m_hWnd);
}

TEST_F(HeaderKeysTest, TabOnACollapsedTitleSkipsTheMenuButton) {
  CFloaterContainer& top = containers_[0];
  top.SetExpanded(false, false);
  top.GetTitleButton()->SetFocus();
  // Called directly to see the false result, which lets ordinary Tab handling continue; the key
  // press after it checks that the menu button is not reached that way either.
  EXPECT_FALSE(top.Navigate(top.GetTitleButton(), VK_TAB, false, false)) << "Tab goes on as usual";
  Press(top.GetTitleButton(), VK_TAB);
  EXPECT_NE(GetFocus(), top.GetMenuButton()->m_hWnd);
  EXPECT_FALSE(top.GetMenuButton()->focused);
}

TEST_F(HeaderKeysTest, DownOnTheLastTitleIsSwallowed) {
  CFloaterContainer& last = containers_[1];
  last.GetTitleButton()->SetFocus();
  // There is no container below, so no target is found, and the result depends on the main frame
  // alone.
  EXPECT_TRUE(last.Navigate(last.GetTitleButton(), VK_DOWN, false, false));
  Press(last.GetTitleButton(), VK_DOWN);
  EXPECT_EQ(GetFocus(), last.GetTitleButton()->m_hWnd);
  g_main = nullptr;
  EXPECT_FALSE(last.Navigate(last.GetTitleButton(), VK_DOWN, false, false)) << "without a main frame";
}

TEST_F(HeaderKeysTest, CtrlAltTabMovesBetweenContainersThenDocks) {
  CFloaterContainer& top = containers_[0];
  top.GetTitleButton()->SetFocus();
  // The last argument stands for Ctrl and Alt held together, so no real modifier keys are needed.
  EXPECT_TRUE(top.Navigate(top.GetTitleButton(), VK_TAB, false, true));
  EXPECT_EQ(GetFocus(), containers_[1].GetTitleButton()->m_hWnd);
  EXPECT_TRUE(manager_.dockMoves.empty());
  EXPECT_TRUE(containers_[1].Navigate(containers_[1].GetTitleButton(), VK_TAB, false, true));
  EXPECT_EQ(manager_.dockMoves, (std::vector<int>{1})) << "past the last container: the next dock";

  // With one container left, both directions go to the manager. Shift records -1, and the key
  // press without Shift adds 1.
  dock_.stack.pop_back();  // a dock holding one container
  manager_.dockMoves.clear();
  EXPECT_TRUE(top.Navigate(top.GetTitleButton(), VK_TAB, true, true));
  EXPECT_EQ(manager_.dockMoves, (std::vector<int>{-1}));
  // Focus is put back first, so that the following key starts from the title button.
  top.GetTitleButton()->SetFocus();
  Press(top.GetTitleButton(), VK_TAB, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(manager_.dockMoves, (std::vector<int>{-1, 1}));
}

TEST_F(HeaderKeysTest, SpaceOnTheTitleTogglesLikeAClick) {
  // The virtual clock is in place before the toggle, whose duration is measured below.
  pl::VirtualClock clock;
  CFloaterContainer& top = containers_[0];
  top.UpdateWindow();
  PumpUntilIdle();
  top.GetTitleButton()->SetFocus();
  const ULONGLONG start = GetTickCount64();
  Press(top.GetTitleButton(), VK_SPACE);
  EXPECT_FALSE(top.IsExpanded());
  // Folding takes at least 200 milliseconds by the tick count, so Space goes through the timed
  // toggle rather than switching at once.
  EXPECT_GE(GetTickCount64() - start, 200u);
  Press(top.GetTitleButton(), VK_SPACE);
  EXPECT_TRUE(top.IsExpanded());
}

TEST_F(HeaderKeysTest, FocusHeaderPicksTheTitleButtonOrThePanel) {
  // The lower container is used, so the focus must come from this call and not from the first
  // container in the stack.
  containers_[1].FocusHeader();
  EXPECT_EQ(GetFocus(), containers_[1].GetTitleButton()->m_hWnd);
}

}  // namespace

namespace {

TEST_F(HeaderKeysTest, ALinkButtonPointingAtTheCollapsedSiteGroupOpensIt) {
  // The lower group shows the site panel, collapsed; the upper one is open.
  auto site = std::make_unique<TestPanel>(32);
  // The panel is created in the lower container, attached and made active before the group is
  // collapsed, so the request meets a closed group with the site panel in front.
  site->CreateInContainer(&containers_[1], nullptr);
  containers_[1].AttachPanel(site.get());
  containers_[1].SetActivePanel(site.get(), CString());
  containers_[1].SetExpanded(false, false);
  ASSERT_TRUE(containers_[0].IsExpanded());
  LinkButtonHitTest request;
  request.url = u"images/logo.gif";
  // A request with a picture's address sent to the collapsed group is answered with 1 and folds
  // the upper group.
  EXPECT_EQ(containers_[1].SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&request)), 1);
  EXPECT_FALSE(containers_[0].IsExpanded()) << "the other open group folds up";
  // With the address emptied, the upper group answers 2 instead.
  request.url.Empty();
  EXPECT_EQ(containers_[0].SendMessage(LinkButtonGetUrlMessage(), 0, reinterpret_cast<LPARAM>(&request)), 2);
  // The panel is a local and goes before TearDown destroys the containers, so its window is
  // destroyed here first.
  site->DestroyWindow();
}

}  // namespace
