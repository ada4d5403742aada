// The floating site window snapping in the window layer's own move loop on
// the offscreen platform: to the work area, to a floating panel, freely
// with Shift, and edge by edge while sized.
#include "siteviews/window/snap_frame_wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/screen_areas.h"

namespace {

// The site window inside the floating frame, and one floating panel.
class SnapNeighbours : public FrameNeighbours {
 public:
  std::vector<CWnd*> FloatingPanelFrames() override { return {panel}; }
  CWnd* SiteWindow() override { return site; }

  CWnd* panel = nullptr;
  CWnd* site = nullptr;
};

class SiteSnapFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    GetWorkArea(work_);
    ASSERT_GT(work_.right - work_.left, 700);
    // The floating site window's frame, holding a stand-in for the site
    // window (the real one makes the whole site window as its client).
    frame_ = new SnapFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"Site", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, Place(100, 300)));
    ASSERT_TRUE(site_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, frame_, 1));
    ASSERT_TRUE(panel_.CreateEx(0, nullptr, u"Panel", WS_POPUP | WS_VISIBLE, work_.left + 500, work_.top + 50, 150, 400,
                                nullptr, nullptr));
    neighbours_.panel = &panel_;
    neighbours_.site = &site_;
  }
  void TearDown() override {
    Shift(false);
    panel_.DestroyWindow();
    if (::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  // A 200 by 150 rectangle at x, y of the work area.
  RECT Place(int x, int y) const {
    return RECT{work_.left + x, work_.top + y, work_.left + x + 200, work_.top + y + 150};
  }
  RECT Now() const {
    RECT rect{};
    frame_->GetWindowRect(&rect);
    return rect;
  }
  static void Shift(bool down) {
    BYTE states[256] = {};
    GetKeyboardState(states);
    states[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(states);
  }
  // The cursor goes there and the move loop follows it.
  void Drag(POINT cursor, bool release = false) {
    SetCursorPos(cursor.x, cursor.y);
    pl::TrackMoveSize(cursor, release);
  }

  RECT work_{};
  SnapFrameWnd* frame_ = nullptr;
  CWnd site_;
  CWnd panel_;
  SnapNeighbours neighbours_;
  ScopedClient<FrameNeighbours> neighboursInstall_{&neighbours_};
};

TEST_F(SiteSnapFrameTest, ACaptionDragSnapsToTheWorkAreaAndAPanelAndLeavesThemAgain) {
  const RECT start = Now();
  const POINT grip{start.left + 50, start.top + 10};
  SetCursorPos(grip.x, grip.y);
  frame_->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grip.x, grip.y));
  ASSERT_TRUE(pl::MoveSizeTracking());
  EXPECT_EQ(frame_->dragStartX, grip.x);
  EXPECT_EQ(frame_->dragStartRect.left, start.left);
  struct Case {
    int dx;
    LONG left;
    bool shift;
  } cases[] = {
      {-93, work_.left, false},        // 7 px from the work area's left edge
      {-89, start.left - 89, false},   // 11 px: free again
      {-95, work_.left + 5, true},     // Shift: exactly under the cursor
      {191, work_.left + 300, false},  // the right edge 9 px short of the panel
      {211, start.left + 211, false},  // 11 px past the panel's left edge: free
  };
  for (const Case& c : cases) {
    Shift(c.shift);
    Drag(POINT{grip.x + c.dx, grip.y});
    const RECT now = Now();
    EXPECT_EQ(now.left, c.left) << "moved by " << c.dx;
    EXPECT_EQ(now.right - now.left, 200) << "a move keeps the size";
    EXPECT_EQ(now.top, start.top);
    Shift(false);
  }
  Drag(POINT{grip.x, grip.y}, true);
  EXPECT_FALSE(pl::MoveSizeTracking());
  EXPECT_EQ(frame_->dragStartX, INT_MAX);
  EXPECT_EQ(frame_->dragStartRect.left, INT_MAX);
}

TEST_F(SiteSnapFrameTest, SizingTheRightEdgeNearAPanelSnapsOnlyThatEdge) {
  RECT proposed{work_.left + 300, work_.top + 104, work_.left + 495, work_.top + 263};
  frame_->SendMessage(WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.right, work_.left + 500) << "onto the panel's left edge";
  EXPECT_EQ(proposed.left, work_.left + 300);
  EXPECT_EQ(proposed.top, work_.top + 104);
  EXPECT_EQ(proposed.bottom, work_.top + 263);
}

}  // namespace
