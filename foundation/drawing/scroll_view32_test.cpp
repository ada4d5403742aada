/*
 * Checks the scrolling view through a real window on Qt's offscreen platform: bar scales and
 * limits, scroll codes, the wheel, bar modes, centring and painting. Each test gives a 300 by 500
 * view its document sizes, which sets up the bars, then scrolls it and compares bar positions,
 * document positions or pixels of the window's surface. The expected numbers rest on that window
 * size and on three lines per wheel notch.
 */
#include "foundation/drawing/scroll_view32.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

// A minimal document that records how it was painted. The band gives the pixel tests an edge at a
// known document position, so a wrong shift shows up as a wrong colour.
class DocView : public CScrollView32 {
 public:
  void SetSizes(SIZE total, SIZE page, SIZE line) {
    // Logical and device totals are the same here. All sizes must be in place before UpdateBars,
    // which works out ranges and scales from them.
    m_totalLog = m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
    UpdateBars();
  }
  // Draws a 10-pixel black band at document y bandY on white.
  void DrawView(CDC32* dc) override {
    ++draws;
    origin = dc->GetOrigin();
    RECT area;
    dc->GetClipBox(&area);
    // White goes down first over just the clip area, then the band on top, so a strip uncovered by
    // scrolling is repainted correctly without the rest.
    dc->FillSolidRectLogical(area, RGB(255, 255, 255));
    RECT band{0, bandY, 50, bandY + 10};
    dc->FillSolidRectLogical(band, RGB(0, 0, 0));
  }
  // Opens the protected wheel handler to the tests and passes on whether it scrolled.
  BOOL Wheel(UINT flags, short delta) { return OnMouseWheel(flags, delta, CPoint(0, 0)); }

  int draws = 0;
  POINT origin = {0, 0};
  int bandY = 0;
};

class ScrollView32Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The platform must be chosen before the application object exists, as Qt reads this variable
    // when it starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, u"parent", WS_VISIBLE, 0, 0, 640, 700, nullptr, nullptr));
    view_ = new DocView;  // deletes itself with its window
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 500}, &parent_, 1));
  }
  void TearDown() override {
    // Destroying the parent takes the child window with it, and the view object goes too, so view_
    // must not be used or deleted after this.
    parent_.DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  // Rounds halves up as the view does, so expected bar positions match to the unit.
  static int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }
  SCROLLINFO Info(int bar) {
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(view_->m_hWnd, bar, &si);
    return si;
  }

  CWnd parent_;
  DocView* view_ = nullptr;
};

TEST_F(ScrollView32Test, TallDocumentsScaleTheBar) {
  view_->SetSizes(SIZE{200, 100000}, SIZE{200, 500}, SIZE{10, 20});
  EXPECT_TRUE(view_->GetStyle() & WS_VSCROLL);
  EXPECT_FALSE(view_->GetStyle() & WS_HSCROLL);
  // 32267 is the bar range 32767 less the 500-pixel page, and 99999 is the last document pixel.
  // The page is the full client height because the 200-pixel width needs no horizontal bar.
  const double scale = 32267.0 / 99999.0;
  EXPECT_DOUBLE_EQ(view_->GetScale(SB_VERT), scale);
  EXPECT_DOUBLE_EQ(view_->GetScale(SB_HORZ), 1.0);
  const SCROLLINFO si = Info(SB_VERT);
  EXPECT_EQ(si.nPage, 500u);
  EXPECT_EQ(si.nMax, 32767 - Round(scale * 500));

  view_->ScrollToPosition(POINT{0, 50000});
  // 50000 times the scale is about 16133.7, so the bar holds 16134, which reads back as 50001. One
  // bar step is about 3.1 pixels, hence the tolerance below.
  EXPECT_EQ(GetScrollPos(view_->m_hWnd, SB_VERT), Round(50000 * scale));
  // Positions read back through the scale are quantised to one bar step.
  EXPECT_NEAR(view_->GetScrollPosition().y, 50000, 1.0 / scale);

  // One pixel past the bar's range switches to scaling.
  struct Case {
    LONG total;
    bool scaled;
  };
  // A total of 32768 has maximum 32767, which just fits the bar; one more pixel does not.
  for (const Case& c : {Case{32768, false}, Case{32769, true}}) {
    view_->SetSizes(SIZE{200, c.total}, SIZE{200, 500}, SIZE{10, 20});
    EXPECT_EQ(view_->GetScale(SB_VERT) < 1.0, c.scaled) << c.total;
    if (!c.scaled) {
      EXPECT_EQ(Info(SB_VERT).nMax, 32767);
    }
  }
}

