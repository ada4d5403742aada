/*
 * Tests the caret by what stands on the screen: single pixels are read back over a white window,
 * where an inverted pixel comes out black. The blink follows a virtual clock that the test moves
 * on itself, so the phase is known at each check. Reading a pixel first pumps the message queue,
 * which lets pending timer ticks and repaints take effect.
 */
#include "platform/win/input/caret.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#include "platform/base/time/clock.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/messages/thread_messaging.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_automation.h"

namespace {

class CaretTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    WNDCLASSW c = {};
    c.lpfnWndProc = &DefWindowProcW;
    // White, so that inverting gives exactly the black that Inverted looks for.
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = u"CaretTest";
    RegisterClassW(&c);
  }
  void SetUp() override {
    hwnd_ = CreateWindowExW(0, u"CaretTest", nullptr, WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr, nullptr);
    PumpUntilIdle();
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    PumpUntilIdle();
  }
  // Whether the pixel shows inverted on the screen now: what the window's
  // paints left there, not a fresh drawing of it.
  bool Inverted(int x, int y) {
    PumpUntilIdle();
    const QPoint at = pl::WidgetOf(hwnd_)->mapToGlobal(QPoint(x, y));
    // Grabs a single screen pixel, which is why (0, 0) of the image is the one asked for.
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    return shown.pixelColor(0, 0) == QColor(0, 0, 0);
  }
  HWND hwnd_ = nullptr;
};

TEST_F(CaretTest, ShowsAfterAsManyShowsAsHidesAndBlinksOnTheClock) {
  pl::VirtualClock clock;
  ASSERT_TRUE(CreateCaret(hwnd_, nullptr, 2, 16));
  // The position can be set while the caret is hidden; it then appears there at the first show.
  ASSERT_TRUE(SetCaretPos(10, 5));
  POINT at;
  ASSERT_TRUE(GetCaretPos(&at));
  EXPECT_EQ(at.x, 10);
  EXPECT_FALSE(Inverted(10, 10)) << "a new caret starts hidden";
  ASSERT_TRUE(ShowCaret(hwnd_));
  EXPECT_TRUE(Inverted(10, 10));
  // The last pixel of the caret: columns 10 and 11, rows 5 to 20.
  EXPECT_TRUE(Inverted(11, 20));
  EXPECT_FALSE(Inverted(12, 10)) << "two pixels wide";
  EXPECT_FALSE(ShowCaret(hwnd_)) << "already shown";

  // Each blink interval of the clock turns it off and on.
  pl::VirtualClock::AdvanceTime(GetCaretBlinkTime());
  MSG msg;
  // Only peeks: the tick stays in the queue, and the pump inside the next Inverted handles it and
  // turns the caret off.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, pl::WM_SYSTIMER) << "not a timer message the program would count";
  EXPECT_FALSE(Inverted(10, 10));
  pl::VirtualClock::AdvanceTime(GetCaretBlinkTime());
  EXPECT_TRUE(Inverted(10, 10));

  HideCaret(hwnd_);
  // Null stands for the thread's caret, so this is a second hide and two shows are needed.
  HideCaret(nullptr);
  EXPECT_FALSE(Inverted(10, 10));
  ShowCaret(hwnd_);
  EXPECT_FALSE(Inverted(10, 10)) << "hidden twice";
  ShowCaret(hwnd_);
  EXPECT_TRUE(Inverted(10, 10));
  ASSERT_TRUE(SetCaretPos(40, 5));
  EXPECT_TRUE(Inverted(40, 10));
  EXPECT_FALSE(Inverted(10, 10)) << "gone from where it was";
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(Inverted(40, 10));
  ASSERT_TRUE(CreateCaret(hwnd_, nullptr, 2, 16));
  ASSERT_TRUE(SetCaretPos(10, 5));
  ShowCaret(hwnd_);
  // Shown again so that the next destruction starts from a visible caret and has to clear it.
  EXPECT_TRUE(Inverted(10, 10));
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(Inverted(10, 10));
  EXPECT_FALSE(SetCaretPos(0, 0));
}

TEST_F(CaretTest, AGrayOrBitmapCaretInvertsOnlyItsShape) {
  pl::VirtualClock clock;
  ASSERT_TRUE(CreateCaret(hwnd_, reinterpret_cast<HBITMAP>(1), 2, 4));
  SetCaretPos(10, 5);
  ShowCaret(hwnd_);
  // In the checkerboard, pixels with an even sum of offsets invert: (0, 0) and (1, 1) do, (1, 0)
  // and (0, 1) do not.
  EXPECT_TRUE(Inverted(10, 5));
  EXPECT_FALSE(Inverted(11, 5));
  EXPECT_FALSE(Inverted(10, 6));
  EXPECT_TRUE(Inverted(11, 6));
  // The rows are 5 to 8, so 9 lies just below the caret.
  EXPECT_FALSE(Inverted(10, 9)) << "four rows high";

  // White pixels invert, black ones leave the window; the bitmap gives the
  // size and may be deleted at once.
  const DWORD bits[] = {0xFFFFFF, 0x000000, 0x000000,  //
                        0x000000, 0x000000, 0xFFFFFF};
  // Three pixels by two, white at (0, 0) and (2, 1). With the caret at (20, 20) these are (20, 20)
  // and (22, 21) on the window.
  HBITMAP shape = CreateBitmap(3, 2, 1, 32, bits);
  // Replaces the gray caret without a DestroyCaret in between; the zero sizes give way to the
  // bitmap's.
  ASSERT_TRUE(CreateCaret(hwnd_, shape, 0, 0));
  DeleteObject(shape);
  SetCaretPos(20, 20);
  ShowCaret(hwnd_);
  EXPECT_TRUE(Inverted(20, 20));
  EXPECT_FALSE(Inverted(21, 20));
  EXPECT_TRUE(Inverted(22, 21));
  EXPECT_FALSE(Inverted(20, 21));
  DestroyCaret();
}

TEST_F(CaretTest, GoesWithItsWindow) {
  ASSERT_TRUE(CreateCaret(hwnd_, nullptr, 0, 10));
  ShowCaret(hwnd_);
  DestroyWindow(hwnd_);
  POINT at;
  // Nothing is pumped in between: the caret must be gone when DestroyWindow returns.
  EXPECT_FALSE(GetCaretPos(&at));
  EXPECT_FALSE(CreateCaret(hwnd_, nullptr, 1, 1)) << "a destroyed window owns none";
}

}  // namespace
