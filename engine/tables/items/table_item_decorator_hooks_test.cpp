// A table laid out and painted for a view that holds a real decorator,
// driven only through the table item's own hooks: the decorator draws the
// border, frames the hovered row and records a border drag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_cursor_choice.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/layout_cell_edit.h"

namespace {

constexpr COLORREF kHooksWhite = RGB(255, 255, 255);
constexpr COLORREF kHooksHover = RGB(204, 0, 0);

class TableItemDecoratorHooks : public TableTestPage {
 protected:
  void TearDown() override {
    list_.reset();
    if (doc_) doc_->GetHistory().Clear();
    TableTestPage::TearDown();
  }
  // Lays the body out for the decorated view and paints it.
  void Show(const std::string& body, bool layoutMode = false, int width = 380) {
    decorator_ = CreateTableDecorator(layoutMode);
    ASSERT_NE(decorator_, nullptr);
    decorated_.decorator = decorator_.get();
    decorated_.layoutMode = layoutMode;
    decorated_.SetDC(&dc_.dc);
    Open(body);
    decorated_.document = doc_;
    Relayout(width);
    Paint();
  }
  void Relayout(int width) {
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayBodyInto(*list_, &decorated_, width);
  }
  void Paint() {
    dc_.dc.FillSolidRect(0, 0, 400, 400, kHooksWhite);
    list_->Draw(&dc_.dc);
  }
  // A later paint (a DC draws each item once): the geometry recorded by
  // the first paint is prepared for drawing.
  void PaintAgain() {
    TestFontDC again;
    list_->Draw(&again.dc);
  }
  COLORREF Pixel(int x, int y) { return dc_.dc.GetPixel(x, y) & 0xFFFFFF; }
  const TableGeometry& Geometry(int nth = 0) {
    const TableGeometry* geometry = decorated_.FindTableGeometry(FindTag(TAG_TABLE, nth));
    EXPECT_NE(geometry, nullptr) << "painting records the geometry";
    static const TableGeometry none;
    return geometry ? *geometry : none;
  }
  std::string Attr(int tag, int nth, int attrId) {
    const char16_t* text = FindTag(tag, nth)->GetAttribute(attrId, nullptr, false);
    return text ? pl::ToUtf8(std::u16string_view(text)) : "-";
  }
  // The first point along y, left to right, where the table shows the cursor.
  POINT FindCursor(ViewItemTable* t, int cursor, int y) {
    RECT r;
    t->GetAbsoluteRect(&r);
    for (int x = r.left; x < r.right; ++x)
      if (t->GetCursor(POINT{x, y}) == cursor) return {x, y};
    ADD_FAILURE() << "no cursor " << cursor;
    return {0, 0};
  }

