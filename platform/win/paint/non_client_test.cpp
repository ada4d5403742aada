/*
 * Drives real windows through Win32 calls and Qt mouse events and checks insets, hit codes, scroll
 * bars, move and size steps, cursors and pixels. The fixture registers one class per window
 * procedure and gives each test a frameless 400 x 300 top window, in which Child places a 200 x
 * 150 window. Procedures leave what they saw in globals shared by the tests, so a test clears or
 * resets what it is about to count. Posted work runs in PumpUntilIdle, which has to come before
 * looking at its results.
 */
#include "platform/win/paint/non_client.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "platform/base/time/clock.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_pos.h"

namespace {

// The top window and its children share one recorder, so hwnd tells which of them was asked.
struct NonClientMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Filled in order of arrival and emptied in SetUp; tests empty it again once their child exists,
// so that its creation does not count.
std::vector<NonClientMessage> nonClientMessages;
HCURSOR parentCursor = nullptr;  // the parent chooses this cursor when set

// Notes a message and still passes it to DefWindowProcW, so the default behaviour under test goes
// on. The exception is a cursor question that the parent answers.
LRESULT CALLBACK NonClientRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
    case WM_LBUTTONDOWN:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_NCLBUTTONDOWN:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE: nonClientMessages.push_back({hwnd, message, wParam, lParam}); break;
    case WM_SETCURSOR:
      nonClientMessages.push_back({hwnd, message, wParam, lParam});
      // Only the top window has no parent. Its TRUE ends the question, so the child's class cursor
      // is not used.
      if (parentCursor && GetParent(hwnd) == nullptr) {
        SetCursor(parentCursor);
        return TRUE;
      }
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Keeps a 5-pixel strip on the left for itself.
LRESULT CALLBACK OwnFrame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCALCSIZE) {
    // DefWindowProcW is not called, so this strip is the whole inset, whatever the style says.
    reinterpret_cast<RECT*>(lParam)->left += 5;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Moves every offered step 5 pixels further right and keeps its width at
// most 210, noting the edge it was sized by.
WPARAM sizingEdge = 0;
LRESULT CALLBACK Steering(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* offered = reinterpret_cast<RECT*>(lParam);
  if (message == WM_MOVING) {
    // Both sides shift together, so the width stays as offered.
    offered->left += 5;
    offered->right += 5;
    return TRUE;
  }
  if (message == WM_SIZING) {
    sizingEdge = wParam;
    // Pulls in the right side only, which suits a drag by the bottom right corner, where the left
    // side stays put.
    offered->right = std::min(offered->right, offered->left + 210);
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Draws its whole frame red through a window DC, whose origin is the
// window's corner.
LRESULT CALLBACK RedFrame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCPAINT) {
    HDC dc = GetWindowDC(hwnd);
    RECT window;
    GetWindowRect(hwnd, &window);
    // Covers the client area as well; the test shows that those pixels keep what the client drew.
    RECT all{0, 0, window.right - window.left, window.bottom - window.top};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(hwnd, dc);
    // Returning without DefWindowProcW keeps the default frame from being asked for.
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Counts the frame paints it is sent.
int frameDrawings = 0;
LRESULT CALLBACK FrameCounting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCPAINT) ++frameDrawings;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// What the screen shows of a window, frame included.
QImage OnScreen(HWND hwnd) {
  QWidget* widget = pl::WidgetOf(hwnd);
  const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
  // Reads the pixels already on the screen, whereas the widget's grab() renders anew. Comparing
  // the two shows whether the screen was brought up to date. The fixed format lets the images
  // compare equal.
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, corner.x(), corner.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

class NonClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to be set before the application is created, which is when Qt picks its platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    WNDCLASSW c = {};
    c.lpfnWndProc = &NonClientRecorder;
    // The later classes reuse this structure, so they all have the I-beam as class cursor.
    c.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    c.lpszClassName = u"NonClientTest";
    RegisterClassW(&c);
    c.lpfnWndProc = &OwnFrame;
    c.lpszClassName = u"NonClientOwnFrame";
    RegisterClassW(&c);
    c.lpfnWndProc = &Steering;
    c.lpszClassName = u"NonClientSteering";
    RegisterClassW(&c);
    c.lpfnWndProc = &RedFrame;
    c.lpszClassName = u"NonClientRedFrame";
    RegisterClassW(&c);
    c.lpfnWndProc = &FrameCounting;
    c.lpszClassName = u"NonClientFrameCounting";
    RegisterClassW(&c);
  }
  void SetUp() override {
    // Neither WS_CHILD nor WS_POPUP is set, so no frame is taken off and the client origin is the
    // window's corner.
    top_ = CreateWindowExW(0, u"NonClientTest", u"top", WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    PumpUntilIdle();
    nonClientMessages.clear();
  }
  void TearDown() override {
    DestroyWindow(top_);
    PumpUntilIdle();
    // Put back here so that a test which fails midway does not steer the cursor in the next one.
    parentCursor = nullptr;
  }
  // With the top window's client origin at its corner, the child sits at 10, 20 from it. The queue
  // is emptied before the handle is returned.
  HWND Child(DWORD style, DWORD exStyle, const char16_t* cls = u"NonClientTest") {
    HWND hwnd = CreateWindowExW(exStyle, cls, u"child", WS_CHILD | WS_VISIBLE | style, 10, 20, 200, 150, top_, nullptr,
                                nullptr, nullptr);
    PumpUntilIdle();
    return hwnd;
  }
  // A press and release of the left button at a point of the window.
  static void Click(HWND hwnd, QPoint at) {
    QWidget* widget = pl::WidgetOf(hwnd);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The point counts from the window's corner, frame included. The button state is the one
      // after the event, hence no button on release.
      QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    }
    PumpUntilIdle();
  }
  // Unlike Click, sends one event and empties the queue at once, so that a drag can be checked
  // step by step. The global point is worked out from where the widget is now, which matters after
  // a move.
  static void Mouse(HWND hwnd, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QWidget* widget = pl::WidgetOf(hwnd);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }
  static std::vector<UINT> ScrollCodes(UINT message) {
    std::vector<UINT> codes;
    for (const NonClientMessage& s : nonClientMessages) {
      // The low word is the scroll code; thumb codes carry the position in the high word.
      if (s.message == message) codes.push_back(LOWORD(s.wParam));
    }
    return codes;
  }

  HWND top_ = nullptr;
};

// Checks each inset from both sides: the client size gives the sum of two sides, and the client
// origin on the screen gives left and top alone.
TEST_F(NonClientTest, TheStyleDecidesTheClientArea) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    RECT inset;  // left, top, right, bottom
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}},
      {WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_CAPTION, 0, {3, 3 + 19, 3, 3}},
      {WS_CAPTION, WS_EX_TOOLWINDOW, {3, 3 + 15, 3, 3}},
      {WS_THICKFRAME, 0, {4, 4, 4, 4}},
      {0, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
      {WS_BORDER | WS_VSCROLL, WS_EX_CLIENTEDGE, {3, 3, 3 + 17, 3}},
      {WS_HSCROLL | WS_VSCROLL, 0, {0, 0, 17, 17}},
  };
  for (const Case& c : cases) {
    HWND child = Child(c.style, c.exStyle);
    RECT client, window;
    GetClientRect(child, &client);
    GetWindowRect(child, &window);
    EXPECT_EQ(client.right, 200 - c.inset.left - c.inset.right) << c.style << " " << c.exStyle;
    EXPECT_EQ(client.bottom, 150 - c.inset.top - c.inset.bottom) << c.style << " " << c.exStyle;
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    EXPECT_EQ(origin.x - window.left, c.inset.left);
    EXPECT_EQ(origin.y - window.top, c.inset.top);
    // The way back: with WS_CAPTION the client of 194 x 125 has to grow to the full 200 x 150.
    // Styles with bars are left out, because AdjustWindowRectEx does not count them.
    RECT adjusted{0, 0, client.right, client.bottom};
    if (!(c.style & (WS_HSCROLL | WS_VSCROLL))) {
      AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
      EXPECT_EQ(adjusted.right - adjusted.left, 200);
      EXPECT_EQ(adjusted.bottom - adjusted.top, 150);
    }
    DestroyWindow(child);
  }
  // A top-level window's frame is the desktop's.
  RECT client;
  // The style has caption and sizing bits, but neither WS_CHILD nor WS_POPUP, so the client keeps
  // all 100 pixels.
  HWND framed = CreateWindowExW(0, u"NonClientTest", nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr,
                                nullptr, nullptr);
  GetClientRect(framed, &client);
  EXPECT_EQ(client.right, 100);
  DestroyWindow(framed);
  // A window may take the area itself.
  HWND own = Child(0, 0, u"NonClientOwnFrame");
  GetClientRect(own, &client);
  // 200 less the 5 pixels the procedure keeps.
  EXPECT_EQ(client.right, 195);
  DestroyWindow(own);
}

