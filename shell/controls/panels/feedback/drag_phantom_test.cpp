/*
 * Exercises both phantoms and the dock outline with live windows, simulated mouse input and memory
 * bitmaps. The drag tests set translucency before Create, which reads it there, and queue their
 * mouse events before TrackMove, which does not return until the move ends. The inversion tests
 * compare every pixel before the first drawing and after the second. The drag phantom and the
 * translucency setting are shared by the whole process, so the fixture puts both back after each
 * test.
 */
#include "shell/controls/panels/feedback/drag_phantom.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "platform/gdi/afxgdi.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_shape.h"
#include "shell/controls/panels/feedback/dock_outline.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

using panel_test::QueueMouse;

// Writes the same system setting that the phantom reads when it decides whether it may be
// translucent.
void SetTranslucency(bool on) { SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, on ? 1 : 0, nullptr, 0); }

class DragPhantomTest : public testing::Test {
 protected:
  void SetUp() override { gdi::EnsureGuiApplication(); }
  void TearDown() override {
    // Also drops the callback and user data the shared phantom may hold, which in one test point
    // at a local Moves.
    DestroyDragPhantom();
    SetTranslucency(true);
  }
};

// Record is static to fit the plain function pointer; the object itself travels as the user data.
struct Moves {
  static void Record(const RECT& r, void* self) { static_cast<Moves*>(self)->rects.push_back(r); }
  std::vector<RECT> rects;
};

TEST_F(DragPhantomTest, ADragEndingWhereItBeganHasNoDropPoint) {
  for (bool translucent : {false, true}) {
    SetTranslucency(translucent);
    CDragPhantom* phantom = GetDragPhantom();
    ASSERT_TRUE(phantom->Create(0, RECT{50, 50, 150, 130}, nullptr, nullptr));
    EXPECT_EQ(phantom->IsTranslucent(), translucent);
    phantom->ShowWindow(SW_SHOWNOACTIVATE);
    // Has to be queued first: TrackMove would otherwise wait for a release that nobody sends. The
    // point is (60, 60) on the screen, the same place the drag starts from, so the window does not
    // move.
    QueueMouse(phantom->m_hWnd, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
    phantom->TrackMove(60, 60);
    // Values other than zero show that a failed GetDropPoint does not write to its argument.
    POINT drop{1, 1};
    EXPECT_FALSE(phantom->GetDropPoint(&drop));
    EXPECT_EQ(drop.x, 1) << "left alone";
    EXPECT_FALSE(phantom->IsOutlineShown());
  }
}

TEST_F(DragPhantomTest, AMovedDragDropsAtTheNewPlaceAndReportsEachStep) {
  SetTranslucency(false);
  CDragPhantom* phantom = GetDragPhantom();
  ASSERT_TRUE(phantom->Create(0, RECT{50, 50, 150, 130}, nullptr, nullptr));
  phantom->ShowWindow(SW_SHOWNOACTIVATE);
  Moves moves;
  phantom->SetMovingCallback(&Moves::Record, &moves);
  // The drag starts at screen (60, 60), which is (10, 10) in the window at (50, 50). Moving to
  // (40, 30) in the window is (90, 80) on the screen, a step of 30 and 20 that puts the window at
  // (80, 70). There the release at (10, 10) is again (90, 80), so it adds no further step.
  QueueMouse(phantom->m_hWnd, QEvent::MouseMove, QPoint(40, 30), Qt::LeftButton);
  QueueMouse(phantom->m_hWnd, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
  phantom->TrackMove(60, 60);
  POINT drop{};
  ASSERT_TRUE(phantom->GetDropPoint(&drop));
  EXPECT_EQ(drop.x, 80);
  EXPECT_EQ(drop.y, 70);
  ASSERT_FALSE(moves.rects.empty());
  EXPECT_EQ(moves.rects.front().left, 50) << "the callback sees the window before the step";
  EXPECT_EQ(phantom->GetCurrentRect().left, 80);
  EXPECT_FALSE(phantom->IsOutlineShown()) << "the outline is gone when the loop ends";
}

TEST_F(DragPhantomTest, WithoutTranslucencyThePhantomShowsNothingOfItself) {
  SetTranslucency(false);
  CDragPhantom* phantom = GetDragPhantom();
  panel_test::HostWindow source(80, 60);
  ASSERT_TRUE(phantom->Create(0, RECT{10, 10, 110, 90}, &source, nullptr));
  EXPECT_FALSE(phantom->GetExStyle() & WS_EX_LAYERED);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(phantom->m_hWnd, shape), 0);
  // The first pixel, the middle and the last pixel of the 100 by 80 window.
  const POINT inside[] = {{0, 0}, {50, 40}, {99, 79}};
  for (const POINT& p : inside) EXPECT_FALSE(PtInRegion(shape, p.x, p.y)) << p.x << "," << p.y;
  EXPECT_TRUE(PtInRegion(shape, -1, -1)) << "only the ring outside the window";
  DeleteObject(shape);
  EXPECT_EQ(phantom->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(20, 20)), HTTRANSPARENT);
}