  DecoratedTestView decorated_;
  std::unique_ptr<TableDecorator> decorator_;
};

TEST_F(TableItemDecoratorHooks, PaintingDrawsTheBorderAndRecordsTheGeometryAndHeaderBar) {
  Show(
      "<table border=\"2\" width=\"300\" bordercolorlight=\"#00FF00\" bordercolordark=\"#0000FF\">"
      "<tr><td>a</td><td>b</td></tr></table>");
  ViewItemTable* t = Table();
  RECT r;
  t->GetAbsoluteRect(&r);
  EXPECT_EQ(Pixel(r.left, (r.top + r.bottom) / 2), RGB(0, 255, 0)) << "the normal decorator draws the border";
  EXPECT_EQ(Pixel(r.right - 1, (r.top + r.bottom) / 2), RGB(0, 0, 255));
  EXPECT_EQ(Geometry().RowCount(), 1);
  ASSERT_NE(decorated_.lastBar, nullptr);
  EXPECT_EQ(decorated_.lastBar->tableRun, t->run);
  // Without a view decorator the same hooks answer as a plain item.
  decorated_.decorator = nullptr;
  EXPECT_EQ(t->GetCursor(POINT{r.left + 1, r.top + 1}), kCursorIBeam);
  EXPECT_EQ(t->OnMouseDown(POINT{r.left + 1, r.top + 1}), 0);
  EXPECT_EQ(t->ShouldDragSelection(POINT{0, 0}, POINT{1, 1}), 1);
}

TEST_F(TableItemDecoratorHooks, RollingOverTheLeftEdgeFramesTheRowAndLeavingErasesIt) {
  Show("<table border=\"1\" width=\"300\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  ViewItemTable* t = Table();
  const RECT c10 = Geometry().GetCellRect(1, 0), c11 = Geometry().GetCellRect(1, 1);
  const RECT c00 = Geometry().GetCellRect(0, 0);
  RECT r;
  t->GetAbsoluteRect(&r);
  const POINT left{r.left + 1, (c10.top + c10.bottom) / 2};
  EXPECT_EQ(t->HitTestEdge(left), 1);
  t->ShowRollover(left);
  const auto framed = [&](const RECT& c) {
    const int mid = (c.top + c.bottom) / 2;
    return Pixel(c.left, mid) == kHooksHover && Pixel(c.right - 1, mid) == kHooksHover;
  };
  EXPECT_TRUE(framed(c10));
  EXPECT_TRUE(framed(c11));
  EXPECT_FALSE(framed(c00));
  EXPECT_EQ(decorated_.dcsOut, 0) << "every client DC is given back";

  decorated_.invalidated.clear();
  t->HideRollover(left);
  ASSERT_FALSE(decorated_.invalidated.empty()) << "the frames are repainted away";
  int row, column, whole;
  EXPECT_FALSE(t->GetTableState()->GetMark(row, column, whole));
  Paint();
  EXPECT_FALSE(framed(c10));
}

TEST_F(TableItemDecoratorHooks, AColumnBorderDragThroughTheItemEndsInOneRecordedResize) {
  Show(
      "<p>a</p><table border=\"1\" width=\"300\"><tr><td width=\"100\">a</td><td width=\"100\">b</td>"
      "<td width=\"100\">c</td></tr></table>");
  ViewItemTable* t = Table();
  const RECT c00 = Geometry().GetCellRect(0, 0);
  const int y = (c00.top + c00.bottom) / 2;
  const POINT press = FindCursor(t, kCursorResizeColumns, y);
  ASSERT_GT(press.x, c00.left + 20);
  EXPECT_EQ(t->OnSetCursor(press), 1) << "a border the drag can start on";
  EXPECT_EQ(t->OnMouseDown(press), 1);

  const int insets = 2 * (t->cellBorderX + t->paddingX) + t->spacingX;
  int content[3];
  for (int c = 0; c < 3; ++c) content[c] = t->columns.At(c).width - insets;
  const int steps = doc_->GetHistory().UndoCount();

  // Escape ends a drag as cancelled: nothing is written.
  POINT at = press;
  EXPECT_TRUE(t->IsGestureFinished(press));
  ASSERT_EQ(t->BeginTrack(&dc_.dc, &at, nullptr), 1);
  at.x += 20;
  t->Track(&dc_.dc, &at, nullptr);
  EXPECT_FALSE(t->IsGestureFinished(press));
  EXPECT_EQ(t->OnTrackKey(&dc_.dc, at, 27, true), 1);
  EXPECT_TRUE(t->IsGestureFinished(press));
  // The view still ends the drag it tracked: nothing more happens.
  t->EndTrack(&dc_.dc, &at, nullptr, 1);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), steps);
  EXPECT_EQ(Attr(TAG_TD, 0, ATTR_WIDTH), "100");

  at = press;
  ASSERT_EQ(t->BeginTrack(&dc_.dc, &at, nullptr), 1);
  at.x += 20;
  t->Track(&dc_.dc, &at, nullptr);
  EXPECT_EQ(decorated_.lastMouse.x, press.x + 20);
  t->EndTrack(&dc_.dc, &at, nullptr, 1);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1);
  EXPECT_EQ(std::stoi(Attr(TAG_TD, 0, ATTR_WIDTH)), content[0] + 20);
  EXPECT_EQ(std::stoi(Attr(TAG_TD, 1, ATTR_WIDTH)), content[1] - 20);
  EXPECT_EQ(std::stoi(Attr(TAG_TD, 2, ATTR_WIDTH)), content[2]);
  EXPECT_EQ(Attr(TAG_TABLE, 0, ATTR_WIDTH), "300");
  // The edit goes back as one step.
  Undo();
  EXPECT_EQ(Attr(TAG_TD, 0, ATTR_WIDTH), "100");
}

