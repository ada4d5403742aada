// Sample pages laid out in tables show their pictures: the logo in the
// header cell and the bullets of the navigation cells.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "engine/layout/paint/page_paint_test_support.h"
#include "engine/tables/items/view_item_table.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gdi_debug.h"

namespace {

// The places where the part of the picture (left, top)-(right, bottom)
// appears in the page as it is; the part holds no transparent pixel.
int CountPlaces(const QImage& page, const QImage& picture, QRect part) {
  int found = 0;
  for (int y = 0; y + part.height() <= page.height(); ++y)
    for (int x = 0; x + part.width() <= page.width(); ++x) {
      bool same = true;
      for (int dy = 0; dy < part.height() && same; ++dy)
        for (int dx = 0; dx < part.width() && same; ++dx)
          same =
              (page.pixel(x + dx, y + dy) & 0xFFFFFF) == (picture.pixel(part.left() + dx, part.top() + dy) & 0xFFFFFF);
      if (same) ++found;
    }
  return found;
}

TEST(SampleTablePages, PicturesInTableCellsPaint) {
  RegisterTableItemClass();
  const std::string site = pl::SourceDir() + "/samples/site";
  SitePagePaint paint;
  ASSERT_TRUE(paint.Load(site + "/menu/index.html", site));
  const int height = std::clamp(paint.Layout(800), 16, 4000);
  BitmapDC target(800, height);
  paint.Paint(target, 800, height);
  pl::ScratchFolder folder;
  const std::string out = folder / "menu.png";
  ASSERT_TRUE(SaveDCAsPng(target.dc.m_hDC, out));
  const QImage page(QString::fromStdString(out));
  const QImage logo(QString::fromStdString(site + "/images/logo.gif"));
  const QImage bullet(QString::fromStdString(site + "/images/bullet.gif"));
  ASSERT_FALSE(page.isNull() || logo.isNull() || bullet.isNull());
  EXPECT_EQ(CountPlaces(page, logo, QRect(0, 20, 160, 2)), 1) << "the logo";
  EXPECT_GE(CountPlaces(page, bullet, QRect(2, 2, 3, 3)), 7) << "a bullet in each navigation cell";
}

}  // namespace
