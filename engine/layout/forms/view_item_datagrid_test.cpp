/*
 * Lays out small pages holding a data list or data grid and checks the resulting item: its
 * columns, cells, sizes, hit testing, highlighting and widget. The tests build the element tree
 * first, then call page.Layout at a width of 400, and only then ask the page for the grid item.
 * Expected positions are written as sums of the grid's fixed metrics and measured cell sizes, so a
 * change to those metrics in the header must be carried over here by hand.
 */
#include "engine/layout/forms/view_item_datagrid.h"

#include <gtest/gtest.h>

#include "engine/layout/forms/form_test_view.h"
#include "engine/model/names/tag_registry.h"

namespace {

ViewItemDatagrid* OnlyGrid(FormPage& page) {
  auto grids = page.ItemsOf<ViewItemDatagrid>(kItemDatagrid);
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so do not
  // compile in a function that returns a pointer. The null result lets a caller stop with an
  // ASSERT_NE of its own.
  EXPECT_EQ(grids.size(), 1u);
  return grids.empty() ? nullptr : grids[0];
}

::Run* AddTemplate(FormPage& page, ::Run* parent, int tag, std::u16string_view text) {
  ::Run* t = page.tree.Element(parent, tag);
  // Empty text adds no text run, leaving the template childless. Blanks are not empty in this
  // sense: three spaces still make a text run, which the test of empty templates relies on.
  if (!text.empty()) page.tree.Text(t, text);
  return t;
}

// Run is written with its global scope in this file because the plain name inside a test body
// finds the private member function Run of testing::Test.
TEST(ViewItemDatagrid, DataListShowsOneColumnOfItsTemplatesInOrder) {
  FormPage page;
  ::Run* list = page.tree.Element(page.body, TAG_ASP_DATALIST);
  ::Run* header = AddTemplate(page, list, TAG_HEADERTEMPLATE, u"Head");
  ::Run* item = AddTemplate(page, list, TAG_ITEMTEMPLATE, u"Item text");
  ::Run* footer = AddTemplate(page, list, TAG_FOOTERTEMPLATE, u"Foot");
  page.Layout(400);
  ViewItemDatagrid* grid = OnlyGrid(page);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->ColumnCount(), 1);
  auto& cells = grid->Column(0)->cells;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0]->templateRun, header);
  EXPECT_EQ(cells[1]->templateRun, item);
  EXPECT_EQ(cells[2]->templateRun, footer);
  // Cells stack top to bottom from 5 + 1 right and 3 + 2 down.
  EXPECT_EQ(cells[0]->place.x, 6);
  EXPECT_EQ(cells[0]->place.y, 5);
  EXPECT_EQ(cells[1]->place.y, 5 + cells[0]->height);
  EXPECT_EQ(cells[2]->place.y, 5 + cells[0]->height + cells[1]->height);
  for (auto& cell : cells) {
    EXPECT_FALSE(cell->empty);
    EXPECT_GT(cell->list->BlockCount(), 0);
    EXPECT_EQ(cell->list->layoutCell, cell.get());
    // The list sits one pixel inside its cell, so with the cell at x 6 its list starts at x 7.
    EXPECT_EQ(cell->list->x, cell->place.x + 1);
  }
  EXPECT_EQ(grid->gridContentHeight, 3 + 5 + cells[0]->height + cells[1]->height + cells[2]->height);
  // Text 8 px a character: the longest word decides the minimum, the longest
  // line the maximum, each with the cell's insets (2 + 2), its padding (2)
  // and the column's inner space (10).
  EXPECT_EQ(grid->Column(0)->minimum, 4 * 8 + 4 + 2 + 10);
  // The longest word in the three templates has 4 characters and gives a minimum of 32 + 16 = 48.
  // The longest line, "Item text", has 9 with its space and gives 72 + 16 = 88.
  EXPECT_EQ(grid->Column(0)->maximum, 9 * 8 + 4 + 2 + 10);
  EXPECT_EQ(grid->gridWidth, grid->Column(0)->width + 4);

  // The path to a place in the item template's text leads into its cell.
  std::vector<ViewItemCursor> path;
  RunPos inItem;
  // The position lies in the text run, a child of the template, so the search has to recognise
  // positions below the template run and not just the run itself.
  inItem.Set(item->GetFirstChild(), 3);
  ASSERT_TRUE(grid->FindItemPath(inItem, &path));
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0].list, cells[1]->list.get());
  RunPos outside;
  outside.Set(page.body, kOffsetBefore);
  path.clear();
  EXPECT_FALSE(grid->FindItemPath(outside, &path));
  // The same position must lead to the same list through both searches. FindNestedList is given no
  // list to start from here.
  EXPECT_EQ(grid->FindNestedList(nullptr, &inItem), cells[1]->list.get());
}

