#include "shell/controls/panels/dock/floater_mini_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/afx/win_app.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/move_size.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

constexpr UINT kDisplayChange = 0x007E;

// A panel that takes sizes in steps of 10 pixels.
class SteppedPanel : public panel_test::TestPanel {
 public:
  SteppedPanel() : TestPanel(9101) {}
  void AdjustSize(SIZE& out, SIZE proposed) override {
    out = SIZE{proposed.cx - proposed.cx % 10, proposed.cy - proposed.cy % 10};
  }
};

// Snaps the left edge to the nearest multiple of 50.
void SnapLeftToFifty(HWND, RECT* rect, int, bool) {
  const LONG snapped = (rect->left + 25) / 50 * 50;
  ::OffsetRect(rect, snapped - rect->left, 0);
}

RECT WorkArea(HWND) { return RECT{0, 0, 1024, 700}; }

class FloaterMiniFrameTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    SetPanelWorkAreaSource(WorkArea);
    dock_ = std::make_unique<CFloaterDock>();
    frame_ = new CFloaterMiniFrameWin(dock_.get());
    ASSERT_TRUE(frame_->CreateFrame(nullptr, RECT{100, 100, 340, 400}));
    ASSERT_TRUE(dock_->Create(u"", frame_, 126, WS_CHILD | WS_VISIBLE));
    auto container = std::make_unique<CFloaterContainer>();
    ASSERT_TRUE(container->CreateInDock(&panel_, dock_.get(), dock_.get(), SIZE{200, 200}));
    container_ = container.get();
    containers_.push_back(std::move(container));
    dock_->AddContainer(container_, 0);
    container_->ShowWindow(SW_SHOW);
    frame_->ShowWindow(SW_SHOW);
    RECT client;
    frame_->GetClientRect(&client);
    dock_->MoveWindow(0, 0, client.right, client.bottom);
  }

  void TearDown() override {
    SetPanelWindowSnapper(nullptr);
    SetPanelWorkAreaSource(nullptr);
    containers_.clear();
    dock_.reset();
    if (frame_->m_hWnd) frame_->DestroyWindow();
    PumpUntilIdle();
  }

  RECT Place() {
    RECT r;
    frame_->GetWindowRect(&r);
    return r;
  }

  CWinApp app_;
  SteppedPanel panel_;
  std::unique_ptr<CFloaterDock> dock_;
  std::vector<std::unique_ptr<CFloaterContainer>> containers_;
  CFloaterContainer* container_ = nullptr;
  CFloaterMiniFrameWin* frame_ = nullptr;
};

TEST_F(FloaterMiniFrameTest, ADragKeepsTheCursorsPlaceThroughSnapping) {
  SetPanelWindowSnapper(SnapLeftToFifty);
  const RECT start = Place();
  frame_->BeginDrag(POINT{150, 110});
  struct Case {
    int cursorX;
    LONG left;
  } cases[] = {{163, 100}, {180, 150}, {170, 100}, {226, 200}};
  for (const auto& c : cases) {
    SetCursorPos(c.cursorX, 110);
    RECT proposed = Place();
    ::OffsetRect(&proposed, 3, 0);
    frame_->SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.left, c.left) << "cursor at " << c.cursorX;
    EXPECT_EQ(proposed.top, start.top);
    EXPECT_EQ(proposed.right - proposed.left, start.right - start.left);
    frame_->MoveWindow(proposed.left, proposed.top, proposed.right - proposed.left, proposed.bottom - proposed.top);
  }
  frame_->SendMessage(WM_EXITSIZEMOVE, 0, 0);
  SetCursorPos(400, 110);
  RECT proposed{333, 100, 573, 400};
  frame_->SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.left, 350) << "after the drag only snapping applies";
}

TEST_F(FloaterMiniFrameTest, SizingTheTopLeftCornerInStepsKeepsTheBottomRight) {
  const RECT start = Place();
  RECT proposed{start.left - 17, start.top - 23, start.right, start.bottom};
  frame_->SendMessage(WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.right, start.right);
  EXPECT_EQ(proposed.bottom, start.bottom);
  SIZE client{proposed.right - proposed.left, proposed.bottom - proposed.top};
  SIZE stepped = client;
  frame_->ClampSize(stepped);
  EXPECT_EQ(stepped.cx, client.cx) << "the size is already on a step";
  EXPECT_EQ(stepped.cy, client.cy);
  EXPECT_TRUE(proposed.left != start.left - 17 || proposed.top != start.top - 23) << "stepped, not as dragged";
}

TEST_F(FloaterMiniFrameTest, CloseHidesAndTheFrameStays) {
  frame_->SendMessage(WM_CLOSE, 0, 0);
  ASSERT_TRUE(::IsWindow(frame_->m_hWnd));
  EXPECT_FALSE(frame_->IsWindowVisible());
  frame_->ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(container_->IsWindowVisible());
}

TEST_F(FloaterMiniFrameTest, ACaptionOffEveryMonitorMovesBackAVisibleOneStays) {
  frame_->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  frame_->SendMessage(kDisplayChange, 0, 0);
  EXPECT_EQ(Place().left, 300);
  EXPECT_EQ(Place().top, 200);
  frame_->SetWindowPos(nullptr, 2000, 900, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  frame_->SendMessage(kDisplayChange, 0, 0);
  const RECT back = Place();
  EXPECT_EQ(back.right, 1024);
  EXPECT_EQ(back.bottom, 700);
}

}  // namespace
