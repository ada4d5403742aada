#include "engine/layout/objects/store_image_source.h"

#include <gtest/gtest.h>

#include <QImage>

#include "engine/layout/paint/page_paint_test_support.h"
#include "platform/fs/scratch_folder.h"

namespace {

// A page with a picture that reads and one that does not, painted through
// the program's store: the first in its colours at its place, the second as
// the 32 x 32 broken-image picture centred on the light-grey fill.
TEST(StoreImageSource, PagePicturesAndBrokenOnesPaintAsTheViewShowsThem) {
  pl::ScratchFolder folder;
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(QColor(0, 128, 255));
  ASSERT_TRUE(picture.save(QString::fromStdString(folder.Write("pictures/a.png", "")), "PNG"));
  const std::string page = folder.Write("page.html",
                                        "<html><body style=\"margin: 0\"><img src=\"pictures/a.png\"><br>"
                                        "<img src=\"pictures/gone.png\" width=\"100\" height=\"60\"></body></html>");
  SitePagePaint paint;
  ASSERT_TRUE(paint.Load(page, folder.path()));
  const int height = paint.Layout(300);
  BitmapDC target(300, height);
  paint.Paint(target, 300, height);
  auto at = [&](int x, int y) { return ::GetPixel(target.dc.m_hDC, x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(5, 5), RGB(0, 128, 255));
  EXPECT_EQ(at(39, 19), RGB(0, 128, 255));
  EXPECT_EQ(at(41, 5), RGB(255, 255, 255));

  // The broken picture's item: find it, then look inside.
  RECT broken{};
  for (ViewBlock* block : paint.list->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemGraphic && item->rect.bottom - item->rect.top == 60) item->GetBoundsRect(&broken);
  ASSERT_EQ(broken.right - broken.left, 100);
  EXPECT_EQ(at(broken.left + 2, broken.top + 2), RGB(192, 192, 192)) << "the light-grey fill";
  const int cx = broken.left + 50;
  const int cy = broken.top + 30;
  ImageData& fallback = FallbackPicture(kBrokenPicture);
  ASSERT_TRUE(fallback.IsValid() && fallback.image->palette);
  int same = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const RGBQUAD& entry = fallback.image->palette[ImageRowFromTop(*fallback.image, y)[x]];
      const COLORREF expected = RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
      if (at(cx - 16 + x, cy - 16 + y) == expected) ++same;
    }
  EXPECT_EQ(same, 32 * 32) << "the broken-image picture, centred";
}

}  // namespace
