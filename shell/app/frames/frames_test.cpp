// Window placement text, screen rectangles, and the drawing routines, on
// real windows and device contexts of the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/afx/wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/testing/same_rect.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/placement_text.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/app/frames/window_drawing.h"

namespace {

// Takes edges and passes a width and height on. The class is registered through a static because a
// second registration of the same name in one process would fail.
HWND MakeWindow(HWND parent, DWORD style, RECT rect) {
  gdi::EnsureGuiApplication();
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"FramesTestWindow";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, u"FramesTestWindow", u"w", style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
}

using rect_testing::SameRect;

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry folder is redirected before the key is chosen, so the profile values these
    // tests write land in the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  }
  void TearDown() override {
    // The key is cleared while the redirection still holds, the reverse of the order in SetUp.
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  pl::ScratchFolder scratch_{"placement"};
};

TEST_F(PlacementTest, TenNumbersLoadAndAnythingShorterIsRefused) {
  struct Case {
    const char16_t* stored;
    bool loads;
  };
  // The second text has nine numbers. The third has ten fields, but its sixth is not a number, so
  // counting separators alone would not refuse it.
  const Case cases[] = {
      {u"1,3,-1,-1,-1,-1,10,20,810,620", true},
      {u"1,3,-1,-1,-1,-1,10,20,810", false},
      {u"1,3,-1,-1,-1,x,10,20,810,620", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.stored));
    pl::AppProfile().WriteProfileString(u"Settings", u"WindowPlacement", c.stored);
    WINDOWPLACEMENT placement{};
    // The odd starting value shows that a refused load clears the structure instead of leaving it
    // as it was.
    placement.showCmd = 99;
    EXPECT_EQ(LoadWindowPlacement(placement, u"Settings", u"WindowPlacement"), c.loads);
    if (!c.loads) {
      EXPECT_EQ(placement.length, 0u);
      EXPECT_EQ(placement.showCmd, 0u);
      continue;
    }
    // 44 is the structure's size: three 4-byte fields, two points of 8 bytes and a rectangle of
    // 16.
    EXPECT_EQ(placement.length, 44u);
    EXPECT_EQ(placement.flags, 1u);
    EXPECT_EQ(placement.showCmd, 3u);
    EXPECT_EQ(placement.ptMinPosition.x, -1);
    EXPECT_TRUE(SameRect(placement.rcNormalPosition, RECT{10, 20, 810, 620}));
  }
}

TEST_F(PlacementTest, AWindowsPlacementIsSavedAsText) {
  const HWND window = MakeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{30, 40, 430, 340});
  SaveWindowPlacement(CWnd::FromHandle(window), u"Frames", u"Main");
  // The order is flags, show command, minimized point, maximized point, then the normal
  // rectangle's four edges. The show command 1 is SW_SHOWNORMAL.
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Frames", u"Main"), u"0,1,-1,-1,-1,-1,30,40,430,340");
  WINDOWPLACEMENT placement{};
  ASSERT_TRUE(LoadWindowPlacement(placement, u"Frames", u"Main"));
  // The loaded placement is changed before it is applied, so the window has to move for the
  // comparison below to hold.
  placement.rcNormalPosition = RECT{50, 60, 250, 160};
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  RECT moved{};
  GetWindowRect(window, &moved);
  EXPECT_TRUE(SameRect(moved, placement.rcNormalPosition));
  DestroyWindow(window);
}

