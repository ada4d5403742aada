/*
 * Checks where clicks on and around a table lead, and how table outlines and the layout tab are
 * drawn. The hit tests measure their points from the laid-out table's own rectangle, so they do
 * not depend on the sizes layout arrives at. The drawing tests fill the page with one known
 * colour, draw into the fixture's device context and read pixels back, so a pixel of another
 * colour must have been drawn.
 */
#include "engine/tables/items/table_hit.h"

#include <gtest/gtest.h>

#include "engine/tables/decorators/table_outline_drawing.h"
#include "engine/tables/items/table_test_page.h"
#include "platform/gdi/afxgdi.h"

namespace {

class TableHitTest : public TableTestPage {};

// Each case runs through HitTestTable and through the item's HitTest, which must agree. The cases
// sit on both sides of each limit: 5 pixels below the table still takes it, 6 gives a caret after
// it. The last two repeat points that gave carets, now in layout mode, where they take the table.
TEST_F(TableHitTest, ClicksBesideAndBelowPlaceACaretOrTakeTheTable) {
  Lay("<p>x</p><table width=\"200\"><tr><td>a</td></tr></table><p>y</p>", 600);
  ViewItemTable* table = Table();
  ASSERT_NE(table, nullptr);
  RECT r;
  table->GetAbsoluteRect(&r);
  struct Case {
    POINT p;
    bool layoutMode;
    TableHit::Kind kind;
  };
  const int midY = (r.top + r.bottom) / 2;
  const Case cases[] = {
      {{r.left + 5, midY}, false, TableHit::kObject},
      {{r.left + 5, r.bottom + 3}, false, TableHit::kObject},
      {{r.left + 5, r.bottom + 5}, false, TableHit::kObject},
      {{r.left + 5, r.bottom + 6}, false, TableHit::kCaretAfter},
      {{r.right + 2, midY}, false, TableHit::kCaretAfter},
      {{r.left - 1, midY}, false, TableHit::kCaretBefore},
      {{r.left - 1, midY}, true, TableHit::kObject},
      {{r.left + 5, r.bottom + 6}, true, TableHit::kObject},
  };
  for (const Case& c : cases) {
    // Set before the hit because HitTestTable asks the table for the mode on every call.
    view_.layoutMode = c.layoutMode;
    const TableHit hit = HitTestTable(*table, c.p);
    EXPECT_EQ(hit.kind, c.kind) << c.p.x << "," << c.p.y << " layout " << c.layoutMode;
    // The item's own hit answers the same, as an object with edge zones.
    ItemHit item;
    ASSERT_EQ(table->HitTest(c.p, &item), 1);
    EXPECT_EQ(item.object, c.kind == TableHit::kObject ? 1 : 0);
    EXPECT_EQ(item.objectKind, 2);
    EXPECT_EQ(item.start, hit.range.start);
    EXPECT_EQ(item.end, hit.range.end);
    EXPECT_EQ(item.startCaret.left, hit.first.left);
    EXPECT_EQ(item.endCaret.left, hit.second.left);
    // An object's range runs from before the table to after it, with a caret rectangle at either
    // edge; a caret's range is empty and its rectangle has no width.
    if (hit.kind == TableHit::kObject) {
      EXPECT_EQ(hit.range.start, (RunPos{table->run, kOffsetBefore}));
      EXPECT_EQ(hit.range.end, (RunPos{table->run, kOffsetAfter}));
      EXPECT_EQ(hit.first.left, r.left);
      EXPECT_EQ(hit.second.left, r.right);
    } else {
      const int offset = hit.kind == TableHit::kCaretAfter ? kOffsetAfter : kOffsetBefore;
      EXPECT_EQ(hit.range.start, (RunPos{table->run, offset}));
      EXPECT_EQ(hit.range.end, hit.range.start);
      EXPECT_EQ(hit.first.left, hit.kind == TableHit::kCaretAfter ? r.right : r.left);
      EXPECT_EQ(hit.first.left, hit.first.right);
    }
  }
}

TEST_F(TableHitTest, TheWidgetTakesClicksOutsideTheTable) {
  Lay("<table width=\"200\"><tr><td>a</td></tr></table>", 600);
  ViewItemTable* table = Table();
  RECT r;
  table->GetAbsoluteRect(&r);
  // The widget stands 10 pixels right of the table. The first point is below it but within its x
  // range, so the table is taken although the point is right of the table; the second is beyond it
  // but within its y range, which gives the caret.
  const RECT widget{r.right + 10, r.top, r.right + 30, r.top + 20};
  EXPECT_EQ(HitTestTable(*table, POINT{r.right + 20, r.bottom + 40}, &widget).kind, TableHit::kObject);
  EXPECT_EQ(HitTestTable(*table, POINT{r.right + 50, r.top + 5}, &widget).kind, TableHit::kCaretAfter);
}

// Lightness runs from 0 to 240. Red, at 120, gets the same operation as white, so the middle of
// the scale already counts as light.
TEST(TableOutline, RasterOperationFollowsTheBackgroundsLightness) {
  EXPECT_EQ(ColourLightness(RGB(255, 255, 255)), 240);
  EXPECT_EQ(ColourLightness(RGB(0, 0, 0)), 0);
  EXPECT_EQ(ColourLightness(RGB(255, 0, 0)), 120);
  EXPECT_EQ(OutlineRasterOp(RGB(0, 0, 0)), 0xAF0229u);
  EXPECT_EQ(OutlineRasterOp(RGB(0, 0, 200)), 0xAF0229u);
  EXPECT_EQ(OutlineRasterOp(RGB(255, 255, 255)), 0xA000C9u);
  EXPECT_EQ(OutlineRasterOp(RGB(255, 0, 0)), 0xA000C9u);
}

class TableOutlineDrawing : public TableTestPage {
 protected:
  // The pixels of the row or column that differ from the colour.
  int Differing(int x0, int y0, int dx, int dy, int count, COLORREF colour) {
    int n = 0;
    // Steps by (dx, dy) from the start point, so one helper reads rows (1, 0) and columns (0, 1).
    // The mask leaves only the three colour bytes to compare.
    for (int i = 0; i < count; ++i)
      if ((dc_.dc.GetPixel(x0 + i * dx, y0 + i * dy) & 0xFFFFFF) != colour) ++n;
    return n;
  }
};

// The rectangle's right and bottom are exclusive, so the far bars lie at x 109 and y 59. The side
// bars are read from y 11 to 58, leaving the corners to the horizontal bars.
TEST_F(TableOutlineDrawing, DottedBarsOnLightAndDarkPagesAndTheirErasure) {
  CBitmap bitmap;
  CBrush brush;
  ASSERT_TRUE(MakeTableOutlineBrush(false, &bitmap, &brush));
  for (const COLORREF page : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
    dc_.dc.FillSolidRect(0, 0, 200, 200, page);
    // The outline colours a borderless table draws with.
    dc_.dc.SetTextColor(RGB(0, 0, 0));
    dc_.dc.SetBkColor(RGB(255, 255, 255));
    const RECT r{10, 10, 110, 60};
    DrawTableOutline(&dc_.dc, &brush, page, r, false);
    for (const auto& [x, y, dx, dy, n] : {std::tuple{10, 10, 1, 0, 100}, std::tuple{10, 59, 1, 0, 100},
                                          std::tuple{10, 11, 0, 1, 48}, std::tuple{109, 11, 0, 1, 48}}) {
      const int dots = Differing(x, y, dx, dy, n, page);
      // More than a quarter but not all of the pixels must differ: a bar of 100 needs 26 to 99,
      // which rules out both a missing and a solid line.
      EXPECT_GT(dots, n / 4) << x << "," << y;
      EXPECT_LT(dots, n) << x << "," << y;
    }
    EXPECT_EQ(Differing(11, 30, 1, 0, 98, page), 0);
    // Erasing gets no brush and must bring back the page colour on the pixels just drawn.
    DrawTableOutline(&dc_.dc, nullptr, page, r, true);
    EXPECT_EQ(Differing(10, 10, 1, 0, 100, page), 0);
    EXPECT_EQ(Differing(10, 11, 0, 1, 48, page), 0);
  }
}

TEST_F(TableOutlineDrawing, BorderlessTablesShowTheirOutlineOnlyWhenAsked) {
  CBitmap bitmap;
  CBrush brush;
  ASSERT_TRUE(MakeTableOutlineBrush(true, &bitmap, &brush));
  const COLORREF page = RGB(255, 255, 255);
  dc_.dc.FillSolidRect(0, 0, 200, 200, page);
  // An unusual text colour, so that the check after drawing shows it was put back.
  dc_.dc.SetTextColor(RGB(1, 2, 3));
  EXPECT_FALSE(DrawBorderlessTableOutline(&dc_.dc, &brush, page, POINT{20, 40}, SIZE{100, 50}, true, false, false));
  EXPECT_EQ(Differing(20, 40, 1, 0, 100, page), 0);
  EXPECT_TRUE(DrawBorderlessTableOutline(&dc_.dc, &brush, page, POINT{20, 40}, SIZE{100, 50}, true, true, false));
  // The bottom bar of a table at y 40 and 50 high is row 89; the tab pixel read next, at y 30,
  // lies above the table.
  EXPECT_GT(Differing(20, 89, 1, 0, 100, page), 0);
  EXPECT_EQ(dc_.dc.GetPixel(21, 30) & 0xFFFFFF, kLayoutTableTabColour);
  EXPECT_EQ(dc_.dc.GetTextColor() & 0xFFFFFF, RGB(1, 2, 3));
  EXPECT_TRUE(DrawBorderlessTableOutline(&dc_.dc, &brush, page, POINT{20, 40}, SIZE{100, 50}, true, false, true));
  EXPECT_EQ(Differing(20, 89, 1, 0, 100, page), 0);
}

// The points read place the tab at x 20 to 59 and y 25 to 40, so it overlaps the table's top row;
// the pixels one step outside keep the grey fill.
TEST_F(TableOutlineDrawing, LayoutTabIsGreenWithWhiteTopCorners) {
  dc_.dc.FillSolidRect(0, 0, 200, 200, RGB(200, 200, 200));
  DrawLayoutTableTab(&dc_.dc, POINT{20, 40});
  EXPECT_EQ(dc_.dc.GetPixel(20, 25) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(dc_.dc.GetPixel(59, 25) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(dc_.dc.GetPixel(21, 25) & 0xFFFFFF, kLayoutTableTabColour);
  EXPECT_EQ(dc_.dc.GetPixel(20, 40) & 0xFFFFFF, kLayoutTableTabColour);
  EXPECT_EQ(dc_.dc.GetPixel(60, 30) & 0xFFFFFF, RGB(200, 200, 200));
  EXPECT_EQ(dc_.dc.GetPixel(20, 41) & 0xFFFFFF, RGB(200, 200, 200));
  EXPECT_EQ(dc_.dc.GetPixel(20, 24) & 0xFFFFFF, RGB(200, 200, 200));
}

}  // namespace
