/*
 * Drives a dock inside live frame windows with mouse events, window moves and direct calls, then
 * checks widths, heights and visibility. Each test picks DockLeft or Float first, because
 * AddContainer creates its windows inside dock_. Parts of the layout are posted, so most checks
 * come after the queue has been pumped. The fixture owns panels, containers and dock, while the
 * dock holds plain pointers to the containers, which makes the order in TearDown matter.
 */
#include "shell/controls/panels/dock/floater_dock.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "platform/afx/mini_frame.h"
#include "platform/afx/win_app.h"
#include "shell/controls/panels/dock/dock_heights.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

using PanelMouse = panel_test::Mouse;

// Panel ids without a table entry: their panels' minimum is 40 x 40.
constexpr int kFirstPanelId = 9001;
constexpr UINT kDockBarId = 0xE900;

// Real input at a screen point of the window's widget.
// Real input at a screen point, given relative to the window's place.
void MouseAt(HWND hwnd, PanelMouse kind, POINT screen) {
  RECT place;
  ::GetWindowRect(hwnd, &place);
  // SendMouse takes a point relative to the window: with the window at 100, 50, the screen point
  // 120, 80 becomes 20, 30.
  panel_test::SendMouse(hwnd, kind, QPoint(screen.x - place.left, screen.y - place.top));
}

