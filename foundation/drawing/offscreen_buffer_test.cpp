/*
 * Tests the cached bitmap's growth, shrinking and exclusive use, then the buffered DC built on it,
 * and last the application colours and palette. The bitmap tests use an object of their own, while
 * the CBufferDC tests go through the process-wide one and so must leave it released. Pixels and DC
 * state are read back to show what survives from one painter to the next and what is reset.
 */
#include "foundation/drawing/offscreen_buffer.h"

#include <gtest/gtest.h>

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"

namespace {

TEST(OffscreenBitmap, GrowsAtOnceAndShrinksAfterAHundredOversizeRequests) {
  OffscreenBitmap bitmap;
  ASSERT_TRUE(bitmap.Ensure({640, 480}, 32, 1));
  bitmap.Release();
  // 640 and 480 are padded to the next multiples of 32 above them, 672 and 512.
  EXPECT_EQ(bitmap.Width(), 672);
  EXPECT_EQ(bitmap.Height(), 512);
  HGDIOBJ big = bitmap.m_hObject;
  // Each request pads to 128 x 128, far below 672 x 512, and adds one to the oversize count. After
  // 99 the same handle must still be there; the hundredth reaches kReallocationLimit and shrinks
  // the bitmap.
  for (int i = 0; i < 99; ++i) {
    ASSERT_TRUE(bitmap.Ensure({100, 100}, 32, 1));
    bitmap.Release();
    ASSERT_EQ(bitmap.m_hObject, big) << "request " << i + 1;
  }
  ASSERT_TRUE(bitmap.Ensure({100, 100}, 32, 1));
  bitmap.Release();
  EXPECT_EQ(bitmap.Width(), 128);
  EXPECT_EQ(bitmap.Height(), 128);
}

TEST(OffscreenBitmap, PaddingNestingAlternationAndDepthChange) {
  OffscreenBitmap bitmap;
  ASSERT_TRUE(bitmap.Ensure({32, 0}, 32, 1));
  // An exact multiple still moves up a step, 32 to 64, and an empty side gets 32.
  EXPECT_EQ(bitmap.Width(), 64);
  EXPECT_EQ(bitmap.Height(), 32);
  EXPECT_EQ(bitmap.Ensure({10, 10}, 32, 1), nullptr);  // held
  bitmap.Release();
  ASSERT_TRUE(bitmap.Ensure({1000, 1000}, 32, 1));
  bitmap.Release();
  // Half of the 300 requests are far too small for the bitmap, but each large one in between sets
  // the count back to zero, so it never nears 100.
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(bitmap.Ensure(i % 2 ? SIZE{1000, 1000} : SIZE{10, 10}, 32, 1));
    bitmap.Release();
  }
  EXPECT_EQ(bitmap.Width(), 1024);
  // A new depth makes the bitmap again, at that depth and the size asked for.
  ASSERT_TRUE(bitmap.Ensure({10, 10}, 1, 1));
  bitmap.Release();
  BITMAP made{};
  ASSERT_EQ(bitmap.GetObject(sizeof made, &made), static_cast<int>(sizeof made));
  EXPECT_EQ(made.bmBitsPixel, 1);
  // The depth alone forced the new bitmap, and the size follows this request instead of staying at
  // 1024.
  EXPECT_EQ(made.bmWidth, 32);
  EXPECT_EQ(made.bmHeight, 32);
  EXPECT_EQ(bitmap.Width(), 32);
}

TEST(CBufferDC, PaintsOffscreenAndBlitsToTheTarget) {
  CDC target;
  target.Attach(CreateCompatibleDC(nullptr));
  HBITMAP surface = CreateCompatibleBitmap(GetScreenDC(), 50, 50);
  HGDIOBJ old = ::SelectObject(target.m_hDC, surface);
  {
    // The inner scope ends both buffers before the shared bitmap is checked for being free again.
    CBufferDC buffer({50, 50}, &target);
    ASSERT_TRUE(buffer.IsValid());
    CBufferDC second({50, 50}, &target);
    EXPECT_FALSE(second.IsValid());  // one painter at a time
    buffer.FillSolidRect(0, 0, 50, 50, RGB(0, 200, 0));
    buffer.BlitTo(&target, RECT{10, 10, 20, 20});
  }
  EXPECT_EQ(target.GetPixel(15, 15), RGB(0, 200, 0));
  // Outside the copied square from 10 to 20, so the target keeps its black there although the
  // buffer was green.
  EXPECT_EQ(target.GetPixel(25, 25), RGB(0, 0, 0));
  EXPECT_FALSE(GetSharedOffscreenBitmap()->InUse());
  ::SelectObject(target.m_hDC, old);
  target.DeleteDC();
  DeleteObject(surface);
}