// The second column's template holds a complete data grid. Its template column must not be counted
// as a third column of the outer grid, and its template must not become another cell of the second
// column.
TEST(ViewItemDatagrid, DataGridColumnsSideBySideWithoutNestedOnes) {
  FormPage page;
  const int columnTag = TagNameToId(u"asp:templatecolumn", false);
  ::Run* dg = page.tree.Element(page.body, TAG_ASP_DATAGRID);
  ::Run* first = page.tree.Element(dg, columnTag);
  AddTemplate(page, first, TAG_HEADERTEMPLATE, u"A");
  AddTemplate(page, first, TAG_ITEMTEMPLATE, u"B");
  ::Run* second = page.tree.Element(dg, columnTag);
  ::Run* holder = AddTemplate(page, second, TAG_ITEMTEMPLATE, u"C");
  ::Run* nested = page.tree.Element(holder, TAG_ASP_DATAGRID);
  AddTemplate(page, page.tree.Element(nested, columnTag), TAG_ITEMTEMPLATE, u"inner");
  page.Layout(400);
  // The nested grid is not among the items the page returns here, so exactly one grid is still
  // expected.
  ViewItemDatagrid* grid = OnlyGrid(page);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->ColumnCount(), 2);
  EXPECT_EQ(grid->Column(0)->columnRun, first);
  EXPECT_EQ(grid->Column(1)->columnRun, second);
  EXPECT_EQ(grid->Column(0)->cells.size(), 2u);
  ASSERT_EQ(grid->Column(1)->cells.size(), 1u);
  EXPECT_EQ(grid->Column(1)->cells[0]->templateRun, holder);
  // The second column starts after the first column's place and width plus 2 more pixels: with a
  // first column 50 wide that would be 6 + 50 + 2 = 58.
  EXPECT_EQ(grid->Column(1)->cells[0]->place.x, 6 + grid->Column(0)->width + 2);
  EXPECT_EQ(grid->Column(1)->cells[0]->place.y, 5);

  // Down in the last cell of the last column goes to the first cell of the
  // first column; up in the first goes to the last.
  DatagridCell* last = grid->Column(1)->cells[0].get();
  EXPECT_EQ(last->GetNextCell(kKeyDown, 1), grid->Column(0)->cells[0].get());
  EXPECT_EQ(grid->Column(0)->cells[0]->GetNextCell(kKeyUp, 1), last);
  EXPECT_EQ(grid->Column(0)->cells[0]->GetNextCell(kKeyDown, 1), grid->Column(0)->cells[1].get());

  // Hit testing finds each cell where it was placed.
  const POINT at = grid->AbsolutePos();
  for (int c = 0; c < grid->ColumnCount(); ++c)
    for (auto& cell : grid->Column(c)->cells) {
      const RECT slot = cell->SlotRect();
      // SlotRect is relative to the cell's place, which is relative to the grid, so three offsets
      // add up to view coordinates. The middle of the slot is used to stay clear of borders and
      // padding.
      const POINT middle{at.x + cell->place.x + (slot.left + slot.right) / 2,
                         at.y + cell->place.y + (slot.top + slot.bottom) / 2};
      EXPECT_EQ(grid->FindCellAtPoint(middle), cell.get());
      EXPECT_EQ(grid->FindBlockAtPoint(middle), cell->list.get());
    }
  // Cells begin 6 pixels from the grid's left edge, so an offset of 2 falls before them although
  // its height is within the first row.
  EXPECT_EQ(grid->FindCellAtPoint(POINT{at.x + 2, at.y + 8}), nullptr);  // the gutter before the first column
}

