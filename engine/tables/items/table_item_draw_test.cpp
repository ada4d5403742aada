// A laid-out table in a view that keeps table records: its border drawn
// through a root box of its own, a borderless table's outline and layout
// tab, the view's geometry and header bar, the decorated bounds, and one
// cell laid out again on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/decorators/table_decorator_layout.h"
#include "engine/tables/decorators/table_decorator_normal.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/decorators/table_outline_drawing.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"
#include "platform/gdi/gdi_debug.h"

namespace {

// Makes the outline brush at the first request and keeps it. The brush follows the layoutMode of
// that moment, so a test has to set the mode before its first paint.
class TableRecordsView : public DecoratedTestView {
 public:
  CBrush* PatternBrush() override {
    if (!brushMade) brushMade = MakeTableOutlineBrush(layoutMode, &bitmap, &brush);
    return brushMade ? &brush : nullptr;
  }
  CBitmap bitmap;
  CBrush brush;
  bool brushMade = false;
};

// The normal decorator, counting the preparations before drawing.
class CountingDecorator : public TableDecoratorNormal {
 public:
  // The base class is not called, so geometry is never widened under this decorator. Drawing is
  // still the normal decorator's.
  void PrepareGeometry(ViewItemTable&, TableDecorationHost&) override { ++prepared; }
  int prepared = 0;
};

// Lays tables out for records_ and paints them into a bitmap whose pixels the tests read. No
// decorator is attached unless a test sets one; without it the table draws its border itself.
class TableItemDraw : public TableTestPage {
 protected:
  void LayIn(const std::string& body, int width = 380) {
    Open(body);
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayBodyInto(*list_, &records_, width);
  }
  void Paint() {
    // The white ground is what the tests compare with: a pixel that nothing painted reads as
    // white.
    dc_.dc.FillSolidRect(0, 0, 400, 400, RGB(255, 255, 255));
    list_->Draw(&dc_.dc);
  }
  // The point has to lie inside the bitmap: outside it GetPixel answers CLR_INVALID, which the
  // mask turns into white.
  COLORREF Pixel(int x, int y) { return dc_.dc.GetPixel(x, y) & 0xFFFFFF; }
  // Kept for looking at when QUILLORY_TABLE_PICTURES names a folder.
  void Keep(const char* name) {
    if (const char* folder = std::getenv("QUILLORY_TABLE_PICTURES"))
      SaveDCAsPng(dc_.dc.m_hDC, std::string(folder) + "/" + name + ".png");
  }
  void TearDown() override {
    // The laid-out items go first, while records_, the view they were laid out for, still exists.
    list_.reset();
    TableTestPage::TearDown();
  }

