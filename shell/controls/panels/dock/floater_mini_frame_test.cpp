/*
 * Drives real frame windows with the messages the system would send and checks the rectangles,
 * visibility and hit codes that result. The fixture puts one stepped panel in a container, the
 * container in a dock and the dock in a frame, over a fixed work area. The keyboard menu test adds
 * a second frame as the document, and the row panel test builds its own frame to reach the caption
 * strip. The snapper, work area source and panel services are global, so they are reset after use.
 */
#include "shell/controls/panels/dock/floater_mini_frame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/afx/win_app.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window_class_name.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

constexpr UINT kDisplayChange = 0x007E;

// A panel that takes sizes in steps of 10 pixels.
class SteppedPanel : public panel_test::TestPanel {
 public:
  SteppedPanel() : TestPanel(9101) {}
  void AdjustSize(SIZE& out, SIZE proposed) override {
    // Rounds down on each axis: 263 by 317 becomes 260 by 310.
    out = SIZE{proposed.cx - proposed.cx % 10, proposed.cy - proposed.cy % 10};
  }
};

// Snaps the left edge to the nearest multiple of 50.
void SnapLeftToFifty(HWND, RECT* rect, int, bool) {
  // Integer division does the rounding: 113 gives 138 / 50 * 50 = 100, and 130 gives 155 / 50 * 50
  // = 150.
  const LONG snapped = (rect->left + 25) / 50 * 50;
  ::OffsetRect(rect, snapped - rect->left, 0);
}

// A fixed area, the same for every window, makes the expected positions independent of the
// machine's screen.
RECT WorkArea(HWND) { return RECT{0, 0, 1024, 700}; }

class FloaterMiniFrameTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    // Replaces the monitor lookup before a frame exists, so that nothing is placed by the real
    // screen.
    SetPanelWorkAreaSource(WorkArea);
    dock_ = std::make_unique<CFloaterDock>();
    frame_ = new CFloaterMiniFrameWin(dock_.get());
    ASSERT_TRUE(frame_->CreateFrame(nullptr, RECT{100, 100, 340, 400}));
    // The dock is a child of the frame, so the frame's window has to be created first.
    ASSERT_TRUE(dock_->Create(u"", frame_, 126, WS_CHILD | WS_VISIBLE));
    auto container = std::make_unique<CFloaterContainer>();
    ASSERT_TRUE(container->CreateInDock(&panel_, dock_.get(), dock_.get(), SIZE{200, 200}));
    container_ = container.get();
    // Moving the pointer into the vector leaves the container at the same address, so container_
    // stays valid until containers_ is cleared.
    containers_.push_back(std::move(container));
    dock_->AddContainer(container_, 0);
    container_->ShowWindow(SW_SHOW);
    frame_->ShowWindow(SW_SHOW);
    RECT client;
    frame_->GetClientRect(&client);
    // The frame got its size before the dock had a window, so the dock is fitted to the client
    // area here.
    dock_->MoveWindow(0, 0, client.right, client.bottom);
  }

  // Takes things down from the inside out: containers, then the dock that holds them, then the
  // frame's window. The global hooks go first so that no later test inherits them.
  void TearDown() override {
    SetPanelWindowSnapper(nullptr);
    SetPanelWorkAreaSource(nullptr);
    containers_.clear();
    dock_.reset();
    // The frame is held by a plain pointer because a frame window deletes itself once its window
    // is destroyed; a delete here would free it twice.
    if (frame_->m_hWnd) frame_->DestroyWindow();
    PumpUntilIdle();
  }

  RECT Place() {
    RECT r;
    frame_->GetWindowRect(&r);
    return r;
  }

  // Declared first, so the application object is built before the panel, dock and containers and
  // outlives them.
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
  // The grip is 50 to the right of the frame's left edge at 100. Cursor 163 means left 113,
  // snapped to 100; 180 means 130, snapped to 150; 170 means 120, back to 100; 226 means 176,
  // snapped to 200.
  struct Case {
    int cursorX;
    LONG left;
  } cases[] = {{163, 100}, {180, 150}, {170, 100}, {226, 200}};
  for (const auto& c : cases) {
    SetCursorPos(c.cursorX, 110);
    // The proposal is shifted by 3 from the current place, a value the handler has to discard in
    // favour of the cursor's travel.
    RECT proposed = Place();
    ::OffsetRect(&proposed, 3, 0);
    frame_->SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.left, c.left) << "cursor at " << c.cursorX;
    EXPECT_EQ(proposed.top, start.top);
    EXPECT_EQ(proposed.right - proposed.left, start.right - start.left);
    // Really moves the frame, as the move loop would, so the next case starts from a snapped place
    // while its expected value still counts from 100.
    frame_->MoveWindow(proposed.left, proposed.top, proposed.right - proposed.left, proposed.bottom - proposed.top);
  }
  frame_->SendMessage(WM_EXITSIZEMOVE, 0, 0);
  SetCursorPos(400, 110);
  // With no drag recorded the proposal's own left edge is used: (333 + 25) / 50 * 50 is 350.
  RECT proposed{333, 100, 573, 400};
  frame_->SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.left, 350) << "after the drag only snapping applies";
}