TEST(ScreenAreas, RectanglesMoveIntoTheAreaKeepingTheirSize) {
  struct Case {
    RECT rect;
    RECT area;
    int margin;
    RECT expected;
    bool moved;
  };
  // In the first case the right edge passes 1920 by 280, so left becomes 1900 - 280 = 1620. In the
  // second the margin of 10 holds the rectangle off the left and top edges. In the third the
  // bottom passes 1080 by 120, so top becomes 880.
  const Case cases[] = {
      {{1900, 10, 2200, 110}, {0, 0, 1920, 1080}, 0, {1620, 10, 1920, 110}, true},
      {{-50, -20, 250, 80}, {0, 0, 1920, 1080}, 10, {10, 10, 310, 110}, true},
      {{100, 1000, 400, 1200}, {0, 0, 1920, 1080}, 0, {100, 880, 400, 1080}, true},
      {{100, 100, 400, 200}, {0, 0, 1920, 1080}, 0, {100, 100, 400, 200}, false},
      // Larger than the area: it ends at the area's left and top.
      {{500, 500, 3500, 2000}, {0, 0, 1920, 1080}, 0, {0, 0, 3000, 1500}, true},
  };
  for (const Case& c : cases) {
    RECT rect = c.rect;
    // The return value says whether the rectangle was changed, which is why the case that already
    // fits expects false.
    EXPECT_EQ(ClampRectToArea(rect, c.area, c.margin, c.margin), c.moved);
    EXPECT_TRUE(SameRect(rect, c.expected)) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  }
  RECT work{}, screen{}, monitor{};
  GetWorkArea(work);
  GetVirtualScreenRect(screen);
  GetMonitorRect(monitor, RECT{5000, 5000, 5100, 5100});
  EXPECT_GT(work.right, work.left);
  EXPECT_TRUE(SameRect(monitor, screen)) << "the nearest monitor is the only one";
  // This lies beyond the right and bottom edges, so the 100 by 100 rectangle ends in the screen's
  // lower right corner.
  RECT far{5000, 5000, 5100, 5100};
  EXPECT_TRUE(ClampRectToMonitor(far, 0, 0));
  EXPECT_TRUE(SameRect(far, RECT{screen.right - 100, screen.bottom - 100, screen.right, screen.bottom}));
}

TEST(WindowDrawing, ShadingBlackensEveryOtherPixelFromTheRectanglesCorner) {
  gdi::EnsureGuiApplication();
  const HDC dc = CreateCompatibleDC(nullptr);
  // A new memory DC holds a monochrome bitmap, and so does one made compatible with it, which is
  // enough for black and white.
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 32, 32, WHITENESS);
  // Counted from this corner, (3,5) and (4,6) turn black and (4,5) stays white.
  const RECT rect{3, 5, 13, 15};
  ASSERT_TRUE(ShadeRect(dc, rect));
  // The whole bitmap is scanned, not just the rectangle, so a stray pixel outside it fails too.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      const bool black = inside && ((x - rect.left) + (y - rect.top)) % 2 == 0;
      ASSERT_EQ(GetPixel(dc, x, y), black ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
    }
  }
  // White is a new DC's background colour, so this shows that shading did not leave another one
  // behind.
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  // The old bitmap goes back first because a bitmap cannot be deleted while it is selected into a
  // DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(WindowDrawing, TintingMixesTheColourIntoEveryOtherPixel) {
  gdi::EnsureGuiApplication();
  // A colour bitmap: one made compatible with the memory DC would be
  // monochrome.
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 16, 16);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 16, 16, WHITENESS);
  // Remembered so the end of the test can show that tinting put the DC's text colour back.
  const COLORREF text = GetTextColor(dc);
  EXPECT_EQ(TintRect(dc, RECT{2, 2, 10, 10}, RGB(255, 0, 0)), 1);
  int tinted = 0, kept = 0;
  for (int y = 2; y < 10; ++y) {
    for (int x = 2; x < 10; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      // A pixel is either the full tint or untouched: the mix comes from alternating pixels, not
      // from blended colours.
      ASSERT_TRUE(pixel == RGB(255, 0, 0) || pixel == RGB(255, 255, 255)) << x << "," << y << " " << pixel;
      (pixel == RGB(255, 0, 0) ? tinted : kept)++;
    }
  }
  // The rectangle is 8 by 8, so half of its 64 pixels is 32.
  EXPECT_EQ(tinted, 32);
  EXPECT_EQ(kept, 32);
  EXPECT_EQ(GetPixel(dc, 12, 12), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc), text);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(WindowDrawing, SlidingShowsAHiddenChildInItsPlaceAndLeavesAVisibleOneAlone) {
  const HWND parent = MakeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 300, 40});
  // The child reaches down to 50 in a parent only 40 high, so the parent has to grow when it is
  // passed in further down.
  const HWND child = MakeWindow(parent, WS_CHILD | WS_VISIBLE, RECT{10, 30, 110, 50});
  RECT before{};
  GetWindowRect(child, &before);
  // The child is already visible, so showing it must not move it.
  SlideWindow(CWnd::FromHandle(child), true, nullptr);
  RECT after{};
  GetWindowRect(child, &after);
  EXPECT_TRUE(SameRect(before, after));

  SlideWindow(CWnd::FromHandle(child), false, nullptr);
  EXPECT_FALSE(IsWindowVisible(child));
  // A hidden window still reports its rectangle, so its place can be checked before it is shown
  // again.
  GetWindowRect(child, &after);
  EXPECT_TRUE(SameRect(before, after)) << "put back at its place once hidden";

  SlideWindow(CWnd::FromHandle(child), true, CWnd::FromHandle(parent));
  EXPECT_TRUE(IsWindowVisible(child));
  GetWindowRect(child, &after);
  EXPECT_TRUE(SameRect(before, after));
  RECT client{};
  GetClientRect(parent, &client);
  EXPECT_GE(client.bottom, 50) << "the parent grew to hold the child";
  // Destroying the parent destroys the child with it.
  DestroyWindow(parent);
}