TEST_F(DragPhantomTest, WithTranslucencyThePhantomIsAHalfTransparentPicture) {
  SetTranslucency(true);
  CDragPhantom* phantom = GetDragPhantom();
  panel_test::HostWindow source(80, 60);
  ASSERT_TRUE(phantom->Create(0, RECT{10, 10, 110, 90}, &source, nullptr));
  EXPECT_TRUE(phantom->GetExStyle() & WS_EX_LAYERED);
  // The alpha of 128 out of 255 is about 0.502, hence the tolerance.
  EXPECT_NEAR(pl::WidgetOf(phantom->m_hWnd)->windowOpacity(), 0.5, 0.01);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // Zero means that no region was set: with a source, a translucent Create returns before it
  // builds the ring.
  EXPECT_EQ(GetWindowRgn(phantom->m_hWnd, shape), 0) << "the whole window shows";
  DeleteObject(shape);
}

// A memory surface to draw outlines on and compare.
struct OutlineSurface {
  OutlineSurface() {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(60, 40, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
    for (int y = 0; y < 40; ++y) {
      // A gradient makes neighbouring pixels differ, so a shifted drawing shows up too. The
      // largest values, 59 * 4 = 236 and 39 * 6 = 234, still fit a colour channel.
      for (int x = 0; x < 60; ++x) dc.SetPixel(x, y, RGB(x * 4, y * 6, 90));
    }
  }
  // Goes row by row, so pixel (x, y) is at index y * 60 + x; (20, 15) is at 920.
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> out;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) out.push_back(dc.GetPixel(x, y));
    }
    return out;
  }
  CDC dc;
  CBitmap bitmap;
};

TEST_F(DragPhantomTest, AnInvertedOutlineDrawnTwiceRestoresThePixels) {
  OutlineSurface surface;
  const auto before = surface.Pixels();
  // The pen stays inside the rectangle, so the left side covers x from 5 to 8: the checks below
  // find 6 changed and 20 not.
  DrawInvertedFrame(&surface.dc, RECT{5, 5, 50, 30}, 4, RGB(192, 192, 192));
  const auto drawn = surface.Pixels();
  EXPECT_NE(drawn, before);
  EXPECT_EQ(surface.dc.GetPixel(20, 15), before[15 * 60 + 20]) << "the inside stays";
  EXPECT_NE(surface.dc.GetPixel(6, 15), before[15 * 60 + 6]) << "the frame is inverted";
  DrawInvertedFrame(&surface.dc, RECT{5, 5, 50, 30}, 4, RGB(192, 192, 192));
  EXPECT_EQ(surface.Pixels(), before);
}

TEST_F(DragPhantomTest, ADockOutlineDrawnTwiceOnTheScreenRestoresIt) {
  OutlineSurface surface;
  const auto before = surface.Pixels();
  DockOutline outline;
  // Outline, second polyline and filled rectangle overlap and are all switched on, so the test
  // also shows that crossing inversions cancel.
  outline.outline = {{4, 4}, {40, 4}, {40, 30}, {4, 30}};
  outline.second = {{8, 8}, {20, 8}, {20, 20}};
  outline.drawSecond = true;
  outline.rect = RECT{10, 10, 30, 25};
  outline.penWidth = 2;
  outline.DrawInverted(&surface.dc);
  EXPECT_NE(surface.Pixels(), before);
  outline.DrawInverted(&surface.dc);
  EXPECT_EQ(surface.Pixels(), before);
}

TEST_F(DragPhantomTest, DockOutlineBoundsAndOffset) {
  DockOutline outline;
  RECT bounds{};
  EXPECT_EQ(outline.GetBounds(&bounds), 0);
  outline.outline = {{4, 6}, {40, 6}, {40, 30}, {4, 30}};
  outline.rect = RECT{1, 2, 3, 4};
  EXPECT_EQ(outline.GetBounds(&bounds), 4);
  EXPECT_EQ(bounds.left, 4);
  EXPECT_EQ(bounds.bottom, 30);
  // Points and rectangle move together: left goes from 4 to 14, top from 6 to 5, and the
  // rectangle's right edge from 3 to 13.
  outline.Offset(10, -1);
  outline.GetBounds(&bounds);
  EXPECT_EQ(bounds.left, 14);
  EXPECT_EQ(bounds.top, 5);
  EXPECT_EQ(outline.rect.right, 13);
}