RECT WindowRect(CWnd* window) {
  RECT r;
  window->GetWindowRect(&r);
  return r;
}

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class FloaterDockTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"Editor", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600}));
    frame_->EnableDocking(CBRS_ALIGN_ANY);
  }

  void TearDown() override {
    // Containers go while the dock and their panels still exist; the panels they were created with
    // are freed last.
    containers_.clear();
    dock_.reset();
    // The floating frame is owned by the main frame, so it is destroyed first. Neither is deleted
    // here, since frame windows delete themselves once their window is gone.
    if (floating_ && floating_->m_hWnd) floating_->DestroyWindow();
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
    panels_.clear();
    // Both hooks are global and would reach into the next test. The manager double is a local of
    // its test and is already gone by now.
    SetPanelManagerSite(nullptr);
    SetPanelWorkAreaSource(nullptr);
    PumpUntilIdle();
  }

  // A dock docked at the left of the frame, 200 wide.
  void DockLeft() {
    dock_ = std::make_unique<CFloaterDock>();
    // Set before docking, so the first frame layout already gives the dock its 200 pixels.
    dock_->m_szVert = CSize(200, 200);
    ASSERT_TRUE(dock_->Create(u"", frame_, kDockBarId, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    dock_->EnableDocking(CBRS_ALIGN_ANY);
    frame_->DockControlBar(dock_.get(), AFX_IDW_DOCKBAR_LEFT);
    frame_->RecalcLayout();
    PumpRoutedUntilIdle();
  }

  // A dock alone in a floating frame.
  void Float(RECT at) {
    floating_ = new CMiniFrameWnd;
    ASSERT_TRUE(floating_->CreateEx(0, nullptr, u"", WS_POPUP | WS_CAPTION | MFS_THICKFRAME | WS_VISIBLE, at, frame_));
    dock_ = std::make_unique<CFloaterDock>();
    ASSERT_TRUE(dock_->Create(u"", floating_, kDockBarId, WS_CHILD | WS_VISIBLE));
    RECT client;
    floating_->GetClientRect(&client);
    // The dock is placed over the whole client area by hand, as no docking call does it here.
    dock_->MoveWindow(0, 0, client.right, client.bottom);
  }

  CFloaterContainer* AddContainer(int height = 150) {
    // Ids count up from 9001, so each panel in a test has its own.
    const int id = kFirstPanelId + static_cast<int>(panels_.size());
    panels_.push_back(std::make_unique<panel_test::TestPanel>(id));
    auto container = std::make_unique<CFloaterContainer>();
    EXPECT_TRUE(container->CreateInDock(panels_.back().get(), dock_.get(), dock_.get(), SIZE{180, height}));
    CFloaterContainer* made = container.get();
    // The fixture keeps ownership. A test that calls RemoveContainer has to release it first,
    // since the dock deletes what it removes.
    containers_.push_back(std::move(container));
    dock_->AddContainer(made, -1);
    made->ShowWindow(SW_SHOW);
    // The container was still hidden when it was added, and the dock skips the layout for hidden
    // ones, so it is asked for here.
    dock_->RecalcLayout(made, kDockPassResized);
    PumpRoutedUntilIdle();
    return made;
  }

  std::vector<int> Heights() {
    std::vector<int> heights;
    for (int i = 0; i < dock_->ContainerCount(); ++i) {
      CFloaterContainer* c = dock_->GetContainer(i);
      // IsWindowVisible needs visible parents too, so a hidden dock gives an empty list. A hidden
      // container is left out, which shifts the indexes after it.
      if (c->IsWindowVisible()) heights.push_back(WindowRect(c).bottom - WindowRect(c).top);
    }
    return heights;
  }

  int ClientHeight() {
    RECT client;
    dock_->GetClientRect(&client);
    return client.bottom;
  }

  int DockWidth() { return WindowRect(dock_.get()).right - WindowRect(dock_.get()).left; }

  CWinApp app_;
  CFrameWnd* frame_ = nullptr;
  CMiniFrameWnd* floating_ = nullptr;
  std::vector<std::unique_ptr<panel_test::TestPanel>> panels_;
  std::unique_ptr<CFloaterDock> dock_;
  std::vector<std::unique_ptr<CFloaterContainer>> containers_;
};

TEST_F(FloaterDockTest, ACollapsedLeftDockSnapsBackOrExpandsByItsEdgeAndAClickToggles) {
  DockLeft();
  CFloaterContainer* only = AddContainer();
  EXPECT_EQ(DockWidth(), 200);
  dock_->SetExpanded(false);
  PumpRoutedUntilIdle();
  EXPECT_EQ(DockWidth(), kDockCollapsedExtent);
  EXPECT_FALSE(only->IsWindowVisible());
  EXPECT_TRUE(only->IsHiddenByDockCollapse());

  struct Case {
    int dragTo;
    int width;
    bool expanded;
  } cases[] = {{30, kDockCollapsedExtent, false}, {60, 60, true}};
  for (const auto& c : cases) {
    CollapseButton* button = dock_->GetCollapseButton();
    ASSERT_TRUE(button && button->IsWindowVisible());
    const POINT press = Center(WindowRect(button));
    MouseAt(button->m_hWnd, PanelMouse::kPress, press);
    ASSERT_TRUE(dock_->IsTracking());
    // The edge starts at the collapsed 11, so reaching 30 takes a move of 19 pixels.
    const POINT to{press.x + (c.dragTo - kDockCollapsedExtent), press.y};
    // The press goes to the button, but from there on the dock is tracking, so the move and
    // release are sent to it.
    MouseAt(dock_->m_hWnd, PanelMouse::kMoveHeld, to);
    MouseAt(dock_->m_hWnd, PanelMouse::kRelease, to);
    PumpRoutedUntilIdle();
    EXPECT_EQ(DockWidth(), c.width) << "dragged to " << c.dragTo;
    EXPECT_EQ(dock_->IsExpanded(), c.expanded) << "dragged to " << c.dragTo;
  }
  EXPECT_TRUE(only->IsWindowVisible());

  // A press moving 4 pixels is a click: it collapses; another expands.
  for (bool expanded : {false, true}) {
    CollapseButton* button = dock_->GetCollapseButton();
    const POINT press = Center(WindowRect(button));
    MouseAt(button->m_hWnd, PanelMouse::kPress, press);
    // Exactly 4 pixels is the largest move that still counts as a click.
    MouseAt(dock_->m_hWnd, PanelMouse::kMoveHeld, POINT{press.x, press.y + 4});
    MouseAt(dock_->m_hWnd, PanelMouse::kRelease, POINT{press.x, press.y + 4});
    PumpRoutedUntilIdle();
    EXPECT_EQ(dock_->IsExpanded(), expanded);
  }
  // The drag above left 60, which collapsing saved in place of the original 200.
  EXPECT_EQ(DockWidth(), 60) << "expanding gives back the width it had";
}

TEST_F(FloaterDockTest, AShorterDockTakesAThirdFromEachContainer) {
  DockLeft();
  for (int i = 0; i < 3; ++i) AddContainer();
  // They share the dock evenly to begin with.
  RECT client;
  dock_->GetClientRect(&client);
  // The last container takes the rounding rest: a height of 599 is split into 199, 199 and 201.
  const int share = client.bottom / 3;
  for (int i = 0; i < 3; ++i) {
    dock_->GetContainer(i)->MoveWindow(0, i * share, client.right, i == 2 ? client.bottom - 2 * share : share);
  }
  const std::vector<int> before = Heights();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(std::accumulate(before.begin(), before.end(), 0), ClientHeight());
  RECT frame = WindowRect(frame_);
  frame_->MoveWindow(0, 0, frame.right - frame.left, frame.bottom - frame.top - 10);
  PumpRoutedUntilIdle();
  const std::vector<int> after = Heights();
  EXPECT_EQ(std::accumulate(after.begin(), after.end(), 0), ClientHeight());
  for (size_t i = 0; i < 3; ++i) {
    const int lost = before[i] - after[i];
    // Ten pixels over three containers makes 3, 3 and 4; which one loses the extra pixel is left
    // open.
    EXPECT_TRUE(lost == 3 || lost == 4) << "container " << i << " lost " << lost;
  }
}

TEST_F(FloaterDockTest, TheSplitterShrinksThoseAboveButNotBelowTheirMinimum) {
  DockLeft();
  CFloaterContainer* top = AddContainer();
  AddContainer();
  CFloaterContainer* bottom = AddContainer();
  const std::vector<int> before = Heights();
  const int minimum = top->GetExpandedMinSize().cy;
  const RECT lowest = WindowRect(bottom);
  POINT grab{lowest.left + 20, lowest.top + 2};
  // The splitter above the bottom container moves the middle one first, and the top one once the
  // middle is at its minimum.
  dock_->BeginSplitDrag(bottom, grab);
  // Far up, past the middle one's minimum and the top one's.
  const POINT to{grab.x, grab.y - 1000};
  MouseAt(dock_->m_hWnd, PanelMouse::kMoveHeld, to);
  MouseAt(dock_->m_hWnd, PanelMouse::kRelease, to);
  // No pumping is needed, as each mouse move runs the layout directly.
  const std::vector<int> after = Heights();
  EXPECT_EQ(after[0], minimum);
  EXPECT_EQ(after[1], minimum);
  // Everything taken from the two above goes to the bottom one, so the dock stays filled.
  EXPECT_EQ(after[2], ClientHeight() - 2 * minimum);
  EXPECT_GT(after[2], before[2]);
  // The release must hand the mouse back, or later input would still go to the dock.
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(FloaterDockTest, ACollapsedContainerGivesItsHeightBelowOrAboveWhenLast) {
  DockLeft();
  CFloaterContainer* top = AddContainer();
  CFloaterContainer* middle = AddContainer();
  CFloaterContainer* last = AddContainer();
  const std::vector<int> before = Heights();
  middle->SetExpanded(false, false);
  PumpRoutedUntilIdle();
  std::vector<int> after = Heights();
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], kHeaderHeight);
  // The middle one keeps its header, and the rest of its old height goes to the container below.
  EXPECT_EQ(after[2], before[2] + before[1] - kHeaderHeight);
  last->SetExpanded(false, false);
  PumpRoutedUntilIdle();
  after = Heights();
  // Nothing lies below the last one and the middle is collapsed, so the freed height skips up to
  // the top one.
  EXPECT_EQ(after[0], ClientHeight() - after[1] - after[2]);
  EXPECT_TRUE(top->IsExpanded());
}