TEST(ViewItemDatagrid, EmptyTemplatesAndGridsKeepTheirSmallestSize) {
  FormPage page;
  ::Run* list = page.tree.Element(page.body, TAG_ASP_DATALIST);
  AddTemplate(page, list, TAG_ITEMTEMPLATE, u"   ");
  page.tree.Element(page.body, TAG_ASP_DATAGRID);  // no template columns
  page.Layout(400);
  auto grids = page.ItemsOf<ViewItemDatagrid>(kItemDatagrid);
  ASSERT_EQ(grids.size(), 2u);
  EXPECT_EQ(grids[0]->Column(0)->cells[0]->empty, 0);  // blank text alone, not collapsible
  EXPECT_GE(grids[0]->gridContentHeight, 19);
  EXPECT_EQ(grids[1]->ColumnCount(), 0);
  // With no cells at all the height is still 19, the sum of kMinContentHeight (16) and
  // kCellSpacing (3).
  EXPECT_EQ(grids[1]->gridContentHeight, 19);
  // These are the same 4 pixels that a grid with one column adds to its column width.
  EXPECT_EQ(grids[1]->gridWidth, 4);
  EXPECT_EQ(grids[1]->rect.bottom - grids[1]->rect.top, 19);
}

TEST(ViewItemDatagrid, ClickInsideSelectsTheGridBesideItPlacesTheCaret) {
  FormPage page;
  ::Run* list = page.tree.Element(page.body, TAG_ASP_DATALIST);
  AddTemplate(page, list, TAG_ITEMTEMPLATE, u"x");
  page.Layout(400);
  ViewItemDatagrid* grid = OnlyGrid(page);
  RECT r;
  grid->GetAbsoluteRect(&r);
  EXPECT_EQ(grid->HitTest(POINT{r.left + 3, r.top + 3}).object, 1);
  EXPECT_EQ(grid->HitTest(POINT{r.right + 3, r.top + 3}).start.offset, kOffsetAfter);
  // The pixel is read before highlighting because its colour depends on the page. Inverting flips
  // all 24 colour bits, so the check holds for any background.
  const COLORREF before = ::GetPixel(page.dc.dc.m_hDC, r.left + 3, r.top + 3);
  grid->HighlightAll(&page.dc.dc);
  EXPECT_EQ(::GetPixel(page.dc.dc.m_hDC, r.left + 3, r.top + 3), before ^ 0xFFFFFF);
  EXPECT_EQ(std::u16string(GetDataGridTagLabel(TAG_ASP_DATALIST)), u"ASP:DataList");
  EXPECT_EQ(std::u16string(GetDataGridTagLabel(TAG_SEPARATORTEMPLATE)), u"SeparatorTemplate");
  // An unrelated tag yields an empty string and not null, which std::u16string could not be built
  // from.
  EXPECT_EQ(std::u16string(GetDataGridTagLabel(TAG_P)), u"");
}

}  // namespace

namespace {

// With widgets shown the grid carries one: over it the grid is selected
// whole under the arrow; drawn where it covers the grid, it goes.
TEST(ViewItemDatagrid, TheWidgetSelectsTheGridAndGoesWhereItCoversIt) {
  FormPage page;
  // The flag must be set before Layout, since the widget is expected to exist as soon as the
  // layout is done.
  page.layouter.renderFlags = 0x20;
  ::Run* list = page.tree.Element(page.body, TAG_ASP_DATALIST);
  AddTemplate(page, list, TAG_ITEMTEMPLATE, u"x");
  page.Layout(400);
  ViewItemDatagrid* grid = OnlyGrid(page);
  ASSERT_NE(grid->widget, nullptr);
  EXPECT_EQ(grid->widget->run, list);
  RECT r;
  grid->GetAbsoluteRect(&r);
  // The grid's own width plus 20 moves the widget clear of the grid's right edge, so the two no
  // longer overlap.
  const int away = r.right - r.left + 20;
  grid->widget->MoveBy(away, 0);
  RECT w;
  grid->widget->GetAbsoluteRect(&w);
  // Taken while the widget is moved away, so the point lies to the right of the grid. It stays
  // there when the widget moves back, which is why the last check expects a caret after the grid.
  const POINT overWidget{w.left + 2, w.top + 2};
  EXPECT_EQ(grid->HitTest(overWidget).object, 1);
  EXPECT_EQ(grid->GetCursor(overWidget), IDC_ARROW);
  grid->Draw(&page.dc.dc, &page.list, &page.resolver);
  ASSERT_NE(grid->widget, nullptr) << "apart from the grid it stays";
  grid->widget->MoveBy(-away, 0);
  grid->drawSerial = 0;
  grid->Draw(&page.dc.dc, &page.list, &page.resolver);
  EXPECT_EQ(grid->widget, nullptr);
  EXPECT_EQ(grid->HitTest(overWidget).start.offset, kOffsetAfter) << "without it, a caret after the grid";
}

}  // namespace