  TableRecordsView records_;
  CountingDecorator decorator_;
};

TEST_F(TableItemDraw, ABorderedTableDrawsLightTopLeftAndDarkBottomRightSides) {
  records_.decorator = &decorator_;
  LayIn(
      "<table border=\"3\" cellspacing=\"2\" bordercolorlight=\"#00FF00\" bordercolordark=\"#0000FF\">"
      "<tr><td>one</td><td>two</td></tr><tr><td>three</td><td>four</td></tr></table>");
  ViewItemTable* t = Table();
  Paint();
  Keep("bordered-table");
  EXPECT_GT(decorator_.prepared, 0);
  RECT r;
  t->GetAbsoluteRect(&r);
  // Three pixels of each side, from the table's edge inwards.
  for (int i = 0; i < 3; ++i) {
    // The rectangle's right and bottom are exclusive, so the border covers left to left + 2 and
    // right - 3 to right - 1. The middle of each side is read to stay clear of the corners, where
    // light and dark meet.
    EXPECT_EQ(Pixel(r.left + i, (r.top + r.bottom) / 2), RGB(0, 255, 0)) << i;
    EXPECT_EQ(Pixel((r.left + r.right) / 2, r.top + i), RGB(0, 255, 0)) << i;
    EXPECT_EQ(Pixel(r.right - 1 - i, (r.top + r.bottom) / 2), RGB(0, 0, 255)) << i;
    EXPECT_EQ(Pixel((r.left + r.right) / 2, r.bottom - 1 - i), RGB(0, 0, 255)) << i;
  }
  // Inside the border the page shows.
  EXPECT_EQ(Pixel(r.left + 3, r.top + 3), RGB(255, 255, 255));
}

// A style sheet that gives every element a red dashed top border.
class DashedTopResolver : public PageStyleResolver {
 public:
  using PageStyleResolver::PageStyleResolver;
  bool GetBorderStyles(Run*, BorderLook* out) override {
    *out = BorderLook{};
    out->styles[0] = kBorderDashed;
    out->colors[0] = RGB(255, 0, 0);
    return true;
  }
};

TEST_F(TableItemDraw, CssSidesOverrideTheTablesOwnBorder) {
  LayIn(
      "<table border=\"2\" bordercolorlight=\"#00FF00\" bordercolordark=\"#0000FF\"><tr><td>x</td></tr>"
      "</table>");
  DashedTopResolver css{nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000};
  const BorderLook look = Table()->GetBorderLook(&css);
  // Only side 0, the top, comes from CSS. The right side stays dark blue and the left one light
  // green, as the table's attributes say.
  EXPECT_EQ(look.styles[0], kBorderDashed);
  EXPECT_EQ(look.colors[0], RGB(255, 0, 0));
  EXPECT_EQ(look.styles[1], kBorderSolid);
  EXPECT_EQ(look.colors[1], RGB(0, 0, 255));
  EXPECT_EQ(look.styles[3], kBorderSolid);
  EXPECT_EQ(look.colors[3], RGB(0, 255, 0));
  // Without a border only CSS speaks.
  LayIn("<table><tr><td>x</td></tr></table>");
  const BorderLook plain = Table()->GetBorderLook(&resolver_);
  for (int side = 0; side < 4; ++side) EXPECT_EQ(plain.styles[side], kBorderNone);
}

TEST_F(TableItemDraw, ABorderlessTableInLayoutModeShowsItsGreenTab) {
  records_.decorator = &decorator_;
  records_.layoutMode = true;
  // The two paragraphs push the table down, since its tab is drawn above its top edge and needs 16
  // pixels there.
  LayIn("<p>x</p><p>y</p><table border=\"0\" cellspacing=\"0\"><tr><td>one</td><td>two</td></tr></table>");
  ViewItemTable* t = Table();
  Paint();
  Keep("layout-tab");
  RECT r;
  t->GetAbsoluteRect(&r);
  ASSERT_GE(r.top, 16);
  // A 40 x 16 tab above the top-left corner whose top corners are white.
  EXPECT_EQ(Pixel(r.left + 1, r.top - 15), kLayoutTableTabColour);
  // With the table's top at 40, the tab's first row is 25: row 24 is still white, and so are the
  // two corner pixels of row 25. Across, it ends at left + 39.
  EXPECT_EQ(Pixel(r.left + 20, r.top - 8), kLayoutTableTabColour);
  EXPECT_EQ(Pixel(r.left + 38, r.top - 1), kLayoutTableTabColour);
  EXPECT_EQ(Pixel(r.left, r.top - 15), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(r.left + 39, r.top - 15), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(r.left + 40, r.top - 8), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(r.left + 20, r.top - 16), RGB(255, 255, 255));
  // Erasing paints the outline in the page's colour.
  EXPECT_TRUE(t->DrawTableBorder(&dc_.dc, POINT{r.left, r.top}, true));
  EXPECT_EQ(Pixel(r.left + 5, r.top), RGB(255, 255, 255));
}

// The inner table is 100 x 50 in a cell of 200 x 120, so without widening its grid would end 100
// pixels short of the cell's right edge. One paint is enough because the outer geometry is
// recorded before the cells, and with them the inner table, are drawn.
TEST_F(TableItemDraw, ANestedLayoutTableReachesItsCellsEdgesFromTheFirstPaint) {
  TableDecoratorLayout layout;
  records_.decorator = &layout;
  records_.layoutMode = true;
  LayIn(
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"200\" height=\"120\" "
      "valign=\"top\"><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" "
      "height=\"50\">one</td></tr></table></td><td width=\"150\">two</td></tr></table>");
  Paint();
  const TableGeometry* outer = records_.GetTableGeometry(FindTag(TAG_TABLE, 0), false);
  const TableGeometry* inner = records_.GetTableGeometry(FindTag(TAG_TABLE, 1), false);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  const RECT cell = outer->GetCellRect(0, 0);
  const RECT grid = inner->GetGridRect(false);
  EXPECT_EQ(grid.right, cell.right) << "widened by the one paint";
  EXPECT_EQ(grid.bottom, cell.bottom);
  // The decorator is local to this test, while records_ lives on in the fixture and must not keep
  // a pointer to it.
  records_.decorator = nullptr;
}

TEST_F(TableItemDraw, TheViewKeepsTheTablesGeometryAndHeaderBar) {
  LayIn("<table border=\"1\" cellspacing=\"2\"><tr><td>one</td><td>two</td></tr></table>");
  ViewItemTable* t = Table();
  Paint();
  TableGeometry* geometry = records_.GetTableGeometry(t->run, false);
  ASSERT_NE(geometry, nullptr);
  RECT r;
  t->GetAbsoluteRect(&r);
  EXPECT_EQ(geometry->outerRect.left, r.left);
  EXPECT_EQ(geometry->outerRect.bottom, r.bottom);
  ASSERT_EQ(geometry->RowCount(), 1);
  EXPECT_EQ(geometry->columnBounds.size(), 2u);
  ASSERT_NE(records_.lastBar, nullptr);
  const int bars = records_.barsRegistered;
  // Painting again at the same place leaves the records alone.
  Paint();
  // The table's rectangle equals the one last drawn, so DrawContent skips UpdateTableGeometry and
  // no second bar is registered.
  EXPECT_EQ(records_.barsRegistered, bars);

  // Decorated bounds: the geometry's outer rectangle, 3 pixels wider round
  // the selected table.
  const RECT plain = t->GetDecoratedBounds();
  EXPECT_EQ(plain.left, geometry->GetOuterRect(false).left);
  // The selection is known by the table's run. The geometry stays as it is, and only the answer of
  // GetDecoratedBounds grows.
  records_.selectedObject = t->run;
  const RECT selected = t->GetDecoratedBounds();
  EXPECT_EQ(selected.left, plain.left - 3);
  EXPECT_EQ(selected.top, plain.top - 3);
  EXPECT_EQ(selected.right, plain.right + 3);
  EXPECT_EQ(selected.bottom, plain.bottom + 3);
}

// No geometry is recorded for this layout, so GetDecoratedBounds falls back on GetAbsoluteRect.
TEST_F(TableItemDraw, WithoutGeometryTheDecoratedBoundsAreTheTablesRectangle) {
  Lay("<table><tr><td>one</td></tr></table>");
  ViewItemTable* t = Table();
  RECT r;
  t->GetAbsoluteRect(&r);
  const RECT bounds = t->GetDecoratedBounds();
  EXPECT_EQ(bounds.left, r.left);
  EXPECT_EQ(bounds.bottom, r.bottom);
}

TEST_F(TableItemDraw, ATallerCellGrowsItsRowAndTheTable) {
  LayIn(
      "<table cellspacing=\"0\" cellpadding=\"0\" width=\"200\"><tr><td>one</td><td>two</td></tr>"
      "<tr><td>three</td><td>four</td></tr></table>");
  ViewItemTable* t = Table();
  ViewItemTableCell* cell = t->GetCell(0, 0);
  // These are noted before the edit, as every later check is a difference from them. If the row
  // grows by 40, the table must be 40 higher and the second row must start 40 lower.
  const int rowHeight = t->GetRow(0)->height;
  const int outer = t->outerHeight;
  const int secondRowTop = t->GetCell(1, 0)->List()->AbsolutePos().y;
  // The cell's text gets longer than its column: the list wraps to more
  // lines.
  ::Run* text = InText(u"one");
  ASSERT_NE(text, nullptr);
  const std::u16string more = u" one one one one one one one one one one one one one one one one";
  text->InsertText(3, more.data(), static_cast<int>(more.size()));
  // 1 means that the list was found in one of the table's cells and the change was handled there;
  // the stranger further down gets 0.
  EXPECT_EQ(t->MapNestedPoint(&dc_.dc, cell->List()), 1);
  const int growth = t->GetRow(0)->height - rowHeight;
  EXPECT_GT(growth, 0);
  EXPECT_EQ(t->outerHeight, outer + growth);
  EXPECT_EQ(t->GetCell(1, 0)->List()->AbsolutePos().y, secondRowTop + growth);
  EXPECT_EQ(records_.focused, cell);
  EXPECT_FALSE(records_.RecordingView::invalidated.empty());

  // A list that is none of the table's: the caller lays the table out.
  ViewBlockList stranger(POINT{0, 0});
  EXPECT_EQ(t->MapNestedPoint(&dc_.dc, &stranger), 0);
  // Cleared so that the count below covers LayoutNested alone. For a list it does not hold, the
  // table invalidates a single rectangle that starts left of zero.
  records_.RecordingView::invalidated.clear();
  t->LayoutNested(&stranger);
  ASSERT_EQ(records_.RecordingView::invalidated.size(), 1u);
  EXPECT_LT(records_.RecordingView::invalidated[0].left, 0);
}

// The first cell's three lines set the row's height. The second cell goes from "x" to "xy", still
// one line, so laying it out again must not shrink the row to its size.
TEST_F(TableItemDraw, AShorterCellKeepsItsRow) {
  LayIn(
      "<table cellspacing=\"0\" cellpadding=\"0\" width=\"200\"><tr><td>one<br>two<br>three</td><td>x</td>"
      "</tr></table>");
  ViewItemTable* t = Table();
  const int rowHeight = t->GetRow(0)->height;
  InText(u"x")->InsertText(1, u"y", 1);
  EXPECT_EQ(t->MapNestedPoint(&dc_.dc, t->GetCell(0, 1)->List()), 1);
  EXPECT_EQ(t->GetRow(0)->height, rowHeight);
}

}  // namespace