TEST_F(FloaterDockTest, ASideDockOfCollapsedGroupsStepsAsideUntilOneOpens) {
  DockLeft();
  CFloaterContainer* first = AddContainer();
  CFloaterContainer* second = AddContainer();
  first->SetExpanded(false, false);
  PumpRoutedUntilIdle();
  EXPECT_TRUE(dock_->IsWindowVisible()) << "one group is still open";
  second->SetExpanded(false, false);
  PumpRoutedUntilIdle();
  EXPECT_FALSE(dock_->IsWindowVisible());
  // Reads the style bit itself, because IsWindowVisible is false for anything inside a hidden
  // dock.
  EXPECT_TRUE((first->GetStyle() & WS_VISIBLE) && (second->GetStyle() & WS_VISIBLE)) << "the groups stay in the dock";
  second->SetExpanded(true, false);
  PumpRoutedUntilIdle();
  EXPECT_TRUE(dock_->IsWindowVisible());
  EXPECT_EQ(DockWidth(), 200);
  // The first group is still collapsed to its header, so the reopened one gets all the rest.
  EXPECT_EQ(Heights()[1], ClientHeight() - kHeaderHeight);
}

TEST_F(FloaterDockTest, AFloatingDockOfCollapsedGroupsStaysShown) {
  Float(RECT{100, 120, 320, 520});
  CFloaterContainer* first = AddContainer();
  CFloaterContainer* second = AddContainer();
  first->SetExpanded(false, false);
  second->SetExpanded(false, false);
  PumpRoutedUntilIdle();
  // Unlike a side dock, a floating one stays up, so its headers remain there to open the groups
  // again.
  EXPECT_TRUE(dock_->IsWindowVisible());
  EXPECT_TRUE(floating_->IsWindowVisible());
}