TEST_F(FloaterMiniFrameTest, SizingTheTopLeftCornerInStepsKeepsTheBottomRight) {
  const RECT start = Place();
  // No snapper is installed here, so only the panel's steps can alter this rectangle.
  RECT proposed{start.left - 17, start.top - 23, start.right, start.bottom};
  frame_->SendMessage(WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.right, start.right);
  EXPECT_EQ(proposed.bottom, start.bottom);
  // Despite its name this is the size of the whole window, which is what ClampSize takes.
  SIZE client{proposed.right - proposed.left, proposed.bottom - proposed.top};
  SIZE stepped = client;
  frame_->ClampSize(stepped);
  EXPECT_EQ(stepped.cx, client.cx) << "the size is already on a step";
  EXPECT_EQ(stepped.cy, client.cy);
  // One changed edge is enough, because the border widths decide which axis was off its step.
  EXPECT_TRUE(proposed.left != start.left - 17 || proposed.top != start.top - 23) << "stepped, not as dragged";
}

TEST_F(FloaterMiniFrameTest, FramesAreToolWindowsOfTheirOwnClass) {
  char16_t name[64] = {};
  ASSERT_GT(GetClassName(frame_->m_hWnd, name, 64), 0);
  EXPECT_EQ(std::u16string(name), u"_orvn_tessaline_floater_window_");
  EXPECT_TRUE(frame_->GetExStyle() & WS_EX_TOOLWINDOW);
  CFloaterDock second;
  // A second frame goes through the class name lookup again and must not fail on a repeated
  // registration. It frees itself in DestroyWindow, hence no delete.
  auto* another = new CFloaterMiniFrameWin(&second);
  ASSERT_TRUE(another->CreateFrame(nullptr, RECT{0, 0, 100, 100})) << "the class is registered once";
  another->DestroyWindow();
}