TEST_F(NonClientTest, HitTestsNameThePartUnderThePoint) {
  // The sizes place the parts: the close box is x 177 to 195, the bar x 179 to 195 below the
  // caption, and the last four pixels on each side size the window.
  HWND child = Child(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL, 0);
  RECT window;
  GetWindowRect(child, &window);
  struct Case {
    int x, y, hit;
  };
  // Frame 4, caption 19 below it, a 17-pixel bar on the right of the client area.
  const Case cases[] = {
      {100, 100, HTCLIENT}, {50, 10, HTCAPTION},  {190, 10, HTCLOSE},   {1, 1, HTTOPLEFT},    {198, 148, HTBOTTOMRIGHT},
      {1, 80, HTLEFT},      {100, 148, HTBOTTOM}, {185, 80, HTVSCROLL}, {250, 80, HTNOWHERE},
  };
  for (const Case& c : cases) {
    // The message takes screen coordinates, so the window's corner is added to each point.
    EXPECT_EQ(SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(window.left + c.x, window.top + c.y)), c.hit)
        << c.x << "," << c.y;
  }
  HWND bordered = Child(WS_BORDER, 0);
  GetWindowRect(bordered, &window);
  // The left border without WS_THICKFRAME cannot size, so it is a plain border and not HTLEFT.
  EXPECT_EQ(SendMessageW(bordered, WM_NCHITTEST, 0, MAKELPARAM(window.left, window.top + 50)), HTBORDER);
}

