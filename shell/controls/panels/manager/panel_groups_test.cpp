/*
 * Runs a CFloaterManager without a main frame against real windows, so each panel shown gets a
 * floating frame of its own. The fixture supplies a panel factory, a fixed work area and a list of
 * document windows, all through process-wide hooks that it takes down again after each test. The
 * tests then hide, arrange, raise and cycle the frames and check what the windows report. A second
 * group of helpers adds a site window for the keyboard test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/afx/win_app.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/header_button.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

// Extension-free panels of any id from 20 on, each floating alone.
CFloaterFrame* MakeFloatingPanel(int id) { return id >= 20 && id < 30 ? new panel_test::TestPanel(id) : nullptr; }

std::vector<HWND> g_documents;
bool g_allMinimized = false;
std::vector<HWND> Documents() { return g_documents; }
bool AllMinimized() { return g_allMinimized; }

// A fixed area makes the expected positions independent of the screen the tests run on.
RECT Work(HWND) { return RECT{0, 0, 1000, 700}; }

class PanelGroupsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    SetPanelFactory(MakeFloatingPanel);
    SetPanelWorkAreaSource(Work);
    SetDocumentFrameSource(DocumentFrameSource{Documents, AllMinimized});
    // The hooks are set before the manager exists, and no main frame is passed, so nothing can
    // dock.
    manager_ = std::make_unique<CFloaterManager>(nullptr);
  }

  void TearDown() override {
    // The manager goes first, while the factory and the sources it may call are still in place.
    manager_.reset();
    for (HWND document : g_documents) ::DestroyWindow(document);
    g_documents.clear();
    g_allMinimized = false;
    SetDocumentFrameSource(DocumentFrameSource{});
    SetPanelWorkAreaSource(nullptr);
    SetPanelFactory(nullptr);
    PumpUntilIdle();
  }

  // Shows the panel as a side effect, which also creates its group, and returns the frame around
  // its dock. The panel id must be one the factory makes, 20 to 29, or there is no container to
  // ask.
  CWnd* FrameOf(int id) {
    manager_->ShowFloater(id, 1, CString());
    auto* dock = dynamic_cast<CFloaterDock*>(manager_->GetContainerOf(id)->GetDock());
    return dock->GetParent();
  }

  // The window must be visible, as ExcludeFloatersFromRect skips hidden documents. TearDown
  // destroys it.
  void Document(RECT r) {
    g_documents.push_back(CreateWindowExW(0, u"Static", u"document", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                          r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr));
  }

  panel_test::ScratchRegistry registry_;
  CWinApp app_;
  std::unique_ptr<CFloaterManager> manager_;
};

TEST_F(PanelGroupsTest, HidingPanelsTwiceBringsBackTheFramesThatWereShown) {
  CWnd* first = FrameOf(20);
  CWnd* second = FrameOf(21);
  CWnd* third = FrameOf(22);
  // Hidden by hand before the toggle, so the manager finds it invisible and does not record it.
  third->ShowWindow(SW_HIDE);
  manager_->ToggleHideAll();
  EXPECT_TRUE(manager_->IsAllHidden());
  EXPECT_FALSE(first->IsWindowVisible());
  EXPECT_FALSE(second->IsWindowVisible());
  EXPECT_FALSE(manager_->AnyPanelWindowVisible());
  manager_->ToggleHideAll();
  EXPECT_FALSE(manager_->IsAllHidden());
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_TRUE(second->IsWindowVisible());
  EXPECT_FALSE(third->IsWindowVisible()) << "it was not among the hidden";
  // The second toggle already used up the hide, so this show returns at once.
  EXPECT_FALSE(manager_->HideShowFloatingFrames(true)) << "nothing left to show";
}

TEST_F(PanelGroupsTest, WithoutAMainFrameInactivityHidesAndMinimizedDocumentsKeepThemHidden) {
  CWnd* frame = FrameOf(20);
  Document(RECT{0, 0, 400, 400});
  EXPECT_TRUE(manager_->OnAppActivate(false, nullptr));
  EXPECT_FALSE(frame->IsWindowVisible());
  g_allMinimized = true;
  // The refusal comes before the list of hidden frames is touched, which is why the activation at
  // the end of the minimized state can still bring the frame back.
  EXPECT_FALSE(manager_->OnAppActivate(true, nullptr));
  EXPECT_FALSE(frame->IsWindowVisible());
  g_allMinimized = false;
  EXPECT_TRUE(manager_->OnAppActivate(true, nullptr));
  EXPECT_TRUE(frame->IsWindowVisible());
  // With the setting off, losing activation leaves the frame alone.
  manager_->SetHideWhenInactive(false);
  EXPECT_FALSE(manager_->OnAppActivate(false, nullptr));
  EXPECT_TRUE(frame->IsWindowVisible());
}

TEST_F(PanelGroupsTest, TheFreeAreaEndsAtAFrameOnTheRightNotAtOneInTheMiddle) {
  Document(RECT{0, 0, 700, 700});
  CWnd* right = FrameOf(20);
  right->SetWindowPos(nullptr, 760, 0, 240, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT work{0, 0, 1000, 700};
  RECT free = manager_->ExcludeFloatersFromRect(work, false);
  // The frame starts at 760, to the right of the document's end at 700, so the area stops there.
  EXPECT_EQ(free.right, 760);
  EXPECT_EQ(free.left, 0);
  right->SetWindowPos(nullptr, 300, 100, 240, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  free = manager_->ExcludeFloatersFromRect(work, false);
  // From 300 to 540 the frame lies over the document, neither to its left nor to its right, so the
  // area keeps its full width.
  EXPECT_EQ(free.right, 1000);
  EXPECT_EQ(free.left, 0);
}

TEST_F(PanelGroupsTest, TallFramesArrangeIntoASecondColumnToTheLeft) {
  std::vector<CWnd*> frames;
  for (int id : {20, 21, 22}) {
    frames.push_back(FrameOf(id));
    // Each frame starts partly or wholly outside the work area, so the positions checked below can
    // only come from the arranging.
    frames.back()->SetWindowPos(nullptr, 50 * id, 10, 200, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  manager_->ArrangeFloaters();
  auto place = [](CWnd* w) {
    RECT r;
    w->GetWindowRect(&r);
    return r;
  };
  EXPECT_EQ(place(frames[0]).right, 1000);
  EXPECT_EQ(place(frames[0]).top, 0);
  EXPECT_EQ(place(frames[1]).right, 1000);
  // The first frame leaves 400 of 700 pixels, more than the 250 needed for a frame 300 high, so
  // the second goes below it.
  EXPECT_EQ(place(frames[1]).top, 300);
  // After the second frame just 100 pixels remain, so the third opens a column that ends where the
  // 200 wide frames begin.
  EXPECT_EQ(place(frames[2]).right, 800) << "a new column left of the first";
  EXPECT_EQ(place(frames[2]).top, 0);
}

TEST_F(PanelGroupsTest, ToggleHidesTheTopmostFrameAndShowsOneBeneath) {
  CWnd* lower = FrameOf(20);
  CWnd* upper = FrameOf(21);
  EXPECT_TRUE(manager_->IsFloaterActive(21));
  EXPECT_FALSE(manager_->IsFloaterActive(20)) << "visible, but not in the topmost frame";
  // A visible but covered frame is raised by the toggle; only the next toggle, with it on top,
  // hides it.
  manager_->ToggleFloater(20);
  EXPECT_TRUE(manager_->IsFloaterVisible(20));
  EXPECT_TRUE(manager_->IsFloaterActive(20)) << "raised";
  manager_->ToggleFloater(20);
  EXPECT_FALSE(lower->IsWindowVisible());
  EXPECT_TRUE(upper->IsWindowVisible());
}

}  // namespace

namespace {

HWND g_site = nullptr;
HWND Site() { return g_site; }

CFloaterDock* DockOf(CFloaterManager& manager, int id) {
  return dynamic_cast<CFloaterDock*>(manager.GetContainerOf(id)->GetDock());
}

// IsChild is true for a window at any depth below the dock, but not for the dock itself.
bool FocusIsIn(CFloaterDock* dock) { return ::IsChild(dock->m_hWnd, ::GetFocus()); }

TEST_F(PanelGroupsTest, TheKeyboardCyclesThroughTheDocksAndTheSiteWindow) {
  for (int id : {20, 21, 22}) FrameOf(id);
  manager_->ShowFloater(22, 0, CString());  // a dock showing nothing is no stop
  CFloaterDock* first = DockOf(*manager_, 20);
  CFloaterDock* second = DockOf(*manager_, 21);
  struct Case {
    CFloaterDock* from;
    bool backwards;
    CFloaterDock* to;
  };
  // The hidden third dock is passed over in both directions, so going on from the second wraps to
  // the first. A null start enters at the first dock, or at the last when going back.
  const Case cases[] = {{nullptr, false, first}, {first, false, second}, {second, false, first},
                        {first, true, second},   {second, true, first},  {nullptr, true, second}};
  for (const Case& c : cases) {
    ::SetFocus(nullptr);
    manager_->CycleDocks(c.from, c.backwards);
    EXPECT_TRUE(FocusIsIn(c.to)) << (c.from == first ? "first"
                                     : c.from        ? "second"
                                                     : "none")
                                 << " " << (c.backwards ? "back" : "on");
    // The focus must rest on the title button of the group, not merely somewhere inside the dock.
    EXPECT_EQ(::GetFocus(), manager_->GetContainerOf(c.to == first ? 20 : 21)->GetTitleButton()->m_hWnd);
  }

  // Without a main frame the site window is one more stop, past the last
  // dock or before the first.
  panel_test::HostWindow site;
  g_site = site.m_hWnd;
  SetDocumentFrameSource(DocumentFrameSource{Documents, AllMinimized, Site});
  manager_->CycleDocks(second, false);
  EXPECT_EQ(::GetFocus(), site.m_hWnd);
  manager_->CycleDocks(first, true);
  EXPECT_EQ(::GetFocus(), site.m_hWnd);
  // The first dock is not the last stop, so going on still leads to a dock.
  manager_->CycleDocks(first, false);
  EXPECT_TRUE(FocusIsIn(second));
  // The window is about to go out of scope, so its handle must not stay behind in the global.
  g_site = nullptr;
}

}  // namespace