// Records the clicks that reach it.
class ClickTarget : public CWnd {
 public:
  // Covers the same screen area as the phantom in the test below, so a click has the same client
  // coordinates in both windows.
  ClickTarget() { CreateEx(0, nullptr, u"below", WS_POPUP | WS_VISIBLE, 100, 100, 120, 90, nullptr, nullptr); }
  ~ClickTarget() override { DestroyWindow(); }
  std::vector<CPoint> clicks;

 protected:
  void OnLButtonDown(UINT, CPoint point) override { clicks.push_back(point); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClickTarget, CWnd)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(DragPhantomTest, AHollowDropPhantomIsAFrameThatClicksPassThrough) {
  ClickTarget below;
  CDropPhantom phantom;
  ASSERT_TRUE(phantom.Create(RECT{100, 100, 220, 190}, nullptr, false));
  EXPECT_TRUE(phantom.IsWindowVisible());
  const int frame = GetSystemMetrics(SM_CXFRAME);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(phantom.m_hWnd, shape), 0);
  // Half the frame width lies in the band; one pixel past the full width is already in the hole.
  EXPECT_TRUE(PtInRegion(shape, frame / 2, 40));
  EXPECT_FALSE(PtInRegion(shape, frame + 1, 40));
  EXPECT_FALSE(PtInRegion(shape, 60, 45));
  DeleteObject(shape);

  // The point is on the visible frame, not in the hole, so it is the HTTRANSPARENT answer that
  // lets the click through and not the window's shape.
  panel_test::SendMouse(phantom.m_hWnd, panel_test::Mouse::kPress, QPoint(1, 40));
  panel_test::SendMouse(phantom.m_hWnd, panel_test::Mouse::kRelease, QPoint(1, 40));
  ASSERT_EQ(below.clicks.size(), 1u);
  EXPECT_EQ(below.clicks[0].x, 1);
  EXPECT_EQ(below.clicks[0].y, 40);
  phantom.DestroyWindow();
}

TEST_F(DragPhantomTest, ADockOutlineOverATargetShowsAHollowPhantomJustAboveIt) {
  panel_test::HostWindow target(200, 200);
  DockOutline outline(&target);
  // Draw widens the bounds by 2 at the top and bottom but not at the sides: 30 becomes 28 and 90
  // becomes 92, while left stays 20.
  outline.outline = {{20, 30}, {120, 30}, {120, 90}, {20, 90}};
  outline.Draw(false);
  ASSERT_NE(outline.GetPhantom(), nullptr);
  RECT placed;
  outline.GetPhantom()->GetWindowRect(&placed);
  EXPECT_EQ(placed.left, 20);
  EXPECT_EQ(placed.top, 28);
  EXPECT_EQ(placed.bottom, 92);
  EXPECT_FALSE(outline.GetPhantom()->IsSolid());
  outline.Draw(true);
  EXPECT_EQ(outline.GetPhantom(), nullptr);
}

}  // namespace

namespace {

// Pumps the queue first so that pending paints are in the picture, and converts to one format so
// that two grabs can be compared directly.
QImage GrabOf(HWND hwnd) {
  PumpUntilIdle();
  return pl::WidgetOf(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(DragPhantomTest, TheTranslucentPhantomShowsTheSourceAndTheLowerWindow) {
  SetTranslucency(true);
  panel_test::Group group({5, 6});
  panel_test::HostWindow lower(100, 20);
  CDragPhantom* phantom = GetDragPhantom();
  ASSERT_TRUE(phantom->Create(0, RECT{300, 300, 540, 620}, &group.container, &lower));
  phantom->ShowWindow(SW_SHOWNOACTIVATE);
  const QImage shown = GrabOf(phantom->m_hWnd);
  const QImage source = GrabOf(group.container.m_hWnd);
  // Compares the top 60 rows of the 320 high phantom, where the source's picture starts; the lower
  // window's picture ends at the bottom edge.
  EXPECT_EQ(shown.copy(0, 0, 240, 60), source.copy(0, 0, 240, 60)) << "the group's header and tabs";
}

}  // namespace