TEST_F(ScrollView32Test, AScaledViewAskedToStayOrMoveByLessThanABarStepShowsWhereItIs) {
  view_->SetSizes(SIZE{200, 100000}, SIZE{200, 500}, SIZE{10, 20});
  view_->bandY = 40000;
  // The bar takes 12875 for 39900, which reads back as 39901, so the band starts at client y 99.
  view_->ScrollToPosition(POINT{0, 39900});
  view_->Invalidate();
  view_->UpdateWindow();
  const POINT at = view_->GetScrollPosition();
  const int bar = GetScrollPos(view_->m_hWnd, SB_VERT);
  // Repeating the request shows up any drift: a rounding error of one step per call would add up
  // over three calls.
  for (int i = 0; i < 3; ++i) view_->ScrollToPosition(at);
  EXPECT_EQ(view_->GetScrollPosition().y, at.y) << "asked to stay, the view crept";
  EXPECT_EQ(GetScrollPos(view_->m_hWnd, SB_VERT), bar);

  // A position between two bar steps: the pixels move as far as the
  // position read back does.
  for (const LONG asked : {at.y + 1, at.y + 2, at.y - 1}) {
    view_->ScrollToPosition(POINT{0, asked});
    view_->UpdateWindow();
    const int deviceY = 40000 - view_->GetScrollPosition().y;
    const QImage* surface = pl::SurfaceImage(view_->m_hWnd);
    ASSERT_NE(surface, nullptr);
    // The four samples pin both edges of the band: its first and last rows are black, and the rows
    // just outside are white.
    EXPECT_EQ(surface->pixelColor(5, deviceY), QColor(0, 0, 0)) << asked;
    EXPECT_EQ(surface->pixelColor(5, deviceY - 1), QColor(255, 255, 255)) << asked;
    EXPECT_EQ(surface->pixelColor(5, deviceY + 9), QColor(0, 0, 0)) << asked;
    EXPECT_EQ(surface->pixelColor(5, deviceY + 10), QColor(255, 255, 255)) << asked;
  }
}

TEST_F(ScrollView32Test, ScrollCodesMoveByLinePageAndThumbTrackOnly) {
  view_->SetSizes(SIZE{200, 5000}, SIZE{200, 400}, SIZE{10, 20});
  const HWND hwnd = view_->m_hWnd;
  struct Case {
    UINT code;
    UINT pos;
    LONG expected;
  };
  // Each row starts where the one before ended: 0 + 20, + 400 = 420, - 20 = 400. The bottom is
  // total less client height, 4500, and a page down from there stays put.
  const Case cases[] = {
      {SB_LINEDOWN, 0, 20},       {SB_PAGEDOWN, 0, 420},
      {SB_LINEUP, 0, 400},        {SB_THUMBPOSITION, 900, 400},  // code 4 does not move the view
      {SB_THUMBTRACK, 900, 900},  {SB_TOP, 0, 0},
      {SB_BOTTOM, 0, 5000 - 500}, {SB_PAGEDOWN, 0, 5000 - 500},  // at the limit
  };
  for (const Case& c : cases) {
    SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(view_->GetScrollPosition().y, c.expected) << c.code;
  }
  EXPECT_EQ(view_->GetScrollLimit(SB_VERT), 5000 - 500);
}

