/*
 * Exercises window regions, layered opacity, click-through hit testing, child visibility, class
 * names, the drag setting and PrintWindow against real Qt widgets. The fixture starts the GUI
 * application, registers two window classes once and empties the list of recorded presses before
 * each test. The procedures of those classes write into that list, so a test can send Qt mouse
 * events to one widget and read which window got the press. Classes and settings last for the
 * whole process, so a test that changes a setting has to put it back.
 */
#include "platform/win/windows/window_shape.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/print_window.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_class_name.h"
#include "platform/win/windows/window_state.h"

namespace {

std::vector<std::pair<HWND, UINT>> g_presses;

LRESULT CALLBACK RecordsPresses(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) g_presses.emplace_back(hwnd, message);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Everything else goes through RecordsPresses, so a press that reached this window by mistake
// would show in the list too.
LRESULT CALLBACK SeeThrough(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  return RecordsPresses(hwnd, message, wParam, lParam);
}

class WindowShapeTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Registering the same name twice fails, so a static runs this once however many tests use the
    // fixture.
    static const bool registered = [] {
      WNDCLASSW plain{};
      plain.lpfnWndProc = &RecordsPresses;
      plain.lpszClassName = u"ShapeTestPlain";
      WNDCLASSW seeThrough{};
      seeThrough.lpfnWndProc = &SeeThrough;
      seeThrough.lpszClassName = u"ShapeTestSeeThrough";
      return RegisterClassW(&plain) && RegisterClassW(&seeThrough);
    }();
    ASSERT_TRUE(registered);
    g_presses.clear();
  }
  static HWND Make(const char16_t* cls, DWORD style, DWORD exStyle, int x, int y, int w, int h, HWND parent) {
    return CreateWindowExW(exStyle, cls, u"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
};

TEST_F(WindowShapeTest, AWindowKeepsTheRegionItWasGiven) {
  const HWND window = Make(u"ShapeTestPlain", WS_POPUP | WS_VISIBLE, 0, 10, 10, 100, 80, nullptr);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window, copy), 0) << "no region yet";
  // The frame is 4 units thick: (2, 40) lies in its left side and (50, 40) in the hole. It takes
  // several rectangles, hence COMPLEXREGION below.
  HRGN ring = CreateRectRgn(0, 0, 100, 80);
  HRGN inside = CreateRectRgn(4, 4, 96, 76);
  CombineRgn(ring, ring, inside, RGN_DIFF);
  DeleteObject(inside);
  // The window owns ring after this call, so the test does not delete it; copy stays the test's
  // own.
  EXPECT_EQ(SetWindowRgn(window, ring, TRUE), 1);
  EXPECT_EQ(GetWindowRgn(window, copy), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(copy, 2, 40));
  EXPECT_FALSE(PtInRegion(copy, 50, 40));
  // A null region takes the shape away, and GetWindowRgn is back to answering 0.
  EXPECT_EQ(SetWindowRgn(window, nullptr, TRUE), 1);
  EXPECT_EQ(GetWindowRgn(window, copy), 0);
  DeleteObject(copy);
  DestroyWindow(window);
}

TEST_F(WindowShapeTest, OnlyLayeredWindowsTakeAnAlpha) {
  const HWND plain = Make(u"ShapeTestPlain", WS_POPUP | WS_VISIBLE, 0, 0, 0, 50, 50, nullptr);
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
  const HWND layered = Make(u"ShapeTestPlain", WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 0, 0, 50, 50, nullptr);
  EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
  // 128 / 255 is about 0.502; the tolerance leaves room for rounding in the toolkit.
  EXPECT_NEAR(pl::WidgetOf(layered)->windowOpacity(), 128 / 255.0, 0.01);
  DestroyWindow(plain);
  DestroyWindow(layered);
}