TEST_F(NonClientTest, ScrollInfoShowsTheBarWhileTheRangeScrolls) {
  HWND child = Child(0, 0);
  nonClientMessages.clear();
  // The fields after the mask are minimum, maximum, page, position and track position. Position
  // 950 is too far: 999 - 100 + 1 = 900.
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 950, 0};
  EXPECT_EQ(SetScrollInfo(child, SB_VERT, &si, TRUE), 900) << "clamped to max - page + 1";
  // The child was created without the style; setting a range larger than the page turned it on.
  EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_VSCROLL);
  RECT client;
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 200 - 17);
  ASSERT_FALSE(nonClientMessages.empty());
  // The bar narrows the client area to 183, and the window hears of that through WM_SIZE.
  EXPECT_EQ(nonClientMessages.back().message, static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(LOWORD(nonClientMessages.back().lParam), 183);

  SCROLLINFO got = {sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(child, SB_VERT, &got));
  EXPECT_EQ(got.nMax, 999);
  EXPECT_EQ(got.nPage, 100u);
  EXPECT_EQ(got.nPos, 900);

  // A range that fits hides the bar, unless it is to stay disabled.
  si = {sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 100, 0, 0};
  // Units 0 to 99 are 100 in all, as many as the page, so the greatest position is 0 and the old
  // 900 falls back to it.
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongPtrW(child, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(GetScrollPos(child, SB_VERT), 0);
  si.fMask |= SIF_DISABLENOSCROLL;
  // The bar was just hidden, so it is shown again before the flag is tried.
  ShowScrollBar(child, SB_VERT, TRUE);
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_VSCROLL);
  // FALSE reports that nothing changed, which shows that SetScrollInfo had disabled the bar.
  EXPECT_FALSE(EnableScrollBar(child, SB_VERT, ESB_DISABLE_BOTH)) << "already disabled";
}

