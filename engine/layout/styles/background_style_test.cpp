/*
 * Tests backgrounds from both ends. The first test gives elements a style, an attribute or both
 * and checks the address, repeat flags and position the resolver reads from them. The second skips
 * the resolver, fills in a BackgroundInfo by hand, paints a real picture into a bitmap and reads
 * single pixels back. Both are tables of cases, so a new rule usually needs only a new row.
 */
#include "engine/layout/styles/background_style.h"

#include <gtest/gtest.h>

#include <QImage>

#include "engine/layout/boxes/css_page_test_support.h"
#include "engine/layout/paint/page_paint_test_support.h"
#include "platform/fs/scratch_folder.h"

namespace {

// The attribute is a fallback only: a style that says nothing of a picture lets paper.png through,
// while an explicit none suppresses it.
TEST(BackgroundStyle, PicturesRepeatsAndPositionsComeFromCssOrTheAttribute) {
  CssPage page;
  page.resolver = std::make_unique<PageStyleResolver>(&page.doc.Table(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
  page.resolver->SetPageLocation({u"file:///Z|/site/news/page.htm", u"file:///Z|/site/"});
  struct Case {
    const char16_t* style;
    const char16_t* attribute;
    const char16_t* address;  // null: no picture
    // A percent flag of 1 makes its value a percentage, 0 makes it pixels. A single value leaves
    // the other axis at 50 percent, so 30% gives 30 and 50, and bottom gives 50 and 100. 2rem
    // comes out as 32 pixels, and left 10px is expected to give no position at all.
    LONG repeatX, repeatY, hasPosition, x, xIsPercent, y, yIsPercent;
  } cases[] = {
      {u"background-image: url(img/a.png)", nullptr, u"file:///Z|/site/news/img/a.png", 1, 1, 0, 0, 0, 0, 0},
      {u"background: #fff url(/img/a.png) repeat-x", nullptr, u"/img/a.png", 1, 0, 0, 0, 0, 0, 0},  // keyed as written
      {u"background: url(a.png) no-repeat right bottom", nullptr, u"file:///Z|/site/news/a.png", 0, 0, 1, 100, 1, 100,
       1},
      {u"background: url(a.png) repeat-y; background-position: bottom", nullptr, u"file:///Z|/site/news/a.png", 0, 1, 1,
       50, 1, 100, 1},
      {u"background-image: url(a.png); background-position: 10px 20%", nullptr, u"file:///Z|/site/news/a.png", 1, 1, 1,
       10, 0, 20, 1},
      {u"background-image: url(a.png); background-position: top right", nullptr, u"file:///Z|/site/news/a.png", 1, 1, 1,
       100, 1, 0, 1},
      {u"background-image: url(a.png); background-position: 30%", nullptr, u"file:///Z|/site/news/a.png", 1, 1, 1, 30,
       1, 50, 1},
      {u"background-image: url(a.png); background-position: 2rem 5px", nullptr, u"file:///Z|/site/news/a.png", 1, 1, 1,
       32, 0, 5, 0},
      {u"background-image: url(a.png); background-position: left 10px", nullptr, u"file:///Z|/site/news/a.png", 1, 1, 0,
       0, 0, 0, 0},
      {u"background-image: none", u"paper.png", nullptr, 1, 1, 0, 0, 0, 0, 0},
      {u"color: red", u"paper.png", u"paper.png", 1, 1, 0, 0, 0, 0, 0},
      {u"color: red", nullptr, nullptr, 1, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ::Run* div = page.Styled(page.body, TAG_DIV, c.style, nullptr);
    if (c.attribute) div->SetAttribute(ATTR_BACKGROUND, c.attribute, nullptr);
    // Done after both the style and the attribute are in place, so that the query below works from
    // the finished element.
    page.doc.Table().InvalidateStyles();
    CString address;
    BackgroundInfo info;
    const std::string style = pl::ToUtf8(CString(c.style).View());
    EXPECT_EQ(page.resolver->GetBackgroundImage(div, &address, &info), c.address != nullptr) << style;
    // Without a picture only the false result matters; the repeat and position columns of such
    // rows are not compared.
    if (!c.address) continue;
    EXPECT_EQ(address, CString(c.address));
    // Both arrays use the order of the Case columns, so field 3 in a failure message is x and
    // field 6 is yIsPercent.
    const LONG got[7] = {info.repeatX,    info.repeatY, info.hasPosition, info.x,
                         info.xIsPercent, info.y,       info.yIsPercent};
    const LONG want[7] = {c.repeatX, c.repeatY, c.hasPosition, c.x, c.xIsPercent, c.y, c.yIsPercent};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << style << " field " << i;
  }
}

// A 10 x 10 picture, yellow in its top-left quarter and blue elsewhere,
// painted over the area (20, 20)-(120, 80) of a white bitmap.
TEST(BackgroundStyle, PositionedPicturesStartAtTheirOriginAndRepeatBackToTheEdge) {
  StorePictures pictures;
  pl::ScratchFolder folder;
  // Creates an empty file to get a path in the scratch folder; the save below fills it with the
  // real picture.
  const std::string file = folder.Write("tile.png", "");
  QImage tile(10, 10, QImage::Format_RGB32);
  tile.fill(Qt::blue);
  // The yellow quarter makes each tile's origin visible: yellow marks offsets 0 to 4 on both axes,
  // blue the rest. PNG is lossless, so the colours can be compared exactly.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) tile.setPixelColor(x, y, Qt::yellow);
  ASSERT_TRUE(tile.save(QString::fromStdString(file), "PNG"));
  // page.htm itself is never written; its location only serves as the base against which tile.png
  // is resolved.
  const PageLocation page = PageLocationOfFile(CString(pl::FromUtf8(folder / "page.htm")), CString());
  constexpr COLORREF kWhite = RGB(255, 255, 255), kYellow = RGB(255, 255, 0), kBlue = RGB(0, 0, 255);
  // Probes sit on both sides of an edge, as right and bottom are exclusive: 119 is the last
  // painted column and 120 must still be white. In the last case the picture starts at 20 + 95 =
  // 115 and would reach 125, but is cut at 120.
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    LONG repeatX, repeatY, hasPosition, x, xIsPercent, y, yIsPercent;
    std::vector<Probe> probes;
  } cases[] = {
      {1,
       1,
       0,
       0,
       0,
       0,
       0,
       {{20, 20, kYellow}, {25, 25, kBlue}, {119, 79, kBlue}, {120, 50, kWhite}, {19, 50, kWhite}}},
      {0, 0, 0, 0, 0, 0, 0, {{20, 20, kYellow}, {29, 29, kBlue}, {30, 20, kWhite}, {20, 30, kWhite}}},
      // Centred: the origin is 20 + 50 - 5, 20 + 30 - 5.
      {0, 0, 1, 50, 1, 50, 1, {{65, 45, kYellow}, {64, 45, kWhite}, {74, 54, kBlue}, {75, 55, kWhite}}},
      // From the right edge, repeated back to the left one, one row.
      {1, 0, 1, 100, 1, 0, 1, {{20, 20, kYellow}, {110, 20, kYellow}, {115, 25, kBlue}, {20, 30, kWhite}}},
      // Pixels from the corner; a picture reaching out of the area is cut.
      {0, 0, 1, 95, 0, 5, 0, {{115, 25, kYellow}, {119, 25, kYellow}, {120, 25, kWhite}}},
  };
  for (const Case& c : cases) {
    // A fresh white bitmap for each case, so that nothing painted by an earlier one can satisfy a
    // probe.
    BitmapDC target(140, 100);
    target.dc.FillSolidRectLogical({0, 0, 140, 100}, kWhite);
    BackgroundInfo info;
    info.image = GetLayoutImageSource()->ResolveAndGet(u"tile.png", page);
    info.repeatX = c.repeatX;
    info.repeatY = c.repeatY;
    info.hasPosition = c.hasPosition;
    info.x = c.x;
    info.xIsPercent = c.xIsPercent;
    info.y = c.y;
    info.yIsPercent = c.yIsPercent;
    // The clip is the whole bitmap, so the cut at the area's edges comes from PaintBackground's
    // own intersection of area and clip.
    PaintBackground(info, &target.dc, {20, 20, 120, 80}, {0, 0, 140, 100});
    // PaintBackground leaves the reference alone, so the one taken for this case is dropped here.
    ReleaseBackground(&info);
    for (const Probe& p : c.probes)
      EXPECT_EQ(::GetPixel(target.dc.m_hDC, p.x, p.y) & 0xFFFFFF, p.colour)
          << "case " << (&c - cases) << " at " << p.x << ", " << p.y;
  }
}

}  // namespace