// A fixed area keeps the expected frame independent of the monitor the test runs on.
RECT ShortWorkArea(HWND) { return RECT{0, 0, 1024, 700}; }

TEST_F(FloaterDockTest, MaximizingInAFloatingDockStretchesItsFrameToTheWorkArea) {
  SetPanelWorkAreaSource(ShortWorkArea);
  Float(RECT{100, 120, 320, 520});
  CFloaterContainer* first = AddContainer(120);
  AddContainer(120);
  first->SetExpanded(true, true);
  PumpRoutedUntilIdle();
  const RECT frame = WindowRect(floating_);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.bottom, 700);
  EXPECT_EQ(frame.left, 100) << "x and width are kept";
  EXPECT_EQ(frame.right, 320);
  EXPECT_FALSE(dock_->GetContainer(1)->IsExpanded());
  EXPECT_EQ(Heights()[0], ClientHeight() - Heights()[1]);
}

TEST_F(FloaterDockTest, RemovingTheLastContainerRemovesTheFloatingFrame) {
  panel_test::ManagerDouble manager;
  SetPanelManagerSite(&manager);
  Float(RECT{100, 120, 320, 520});
  CFloaterContainer* first = AddContainer();
  CFloaterContainer* second = AddContainer();
  // RemoveContainer deletes the containers, so the fixture gives up ownership first, or they would
  // be deleted twice.
  for (auto& owned : containers_) owned.release();
  containers_.clear();
  EXPECT_EQ(dock_->RemoveContainer(second), 1);
  EXPECT_TRUE(manager.removedFrames.empty());
  // The pointer is already dangling here, but it is just compared with the list entries and not
  // followed.
  EXPECT_EQ(dock_->RemoveContainer(second), -1);
  EXPECT_EQ(dock_->RemoveContainer(first), 0);
  ASSERT_EQ(manager.removedFrames.size(), 1u);
  EXPECT_EQ(manager.removedFrames[0], floating_);
  EXPECT_EQ(manager.removedContainers.size(), 2u);
  // Keeps TearDown from destroying a frame whose removal was handed to the manager.
  floating_ = nullptr;
}

}  // namespace
