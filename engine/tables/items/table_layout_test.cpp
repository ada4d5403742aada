/*
 * Lays out small HTML tables and checks the numbers the layout leaves on the table, its columns,
 * rows, cells and caption. A test gives Lay a body and sometimes a page width, then reads the
 * result through Table() or Nested(). Relayout lays the same document out again, after which the
 * table is fetched anew, while the lists of its cells may live on with their runs. Tests that type
 * text first register a ViewCacheEditNotifier, so that the measures kept on the runs hear of the
 * edit before the next Relayout. Many expected sizes rest on the test font's 8 px characters and
 * 16 px lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/table_test_page.h"

namespace {

using TableLayout = TableTestPage;

TEST_F(TableLayout, EmptyTableIsItsSpacingAndBorders) {
  Lay("<table></table>");
  ViewItemTable* t = Table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->columnCount, 0);
  // With no columns or rows the grid is a single spacing of 2 px each way. The 1 px border on both
  // sides brings the outer size to 4.
  EXPECT_EQ(t->gridWidth, 2);
  EXPECT_EQ(t->gridHeight, 2);
  // No BORDER: one pixel on every side, but no cell borders.
  EXPECT_EQ(t->rect.right - t->rect.left, 4);
  EXPECT_EQ(t->rect.bottom - t->rect.top, 4);
  EXPECT_EQ(t->hasBorder, 0);
  EXPECT_EQ(t->GetCellBorderX(), 0);
  EXPECT_EQ(t->GetCellSpacingX(), 2);
  EXPECT_EQ(t->GetCellPaddingX(), 1);
}

// A BORDER without a readable number counts as 1, and "3px" is read by its leading digits. Sizes
// are held between 0 and 750: 900 and 800 become 750, -4 becomes 0. The cells' own border follows
// hasBorder and not the width, so it is 1 even where the table's border is 3 or 750.
TEST_F(TableLayout, BorderSpacingAndPaddingAttributes) {
  struct Case {
    const char* attributes;
    int border;
    int hasBorder;
    int spacing;
    int padding;
  } cases[] = {
      {"border", 1, 1, 2, 1},
      {"border=\"\"", 1, 1, 2, 1},
      {"border=\"b\"", 1, 1, 2, 1},
      {"border=\"BORDER\"", 1, 1, 2, 1},
      {"border=\"3px\"", 3, 1, 2, 1},
      {"border=\"900\"", 750, 1, 2, 1},
      {"border=\"0\"", 0, 0, 2, 1},
      {"cellspacing=\"0\" cellpadding=\"0\"", 1, 0, 0, 0},
      {"cellspacing=\"-4\" cellpadding=\"800\"", 1, 0, 0, 750},
  };
  for (const Case& c : cases) {
    // The page is 2000 px wide because two borders of 750 already take 1500 of it.
    Lay(std::string("<table ") + c.attributes + "><tr><td>x</td></tr></table>", 2000);
    ViewItemTable* t = Table();
    ASSERT_NE(t, nullptr) << c.attributes;
    EXPECT_EQ(t->borders.left, c.border) << c.attributes;
    EXPECT_EQ(t->borders.bottom, c.border) << c.attributes;
    EXPECT_EQ(t->hasBorder, c.hasBorder) << c.attributes;
    EXPECT_EQ(t->GetCellBorderX(), c.hasBorder) << c.attributes;
    EXPECT_EQ(t->GetCellSpacingX(), c.spacing) << c.attributes;
    EXPECT_EQ(t->GetCellPaddingX(), c.padding) << c.attributes;
  }
}

TEST_F(TableLayout, BorderColoursFromAttributesElseDefaults) {
  Lay("<table bordercolor=\"#102030\" bordercolordark=\"red\"><tr><td>x</td></tr></table>"
      "<table><tr><td>y</td></tr></table>");
  // Colours read from attributes carry 0x02000000 above the RGB value, so comparing with plain
  // RGB() would fail. BORDERCOLOR gives the light edge here, while the dark one comes from
  // BORDERCOLORDARK.
  EXPECT_EQ(Table(0)->borderLight, 0x02000000u | RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(Table(0)->borderDark, 0x02000000u | RGB(0xFF, 0, 0));
  COLORREF light = 0, dark = 0;
  GetDefaultBorderColors(&light, &dark);
  EXPECT_EQ(Table(1)->borderLight, light);
  EXPECT_EQ(Table(1)->borderDark, dark);
  EXPECT_NE(light, dark);
}

TEST_F(TableLayout, PercentWidthOfTheContainer) {
  Lay("<table width=\"50%\"><tr><td>x</td></tr></table>", 601);
  ViewItemTable* t = Table();
  // Half of 601 is 300.5, and the layout rounds it up to 301.
  EXPECT_EQ(t->specifiedWidth, 301);
  EXPECT_EQ(t->rect.right - t->rect.left, 301);
  Lay("<table width=\"200\"><tr><td>x</td></tr></table>", 601);
  EXPECT_EQ(Table()->rect.right - Table()->rect.left, 200);
}

TEST_F(TableLayout, PercentsOverOneHundredAreScaled) {
  Lay("<table width=\"400\"><tr><td width=\"60%\">a</td><td width=\"60%\">b</td></tr></table>");
  ViewItemTable* t = Table();
  CString text;
  // The cell still reports the 60% it was given; only the columns' shares are scaled. The sum is
  // 120, so each column gets 60 * 100 / 120 = 50.
  EXPECT_EQ(t->GetCell(0, 0)->GetWidthText(&text), 60);
  EXPECT_EQ(text, CString(u"60%"));
  EXPECT_EQ(t->columns.At(0).percent, 50);
  EXPECT_EQ(t->columns.At(1).percent, 50);
  EXPECT_EQ(t->columns.At(0).width, t->columns.At(1).width);
}

TEST_F(TableLayout, HeaderRowsFirstAndFooterRowsLast) {
  Lay("<table><tfoot><tr><td>foot</td></tr></tfoot><tbody><tr><td>body</td></tr></tbody>"
      "<thead><tr><td>head</td></tr></thead></table>");
  ViewItemTable* t = Table();
  ASSERT_EQ(t->RowCount(), 3);
  // Row indexes follow the order of layout, not that of the source: the THEAD written last is row
  // 0 and the TFOOT written first is row 2.
  EXPECT_EQ(t->GetRow(0)->kind, kRowInHead);
  EXPECT_EQ(t->GetRow(1)->kind, kRowInBody);
  EXPECT_EQ(t->GetRow(2)->kind, kRowInFoot);
  EXPECT_EQ(t->GetCell(0, 0)->run->GetFirstChild(), InText(u"head"));
  EXPECT_EQ(t->GetCell(2, 0)->run->GetFirstChild(), InText(u"foot"));
  // Rows are laid out in that order too.
  EXPECT_LT(t->GetCell(0, 0)->List()->y, t->GetCell(1, 0)->List()->y);
  EXPECT_LT(t->GetCell(1, 0)->List()->y, t->GetCell(2, 0)->List()->y);
}

TEST_F(TableLayout, SpansAreClampedToTheGrid) {
  Lay("<table>"
      "<tr><td>a</td><td colspan=\"0\">b</td><td rowspan=\"-2\">c</td></tr>"
      "<tr><td rowspan=\"3\">d</td><td colspan=\"150\">e</td></tr>"
      "<tr><td>f</td></tr></table>");
  ViewItemTable* t = Table();
  ASSERT_EQ(t->RowCount(), 3);
  // Spans of zero or less count as 1, and a column span stops at 100. A row span keeps its written
  // value in rowSpan, and GetEffectiveRowSpan cuts it to the rows that are left: 3 asked from row
  // 1 of 3 gives 2.
  EXPECT_EQ(t->GetCell(0, 1)->columnSpan, 1);
  EXPECT_EQ(t->GetCell(0, 2)->rowSpan, 1);
  ViewItemTableCell* d = t->GetCell(1, 0);
  EXPECT_EQ(d->rowSpan, 3);
  EXPECT_EQ(d->GetEffectiveRowSpan(1), 2);
  EXPECT_EQ(t->GetCell(1, 1)->columnSpan, 100);
  // The last row makes room for d and keeps its own cell after it.
  EXPECT_EQ(t->GetCell(2, 0), nullptr);
  ASSERT_NE(t->GetCell(2, 1), nullptr);
  EXPECT_EQ(t->GetCell(2, 1)->run->GetFirstChild(), InText(u"f"));
  // The span of 100 adds no columns. The grid stays three wide, and every row has a slot for each
  // column, filled or not.
  EXPECT_EQ(t->columnCount, 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(t->GetRow(r)->SlotCount(), 3);
  // d's slot reaches over both rows.
  const int h = t->GetRow(1)->height + t->GetRow(2)->height;
  // A slot gives up part of the 2 px spacing at its lower edge, so it ends 1 px above the bottom
  // of the rows it covers.
  EXPECT_EQ(d->GetSlotRect(h).bottom, h - 1);
}

TEST_F(TableLayout, ColumnsShareTheWidthByTheirContent) {
  // 8 px a character; cells of 2 and 10 characters with 1 px padding and 2
  // px spacing fit at their maximums.
  Lay("<table><tr><td>ab</td><td>abcdefghij</td></tr></table>");
  ViewItemTable* t = Table();
  // The text, then 1 px of padding on both sides, then one spacing: 16 + 2 + 2 = 20 and 80 + 2 + 2
  // = 84. The grid adds one more spacing, which makes 106.
  EXPECT_EQ(t->columns.At(0).width, 16 + 2 + 2);
  EXPECT_EQ(t->columns.At(1).width, 80 + 2 + 2);
  EXPECT_EQ(t->gridWidth, 2 + 20 + 84);
  // A narrow page wraps the long cell at its words' widths.
  Lay("<table><tr><td>ab</td><td>abcd efgh ij</td></tr></table>", 60);
  t = Table();
  // The longest word, four characters, sets the minimum: 32 + 4 = 36. The 60 px page leaves just
  // that much: 60 less 2 of border, 2 of spacing and 20 for the first column. The text must
  // therefore wrap, and the row grows beyond one line's 20 px.
  EXPECT_EQ(t->columns.At(1).minimumWidth, 32 + 4);
  EXPECT_EQ(t->columns.At(1).width, 36);
  EXPECT_GT(t->GetRow(0)->height, 16 + 4);
}

TEST_F(TableLayout, EmptyColumnIsAtLeastTenPixels) {
  Lay("<table cellpadding=\"0\" cellspacing=\"0\"><tr><td>abc</td><td></td></tr>"
      "<tr><td>d</td><td></td></tr></table>");
  ViewItemTable* t = Table();
  // Without padding, spacing or text nothing else would give this column a width, so the floor of
  // 10 shows up in both the minimum and the final width.
  EXPECT_GE(t->columns.At(1).width, 10);
  EXPECT_GE(t->columns.At(1).minimumWidth, 10);
}

// A blank's width comes from the font of the text it stands in, whatever font
// an earlier measure left selected in the DC: the width passes may then visit
// the cells in any order.
TEST_F(TableLayout, ASpaceIsMeasuredInItsOwnTextsFont) {
  Lay("<table><tr><td> </td><td><font size=\"7\"> </font></td></tr></table>");
  ViewItemTable* t = Table();
  ::Run* plain = t->GetCell(0, 0)->run;
  ::Run* large = t->GetCell(0, 1)->run->GetFirstChild();
  ASSERT_EQ(large->tag, TAG_FONT);
  BlockLayoutContext ctx;
  ctx.dc = &dc_.dc;
  ctx.resolver = &resolver_;
  // The large blank is measured first, so the 8 px of the plain one shows that the large font did
  // not linger in the DC. Measuring the large one again afterwards checks the opposite order.
  const int largeSpace = MeasureSpaceAt(&ctx, RunPos{large, kOffsetInsideStart});
  EXPECT_GT(largeSpace, 8);
  EXPECT_EQ(MeasureSpaceAt(&ctx, RunPos{plain, kOffsetInsideStart}), 8);
  EXPECT_EQ(MeasureSpaceAt(&ctx, RunPos{large, kOffsetInsideStart}), largeSpace);
}

// A percentage height counts against the cell around the table, or the
// view's page.
TEST_F(TableLayout, PercentHeightsOfWhatHoldsTheTable) {
  Lay("<table><tr><td height=\"200\"><table height=\"50%\"><tr><td>a</td></tr></table></td></tr></table>");
  // Half of the 200 px given to the cell around it. The outermost table has no such cell and takes
  // half of the view's client height, rounded up when that is odd.
  EXPECT_EQ(Nested()->specifiedHeight, 100);
  Lay("<table height=\"50%\"><tr><td>a</td></tr></table>");
  EXPECT_EQ(Table()->specifiedHeight, (view_.GetClientHeight() + 1) / 2);
}

TEST_F(TableLayout, FixedCellWidths) {
  Lay("<table cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"100\">a</td><td>b</td></tr></table>", 600);
  ViewItemTable* t = Table();
  EXPECT_EQ(t->columns.At(0).fixedWidth, 100);
  CString text;
  EXPECT_EQ(t->GetCell(0, 0)->GetWidthText(&text), 100);
  EXPECT_EQ(text, CString(u"100"));
  EXPECT_EQ(t->GetCell(0, 1)->GetWidthText(&text), 0);
  EXPECT_TRUE(text.IsEmpty());
  // Two cells of one column that disagree give it no fixed width.
  Lay("<table><tr><td width=\"100\">a</td></tr><tr><td width=\"120\">b</td></tr></table>", 600);
  // -1 stands for no fixed width. The cells ask for 100 and 120, and neither of them wins.
  EXPECT_EQ(Table()->columns.At(0).fixedWidth, -1);
  // A cell narrower than its column keeps the column's width.
  Lay("<table cellspacing=\"0\" cellpadding=\"0\" width=\"300\"><tr><td width=\"100\">a</td></tr></table>", 600);
  ViewItemTableCell* cell = Table()->GetCell(0, 0);
  // The cell item is as wide as its column, which the 300 px table stretches, but its content is
  // still laid out in the 100 px it asked for. The two widths must not be taken for one another.
  EXPECT_EQ(cell->width, Table()->columns.At(0).width);
  EXPECT_EQ(cell->List()->width, 100);
  // Each layout reads the sizes afresh.
  cell->run->SetAttribute(ATTR_WIDTH, u"120", nullptr);
  cell->run->SetAttribute(ATTR_HEIGHT, u"50", nullptr);
  Relayout(600);
  EXPECT_EQ(Table()->GetCell(0, 0)->List()->width, 120);
  EXPECT_EQ(Table()->GetRow(0)->height, 50);
}

TEST_F(TableLayout, CellAlignmentAndAttributes) {
  Lay("<table><tr valign=\"bottom\" bgcolor=\"#00FF00\"><td valign=\"top\" nowrap align=\"right\">a</td>"
      "<td>b</td><td bgcolor=\"#0000FF\" align=\"center\">c</td></tr></table>");
  ViewItemTable* t = Table();
  // A cell's own VALIGN or BGCOLOR wins over its row's, and a cell without one takes the row's:
  // the second cell is bottom aligned and green.
  EXPECT_EQ(t->GetCell(0, 0)->verticalAlignment, kVAlignTop);
  EXPECT_EQ(t->GetCell(0, 1)->verticalAlignment, kVAlignBottom);
  EXPECT_EQ(t->GetCell(0, 0)->noWrap, 1);
  // For cells 2 is right and 1 is centre. The table's own `alignment` uses another scale, where
  // centre is 3.
  EXPECT_EQ(t->GetCell(0, 0)->horizontalAlignment, 2);
  EXPECT_EQ(t->GetCell(0, 2)->horizontalAlignment, 1);
  EXPECT_EQ(t->GetCell(0, 1)->background.color, 0x02000000u | RGB(0, 0xFF, 0));
  EXPECT_EQ(t->GetCell(0, 2)->background.color, 0x02000000u | RGB(0, 0, 0xFF));
  // The row's alignment is read once per layout, not kept for the next.
  t->GetRow(0)->run->SetAttribute(ATTR_VALIGN, u"middle", nullptr);
  Relayout(600);
  EXPECT_EQ(Table()->GetCell(0, 1)->verticalAlignment, kVAlignMiddle);
  EXPECT_EQ(Table()->GetCell(0, 2)->verticalAlignment, kVAlignMiddle);
}

TEST_F(TableLayout, RowHeightsAndVerticalPlacement) {
  Lay("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td>a<br>b<br>c</td><td valign=\"top\">x</td>"
      "<td>y</td><td valign=\"bottom\">z</td></tr><tr><td height=\"40\">w</td></tr></table>");
  ViewItemTable* t = Table();
  const int tall = t->GetRow(0)->height;
  // The first cell holds three lines and the others one, so it alone decides the row's height and
  // leaves the others room to be placed in.
  EXPECT_EQ(tall, t->GetCell(0, 0)->height);
  EXPECT_EQ(t->GetRow(1)->height, 40);
  EXPECT_EQ(t->GetRow(1)->fixedHeight, 1);
  const int top = t->GetCell(0, 1)->List()->y;
  // This cell has no VALIGN and neither has its row, so it is centred, between the top cell and
  // the bottom one.
  const int middle = t->GetCell(0, 2)->List()->y;
  const int bottom = t->GetCell(0, 3)->List()->y;
  EXPECT_LT(top, middle);
  EXPECT_LT(middle, bottom);
  // With no padding or spacing the bottom aligned list ends exactly where the row does. For the
  // same reason the grid's height is just the sum of its rows.
  EXPECT_EQ(bottom + t->GetCell(0, 3)->List()->height, top + tall);
  EXPECT_EQ(t->gridHeight, tall + 40);
}

// Baseline cells line their first lines up on the row's lowest first
// baseline; the other rows place their cells as before.
TEST_F(TableLayout, BaselineCellsShareTheirRowsFirstBaseline) {
  Lay("<table cellspacing=\"0\" cellpadding=\"0\"><tr valign=\"baseline\"><td><img width=\"20\" height=\"30\">A</td>"
      "<td>b</td><td valign=\"top\">c</td></tr><tr><td>d<br>e</td><td>f</td></tr></table>");
  ViewItemTable* t = Table();
  ViewItemTableCell* big = t->GetCell(0, 0);
  ViewItemTableCell* small = t->GetCell(0, 1);
  // The image gives the first cell the lower first baseline, and the second cell's list moves down
  // by the difference. With baselines at 30 and 12, say, it would start 18 px lower.
  const int drop = big->GetFirstBaseline() - small->GetFirstBaseline();
  EXPECT_GT(drop, 0);
  EXPECT_EQ(small->List()->y - big->List()->y, drop);
  EXPECT_EQ(t->GetCell(0, 2)->List()->y, big->List()->y) << "a top cell stays at the top";
  EXPECT_GT(t->GetCell(1, 1)->List()->y, t->GetCell(1, 0)->List()->y) << "the next row centres its cells";
}

TEST_F(TableLayout, TableHeightIsSharedByTheRows) {
  Lay("<table height=\"200\" border=\"0\" cellspacing=\"0\"><tr><td>a</td></tr><tr><td>b</td></tr></table>");
  ViewItemTable* t = Table();
  // With no border and no spacing, all of the 200 px is left for the two rows to share.
  EXPECT_EQ(t->gridHeight, 200);
  EXPECT_EQ(t->GetRow(0)->height + t->GetRow(1)->height, 200);
}

TEST_F(TableLayout, CaptionAboveOrBelowTheGrid) {
  Lay("<table><caption>top</caption><tr><td>x</td></tr></table>"
      "<table><caption align=\"bottom\">under</caption><tr><td>y</td></tr></table>");
  ViewItemTable* above = Table(0);
  ASSERT_TRUE(above->caption);
  EXPECT_EQ(above->caption->side, 0);
  EXPECT_EQ(above->caption->Height(), 16);
  // The caption counts towards the outer height but not the grid's: a border of 1, the grid, one
  // caption line of 16 and a border of 1.
  EXPECT_EQ(above->outerHeight, 1 + above->gridHeight + 16 + 1);
  POINT grid{}, caption{};
  above->GetGridOrigin(nullptr, &grid, &caption, nullptr);
  EXPECT_EQ(grid.y, caption.y + 16);
  ViewItemTable* below = Table(1);
  EXPECT_EQ(below->caption->side, 1);
  below->GetGridOrigin(nullptr, &grid, &caption, nullptr);
  // The table's rectangle takes in a caption below the grid, so the caption starts one line, 16
  // px, above the rectangle's bottom.
  EXPECT_EQ(caption.y, below->rect.bottom - 16);
  // The table is at least as wide as its caption.
  EXPECT_GE(below->outerWidth, 5 * 8);
  Lay("<table><caption align=\"\">x</caption><tr><td>y</td></tr></table>");
  // An empty ALIGN leaves the caption above the grid, and the short, upper-case BOT is enough to
  // put it below.
  EXPECT_EQ(Table()->caption->side, 0);
  Lay("<table><caption align=\"BOT\">x</caption><tr><td>y</td></tr></table>");
  EXPECT_EQ(Table()->caption->side, 1);
}

TEST_F(TableLayout, AlignedTablesFloat) {
  Lay("<table align=\"left\"><tr><td>x</td></tr></table><p>text</p>");
  // LEFT and RIGHT take the table out of the line as a float, which shows in `placement`. CENTER
  // is read from `alignment` instead.
  EXPECT_EQ(Table()->placement, kPlacementFloatLeft);
  Lay("<table align=\"right\"><tr><td>x</td></tr></table><p>text</p>");
  EXPECT_EQ(Table()->placement, kPlacementFloatRight);
  Lay("<table align=\"center\"><tr><td>x</td></tr></table>");
  EXPECT_EQ(Table()->alignment, 3);
}

TEST_F(TableLayout, NestedTablesKeepTheirOwnRows) {
  Lay("<table><tr><td>a<table><tr><td>in</td></tr><tr><td>ner</td></tr></table></td><td>b</td></tr></table>");
  ViewItemTable* outer = Table();
  // The rows of the inner table must not be counted here: the outer one has a single row although
  // the page holds three.
  EXPECT_EQ(outer->RowCount(), 1);
  EXPECT_EQ(outer->columnCount, 2);
  ViewBlockList* cell = outer->GetCell(0, 0)->List();
  ViewItemTable* inner = nullptr;
  // The inner table is an item of the cell's own list, so it is looked for there and not among the
  // blocks of the page.
  for (ViewBlock* block : cell->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemTable) inner = static_cast<ViewItemTable*>(item);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->RowCount(), 2);
  EXPECT_LE(inner->rect.right - inner->rect.left, outer->columns.At(0).width);
}

TEST_F(TableLayout, LaterLayoutsTakeOverTheCellsKeptLayouts) {
  Lay("<table><tr><td>alpha beta</td><td>gamma</td></tr></table>");
  ViewBlockList* kept = Table()->GetCell(0, 0)->List();
  const int width = Table()->columns.At(0).width;
  Relayout(600);
  ViewItemTableCell* cell = Table()->GetCell(0, 0);
  // The second layout makes a new table but takes over the very list kept on the cell's run, and
  // that list's parent must then be the new table.
  EXPECT_EQ(cell->List(), kept);
  EXPECT_EQ(kept->parent, Table());
  EXPECT_EQ(Table()->columns.At(0).width, width);
  EXPECT_EQ(cell->height, 16 + 4);
  // At another width the cell lays out afresh.
  const int keptWidth = kept->width;
  Relayout(70);
  EXPECT_LT(Table()->GetCell(0, 0)->List()->width, keptWidth);
  // "alpha beta" needs 80 px and the whole page has 70, so it breaks into two lines: 2 * 16 plus 2
  // of padding and 2 of spacing.
  EXPECT_EQ(Table()->GetCell(0, 0)->height, 2 * 16 + 4);
}

// Tells the caches on the runs of each edit, as the editing view does.
class ViewCacheEditNotifier : public EditListener {
 public:
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange& range, int opcode) override {
    // Passes the edited range on to the caches along it. Without this a later Relayout would go on
    // using measures taken before the edit.
    NotifyEdit(range, opcode);
    return 0;
  }
  // Told before the change as well as after it, so the caches are reached both while the old
  // content is in place and once the new is.
  int OnRangeWillChange(const RunRange& range, int opcode) override { return OnRangeChanged(range, opcode); }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }
};

// What a layout measured of a cell is kept on its run for the next one;
// typing into the cell, or into a table nested in it, widens what it
// measures (8 px a character, one word).
TEST_F(TableLayout, AnEditInsideACellChangesItsMeasuredWidths) {
  const struct {
    const char* body;
    bool nested;
  } cases[] = {
      {"<table><tr><td>ab</td><td>abcdefghij</td></tr></table>", false},
      {"<table><tr><td><table><tr><td>ab</td></tr></table></td><td>abcdefghij</td></tr></table>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Lay(c.body);
    const int minimum = Table()->GetCell(0, 0)->minimumWidth;
    const int maximum = Table()->GetCell(0, 0)->maximumWidth;
    const int inner = c.nested ? Nested()->GetCell(0, 0)->minimumWidth : 0;
    // Lays out once more before any edit, so the measures in use are kept ones and the edit really
    // has something to make stale.
    Relayout(600);
    EXPECT_EQ(Table()->GetCell(0, 0)->minimumWidth, minimum) << "kept from the first layout";
    ViewCacheEditNotifier notifier;
    EditListenerNode* node = nullptr;
    ASSERT_TRUE(SUCCEEDED(doc_->AddListener(&notifier, 0, &node)));
    // Start and end are the same point, two characters into the text, so the insertion replaces
    // nothing and makes "abcdef" of "ab".
    RunRange caret(At(u"ab", 2), At(u"ab", 2), 2);
    ASSERT_TRUE(SUCCEEDED(doc_->InsertText(caret, u"cdef", 4)));
    // The notifier is local to this pass of the loop, so the document must let go of it before it
    // is destroyed.
    doc_->RemoveListener(&notifier);
    Relayout(600);
    // Four characters of 8 px add 32 to the one word. Minimum and maximum grow alike because it
    // has no place to break.
    EXPECT_EQ(Table()->GetCell(0, 0)->minimumWidth, minimum + 32);
    EXPECT_EQ(Table()->GetCell(0, 0)->maximumWidth, maximum + 32);
    EXPECT_EQ(Table()->columns.At(0).width, maximum + 32);
    if (c.nested) {
      EXPECT_EQ(Nested()->GetCell(0, 0)->minimumWidth, inner + 32);
    }
  }
}

// A nested table's widths, as the cell around it measures them, stay on
// its run through an edit beside it in that cell and go with an edit inside
// it, after which the outer column follows the longer word.
TEST_F(TableLayout, ANestedTablesKeptWidthsGoWithAnEditInsideIt) {
  Lay("<table><tr><td>xy <table><tr><td>ab</td></tr></table></td><td>abcdefghij</td></tr></table>");
  ::Run* nested = Nested()->run;
  // Looks the cache up afresh on each call, because an edit may change what the run holds. No
  // cache, no kept widths or an unmeasured entry all count as not kept.
  auto kept = [&] {
    const LayoutViewCache* cache = FindViewCache(nested);
    return cache && cache->tableWidths && cache->tableWidths->byExpanded[0].measured;
  };
  ASSERT_TRUE(kept());
  const int minimum = Table()->GetCell(0, 0)->minimumWidth;
  ViewCacheEditNotifier notifier;
  EditListenerNode* node = nullptr;
  ASSERT_TRUE(SUCCEEDED(doc_->AddListener(&notifier, 0, &node)));
  RunRange beside(At(u"xy", 2), At(u"xy", 2), 2);
  ASSERT_TRUE(SUCCEEDED(doc_->InsertText(beside, u"z", 1)));
  EXPECT_TRUE(kept()) << "an edit beside the nested table";
  Relayout(600);
  // "xyz" is 24 px wide, no more than the nested table: 16 for "ab", 4 of padding and spacing in
  // its column, 2 of spacing and 2 of border. The cell's minimum therefore stays as it was.
  EXPECT_EQ(Table()->GetCell(0, 0)->minimumWidth, minimum);
  RunRange inside(At(u"ab", 2), At(u"ab", 2), 2);
  ASSERT_TRUE(SUCCEEDED(doc_->InsertText(inside, u"cdef", 4)));
  doc_->RemoveListener(&notifier);
  EXPECT_FALSE(kept()) << "an edit inside the nested table";
  Relayout(600);
  // The layout after the edit measures the nested table again and keeps the new widths for the
  // next one.
  EXPECT_TRUE(kept());
  EXPECT_GE(Table()->GetCell(0, 0)->minimumWidth, minimum + 32);
  EXPECT_GE(Table()->columns.At(0).width, Table()->GetCell(0, 0)->minimumWidth);
}

// Every list of the layout, cells and nested tables included, as
// (list height and widths, then each item's type and view rectangle).
std::vector<long> LayoutGeometry(ViewBlockList& list) {
  std::vector<long> out;
  list.ForEachItem(
      nullptr,
      [](ViewBlockList* l, const void*, void* user) {
        auto* o = static_cast<std::vector<long>*>(user);
        // A -1 opens the entry of each list, so that items moving from one list to another change
        // the result even if their rectangles stay the same.
        o->insert(o->end(), {-1, l->height, l->contentWidth, l->overflowWidth});
        for (ViewBlock* block : l->blocks)
          for (ViewItem* item : block->items) {
            RECT r;
            item->GetAbsoluteRect(&r);
            o->insert(o->end(), {item->type, r.left, r.top, r.right, r.bottom});
          }
        return 1;
      },
      &out);
  return out;
}

// A cell reaches down to its lowest content, here a table floated at its
// start past the paragraphs beside it, however long the cell. Laid out
// again after an edit in the middle of a long cell, the page is as a
// fresh layout of the edited page makes it.
TEST_F(TableLayout, ALongCellIsAsTallAsItsLowestContentAndAnEditLaysItOutAsAfresh) {
  std::string body = "<table><tr><td><table align=\"left\" height=\"300\"><tr><td>f</td></tr></table>";
  for (int i = 0; i < 12; ++i) body += "<p>line" + std::to_string(i) + " of a long cell</p>";
  body += "<div><table><tr><td>inner</td></tr></table></div>";
  for (int i = 12; i < 60; ++i) body += "<p>line" + std::to_string(i) + " of a long cell</p>";
  body += "</td><td>x</td></tr></table>";
  // The flag is static and so shared with other tests; its old value is put back at the end.
  const bool saved = ViewItemBox::checkSettledBottoms;
  ViewItemBox::checkSettledBottoms = true;
  Lay(body, 400);
  const int longCell = Table()->GetCell(0, 0)->height;
  // Sixty paragraphs of at least one 16 px line make 960 px or more, far past the 300 px float
  // beside the first of them.
  EXPECT_GE(longCell, 60 * 16);
  Lay("<table><tr><td><table align=\"left\" height=\"300\"><tr><td>f</td></tr></table>a b</td></tr></table>", 400);
  // The text here is a single short line, so only the floated table can bring the cell to 300.
  EXPECT_GE(Table()->GetCell(0, 0)->height, 300) << "the float, not the last line";

  Lay(body, 400);
  ViewCacheEditNotifier notifier;
  EditListenerNode* node = nullptr;
  ASSERT_TRUE(SUCCEEDED(doc_->AddListener(&notifier, 0, &node)));
  const std::u16string words = u" and more words that wrap the line";
  // The caret stands after "line30" and before the blank, halfway down the cell, with content
  // above and below that could be wrongly reused or left in place.
  RunRange caret(At(u"line30 ", 6), At(u"line30 ", 6), 2);
  ASSERT_TRUE(SUCCEEDED(doc_->InsertText(caret, words.data(), static_cast<int>(words.size()))));
  doc_->RemoveListener(&notifier);
  Relayout(400);
  const std::vector<long> edited = LayoutGeometry(*list_);
  // Drops what is kept on the runs, so the next Relayout starts from nothing. Its geometry is the
  // measure for the layout that reused what the edit had spared.
  InvalidateDocument(doc_->GetRootRun());
  Relayout(400);
  EXPECT_EQ(edited, LayoutGeometry(*list_));
  EXPECT_GT(Table()->GetCell(0, 0)->height, longCell) << "the edited line wraps";
  ViewItemBox::checkSettledBottoms = saved;
}

TEST_F(TableLayout, DecorationOutlinesInARange) {
  Lay("<table><tr><td>a</td></tr></table>");
  ::Run* table = Table()->run;
  RunRange whole;
  // The range covers the table's run and all that is in it. The decoration goes into a cell, so
  // the search has to go down into the range's elements. It reads the runs and not the layout, as
  // no Relayout comes between the two checks.
  whole.SetRunSpan(table, table);
  EXPECT_FALSE(ViewItemTable::ContainsDecorationOutline(whole));
  ::Run* cell = Table()->GetCell(0, 0)->run;
  ::Run* decoration = doc_->GetRunFactory().CreateElement(TAG_QV_DECORATION, nullptr, nullptr);
  decoration->SetAttribute(ATTR_OUTLINEID, u"1", nullptr);
  cell->AppendChild(decoration);
  EXPECT_TRUE(ViewItemTable::ContainsDecorationOutline(whole));
}

TEST_F(TableLayout, CellLookupsAndWalk) {
  Lay("<table><tr><td colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>");
  ViewItemTable* t = Table();
  int row = -1, column = -1;
  EXPECT_TRUE(t->FindCellIndex(t->GetCell(1, 2), &row, &column));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
  // Going back from the first cell of a row leads to the last cell of the row above.
  EXPECT_EQ(t->PreviousCell(1, 0), t->GetCell(0, 2));
  // The first cell spans two columns, so the step forward passes over the slot it covers, at
  // column 1, and lands at column 2.
  EXPECT_EQ(t->NextCell(0, 0), t->GetCell(0, 2));
  // An index outside the grid gives null, just as a covered slot does, so null alone does not tell
  // the two apart.
  EXPECT_EQ(t->GetCell(-1, 0), nullptr);
  EXPECT_EQ(t->GetCell(0, 9), nullptr);
  struct Seen {
    int slots = 0;
    int empty = 0;
    RECT first{};
  } seen;
  t->ForEachCell(
      [](ViewItemTableCell* cell, const RECT& slot, int r, int c, int, int, void* user) {
        auto* s = static_cast<Seen*>(user);
        ++s->slots;
        if (!cell) ++s->empty;
        if (r == 0 && c == 0) s->first = slot;
        return 1;
      },
      &seen);
  EXPECT_EQ(seen.slots, 6);
  // The walk visits all 2 * 3 slots. The empty one is row 0, column 1, under the first cell's
  // span, so a callback must be ready for a null cell.
  EXPECT_EQ(seen.empty, 1);
  // The first slot starts inside the border and the spacing.
  EXPECT_EQ(seen.first.left, t->rect.left + 1 + 2);
  // The slot covers both columns the cell spans, less one spacing of 2 px.
  EXPECT_EQ(seen.first.right - seen.first.left, t->columns.At(0).width + t->columns.At(1).width - 2);
}

}  // namespace

// Measuring a cell of a fixed width, a row of images breaks once it passes
// that width; without one it is measured as one.
TEST_F(TableLayout, ImagesInAFixedWidthCellBreakPastItsWidth) {
  const std::string images =
      "<img width=\"40\" height=\"10\"><img width=\"40\" height=\"10\"><img width=\"40\" height=\"10\">";
  Lay("<table cellpadding=\"0\" cellspacing=\"0\"><tr><td>" + images + "</td></tr></table>", 600);
  // Three images of 40 px in a row count as one unbreakable piece, 120 px wide.
  const int row = Table()->columns.At(0).minimumWidth;
  Lay("<table cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"50\">" + images + "</td></tr></table>", 600);
  // The first image ends at 40, within 50, so the second joins it and ends at 80. The minimum is
  // thus wider than the WIDTH the cell asks for.
  const int fixed = Table()->columns.At(0).minimumWidth;
  EXPECT_EQ(row, 120);
  EXPECT_EQ(fixed, 80) << "the third image starts a line: the second already passed 50";
}