TEST_F(WindowShapeTest, AWindowAnsweringTransparentPassesClicksBeneath) {
  // The window over covers below exactly. The child spans 10 to 49 in both directions, so (20, 20)
  // falls on it and (80, 80) on below alone.
  const HWND below = Make(u"ShapeTestPlain", WS_POPUP | WS_VISIBLE, 0, 200, 200, 100, 100, nullptr);
  const HWND child = Make(u"ShapeTestPlain", WS_CHILD | WS_VISIBLE, 0, 10, 10, 40, 40, below);
  const HWND over = Make(u"ShapeTestSeeThrough", WS_POPUP | WS_VISIBLE, 0, 200, 200, 100, 100, nullptr);
  PumpUntilIdle();
  QWidget* widget = pl::WidgetOf(over);
  for (const QPoint at : {QPoint(20, 20), QPoint(80, 80)}) {
    // The events go straight to the widget on top, so only the window layer's handling of
    // HTTRANSPARENT can bring them to the windows beneath.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // Completes the click, so the second press does not start with a button held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }
  ASSERT_EQ(g_presses.size(), 2u);
  EXPECT_EQ(g_presses[0].first, child) << "the deepest window under the point";
  EXPECT_EQ(g_presses[1].first, below);
  DestroyWindow(over);
  DestroyWindow(below);
}

// Qt shows child widgets along with their parent unless they were hidden explicitly, while a child
// made without WS_VISIBLE has to wait for its own ShowWindow.
TEST_F(WindowShapeTest, AChildMadeHiddenStaysHiddenWhenItsParentShows) {
  const HWND parent = Make(u"ShapeTestPlain", WS_POPUP, 0, 0, 0, 100, 100, nullptr);
  const HWND hidden = Make(u"ShapeTestPlain", WS_CHILD, 0, 0, 0, 10, 10, parent);
  const HWND shown = Make(u"ShapeTestPlain", WS_CHILD | WS_VISIBLE, 0, 20, 0, 10, 10, parent);
  ShowWindow(parent, SW_SHOW);
  PumpUntilIdle();
  EXPECT_FALSE(pl::WidgetOf(hidden)->isVisible());
  EXPECT_TRUE(pl::WidgetOf(shown)->isVisible());
  ShowWindow(hidden, SW_SHOW);
  EXPECT_TRUE(pl::WidgetOf(hidden)->isVisible());
  DestroyWindow(parent);
}

TEST_F(WindowShapeTest, ClassNamesAndTheDragSetting) {
  const HWND window = Make(u"ShapeTestPlain", WS_POPUP, 0, 0, 0, 10, 10, nullptr);
  // Room for 7 characters and the terminator; the answer counts only the characters.
  char16_t name[8];
  EXPECT_EQ(GetClassNameW(window, name, 8), 7);
  EXPECT_EQ(std::u16string(name), u"ShapeTe") << "cut to the buffer";
  char16_t full[32];
  EXPECT_EQ(GetClassNameW(window, full, 32), 14);
  EXPECT_EQ(std::u16string(full), u"ShapeTestPlain");
  DestroyWindow(window);
  EXPECT_EQ(GetClassNameW(window, full, 32), 0);

  BOOL dragFull = FALSE;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &dragFull, 0));
  EXPECT_TRUE(dragFull);
  // The new value travels in the second argument: 0 turns the setting off.
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, 0, nullptr, 0);
  SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &dragFull, 0);
  EXPECT_FALSE(dragFull);
  // Turned back on, since the setting outlives the test and the first check above expects it on.
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, 1, nullptr, 0);
}

}  // namespace

namespace {

// Fills the whole client area with red, so the place of the window can be read from the pixels of
// a picture.
LRESULT CALLBACK RedPainter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(WindowShapeTest, PrintWindowDrawsTheWindowWithItsChildren) {
  static const bool registered = [] {
    WNDCLASSW red{};
    red.lpfnWndProc = &RedPainter;
    red.lpszClassName = u"ShapeTestRed";
    return RegisterClassW(&red) != 0;
  }();
  ASSERT_TRUE(registered);
  const HWND window = Make(u"ShapeTestPlain", WS_POPUP | WS_VISIBLE, 0, 0, 0, 60, 40, nullptr);
  Make(u"ShapeTestRed", WS_CHILD | WS_VISIBLE, 0, 10, 10, 20, 20, window);
  PumpUntilIdle();
  HDC dc = CreateCompatibleDC(nullptr);
  // As large as the window, so a point has the same coordinates in both. The child covers 10 to 29
  // each way: (15, 15) is inside it and (45, 5) is not.
  HBITMAP bitmap = CreateBitmap(60, 40, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_TRUE(PrintWindow(window, dc, 0));
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 0, 0)) << "the child's picture";
  EXPECT_NE(GetPixel(dc, 45, 5), RGB(255, 0, 0));
  EXPECT_FALSE(PrintWindow(nullptr, dc, 0));
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(window);
}

}  // namespace