TEST_F(NonClientTest, TheFrameIsDrawnAgainWhenItChangesNotForEveryClientPaint) {
  HWND child = Child(WS_VSCROLL, WS_EX_CLIENTEDGE, u"NonClientFrameCounting");
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  PumpUntilIdle();
  const QImage atTop = OnScreen(child);
  ASSERT_FALSE(atTop.isNull());
  // The starting point must already be up to date, or the comparison after the scroll would prove
  // nothing.
  EXPECT_EQ(atTop, pl::WidgetOf(child)->grab().toImage().convertToFormat(QImage::Format_RGB32));

  frameDrawings = 0;
  RECT part{10, 10, 40, 40};
  // Only client pixels are invalid, so the frame has no reason to be drawn.
  InvalidateRect(child, &part, TRUE);
  PumpUntilIdle();
  // The same range, page and position as before.
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  PumpUntilIdle();
  EXPECT_EQ(frameDrawings, 0) << "neither a client paint nor an unchanged bar draws the frame";

  // The greatest position, 99 - 10 + 1, which takes the thumb as far from its first place as it
  // goes.
  si.nPos = 90;
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  PumpUntilIdle();
  // One change gives one frame paint, not one for each step on the way to the screen.
  EXPECT_EQ(frameDrawings, 1);
  const QImage atBottom = OnScreen(child);
  EXPECT_NE(atBottom, atTop) << "the thumb moved on the screen";
  EXPECT_EQ(atBottom, pl::WidgetOf(child)->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(NonClientTest, ClicksOnTheBarScrollAndClientClicksArriveAtClientCoordinates) {
  HWND child = Child(WS_BORDER, 0);
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 0, 0};
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  PumpUntilIdle();
  nonClientMessages.clear();
  // The bar runs from y 1 to 149 at x 182..198; its down arrow is at the bottom.
  Click(child, QPoint(190, 140));
  // The position is still near the top of the range, so y 100 lies below the thumb and pages down.
  Click(child, QPoint(190, 100));  // the track below the thumb
  EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));

  // Dragging the thumb tracks, then sets the position where it is let go.
  nonClientMessages.clear();
  RECT whole, thumb;
  ASSERT_TRUE(pl::ScrollBarRects(child, SB_VERT, whole, thumb));
  // Two pixels below the thumb's top, so that the press takes the thumb and not the arrow above
  // it.
  const QPoint grab((thumb.left + thumb.right) / 2, thumb.top + 2);
  Mouse(child, QEvent::MouseButtonPress, grab, Qt::LeftButton);
  Mouse(child, QEvent::MouseMove, grab + QPoint(0, 40), Qt::LeftButton);
  Mouse(child, QEvent::MouseButtonRelease, grab + QPoint(0, 40), Qt::NoButton);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  // Counting back three passes SB_ENDSCROLL and SB_THUMBPOSITION and lands on SB_THUMBTRACK,
  // provided nothing else was recorded between them.
  const int position = HIWORD(nonClientMessages[nonClientMessages.size() - 3].wParam);
  EXPECT_GT(position, 0);
  SCROLLINFO track = {sizeof track, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(child, SB_VERT, &track);
  // The last tracked position can still be read after the thumb was let go.
  EXPECT_EQ(track.nTrackPos, position);

  nonClientMessages.clear();
  Click(child, QPoint(11, 21));
  ASSERT_FALSE(nonClientMessages.empty());
  // Searched for, because cursor questions may be recorded around the press.
  const auto down = std::find_if(nonClientMessages.begin(), nonClientMessages.end(),
                                 [](const NonClientMessage& s) { return s.message == WM_LBUTTONDOWN; });
  ASSERT_NE(down, nonClientMessages.end());
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 10) << "past the one-pixel border";
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), 20);
}

