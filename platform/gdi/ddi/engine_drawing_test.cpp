// The engine's own drawing on a driver that hooks nothing matches what a
// memory DC draws; the engine's surfaces and their limits.
#include <functional>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/ddi/ddi_feeder.h"
#include "platform/gdi/ddi/testing/printer_fixture.h"
#include "platform/gdi/test_font.h"

namespace {

using EngineDrawingTest = PrinterFixture;

// Draws the same fill, copy, pattern and text on whichever DC it is given, so the printer page and
// the memory DC can be compared pixel by pixel. It selects the old objects back so that its own
// brush and font can be deleted.
void DrawScene(HDC dc, HDC picture) {
  HBRUSH red = CreateSolidBrush(RGB(200, 20, 30));
  RECT box{10, 10, 60, 40};
  FillRect(dc, &box, red);
  BitBlt(dc, 70, 12, 24, 16, picture, 0, 0, SRCCOPY);
  HGDIOBJ old = SelectObject(dc, red);
  // PATINVERT combines brush and page by exclusive or: on white, the brush's red of 200 leaves 55.
  PatBlt(dc, 120, 5, 30, 10, PATINVERT);
  SelectObject(dc, old);
  LOGFONTW lf{};
  lf.lfHeight = -18;
  // The copy brings no terminator; the zeroed lf supplies it.
  std::char_traits<char16_t>::copy(lf.lfFaceName, gdi::kTestFontFace,
                                   std::char_traits<char16_t>::length(gdi::kTestFontFace));
  HFONT font = CreateFontIndirectW(&lf);
  old = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 160));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, 20, 60, 0, nullptr, u"Hi you", 6, nullptr);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteObject(red);
}

// A 24x16 picture of distinct pixels.
HBITMAP Picture(HDC& dc) {
  BITMAPINFO info{};
  // The negative height makes the rows top-down, so pixel i is in row i / 24, column i % 24.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 24, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<DWORD*>(bits);
  // The multiplier is odd, so different i give different 24-bit values and a shifted or misplaced
  // pixel shows up.
  for (int i = 0; i < 24 * 16; ++i) pixels[i] = static_cast<DWORD>((i * 2654435761u) & 0xFFFFFF);
  dc = CreateCompatibleDC(nullptr);
  // The bitmap stays selected in dc, so the caller must delete the DC before the bitmap.
  SelectObject(dc, bitmap);
  return bitmap;
}

TEST_F(EngineDrawingTest, TheMinimalDriversPageMatchesAMemoryDc) {
  HDC picture = nullptr;
  HBITMAP pictureBits = Picture(picture);

  HDC printer = Open(u"Plain", "page.ppm");
  ASSERT_NE(printer, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Scene", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(printer, &doc), 0);
  ASSERT_GT(StartPage(printer), 0);
  DrawScene(printer, picture);
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  DeleteDC(printer);

  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, canvas);
  RECT all{0, 0, 200, 100};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawScene(memory, picture);
  // Drawing may still be batched, and the pixels are read below straight from memory.
  GdiFlush();

  const QImage page = Page("page.ppm");
  // The loop reads 200 by 100 pixels, so a page of another size must stop the test here.
  ASSERT_EQ(page.size(), QSize(200, 100));
  const auto* expected = static_cast<const DWORD*>(bits);
  int differing = 0, inked = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      // The top byte is masked off on both sides because it is not part of the colour.
      const QRgb want = expected[y * 200 + x] & 0xFFFFFF;
      if ((page.pixel(x, y) & 0xFFFFFF) != want) ++differing;
      if (want != 0xFFFFFF) ++inked;
    }
  EXPECT_EQ(differing, 0);
  // Two blank pages would match too. The box alone inks 50 x 30 = 1500 pixels, so going above that
  // takes some of the other drawing as well.
  EXPECT_GT(inked, 1500);  // the scene drew: box, picture, inverted band and text

  DeleteDC(memory);
  DeleteObject(canvas);
  DeleteDC(picture);
  DeleteObject(pictureBits);
}

TEST_F(EngineDrawingTest, SurfacesBeyondTheEnginesLimitAreRefused) {
  const LONG width = 10200, height = 13200;  // a Letter page at 1200 dots per inch
  // Three bytes a pixel make 403,920,000 bytes; the assertion keeps the test meaningful if the
  // limit is raised.
  ASSERT_GT(3LL * width * height, ddi::kMaxSurfaceBytes);
  // Cleared so that the error checked below can come just from the refused call.
  SetLastError(0);
  EXPECT_EQ(EngCreateBitmap(SIZEL{width, height}, 3 * width, BMF_24BPP, BMF_TOPDOWN, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // The same width in a band of 512 rows takes 15,667,200 bytes, which shows that the total size
  // is refused, not the width.
  HBITMAP band = EngCreateBitmap(SIZEL{width, 512}, 3 * width, BMF_24BPP, BMF_TOPDOWN, nullptr);
  ASSERT_NE(band, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(band));
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->lDelta, 3 * width);
  EXPECT_EQ(so->sizlBitmap.cy, 512);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(band)));
  // The first delete removed the handle from the live set, so the second finds nothing and returns
  // FALSE.
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(band)));
}

}  // namespace