// The first buffer changes brush, colours, origin, clip and map mode and leaves a saved level
// open. The second gets the same DC and must find nothing of this.
TEST(CBufferDC, EachBufferStartsAsANewMemoryDC) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HRGN corner = CreateRectRgn(0, 0, 5, 5);
  HDC first = nullptr;
  {
    CBufferDC buffer({40, 40}, nullptr);
    ASSERT_TRUE(buffer.IsValid());
    first = buffer.m_hDC;
    ::SaveDC(buffer.m_hDC);  // left unbalanced
    ::SelectObject(buffer.m_hDC, red);
    buffer.SetTextColor(RGB(1, 2, 3));
    buffer.SetBkMode(TRANSPARENT);
    ::SetViewportOrgEx(buffer.m_hDC, 7, 7, nullptr);
    ::SelectClipRgn(buffer.m_hDC, corner);
    ::SetMapMode(buffer.m_hDC, MM_LOMETRIC);
  }
  CBufferDC buffer({40, 40}, nullptr);
  ASSERT_TRUE(buffer.IsValid());
  EXPECT_EQ(buffer.m_hDC, first);  // kept, not made again
  EXPECT_EQ(::GetCurrentObject(buffer.m_hDC, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(buffer.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(::GetBkMode(buffer.m_hDC), OPAQUE);
  EXPECT_EQ(::GetMapMode(buffer.m_hDC), MM_TEXT);
  POINT origin{-1, -1};
  ::GetViewportOrgEx(buffer.m_hDC, &origin);
  EXPECT_EQ(origin.x, 0);
  RECT box{};
  ::GetClipBox(buffer.m_hDC, &box);
  // A leftover clip region would end the box at 5.
  EXPECT_GE(box.right, 40);
  EXPECT_EQ(::GetCurrentObject(buffer.m_hDC, OBJ_BITMAP), GetSharedOffscreenBitmap()->m_hObject);
  // SaveDC returns the new level. The buffer's constructor saved level 1, so 2 shows that the
  // extra save of the first buffer is gone.
  EXPECT_EQ(::SaveDC(buffer.m_hDC), 2);  // only the buffer's own level beneath
  DeleteObject(red);
  DeleteObject(corner);
}

TEST(CBufferDC, SharesTheBitmapWithPaintersThatSelectItThemselves) {
  {
    CBufferDC buffer({20, 20}, nullptr);
    ASSERT_TRUE(buffer.IsValid());
    buffer.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 200));
  }
  // A view painting through the bitmap in a DC of its own.
  OffscreenBitmap* shared = GetSharedOffscreenBitmap();
  // Zero depth and planes take the screen's, which is also what a buffer without a target asks
  // for, so the bitmap is not made again.
  CBitmap* bitmap = shared->Ensure({20, 20}, 0, 0);
  ASSERT_TRUE(bitmap);
  HDC own = CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(own, bitmap->m_hObject);
  ASSERT_TRUE(old);
  // The pixels painted through the buffer are still there, since both painters use the same
  // bitmap.
  EXPECT_EQ(::GetPixel(own, 5, 5), RGB(0, 0, 200));
  CDC ownDC;
  ownDC.Attach(own);
  ownDC.FillSolidRect(0, 0, 20, 20, RGB(0, 200, 0));
  ::SelectObject(own, old);
  ownDC.DeleteDC();
  // By now the bitmap is out of the view's DC, so the kept DC can select it again for the next
  // buffer.
  shared->Release();
  CBufferDC buffer({20, 20}, nullptr);
  ASSERT_TRUE(buffer.IsValid());
  EXPECT_EQ(buffer.GetPixel(5, 5), RGB(0, 200, 0));
}

// In mode 1 the colours come from the system until a theme is bound, then from fixed values; mode
// 0 goes back to the system's. SystemColorMode changes from 1 to 0 once the button face is beige.
TEST(AppColors, SchemeByModeAndTheme) {
  EXPECT_EQ(SystemColorMode(), 1);
  SetAppColorMode(1);
  EXPECT_EQ(GetAppColor(0), GetSysColor(COLOR_BTNFACE));  // not themed
  SetThemeBinding({[]() -> BOOL { return TRUE; }, true});
  EXPECT_EQ(GetAppColor(0), PALETTERGB(227, 227, 227));  // a 32-bit screen
  EXPECT_EQ(GetAppColor(1), PALETTERGB(153, 153, 153));
  EXPECT_EQ(GetAppColor(2), PALETTERGB(95, 95, 95));
  EXPECT_EQ(GetAppColor(3), PALETTERGB(255, 255, 255));
  EXPECT_EQ(GetAppColor(4), GetAppColor(1));
  // The binding is process-wide, so it is taken away again before the unthemed checks.
  SetThemeBinding({});
  SetAppColorMode(0);
  EXPECT_EQ(GetAppColor(2), GetSysColor(COLOR_3DDKSHADOW));
  int face = COLOR_BTNFACE;
  COLORREF beige = RGB(212, 208, 200);
  SetSysColors(1, &face, &beige);
  EXPECT_EQ(SystemColorMode(), 0);
  EXPECT_EQ(GetAppColor(0), beige);
  COLORREF grey = RGB(192, 192, 192);
  SetSysColors(1, &face, &grey);
}

TEST(AppPalette, StackOfTenLevels) {
  LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
  CPalette palette;
  palette.CreatePalette(&lp);
  SetAppPalette(&palette);
  SetAppColorMode(1);
  EXPECT_EQ(GetAppPalette(), &palette);
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  HGDIOBJ original = ::GetCurrentObject(dc.m_hDC, OBJ_PAL);
  // Ten levels are kept and the eleventh push is ignored, so ten pops are enough to bring the
  // original palette back.
  for (int i = 0; i < 11; ++i) PushAppPalette(&dc);  // the eleventh changes nothing
  EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PAL), palette.m_hObject);
  for (int i = 0; i < 10; ++i) PopAppPalette(&dc);
  EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PAL), original);
  PopAppPalette(&dc);  // below the first level: nothing
  SetAppColorMode(0);
  // Mode 0 answers no palette even though one is still set.
  EXPECT_EQ(GetAppPalette(), nullptr);
  // The palette is a local, so the global pointer is cleared before it goes away.
  SetAppPalette(nullptr);
  dc.DeleteDC();
}

}  // namespace