TEST_F(NonClientTest, TheCaptionMovesTheWindowAndTheFrameSizesIt) {
  HWND child = Child(WS_CAPTION | WS_THICKFRAME, 0);
  nonClientMessages.clear();
  // Caption at y 4..23 of the 200 x 150 window placed at (10, 20).
  Mouse(child, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton);
  // The mouse goes 30 right and 20 down, which takes the window from 10, 20 to 40, 40. Seen from
  // the moved window the mouse is back at 50, 10, where the release is sent.
  Mouse(child, QEvent::MouseMove, QPoint(80, 30), Qt::LeftButton);
  Mouse(child, QEvent::MouseButtonRelease, QPoint(50, 10), Qt::NoButton);  // the window moved under the mouse
  RECT r;
  GetWindowRect(child, &r);
  POINT origin{r.left, r.top};
  // GetWindowRect answers in screen coordinates; the expected place is relative to the parent's
  // client area.
  ScreenToClient(top_, &origin);
  EXPECT_EQ(origin.x, 40);
  EXPECT_EQ(origin.y, 40);
  std::vector<UINT> loop;
  for (const NonClientMessage& s : nonClientMessages) {
    // WM_SIZE is kept in the list so that a move which also sized the window would show up.
    if (s.message == WM_ENTERSIZEMOVE || s.message == WM_EXITSIZEMOVE || s.message == WM_SIZE)
      loop.push_back(s.message);
  }
  EXPECT_EQ(loop, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE})) << "moved, not sized";

  // Inside the 4-pixel corner at the bottom right. A drag of 20 and 10 makes 220 x 160, and since
  // the top left corner stays, the release uses the same point as the move.
  Mouse(child, QEvent::MouseButtonPress, QPoint(198, 148), Qt::LeftButton);
  Mouse(child, QEvent::MouseMove, QPoint(218, 158), Qt::LeftButton);
  Mouse(child, QEvent::MouseButtonRelease, QPoint(218, 158), Qt::NoButton);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.right - r.left, 220);
  EXPECT_EQ(r.bottom - r.top, 160);
  // The release has to end the loop, or the next mouse event would still size the window.
  EXPECT_FALSE(pl::MoveSizeTracking());
}

TEST_F(NonClientTest, EachStepIsOfferedToTheWindowWhichMayChangeIt) {
  HWND child = Child(WS_CAPTION | WS_THICKFRAME, 0, u"NonClientSteering");
  Mouse(child, QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton);
  Mouse(child, QEvent::MouseMove, QPoint(80, 30), Qt::LeftButton);
  Mouse(child, QEvent::MouseButtonRelease, QPoint(45, 10), Qt::NoButton);  // where the move left the mouse
  RECT r;
  GetWindowRect(child, &r);
  POINT origin{r.left, r.top};
  ScreenToClient(top_, &origin);
  // 10 + 30 from the mouse and 5 from the window's own answer; the top is left as offered, 20 +
  // 20.
  EXPECT_EQ(origin.x, 45);
  EXPECT_EQ(origin.y, 40);

  Mouse(child, QEvent::MouseButtonPress, QPoint(198, 148), Qt::LeftButton);
  Mouse(child, QEvent::MouseMove, QPoint(218, 158), Qt::LeftButton);
  Mouse(child, QEvent::MouseButtonRelease, QPoint(218, 158), Qt::NoButton);
  GetWindowRect(child, &r);
  // 220 was offered and cut to 210, while the height of 160 went through unchanged.
  EXPECT_EQ(r.right - r.left, 210);
  EXPECT_EQ(r.bottom - r.top, 160);
  EXPECT_EQ(sizingEdge, WMSZ_BOTTOMRIGHT);
}

