/*
 * Checks cell emptiness directly and through a layout, then how expanded tables and cell
 * backgrounds come out. The direct tests parse a small table and query its cell's run. The others
 * lay a page out with the fixture, and the drawing tests paint it and read single pixels back from
 * the device context. Probe points are taken from the laid-out cell rectangles, so they follow
 * changes in cell size.
 */
#include "engine/tables/items/table_cell_emptiness.h"

#include <gtest/gtest.h>

#include <QImage>

#include "engine/layout/paint/page_paint_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/tables/items/table_test_page.h"
#include "platform/fs/scratch_folder.h"

namespace {

using TableCellContent = TableTestPage;

TEST_F(TableCellContent, StrictAndLenientEmptiness) {
  // The pairs that differ only in renderFlags show one flag turning the same markup from empty
  // into content.
  struct Case {
    const char* cell;
    int renderFlags;
    bool strict;
    bool lenient;
  } cases[] = {
      {"<td></td>", 0, false, true},
      {"<td>   </td>", 0, false, true},
      {"<td>x</td>", 0, false, false},
      {"<td>&nbsp;</td>", 0, false, false},
      {"<td><a name=\"n\"></a></td>", 0, true, true},
      {"<td><a name=\"n\"></a></td>", kRenderNamedAnchors, false, false},
      {"<td><a name=\"n\">text</a></td>", 0, false, false},
      {"<td><style>p{}</style></td>", 0, true, true},
      {"<td><style>p{}</style></td>", kRenderStyles, false, false},
      {"<td><!-- note --></td>", 0, true, true},
      {"<td><!-- note --></td>", kRenderComments, false, false},
      {"<td><img src=\"a.gif\"></td>", 0, false, false},
  };
  for (const Case& c : cases) {
    Open(std::string("<table><tr>") + c.cell + "</tr></table>");
    ::Run* td = FindTag(TAG_TD, 0);
    // A null run would read as empty in both tests and let some cases pass, so a missing cell ends
    // the whole test.
    ASSERT_NE(td, nullptr) << c.cell;
    EXPECT_EQ(IsCellContentEmpty(td, c.renderFlags, false), c.strict) << c.cell << " flags " << c.renderFlags;
    EXPECT_EQ(IsCellContentEmpty(td, c.renderFlags, true), c.lenient) << c.cell << " flags " << c.renderFlags;
    // Both entry points are checked against the same expectations, so they cannot drift apart.
    const CellEmptiness both = ReadCellEmptiness(td, c.renderFlags);
    EXPECT_EQ(both.strict, c.strict) << c.cell << " flags " << c.renderFlags;
    EXPECT_EQ(both.lenient, c.lenient) << c.cell << " flags " << c.renderFlags;
  }
  // The collapsible mark makes blank content empty for both tests.
  Open("<table><tr><td> </td></tr></table>");
  ::Run* td = FindTag(TAG_TD, 0);
  // The value is empty on purpose, since presence alone must be enough. The strict test is the one
  // asked because blanks already satisfy the lenient one.
  td->SetAttribute(ATTR_PARA_COLLAPSIBLE, u"", nullptr);
  EXPECT_TRUE(IsCellContentEmpty(td, 0, false));
}

// A cell reads its emptiness without render flags with its attributes; the
// layout's flags still decide its empty flag and its blank floor.
TEST_F(TableCellContent, TheLayoutsRenderFlagsDecideTheEmptyFlag) {
  // The first cell holds nothing but a named anchor, which is content only under
  // kRenderNamedAnchors.
  const std::string body = "<table><tr><td><a name=\"n\"></a></td><td>x</td></tr></table>";
  Lay(body);
  EXPECT_EQ(Table()->GetCell(0, 0)->empty, 1);
  EXPECT_EQ(Table()->GetCell(0, 0)->blankOrEmpty, 1);
  layouter_.renderFlags = kRenderNamedAnchors;
  Lay(body);
  EXPECT_EQ(Table()->GetCell(0, 0)->empty, 0);
  EXPECT_EQ(Table()->GetCell(0, 0)->blankOrEmpty, 1) << "read without flags";
  // Going back to no flags shows that the second layout's answer was not kept for the third.
  layouter_.renderFlags = 0;
  Lay(body);
  EXPECT_EQ(Table()->GetCell(0, 0)->empty, 1);
}

TEST_F(TableCellContent, ExpandedTablesWidenEverything) {
  view_.expandedTables = true;
  Lay("<table border=\"0\" cellspacing=\"1\" cellpadding=\"0\"><tr><td>x</td></tr></table>");
  // The flag is cleared before the checks, so the values expected below are those the layout
  // stored, not ones worked out from the flag when asked.
  view_.expandedTables = false;
  ViewItemTable* t = Table();
  EXPECT_EQ(t->GetCellSpacingX(), 3);
  EXPECT_EQ(t->GetCellPaddingX(), 8);
  EXPECT_EQ(t->borders.left, 2);
  EXPECT_EQ(t->GetCellBorderX(), 1);
  // The markup asks for no border, yet the expanded view gives the table one.
  EXPECT_EQ(t->hasBorder, 1);
  // Measures kept for the expanded view are not the plain view's.
  Relayout(600);
  // The same markup gives a padding of 0 again, where the expanded layout gave 8.
  EXPECT_EQ(Table()->GetCellPaddingX(), 0);
  EXPECT_EQ(Table()->columns.At(0).width, 8 + 1);
}

TEST_F(TableCellContent, CellBackgroundsAreDrawn) {
  Lay("<table cellspacing=\"0\"><tr><td bgcolor=\"#FF0000\">x</td><td>y</td></tr></table>", 300);
  ViewItemTable* t = Table();
  t->Draw(&dc_.dc, list_.get(), &resolver_);
  TableState* s = State(t);
  const RECT red = s->GetCellRect(0, 0);
  // The probe sits just inside the cell's bottom left corner, clear of its edges.
  EXPECT_EQ(GetPixel(dc_.dc.m_hDC, red.left + 1, red.bottom - 2), RGB(0xFF, 0, 0));
  EXPECT_EQ(t->GetCell(0, 0)->drawnRect.left, red.left);
  const RECT plain = s->GetCellRect(0, 1);
  // The test sets no colour for the second cell, so it checks only that the red does not spill
  // into it.
  EXPECT_NE(GetPixel(dc_.dc.m_hDC, plain.right - 2, plain.bottom - 2), RGB(0xFF, 0, 0));
}

// BACKGROUND pictures of cells and tables tile from their top-left corner;
// a cell's picture covers the table's.
TEST_F(TableCellContent, CellAndTablePicturesAreTiled) {
  StorePictures pictures;
  pl::ScratchFolder folder;
  for (const auto& [name, colour] : {std::pair{"cell.png", Qt::green}, std::pair{"table.png", Qt::blue}}) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(colour);
    // One yellow pixel in the corner of a 4 by 4 tile makes the tiling's starting point visible; a
    // plain fill would look the same at any offset.
    picture.setPixelColor(0, 0, Qt::yellow);
    // Write creates the file and gives its path, and the picture is then saved over it.
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.Write(name, "")), "PNG"));
  }
  // The page is placed in the scratch folder so that the relative picture names are found there.
  resolver_.SetPageLocation(PageLocationOfFile(CString(pl::FromUtf8(folder / "page.htm")), CString()));
  Lay("<table cellspacing=\"0\" background=\"table.png\"><tr>"
      "<td background=\"cell.png\" width=\"40\" height=\"30\">x</td><td>y</td></tr></table>",
      300);
  ViewItemTable* t = Table();
  t->Draw(&dc_.dc, list_.get(), &resolver_);
  TableState* s = State(t);
  const RECT cell = s->GetCellRect(0, 0);
  // Yellow at the cell's first pixel shows that tiling starts at the cell's corner.
  EXPECT_EQ(GetPixel(dc_.dc.m_hDC, cell.left, cell.top), RGB(255, 255, 0));
  // Below the text, at the phase of the corner's tiles.
  const int x = cell.right - 2;
  const int y = cell.bottom - 2;
  // The expected colour is worked out from the offset, because the cell's final size decides where
  // the probe falls. At an offset of 38 by 28, 38 % 4 is 2, so the pixel is green.
  const bool corner = (x - cell.left) % 4 == 0 && (y - cell.top) % 4 == 0;
  EXPECT_EQ(GetPixel(dc_.dc.m_hDC, x, y), corner ? RGB(255, 255, 0) : RGB(0, 255, 0));
  const RECT plain = s->GetCellRect(0, 1);
  // The second cell has no picture, so the table's shows through. Blue alone is accepted, so a
  // change of sizes that puts this point on a tile's yellow pixel fails the check.
  EXPECT_EQ(GetPixel(dc_.dc.m_hDC, plain.right - 2, plain.bottom - 2), RGB(0, 0, 255));
  resolver_.SetPageLocation(PageLocation());
}

}  // namespace