TEST_F(TableItemDecoratorHooks, DraggingAWholeNestedLayoutTableMovesItAsOneRecordedEdit) {
  Show(
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"200\" height=\"150\" "
      "valign=\"top\"><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"left\"><tr>"
      "<td width=\"60\" height=\"20\">in</td></tr></table>text</td><td width=\"200\"></td></tr></table>",
      true, 600);
  ViewItemTable* inner = Nested();
  ASSERT_NE(inner, nullptr);
  const RECT start = Geometry(1).GetGridRect(false);
  ASSERT_EQ(start.right - start.left, 60) << "painting recorded the nested table";
  const std::string written = Body();
  const int steps = doc_->GetHistory().UndoCount();

  // A press inside the nested table but on none of its cell edges takes
  // the whole table; it goes into the free cell beside.
  POINT at{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
  inner->OnMouseDown(at);
  ASSERT_EQ(inner->BeginTrack(&dc_.dc, &at, nullptr), 1);
  at = {at.x + 250 - start.left, at.y + 10 - start.top};
  inner->Track(&dc_.dc, &at, nullptr);
  EXPECT_EQ(decorated_.cursor, kCursorArrow) << "the free cell takes the table";
  inner->EndTrack(&dc_.dc, &at, nullptr, 1);
  EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1);
  EXPECT_EQ(NewestOpcode(), kOpcodeMoveNestedLayoutTable);
  const std::string moved = Body();
  EXPECT_EQ(moved.find("align=\"left\""), std::string::npos) << moved;
  EXPECT_NE(moved.find(">text</td>"), std::string::npos) << "the text stays behind: " << moved;
  list_.reset();
  Undo();
  EXPECT_EQ(Body(), written);
}

TEST_F(TableItemDecoratorHooks, ADefaultLayoutTableReachesThePageMarginsAndKeepsItsSpacersApart) {
  decorated_.page = {0, 0, 600, 500};
  decorated_.pageMargins = {10, 10, 10, 10};
  const std::string table =
      "<table qv:layoutgroup=\"true\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"
      "<tr><td width=\"100\" height=\"40\">a</td><td width=\"1\"></td></tr>"
      "<tr><td height=\"1\"></td><td width=\"1\" height=\"1\"></td></tr></table>";
  // Widened to the right margin; down to the bottom margin, but no
  // further than the block after it (here the line after the table).
  Show(table + "<p>after</p>", true, 600);
  PaintAgain();
  const TableGeometry& geometry = Geometry();
  EXPECT_EQ(geometry.spacerRow, 1);
  EXPECT_EQ(geometry.spacerColumn, 1);
  EXPECT_EQ(geometry.GetGridRect(false).right, 589);
  EXPECT_LT(geometry.GetGridRect(true).right, 589) << "the spacer column is left out";
  ASSERT_GE(list_->blocks.size(), 2u);
  const int nextTop = list_->blocks[1]->bounds.top;
  ASSERT_LT(nextTop, 490);
  EXPECT_EQ(geometry.GetGridRect(false).bottom, nextTop);

  // An ordinary layout table keeps its own size and has no spacers.
  list_.reset();
  Show(
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" height=\"40\">a</td>"
      "</tr></table>",
      true, 600);
  PaintAgain();
  RECT r;
  Table()->GetAbsoluteRect(&r);
  EXPECT_EQ(Geometry().GetGridRect(false).right, r.right);
  EXPECT_EQ(Geometry().spacerRow, -1);
  EXPECT_EQ(Geometry().spacerColumn, -1);
}

}  // namespace
