/*
 * Real windows are created on Qt's offscreen platform, changed through the Win32 calls, and then
 * checked twice: by what their window procedures recorded and by the pixels the widget or its
 * surface holds. Invalidating only marks a part; PumpUntilIdle or UpdateWindow makes WM_PAINT
 * arrive, so the order of invalidate, pump and check matters. The procedures report through
 * globals shared by the tests, which SetUp clears once the fixture window's first paint is over.
 * Counts therefore cover only what a test itself caused.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_pos.h"

namespace {

// The rcPaint of each WM_PAINT handled by Painter, in order of arrival, whichever window of the
// class it was for.
std::vector<RECT> painted;
int erased = 0;

// BeginPaint has to run here even for a test that only counts: it takes the invalid part away, and
// without it the window would stay invalid. It also sends a pending WM_ERASEBKGND before it
// returns, so erased goes up before painted gets its entry.
LRESULT CALLBACK Painter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    painted.push_back(paint.rcPaint);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 1000, 1000};
    FillRect(dc, &all, red);  // clipped to the invalid part
    DeleteObject(red);
    EndPaint(hwnd, &paint);
    return 0;
  }
  // Counted, then passed on, so that DefWindowProcW still decides the answer BeginPaint turns into
  // fErase.
  if (message == WM_ERASEBKGND) ++erased;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Paints blue over the corner it is told, else nothing.
RECT cornerToPaint{};
// With an empty cornerToPaint the fill adds nothing, but BeginPaint still clears what a
// WS_EX_TRANSPARENT window drew earlier in the invalid part.
LRESULT CALLBACK CornerPainter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &cornerToPaint, blue);
  DeleteObject(blue);
  EndPaint(hwnd, &paint);
  return 0;
}

// Leaves WM_PAINT to DefWindowProcW and records nothing, so windows of this class never add to
// painted or erased.
LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowPaintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before the application is made, because Qt picks its platform plugin at that
    // moment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    // Only the painter class gets a background brush; the other two are registered with none.
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    WNDCLASSW painter = {0, &Painter, 0, 0, nullptr, nullptr, nullptr, white, nullptr, u"PaintTestPainter"};
    RegisterClassW(&painter);
    WNDCLASSW plain = {0, &Plain, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"PaintTestPlain"};
    RegisterClassW(&plain);
    WNDCLASSW corner = {0, &CornerPainter, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"PaintTestCorner"};
    RegisterClassW(&corner);
  }
  void SetUp() override {
    window_ =
        CreateWindowExW(0, u"PaintTestPainter", u"", WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    // A new window starts out wholly invalid. Its first paint runs here, before the records are
    // cleared, and leaves the surface red from edge to edge, which later pixel checks rely on.
    PumpUntilIdle();
    painted.clear();
    erased = 0;
  }
  void TearDown() override { DestroyWindow(window_); }

  HWND window_ = nullptr;
};

TEST_F(WindowPaintTest, InvalidPartIsPaintedOnceClippedAndShown) {
  const RECT part{10, 5, 20, 15};
  InvalidateRect(window_, &part, FALSE);
  RECT pending;
  // Passing FALSE only looks: the part stays invalid and a pending erase stays pending, so the
  // pump below still has something to paint.
  EXPECT_TRUE(GetUpdateRect(window_, &pending, FALSE));
  EXPECT_EQ(pending.left, 10);
  PumpUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].left, 10);
  EXPECT_EQ(painted[0].bottom, 15);
  EXPECT_EQ(erased, 0);
  EXPECT_FALSE(GetUpdateRect(window_, &pending, FALSE));

  const QImage shown = pl::WidgetOf(window_)->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(12, 7)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shown.pixel(25, 7)), QColor(255, 0, 0));  // the first paint covered everything
}

TEST_F(WindowPaintTest, AnInvalidRectangleIsClippedToTheClientWhicheverCornersItNames) {
  RECT client;
  GetClientRect(window_, &client);
  ASSERT_EQ(client.right, 60);
  ASSERT_EQ(client.bottom, 40);
  // Corners are sorted first and then clipped to 60 by 40. For {70, 90, -5, 35} that gives left -5
  // raised to 0, top 35, right 70 cut to 60 and bottom 90 cut to 40. {100, 5, 120, 15} ends with
  // left 100 and right 60, which counts as empty, as does the zero width of {5, 5, 5, 20}.
  const struct {
    RECT given;
    RECT pending;  // empty: nothing to paint
  } cases[] = {
      {{10, 5, 20, 15}, {10, 5, 20, 15}},  {{20, 15, 10, 5}, {10, 5, 20, 15}}, {{-10, 30, 20, 90}, {0, 30, 20, 40}},
      {{70, 90, -5, 35}, {0, 35, 60, 40}}, {{100, 5, 120, 15}, {0, 0, 0, 0}},  {{10, -30, 20, -1}, {0, 0, 0, 0}},
      {{5, 5, 5, 20}, {0, 0, 0, 0}},       {{0, 0, 60, 40}, {0, 0, 60, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.given.left << "," << c.given.top << "," << c.given.right << ","
                                      << c.given.bottom);
    // Drops what the case before left invalid; otherwise the rectangles would be joined and the
    // bounds would be those of several cases.
    ValidateRect(window_, nullptr);
    InvalidateRect(window_, &c.given, FALSE);
    RECT pending{-1, -1, -1, -1};
    const bool any = GetUpdateRect(window_, &pending, FALSE);
    EXPECT_EQ(any, c.pending.right > c.pending.left);
    if (!any) continue;
    EXPECT_EQ(pending.left, c.pending.left);
    EXPECT_EQ(pending.top, c.pending.top);
    EXPECT_EQ(pending.right, c.pending.right);
    EXPECT_EQ(pending.bottom, c.pending.bottom);
  }
  // A part asked for while all of the client waits still asks for the erase.
  ValidateRect(window_, nullptr);
  // The whole client is made invalid without an erase, so the smaller rectangle after it adds no
  // area. Its TRUE must still set the erase flag, hence one paint of 60 by 40 and one erase.
  InvalidateRect(window_, nullptr, FALSE);
  const RECT part{10, 5, 20, 15};
  InvalidateRect(window_, &part, TRUE);
  PumpUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].right, 60);
  EXPECT_EQ(painted[0].bottom, 40);
  EXPECT_EQ(erased, 1);
}

TEST_F(WindowPaintTest, UpdateWindowPaintsAtOnceAndEraseComesFirst) {
  InvalidateRect(window_, nullptr, TRUE);
  // Sends WM_PAINT directly, which is why the record is checked without a pump in between.
  UpdateWindow(window_);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].right, 60);
  EXPECT_EQ(erased, 1);
  UpdateWindow(window_);  // nothing invalid any more
  EXPECT_EQ(painted.size(), 1u);
}

TEST_F(WindowPaintTest, DefaultPaintErasesWithTheClassBrushAndGetDcDrawsOnTheSurface) {
  HWND plain = CreateWindowExW(0, u"PaintTestPlain", u"", WS_CHILD | WS_VISIBLE, 0, 0, 30, 20, window_, nullptr,
                               nullptr, nullptr);
  PumpUntilIdle();
  HDC dc = GetDC(plain);
  ASSERT_NE(dc, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT r{0, 0, 5, 5};
  FillRect(dc, &r, blue);
  DeleteObject(blue);
  // Releasing the DC asks for a repaint of the drawn 5 by 5 pixels but makes nothing invalid, so
  // the blue is shown from the surface and not painted over by a WM_PAINT.
  ReleaseDC(plain, dc);
  PumpUntilIdle();
  // The child sits at the parent's origin, so (2, 2) is the same pixel in both.
  const QImage shown = pl::WidgetOf(window_)->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(0, 0, 255));
  DestroyWindow(plain);
}

// The areas the toolkit paints a widget's window over.
class PaintedRegions : public QObject {
 public:
  // The widget has to outlive this object, since the destructor still uses it.
  explicit PaintedRegions(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintedRegions() override { widget_->removeEventFilter(this); }
  // Answers false so that the widget goes on to handle the event; the filter only watches and
  // joins the regions of successive paints.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) all |= static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion all;

 private:
  QWidget* widget_;
};

// Each drawing call through a client DC shows again what it drew and no
// more of the window; a DC that drew nothing shows nothing. The window then
// shows its surface pixel for pixel.
TEST_F(WindowPaintTest, AClientDcShowsOnlyWhatWasDrawnOnIt) {
  const struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    QRect shown;  // device bounds the repaint may reach (empty: none)
  } cases[] = {
      {"FillRect",
       [](HDC dc) {
         const RECT r{4, 6, 9, 10};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       QRect(4, 6, 5, 4)},
      {"PatBlt through a moved origin",
       [](HDC dc) {
         // The origin moves the drawing: 10 + 2 puts the 3 by 3 square at (12, 12) on the device.
         SetViewportOrgEx(dc, 10, 10, nullptr);
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         PatBlt(dc, 2, 2, 3, 3, PATCOPY);
       },
       QRect(12, 12, 3, 3)},
      {"LineTo",
       [](HDC dc) {
         // LineTo leaves out its end point, so the pixels run from 30 to 39, ten of them.
         MoveToEx(dc, 30, 5, nullptr);
         LineTo(dc, 40, 5);
       },
       QRect(30, 5, 10, 1)},
      {"SetPixel", [](HDC dc) { SetPixel(dc, 50, 30, RGB(0, 0, 255)); }, QRect(50, 30, 1, 1)},
      {"TextOutW",
       [](HDC dc) {
         // The bounds given for text are the whole client, so this case only asks that some
         // repaint happens.
         SetBkMode(dc, TRANSPARENT);
         TextOutW(dc, 20, 20, u"Ab", 2);
       },
       QRect(0, 0, 60, 40)},
      {"measuring",
       [](HDC dc) {
         SIZE size;
         GetTextExtentPoint32W(dc, u"Ab", 2, &size);
       },
       QRect()},
  };
  for (const Case& c : cases) {
    // Repaints left from the previous case must be finished before the filter is installed, or
    // they would be counted for this one.
    PumpUntilIdle();
    PaintedRegions regions(pl::WidgetOf(window_));
    HDC dc = GetDC(window_);
    ASSERT_NE(dc, nullptr);
    c.draw(dc);
    ReleaseDC(window_, dc);
    PumpUntilIdle();
    // Nothing may be left after taking away the allowed bounds; a smaller repaint passes. The
    // check after it makes sure that one happened at all, or none for measuring.
    EXPECT_TRUE((regions.all - QRegion(c.shown)).isEmpty())
        << c.name << ": painted over " << regions.all.boundingRect().x() << "," << regions.all.boundingRect().y() << " "
        << regions.all.boundingRect().width() << "x" << regions.all.boundingRect().height();
    EXPECT_EQ(regions.all.isEmpty(), c.shown.isEmpty()) << c.name;
    const QImage* surface = pl::SurfaceImage(window_);
    ASSERT_NE(surface, nullptr);
    // Grabbing paints the widget as well and would reach the filter, so the regions are checked
    // before it. Both images are brought to one format because QImage compares formats too.
    EXPECT_EQ(pl::WidgetOf(window_)->grab().toImage().convertToFormat(QImage::Format_RGB32),
              surface->convertToFormat(QImage::Format_RGB32))
        << c.name;
  }
}

// A window laid out several times before it paints is painted once, over
// its last size, on a surface of that size.
TEST_F(WindowPaintTest, ResizesBeforeAPaintLeaveOnePaintOfTheLastSize) {
  for (const int width : {80, 120, 100}) MoveWindow(window_, 0, 0, width, 70, FALSE);
  RECT pending;
  // A resize discards the earlier invalid part. Had the three been joined, the width would be 120
  // and not the last 100.
  ASSERT_TRUE(GetUpdateRect(window_, &pending, FALSE));
  EXPECT_EQ(pending.right, 100);
  EXPECT_EQ(pending.bottom, 70);
  PumpUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].right, 100);
  EXPECT_EQ(painted[0].bottom, 70);
  const QImage* surface = pl::SurfaceImage(window_);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->size(), QSize(100, 70));
  EXPECT_EQ(QColor(surface->pixel(99, 69)), QColor(255, 0, 0));
  // Drawn after a resize, before any paint: on the new size's surface.
  MoveWindow(window_, 0, 0, 50, 30, FALSE);
  // The resize left the new surface due, and GetDC makes it on demand. The rectangle's right and
  // bottom are exclusive, so it reaches the last pixel, (49, 29).
  HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT corner{45, 25, 50, 30};
  FillRect(dc, &corner, blue);
  DeleteObject(blue);
  ReleaseDC(window_, dc);
  // The image is fetched anew: the earlier pointer belongs to a bitmap that was deleted with the
  // resize.
  EXPECT_EQ(pl::SurfaceImage(window_)->size(), QSize(50, 30));
  EXPECT_EQ(QColor(pl::SurfaceImage(window_)->pixel(49, 29)), QColor(0, 0, 255));
}

// A transparent window shows the windows beneath it wherever it does not
// paint itself, also where it painted before and paints no more; one made
// transparent after its creation as well. Opaque, it shows its own black.
TEST_F(WindowPaintTest, ATransparentWindowShowsItsSiblingsBeneathWhereItPaintsNothing) {
  HWND top = CreateWindowExW(0, u"PaintTestPlain", u"", WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(CreateWindowExW(0, u"PaintTestPainter", u"", WS_CHILD | WS_VISIBLE, 0, 0, 120, 80, top, nullptr, nullptr,
                            nullptr),
            nullptr);
  // Set before the pump, which is when the cover reads it. With the cover at (20, 10), the corner
  // spans (20, 10) to (30, 20) in the top window: (25, 15) lies inside it, (50, 30) outside.
  cornerToPaint = RECT{0, 0, 10, 10};
  HWND cover = CreateWindowExW(WS_EX_TRANSPARENT, u"PaintTestCorner", u"", WS_CHILD | WS_VISIBLE, 20, 10, 60, 40, top,
                               nullptr, nullptr, nullptr);
  // The cover must lie above its sibling for the test to mean anything, whatever order creation
  // gave them.
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PumpUntilIdle();
  const auto shown = [top](int x, int y) { return QColor(pl::WidgetOf(top)->grab().toImage().pixel(x, y)); };
  EXPECT_EQ(shown(25, 15), QColor(0, 0, 255)) << "the cover's own paint";
  EXPECT_EQ(shown(50, 30), QColor(255, 0, 0)) << "the sibling beneath";

  // Painted again with nothing in the corner: the sibling shows there too.
  cornerToPaint = RECT{};
  // The whole client is invalidated because only the part being painted is cleared; a region that
  // missed the corner would leave the old blue there.
  InvalidateRect(cover, nullptr, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(shown(25, 15), QColor(255, 0, 0));

  // Opaque again, the cover shows its surface; transparent again, the
  // sibling.
  SetWindowLongPtrW(cover, GWL_EXSTYLE, 0);
  PumpUntilIdle();
  // Black is what an opaque surface starts with, and the cover now paints nothing over it.
  EXPECT_EQ(shown(50, 30), QColor(0, 0, 0));
  SetWindowLongPtrW(cover, GWL_EXSTYLE, WS_EX_TRANSPARENT);
  PumpUntilIdle();
  EXPECT_EQ(shown(50, 30), QColor(255, 0, 0));
  // TearDown destroys only the fixture's window, so this tree has to go here.
  EXPECT_TRUE(DestroyWindow(top));
}

// Every window of a large tree gets a widget and a surface, is painted and
// goes again; ASan's leak check at exit covers what they hold.
TEST_F(WindowPaintTest, TenThousandChildrenAreCreatedPaintedAndDestroyed) {
  HWND top = CreateWindowExW(0, u"PaintTestPlain", u"", WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  std::vector<HWND> children;
  for (int i = 0; i < 10000; ++i) {
    // A grid of 100 by 100 cells, 4 pixels each, fills the 400 by 400 window. Child 257 lands at
    // (228, 8); the last, 9999, at (396, 396), which is the one the pixel (398, 398) tests.
    const int x = (i % 100) * 4;
    const int y = (i / 100) * 4;
    children.push_back(CreateWindowExW(0, u"PaintTestPainter", u"", WS_CHILD | WS_VISIBLE, x, y, 4, 4, top, nullptr,
                                       nullptr, nullptr));
    ASSERT_NE(children.back(), nullptr) << i;
  }
  PumpUntilIdle();
  EXPECT_EQ(painted.size(), 10000u);
  EXPECT_EQ(QColor(pl::WidgetOf(top)->grab().toImage().pixel(398, 398)), QColor(255, 0, 0));
  EXPECT_TRUE(DestroyWindow(top));
  for (HWND child : children) EXPECT_FALSE(IsWindow(child));
}

}  // namespace