TEST(WindowDrawing, ADialogSitsBesideItsOwnerAndAClipScopeRestoresTheRegion) {
  const HWND owner = MakeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{100, 200, 500, 500});
  // A popup is owned by the other window rather than placed inside it, so its position is in
  // screen coordinates.
  const HWND dialog = MakeWindow(owner, WS_POPUP | WS_VISIBLE, RECT{0, 0, 120, 80});
  OffsetDialogFromParent(CWnd::FromHandle(dialog), CWnd::FromHandle(owner));
  RECT placed{};
  GetWindowRect(dialog, &placed);
  // The dialog lands 25 pixels right of and below the owner's corner at (100,200), and keeps its
  // size of 120 by 80.
  EXPECT_TRUE(SameRect(placed, RECT{125, 225, 245, 305}));
  DestroyWindow(dialog);
  DestroyWindow(owner);

  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 20);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 20, 20, WHITENESS);
  {
    // The inner block ends the scope before the pixels are read, since GetPixel fails for a point
    // outside the clip region.
    ClipRegionScope scope(dc, RECT{0, 0, 10, 10});
    // The fill asks for the whole bitmap, so only the clip can keep (15,15) white.
    PatBlt(dc, 0, 0, 20, 20, BLACKNESS);
  }
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 255, 255));
  // GetClipRgn needs an existing region to copy into. It returns 0 when the DC has no clip region
  // and 1 when it has one.
  const HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, probe), 0) << "no clip region once the scope ended";
  DeleteObject(probe);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(WindowDrawing, OutlinesAndTheClipAroundAChild) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 40);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 40, 40, WHITENESS);
  // The outline is drawn with the DC's current pen. A stock pen is not ours to delete, so it is
  // only swapped out again.
  const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  DrawRectOutline(dc, 5, 5, 30, 20);
  SelectObject(dc, oldPen);
  // One corner and the middle of each side are sampled. Black at x = 30 and y = 20 shows that the
  // last two arguments are edges, not a width and height, and that both are drawn.
  for (const POINT p : {POINT{5, 5}, POINT{17, 5}, POINT{30, 12}, POINT{17, 20}, POINT{5, 12}}) {
    EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
  }
  EXPECT_EQ(GetPixel(dc, 17, 12), RGB(255, 255, 255)) << "only the sides";

  // The child's rectangle, in the parent's client coordinates, is left out.
  const HWND parent = MakeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{100, 100, 300, 300});
  // The parent stands at (100,100), so the child's screen position would fall outside the 40 by 40
  // bitmap. (15,15) stays white only if client coordinates are used.
  const HWND child = MakeWindow(parent, WS_CHILD | WS_VISIBLE, RECT{10, 10, 20, 20});
  PatBlt(dc, 0, 0, 40, 40, WHITENESS);
  // A null child must leave out nothing, as the black pixels at (5,5) and (25,25) confirm later.
  ExcludeChildFromClip(CWnd::FromHandle(parent), dc, nullptr);
  ExcludeChildFromClip(CWnd::FromHandle(parent), dc, CWnd::FromHandle(child));
  PatBlt(dc, 0, 0, 40, 40, BLACKNESS);
  // The clip is removed before reading, because GetPixel gives an invalid colour for the excluded
  // point (15,15).
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 25, 25), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  DestroyWindow(parent);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