TEST_F(NonClientTest, AHeldArrowOrTrackRepeatsWhileTheMouseStaysOnIt) {
  // Time moves only when the test advances it, so the repeats can be counted exactly.
  pl::VirtualClock clock;
  HWND child = Child(WS_BORDER, 0);
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 0, 0};
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  PumpUntilIdle();
  // Advancing makes the timers due, and pumping then lets them run.
  const auto advance = [](UINT ms) {
    pl::VirtualClock::AdvanceTime(ms);
    PumpUntilIdle();
  };
  nonClientMessages.clear();
  Mouse(child, QEvent::MouseButtonPress, QPoint(190, 140), Qt::LeftButton);  // the down arrow
  // One millisecond short of the delay, so only the press itself has scrolled.
  advance(pl::kScrollRepeatDelay - 1);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<UINT>{SB_LINEDOWN}));
  // Completes the delay for the second line; one interval later comes the third.
  advance(1);
  advance(pl::kScrollRepeatInterval);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<UINT>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));
  // Leaving the bar with the button down pauses the repeat but does not end it, so no SB_ENDSCROLL
  // is expected yet.
  Mouse(child, QEvent::MouseMove, QPoint(100, 140), Qt::LeftButton);  // off the bar
  advance(pl::kScrollRepeatInterval * 3);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL).size(), 3u);
  // Back on the arrow, one interval gives the fourth line. The time that passes after the release
  // must add nothing.
  Mouse(child, QEvent::MouseMove, QPoint(190, 140), Qt::LeftButton);
  advance(pl::kScrollRepeatInterval);
  Mouse(child, QEvent::MouseButtonRelease, QPoint(190, 140), Qt::NoButton);
  advance(pl::kScrollRepeatInterval * 3);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL),
            (std::vector<UINT>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));

  // The track stops once the thumb has come under the mouse.
  nonClientMessages.clear();
  Mouse(child, QEvent::MouseButtonPress, QPoint(190, 100), Qt::LeftButton);
  advance(pl::kScrollRepeatDelay);
  // The greatest position puts the thumb at the end of the track, so it no longer lies above the
  // mouse, and three more intervals add no page.
  SetScrollPos(child, SB_VERT, 900, TRUE);
  advance(pl::kScrollRepeatInterval * 3);
  Mouse(child, QEvent::MouseButtonRelease, QPoint(190, 100), Qt::NoButton);
  EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<UINT>{SB_PAGEDOWN, SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST_F(NonClientTest, TheFrameIsDrawnAroundTheClientArea) {
  HWND child = Child(WS_CAPTION | WS_VSCROLL, WS_EX_TOOLWINDOW);
  SendMessageW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Panel"));
  // Picks the active caption colours, which the pixel check below expects.
  SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
  HDC dc = GetDC(child);
  // Larger than the client area on purpose: the DC clips it, so the frame must stay untouched.
  RECT all{0, 0, 500, 500};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(child, dc);
  PumpUntilIdle();
  const QImage shown = pl::WidgetOf(child)->grab().toImage();
  const DWORD caption = GetSysColor(COLOR_ACTIVECAPTION);
  // The small caption covers y 3 to 17, and x 150 is well to the right of the short text.
  EXPECT_EQ(shown.pixelColor(150, 8), QColor(caption & 0xFF, (caption >> 8) & 0xFF, (caption >> 16) & 0xFF));
  EXPECT_EQ(shown.pixelColor(20, 40), QColor(255, 255, 255)) << "the client area shows the surface";
  // The bar covers x 180 to 196, inside the 3-pixel dialog frame.
  EXPECT_NE(shown.pixelColor(190, 80), QColor(255, 255, 255)) << "the scroll bar is drawn";
}

TEST_F(NonClientTest, AWindowDrawsItsOwnFrameThroughAWindowDC) {
  HWND child = Child(WS_DLGFRAME, 0, u"NonClientRedFrame");
  HDC dc = GetDC(child);
  RECT all{0, 0, 500, 500};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(child, dc);
  PumpUntilIdle();
  const QImage shown = pl::WidgetOf(child)->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
  // Still within the dialog frame, which is 3 pixels wide.
  EXPECT_EQ(shown.pixelColor(1, 75), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(100, 75), QColor(255, 255, 255)) << "the client area is not the frame's";
}

TEST_F(NonClientTest, TheCursorIsChosenByParentThenClass) {
  HWND child = Child(WS_BORDER, 0);
  nonClientMessages.clear();
  Mouse(child, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton);
  // One question for the child and one for its parent, in that order, come from a single mouse
  // move.
  ASSERT_GE(nonClientMessages.size(), 2u);
  // The child is asked, and passes the question to its parent first.
  EXPECT_EQ(nonClientMessages[0].hwnd, child);
  EXPECT_EQ(nonClientMessages[0].message, static_cast<UINT>(WM_SETCURSOR));
  // The low word is the hit code and the high word the mouse message that raised the question.
  EXPECT_EQ(LOWORD(nonClientMessages[0].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(nonClientMessages[0].lParam), WM_MOUSEMOVE);
  EXPECT_EQ(nonClientMessages[1].hwnd, top_);
  // The parent gave no answer, so the child's class decides. The comparison relies on a standard
  // cursor loading as the same handle each time.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM)) << "the class cursor";
  EXPECT_EQ(StandardCursorShape(GetCursor()), OCR_IBEAM);

  parentCursor = LoadCursorW(nullptr, IDC_HAND);
  Mouse(child, QEvent::MouseMove, QPoint(60, 50), Qt::NoButton);
  EXPECT_EQ(GetCursor(), parentCursor);
  // x 0 is the one-pixel border, so the hit code is no longer HTCLIENT.
  Mouse(child, QEvent::MouseMove, QPoint(0, 50), Qt::NoButton);
  EXPECT_EQ(GetCursor(), parentCursor) << "the parent decides on the border too";
  parentCursor = nullptr;
  Mouse(child, QEvent::MouseMove, QPoint(0, 50), Qt::NoButton);
  // The class cursor is for the client area only.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW)) << "the border gets the arrow";
  // No standard cursor has this number, so loading it gives null.
  EXPECT_EQ(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(1))), nullptr);
}

TEST_F(NonClientTest, ScrollWindowMovesThePixelsAndInvalidatesWhatWasUncovered) {
  HWND child = Child(0, 0);
  UpdateWindow(child);
  HDC dc = GetDC(child);
  RECT all{0, 0, 200, 150};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT band{0, 40, 200, 50};
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, dc);
  // Empties the update region, so that what GetUpdateRect reports comes from the scroll alone.
  ValidateRect(child, nullptr);
  ASSERT_TRUE(ScrollWindow(child, 0, -30, nullptr, nullptr));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
  // Moving up by 30 uncovers the lowest 30 of the 150 rows.
  EXPECT_EQ(update.top, 120);
  EXPECT_EQ(update.bottom, 150);
  const QImage* surface = pl::SurfaceImage(child);
  ASSERT_NE(surface, nullptr);
  // Rows 40 to 49 are now 10 to 19, so row 15 is black; row 45 holds what was row 75, which is
  // white.
  EXPECT_EQ(surface->pixelColor(5, 15), QColor(0, 0, 0)) << "the band moved up by 30";
  EXPECT_EQ(surface->pixelColor(5, 45), QColor(255, 255, 255));
}

}  // namespace
