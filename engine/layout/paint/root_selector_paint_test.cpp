// A page that declares its colours and variables on :root, and styles by
// structure and attributes, painted: the colours show where the rules put
// them.
#include <gtest/gtest.h>

#include "engine/layout/paint/page_paint_test_support.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;

int CountPixels(BitmapDC& target, COLORREF colour, RECT area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += (::GetPixel(target.dc.m_hDC, x, y) & 0xFFFFFF) == colour;
  }
  return count;
}

TEST(SelectorPaint, APageWhoseRootSetsItsColoursDrawsWithThem) {
  SitePagePaint paint;
  ASSERT_TRUE(
      paint.LoadMarkup(u"<html><head><style>"
                       u":root { --band: #00AA00; color: #CC00CC }"
                       u" body { margin: 0 }"
                       u" div { height: 20px; margin: 0 }"
                       u" div:first-child { background-color: var(--band) }"
                       u" div + div[title~=second] { background-color: #0000FF }"
                       u" div:not([title]):last-child { background-color: #FF0000 }"
                       u" p { margin: 0; font-size: 40px }"
                       u"</style></head><body>"
                       u"<div></div><div title=\"the second\"></div><p>HHHH</p><div></div>"
                       u"</body></html>",
                       true));
  paint.Layout(kWidth);
  BitmapDC target(kWidth, kHeight);
  target.dc.FillSolidRectLogical({0, 0, kWidth, kHeight}, RGB(255, 255, 255));
  paint.Paint(target, kWidth, kHeight);

  EXPECT_EQ(::GetPixel(target.dc.m_hDC, 10, 10) & 0xFFFFFF, RGB(0x00, 0xAA, 0x00)) << "the first band";
  EXPECT_EQ(::GetPixel(target.dc.m_hDC, 10, 30) & 0xFFFFFF, RGB(0x00, 0x00, 0xFF)) << "the second band";
  // The text inherits the root's colour.
  EXPECT_GT(CountPixels(target, RGB(0xCC, 0x00, 0xCC), {0, 40, kWidth, 100}), 20);
  // The last DIV, below the text, ends the page in red.
  int lastBand = 0;
  for (int y = 40; y < kHeight && !lastBand; ++y) {
    if ((::GetPixel(target.dc.m_hDC, 10, y) & 0xFFFFFF) == RGB(0xFF, 0x00, 0x00)) lastBand = y;
  }
  EXPECT_GT(lastBand, 60);
}

}  // namespace