TEST_F(FloaterMiniFrameTest, EverySizeTheFrameTakesIsOnThePanelsSteps) {
  // The expected size is computed with ClampSize because the border widths, and so the exact
  // numbers, depend on the system metrics.
  SIZE stepped{263, 317};
  frame_->ClampSize(stepped);
  // Guards the test itself: a request already on a step would pass without any stepping.
  ASSERT_TRUE(stepped.cx != 263 || stepped.cy != 317) << "the request is off the steps";
  // No sizing drag is involved, so the correction has to come from the WM_WINDOWPOSCHANGING
  // handler.
  frame_->SetWindowPos(nullptr, 0, 0, 263, 317, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT window;
  frame_->GetWindowRect(&window);
  EXPECT_EQ(window.right - window.left, stepped.cx);
  EXPECT_EQ(window.bottom - window.top, stepped.cy);
  // The 1 by 1 size must be ignored because of SWP_NOSIZE; stepping it would shrink the frame.
  frame_->SetWindowPos(nullptr, 40, 50, 1, 1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT moved;
  frame_->GetWindowRect(&moved);
  EXPECT_EQ(moved.right - moved.left, stepped.cx) << "a move keeps the size";
  EXPECT_EQ(moved.left, 40);
}

TEST_F(FloaterMiniFrameTest, CloseHidesAndTheFrameStays) {
  frame_->SendMessage(WM_CLOSE, 0, 0);
  ASSERT_TRUE(::IsWindow(frame_->m_hWnd));
  EXPECT_FALSE(frame_->IsWindowVisible());
  frame_->ShowWindow(SW_SHOWNA);
  // A child counts as visible only if its parents are, so this shows that hiding the frame left
  // the container's own visible state alone.
  EXPECT_TRUE(container_->IsWindowVisible());
}

TEST_F(FloaterMiniFrameTest, ACaptionOffEveryMonitorMovesBackAVisibleOneStays) {
  frame_->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  frame_->SendMessage(kDisplayChange, 0, 0);
  EXPECT_EQ(Place().left, 300);
  EXPECT_EQ(Place().top, 200);
  // This lies beyond the 1024 by 700 area on both axes, so the frame is pushed back until its
  // right and bottom edges touch the area's.
  frame_->SetWindowPos(nullptr, 2000, 900, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  frame_->SendMessage(kDisplayChange, 0, 0);
  const RECT back = Place();
  EXPECT_EQ(back.right, 1024);
  EXPECT_EQ(back.bottom, 700);
}

}  // namespace

namespace {

// The document frame: records the system commands it is sent.
class CommandRecordingFrame : public CFrameWnd {
 public:
  CommandRecordingFrame() {
    CreateEx(0, nullptr, u"document", WS_POPUP | WS_VISIBLE, 400, 0, 200, 200, nullptr, nullptr);
  }
  ~CommandRecordingFrame() override { DestroyWindow(); }
  // The base version deletes the object, which must not happen to one living on the stack.
  void PostNcDestroy() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded before the base class handles it, so the entry does not depend on what that
    // handling does.
    if (message == WM_SYSCOMMAND) commands.push_back(wParam);
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<WPARAM> commands;
};

// The service lambda captures nothing and reads this instead, so a test can change the active
// frame without installing the services again.
CWnd* g_documentFrame = nullptr;

TEST_F(FloaterMiniFrameTest, TheKeyboardMenuIsTheDocumentFramesOwn) {
  CommandRecordingFrame document;
  g_documentFrame = &document;
  PanelServices services;
  services.lastActiveFrame = [] { return g_documentFrame; };
  InstallPanelServices(services);
  constexpr WPARAM kKeyMenu = 0xF100;
  frame_->SendMessage(WM_SYSCOMMAND, kKeyMenu, 'f');
  EXPECT_EQ(document.commands, std::vector<WPARAM>{kKeyMenu}) << "sent on to the document frame";
  // Names the floating frame itself as the active one; forwarding would then never end, so the
  // document's count must stay at one.
  g_documentFrame = frame_;
  frame_->SendMessage(WM_SYSCOMMAND, kKeyMenu, 'f');
  EXPECT_EQ(document.commands.size(), 1u) << "the frame's own handling when it is that frame";
  // The services must go before the next test, since the document frame they lead to is a local of
  // this one.
  ResetPanelServices();
  g_documentFrame = nullptr;
}

}  // namespace

namespace {

// A panel laid out as a single row.
class RowPanel : public panel_test::TestPanel {
 public:
  RowPanel() : TestPanel(1) {}
  bool IsHorizontal() override { return true; }
};

TEST(FloaterMiniFrameStrip, ARowPanelsFrameHasACaptionStripWithACloseBox) {
  gdi::EnsureGuiApplication();
  CWinApp app;
  RowPanel panel;
  CFloaterDock dock;
  // The dock is empty, so the panel is passed in; the frame could not learn from the dock that it
  // is horizontal.
  auto* frame = new CFloaterMiniFrameWin(&dock, &panel);
  ASSERT_TRUE(frame->IsHorizontal());
  ASSERT_TRUE(frame->CreateFrame(nullptr, RECT{100, 100, 500, 160}));
  EXPECT_FALSE(frame->GetStyle() & WS_CAPTION) << "no caption bar";
  frame->ShowWindow(SW_SHOWNA);
  const int fx = GetSystemMetrics(SM_CXFRAME);
  const int fy = GetSystemMetrics(SM_CYFRAME);
  const int c = GetSystemMetrics(SM_CYSMCAPTION);
  RECT window, client;
  frame->GetWindowRect(&window);
  frame->GetClientRect(&client);
  // Both side borders and the strip come off the width: with borders of 4 and c of 16, a 400 wide
  // window leaves 376.
  EXPECT_EQ(client.right, (window.right - window.left) - 2 * fx - c) << "the strip takes c on the left";
  struct Case {
    int x, y;
    LRESULT hit;
  };
  // The points are inside the close box, just below it at one caption height, and in the strip's
  // last column.
  const Case cases[] = {{fx + 2, fy + 2, HTCLOSE}, {fx + 2, fy + c, HTCAPTION}, {fx + c - 1, fy + 40, HTCAPTION}};
  for (const Case& row : cases) {
    // WM_NCHITTEST takes screen coordinates, so the window's origin is added to each point.
    const LPARAM at = MAKELPARAM(window.left + row.x, window.top + row.y);
    EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, at), row.hit) << row.x << "," << row.y;
  }
  EXPECT_NE(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + fx + c + 20, window.top + 30)), HTCAPTION)
      << "the client area is no caption";
  // The strip shows in the active caption's colour below the close box.
  PumpUntilIdle();
  const QImage picture = pl::WidgetOf(frame->m_hWnd)->grab().toImage();
  const QRgb strip = picture.pixel(fx + c / 2, fy + 40);
  // QRgb and COLORREF store red and blue in opposite order, so the colour is rebuilt channel by
  // channel before comparing.
  EXPECT_EQ(RGB(qRed(strip), qGreen(strip), qBlue(strip)), GetSysColor(COLOR_ACTIVECAPTION));
  // The close box hides the frame on the button's release.
  frame->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(window.left + fx + 2, window.top + fy + 2));
  EXPECT_TRUE(frame->IsWindowVisible()) << "not on the press";
  frame->SendMessage(WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(window.left + fx + 2, window.top + fy + 2));
  EXPECT_FALSE(frame->IsWindowVisible());
  // The close box only hid the window, so it still has to be destroyed here, while the dock and
  // panel it refers to are alive.
  frame->DestroyWindow();
  PumpUntilIdle();
}

}  // namespace
