/*
 * Checks the label texts, the rectangles and the live drag widths of the header bar of a table.
 * Most bars here are built on null pointers and given their rectangles by hand, so the expected
 * numbers follow from the test's own input; the last test lays out a page, because it reads labels
 * from real cells. Placement is read after SetTableRect, and drag widths after BeginResizeFeedback
 * has been given the starting ones.
 */
#include "engine/tables/decorators/table_header_bar.h"

#include <gtest/gtest.h>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/table_test_page.h"

namespace {

std::string Utf8(const CString& text) { return pl::ToUtf8(std::u16string_view(text.View())); }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(TableHeaderBarLabels, ColumnLabels) {
  struct Case {
    const char* name;
    // The two flags tell that a width is given and that it is a percent; the width, the padding
    // and the borders follow. In layout mode both insets add to a pixel width: 100 + 2 + 3 + 1 + 1
    // is the 107 expected below.
    ColumnLabelSource source;
    bool layoutMode;
    RECT band;
    const char* text;
    int value, width, autoStretch;
  };
  const RECT wide{0, 0, 150, 13};
  // The value is in pixels even under a percent label, so 25% expects 150 and not 25. In normal
  // mode the insets come off the band: 100 - 2 is 98, and with borders of 3 a side 100 - 2 - 6 is
  // 92.
  const Case cases[] = {
      {"pixels wider than shown", {true, false, 120}, true, {0, 0, 96, 13}, "120 (96)", 120, 96, 0},
      {"pixels as shown", {true, false, 120}, true, {0, 0, 120, 13}, "120", 120, 120, 0},
      {"percent", {true, true, 25}, true, wide, "25% (150)", 150, 150, 0},
      {"all of the table in layout mode", {true, true, 100}, true, wide, "", 150, 150, 1},
      {"all of the table in normal mode", {true, true, 100}, false, {0, 0, 151, 13}, "100% (150)", 150, 150, 0},
      {"no width", {}, true, wide, "", 150, 150, 0},
      {"padding shown in layout mode",
       {true, false, 100, {2, 0, 3, 0}, {1, 0, 1, 0}},
       true,
       {0, 0, 107, 13},
       "107",
       107,
       107,
       0},
      // Normal mode: the band less the padding, one more without borders.
      {"padding left out in normal mode",
       {true, false, 96, {1, 0, 1, 0}},
       false,
       {0, 0, 100, 13},
       "96 (98)",
       96,
       98,
       0},
      {"thick borders in normal mode",
       {true, false, 90, {1, 0, 1, 0}, {3, 0, 3, 0}},
       false,
       {0, 0, 100, 13},
       "90 (92)",
       90,
       92,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT band = c.band;
    // No case expects these starting numbers, so an output that the call leaves unwritten fails
    // its check.
    int value = 0, width = 0, stretch = -1;
    EXPECT_EQ(Utf8(FormatColumnLabel(c.source, c.layoutMode, band, &value, &width, &stretch)), c.text);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(stretch, c.autoStretch);
  }
}

// A pixel width is compared with one more than the 400 passed in: 401 shows alone, 300 shows with
// 401 beside it. A percent label shows the 400 itself.
TEST(TableHeaderBarLabels, TableLabelsAndLabelBoxes) {
  int value = 0, width = 0;
  EXPECT_EQ(Utf8(FormatTableLabel(false, false, 0, 400, &value, &width)), "");
  EXPECT_EQ(value, 401);
  EXPECT_EQ(Utf8(FormatTableLabel(true, true, 50, 400, &value, &width)), "50% (400)");
  EXPECT_EQ(value, 400);
  EXPECT_EQ(Utf8(FormatTableLabel(true, false, 401, 400, &value, &width)), "401");
  EXPECT_EQ(Utf8(FormatTableLabel(true, false, 300, 400, &value, &width)), "300 (401)");
  EXPECT_EQ(value, 300);

  // The box is centred in the band: a text width of 20 makes it 32 wide, so it starts at (100 -
  // 32) / 2 = 34.
  const RECT band{0, 0, 100, 13};
  EXPECT_TRUE(SameRect(LabelRect(band, 20, false, false), RECT{34, 1, 66, 12}));
  EXPECT_TRUE(SameRect(LabelRect(band, 0, true, true), RECT{37, 1, 63, 12}));
  EXPECT_TRUE(SameRect(LabelRect(band, 0, true, false), RECT{46, 1, 55, 12}));
}

TEST(TableHeaderBarLabels, PlacementLanesAndItems) {
  TableHeaderBar bar(nullptr, nullptr, false);
  bar.SetShowBar(true);
  EXPECT_EQ(bar.showBar, 0) << "a bar of rendered content stays hidden";
  TableHeaderBar normal(nullptr, nullptr, true);
  normal.showTab = 0;
  normal.SetStandardMode(true);
  normal.SetShowBar(true);
  // The bar is 27 high and shares one pixel row with the table, so it needs 26 above. A top of 20
  // is too little and the bar goes below, from 119; the top of 26 further down is just enough. The
  // column lane lies next to the table either way.
  normal.SetTableRect({10, 20, 210, 120});
  EXPECT_EQ(normal.barAbove, 0);
  EXPECT_TRUE(SameRect(normal.barRect, RECT{10, 119, 210, 146}));
  EXPECT_TRUE(SameRect(normal.GetColumnLane(), RECT{10, 119, 209, 133}));
  EXPECT_TRUE(SameRect(normal.GetTableLane(), RECT{10, 132, 209, 146}));
  normal.SetTableRect({10, 26, 210, 120});
  EXPECT_EQ(normal.barAbove, 1);
  EXPECT_TRUE(SameRect(normal.barRect, RECT{10, 0, 210, 27}));
  EXPECT_TRUE(SameRect(normal.GetTableLane(), RECT{10, 0, 209, 14}));
  EXPECT_TRUE(SameRect(normal.GetColumnLane(), RECT{10, 13, 209, 27}));
  EXPECT_TRUE(normal.PointInBar({209 - 1, 5}));
  EXPECT_FALSE(normal.PointInBar({209, 5})) << "the right edge is left out in normal mode";

  TableGeometry geometry;
  geometry.columnBounds = {{10, 60}, {60, 110}};
  // Here y 5 is in the table lane and y 20 in the column lane. A column leaves out its left bound
  // and includes its right one: x 60 is still column 0, and x 10 is no item.
  EXPECT_EQ(normal.HeaderItemAt({30, 5}, geometry), kHeaderItemTable);
  EXPECT_EQ(normal.HeaderItemAt({60, 20}, geometry), 0);
  EXPECT_EQ(normal.HeaderItemAt({61, 20}, geometry), 1);
  EXPECT_EQ(normal.HeaderItemAt({10, 20}, geometry), kHeaderItemNone);

  // The layout tab needs its own height above the bar.
  TableHeaderBar layout(nullptr, nullptr, true);
  layout.SetTabExtent({40, 12});
  layout.SetTableRect({10, 26, 210, 120});
  EXPECT_EQ(layout.barAbove, 0);
  EXPECT_TRUE(SameRect(layout.GetTabRect(), RECT{10, 12, 55, 27}));
  layout.SetShowBar(true);
  layout.SetTableRect({10, 60, 210, 120});
  // The bar starts at 60 - 26 = 34, and the tab ends at 35 because it overlaps the bar by one row.
  EXPECT_TRUE(SameRect(layout.GetTabRect(), RECT{10, 20, 55, 35}));
  EXPECT_TRUE(SameRect(layout.GetFullRect(), RECT{10, 20, 210, 61}));
}

TEST(TableHeaderBarLabels, LiveWidthsWhileAColumnIsDragged) {
  TableHeaderBar bar(nullptr, nullptr, true);
  bar.SetShowBar(true);
  // The column starts at 100, the next one at 80 and the table at 400, so a drag by 15 shows 115
  // and 65.
  bar.BeginResizeFeedback(100, 80, 400);
  // Between two columns: the next one gives way, the table stays.
  ResizeFeedback f = bar.UpdateResizeFeedback(15, 0, 3, true);
  EXPECT_EQ(f.column, FeedbackLabel::kLive);
  EXPECT_EQ(f.columnValue, 115);
  EXPECT_EQ(f.next, FeedbackLabel::kLive);
  EXPECT_EQ(f.nextValue, 65);
  EXPECT_EQ(f.table, FeedbackLabel::kNormal);
  EXPECT_EQ(bar.nextValueShown, 1);
  // With Shift the next column keeps its label again and the table grows.
  f = bar.UpdateResizeFeedback(15, 0, 3, false);
  EXPECT_EQ(f.next, FeedbackLabel::kNormal);
  EXPECT_EQ(f.table, FeedbackLabel::kLive);
  EXPECT_EQ(f.tableValue, 415);
  EXPECT_EQ(bar.nextValueShown, 0);
  EXPECT_EQ(bar.tableValueShown, 1);
  // Widths below nothing are not shown; the last column has no next one.
  f = bar.UpdateResizeFeedback(-500, 2, 3, true);
  EXPECT_EQ(f.column, FeedbackLabel::kNone);
  EXPECT_EQ(f.next, FeedbackLabel::kNone);
  EXPECT_EQ(f.table, FeedbackLabel::kNone);
  bar.showBar = 0;
  EXPECT_EQ(bar.UpdateResizeFeedback(5, 0, 3, true).column, FeedbackLabel::kNone);
}

using TableHeaderBarOnPage = TableTestPage;

TEST_F(TableHeaderBarOnPage, ColumnLabelsReadTheCells) {
  // The 50 sits on a cell that spans two columns, so column 3 has no label; column 4 takes its 70
  // from the second row.
  Lay("<table border=\"0\"><tr><td width=\"120\">a</td><td width=\"25%\">b</td><td>c</td>"
      "<td colspan=\"2\" width=\"50\">d</td></tr><tr><td>e</td><td>f</td><td>g</td><td>h</td><td width=\"70\">i</td>"
      "</tr></table>");
  TableGridModel model;
  ASSERT_EQ(model.BuildFromTable(FindTag(TAG_TABLE, 0)), 1);
  TableHeaderBar bar(Table(), FindTag(TAG_TABLE, 0), true);
  // In layout mode a pixel width shows with the cells' padding (the
  // table's default CELLPADDING of 1 on each side).
  const char* expected[] = {"122 (", "25% (", "", "", "72 ("};
  for (int column = 0; column < 5; ++column) {
    RECT band{0, 0, 90, 13};
    int value = 0, width = 0, stretch = 0;
    const std::string text = Utf8(bar.ColumnLabel(true, model, column, band, &value, &width, &stretch));
    // An empty expected prefix matches any text, so the next check is what catches a label that
    // should not be there.
    EXPECT_EQ(text.substr(0, std::string(expected[column]).size()), expected[column]) << column << " " << text;
    EXPECT_EQ(text.empty(), std::string(expected[column]).empty()) << column;
  }

  // A table that is a repeated entry keeps its bar below.
  ::Run* entry = doc_->GetRunFactory().CreateContainer(RUN_ELEMENT, TAG_QVTINSTANCE_REPEATENTRY, nullptr, nullptr);
  ::Run* nested = doc_->GetRunFactory().CreateContainer(RUN_ELEMENT, TAG_TABLE, nullptr, nullptr);
  entry->InsertFirstChild(nested);
  TableHeaderBar repeated(nullptr, nested, true);
  repeated.showTab = 0;
  // With 200 pixels above the table, room is not what keeps the bar below; the parent entry is.
  repeated.SetTableRect({0, 200, 100, 300});
  EXPECT_EQ(repeated.barAbove, 0);
  doc_->GetRunFactory().Free(entry);
}

}  // namespace
