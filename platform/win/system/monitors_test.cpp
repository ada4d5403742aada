// The one monitor and the work area the layer presents, and window
// placements read and set on real windows.
#include "platform/win/system/monitors.h"

#include <gtest/gtest.h>

#include "platform/base/system/show_window.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_placement.h"

namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Monitors, OneMonitorTheScreenOfTheSystemMetricsWithTheWholeScreenToWorkIn) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(Same(work, screen));
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));

  // Misses the screen as long as one of the screen's sides is no longer than 5000 pixels.
  const RECT far{5000, 5000, 5100, 5100};
  EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
  // With this flag the same rectangle still gets the monitor, and the handle serves as the
  // reference for the overlapping rectangle below.
  const HMONITOR nearest = MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST);
  ASSERT_NE(nearest, nullptr);
  const RECT inside{10, 10, 20, 20};
  EXPECT_EQ(MonitorFromRect(&inside, MONITOR_DEFAULTTONULL), nearest);
  MONITORINFO info{};
  // The empty braces leave cbSize at 0, which is refused before anything is written.
  EXPECT_FALSE(GetMonitorInfo(nearest, &info)) << "the record's size must be given";
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfo(nearest, &info));
  EXPECT_TRUE(Same(info.rcMonitor, screen));
  // work came from SystemParametersInfo, so both ways of asking for the work area have to agree.
  EXPECT_TRUE(Same(info.rcWork, work));
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
}

TEST(WindowPlacement, AWindowIsShownNormallyAtItsRectangle) {
  gdi::EnsureGuiApplication();
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.lpszClassName = u"PlacementTestWindow";
  RegisterClassW(&wc);
  const HWND window = CreateWindowExW(0, u"PlacementTestWindow", u"w", WS_POPUP | WS_VISIBLE, 40, 50, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  WINDOWPLACEMENT placement{};
  EXPECT_FALSE(GetWindowPlacement(window, &placement)) << "the record's length must be given";
  placement.length = sizeof placement;
  // Three 4-byte fields, two 8-byte points and a 16-byte rectangle: 12 + 16 + 16 = 44, with no
  // padding.
  EXPECT_EQ(placement.length, 44u);
  ASSERT_TRUE(GetWindowPlacement(window, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  // The placement holds edges rather than a size: 40 + 300 = 340 and 50 + 200 = 250.
  EXPECT_TRUE(Same(placement.rcNormalPosition, RECT{40, 50, 340, 250}));
  EXPECT_EQ(placement.ptMaxPosition.x, -1);

  // The record just read is reused with its length still set; only the rectangle and the show
  // command change. Both must take effect in one call, even though the window is being hidden.
  placement.rcNormalPosition = RECT{5, 6, 105, 56};
  placement.showCmd = SW_HIDE;
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  // A fresh record, so that values left over from the one that was set cannot satisfy the
  // comparison.
  WINDOWPLACEMENT after{};
  after.length = sizeof after;
  ASSERT_TRUE(GetWindowPlacement(window, &after));
  EXPECT_TRUE(Same(after.rcNormalPosition, placement.rcNormalPosition));
  EXPECT_EQ(after.showCmd, static_cast<UINT>(SW_HIDE));
  DestroyWindow(window);
}

}  // namespace