TEST_F(ScrollView32Test, BarModesAndTheWheel) {
  view_->SetSizes(SIZE{200, 5000}, SIZE{200, 400}, SIZE{10, 20});
  EXPECT_TRUE(view_->Wheel(0, -WHEEL_DELTA));
  EXPECT_EQ(view_->GetScrollPosition().y, 3 * 20) << "three lines a notch";
  EXPECT_FALSE(view_->Wheel(MK_CONTROL, -WHEEL_DELTA));
  EXPECT_FALSE(view_->Wheel(MK_SHIFT, -WHEEL_DELTA));
  EXPECT_EQ(view_->GetScrollPosition().y, 60);

  // Hiding the bar gives its width back to the client, so the client is as wide as the window
  // again.
  EXPECT_EQ(view_->SetBarMode(CScrollView32::kBarNever), CScrollView32::kBarWhenNeeded);
  EXPECT_FALSE(view_->GetStyle() & WS_VSCROLL);
  RECT client;
  view_->GetClientRect(&client);
  EXPECT_EQ(client.right, 300) << "no room given to a bar";
  // Still scrolls by the position, the keyboard's scroll codes and the wheel.
  view_->ScrollToPosition(POINT{0, 1000});
  EXPECT_EQ(view_->GetScrollPosition().y, 1000);
  // The vertical code sits in the high byte; 0xFF in the low byte leaves the horizontal axis
  // alone. One line takes 1000 to 1020, and a notch forward then takes off 60.
  view_->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0);
  EXPECT_EQ(view_->GetScrollPosition().y, 1020);
  EXPECT_TRUE(view_->Wheel(0, WHEEL_DELTA));
  EXPECT_EQ(view_->GetScrollPosition().y, 960);

  view_->SetBarMode(CScrollView32::kBarAlways);
  // The document is now shorter than the client, so the view must return to 0 although the mode
  // keeps both bars on show.
  view_->SetSizes(SIZE{200, 100}, SIZE{200, 400}, SIZE{10, 20});
  EXPECT_TRUE(view_->GetStyle() & WS_VSCROLL) << "shown though nothing scrolls";
  EXPECT_TRUE(view_->GetStyle() & WS_HSCROLL);
  EXPECT_EQ(view_->GetScrollPosition().y, 0);
}

TEST_F(ScrollView32Test, CentringANarrowDocument) {
  view_->SetCentering(true);
  view_->SetSizes(SIZE{100, 5000}, SIZE{100, 400}, SIZE{10, 20});
  RECT client;
  view_->GetClientRect(&client);
  // The client is narrower than 300 here because the tall document shows a vertical bar, so the
  // expected offset is worked out from the measured width.
  EXPECT_EQ(view_->GetDeviceScrollPosition().x, -((client.right - 100) / 2));
  POINT p{0, 0};
  view_->ClientToDocPoints(&p, 1);
  EXPECT_EQ(p.x, -((client.right - 100) / 2));
}

TEST_F(ScrollView32Test, PaintingHandsTheScrollPositionToTheDcAsItsOrigin) {
  view_->SetSizes(SIZE{200, 100000}, SIZE{200, 500}, SIZE{10, 20});
  view_->ScrollToPosition(POINT{0, 39900});
  const LONG y = view_->GetScrollPosition().y;
  view_->bandY = 40000;
  view_->Invalidate();
  view_->UpdateWindow();
  ASSERT_GT(view_->draws, 0);
  EXPECT_EQ(view_->origin.y, y);
  const QImage* surface = pl::SurfaceImage(view_->m_hWnd);
  ASSERT_NE(surface, nullptr);
  // 39900 reads back as 39901, so the band should start at client y 99. The two assertions that
  // follow make sure it lies wholly on the surface before a pixel is read.
  const int deviceY = 40000 - y;
  ASSERT_GT(deviceY, 0);
  ASSERT_LT(deviceY + 10, surface->height());
  EXPECT_EQ(surface->pixelColor(5, deviceY + 5), QColor(0, 0, 0));

  RECT logical;
  view_->GetLogicalClientRect(logical);
  EXPECT_EQ(logical.top, y);
  // A client point on the band's first row must map to document y 40000, and the reverse call must
  // bring it back exactly.
  POINT doc[1] = {{5, deviceY}};
  view_->ClientToDocPoints(doc, 1);
  EXPECT_EQ(doc[0].y, 40000);
  view_->DocToClientPoints(doc, 1);
  EXPECT_EQ(doc[0].y, deviceY);
}

}  // namespace
