/*
 * Drives TableDecoratorNormal against a table laid out from HTML and checks what it paints,
 * invalidates, selects and writes back. Show lays out the body, then ties the table, the document
 * and the decorator to a recording host; after that a test calls the decorator directly and reads
 * pixels from a 400 by 400 device context. The decorator and the context live for the whole test,
 * so hover, drag and paint carry over from one step to the next, and the order of the steps
 * matters. Tests therefore refill the context with white and clear the host's lists before a new
 * check.
 */
#include "engine/tables/decorators/table_decorator_normal.h"

#include <gtest/gtest.h>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_border_resize.h"
#include "engine/tables/decorators/table_cursor_choice.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/items/table_test_page.h"

namespace {

constexpr COLORREF kDecoratorTestWhite = RGB(255, 255, 255);
constexpr COLORREF kDecoratorTestHover = RGB(204, 0, 0);
constexpr int kDecoratorTestCtrl = 0x11;

class NormalDecoratorTest : public TableTestPage {
 protected:
  void SetUp() override {
    TableTestPage::SetUp();
    dc_.dc.FillSolidRect(0, 0, 400, 400, kDecoratorTestWhite);
  }
  // The host goes first because it points at the device context, the decorator and the document;
  // the undo history is emptied before the base fixture takes its own parts down.
  void TearDown() override {
    host_.reset();
    if (doc_) doc_->GetHistory().Clear();
    TableTestPage::TearDown();
  }
  // May be called again within a test: the host is then a new one, with its own keys, bars and
  // invalidated list, while the decorator keeps its state.
  void Show(const std::string& body) {
    Lay(body, 380);
    host_ = std::make_unique<DecorationTestHost>(&dc_.dc);
    host_->decorator = &decorator_;
    host_->document = doc_;
    host_->Keep(Table());
    State(Table());
  }
  // Dereferences the host's lookup, so it is valid only after Show has made the host keep the
  // table.
  TableGeometry& Geometry() { return *host_->FindTableGeometry(FindTag(TAG_TABLE, 0)); }
  // Only the low 24 bits are kept, so that the result compares directly with an RGB value.
  COLORREF Pixel(int x, int y) { return dc_.dc.GetPixel(x, y) & 0xFFFFFF; }
  // Right and bottom are exclusive, as usual for a RECT, so {150, 200, 250, 201} covers one row of
  // 100 pixels and an empty rectangle counts 0.
  int NonWhite(const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) != kDecoratorTestWhite ? 1 : 0;
    return n;
  }
  // Samples the middle of the left, right and top edges rather than walking the frame; the right
  // edge is read at right - 1 because right lies outside the rectangle.
  bool Framed(const RECT& r, COLORREF colour) {
    return Pixel(r.left, (r.top + r.bottom) / 2) == colour && Pixel(r.right - 1, (r.top + r.bottom) / 2) == colour &&
           Pixel((r.left + r.right) / 2, r.top) == colour;
  }
  // An absent attribute reads as "-", which keeps it apart from one that is present but empty.
  std::string Attr(int tag, int nth, int attrId) {
    const char16_t* text = FindTag(tag, nth)->GetAttribute(attrId, nullptr, false);
    return text ? pl::ToUtf8(std::u16string_view(text)) : "-";
  }
  // The first point along the row's middle, left to right, with the cursor.
  POINT FindCursor(int cursor, int y) {
    RECT r;
    Table()->GetAbsoluteRect(&r);
    for (int x = r.left; x < r.right; ++x)
      if (decorator_.GetCursor(*Table(), POINT{x, y}, *host_) == cursor) return {x, y};
    // ADD_FAILURE marks the test as failed without stopping it, so the caller goes on with the
    // point {0, 0}.
    ADD_FAILURE() << "no cursor " << cursor;
    return {0, 0};
  }

  std::unique_ptr<DecorationTestHost> host_;
  TableDecoratorNormal decorator_;
};

// HitTestRollover stores the row and column under the point, and OnRollover paints from them. An
// index of -1 stands for all rows or all columns: row 1 with column -1 frames both cells of row 1.
TEST_F(NormalDecoratorTest, HoverFramesTheRowColumnOrCellUnderThePointer) {
  Show("<table border=\"1\" width=\"300\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  const RECT c00 = Geometry().GetCellRect(0, 0), c01 = Geometry().GetCellRect(0, 1);
  const RECT c10 = Geometry().GetCellRect(1, 0), c11 = Geometry().GetCellRect(1, 1);
  const RECT body = TableBodyRect(*Table());
  // On the left edge beside row 1: the row.
  const POINT left{body.left + 1, (c10.top + c10.bottom) / 2};
  EXPECT_EQ(decorator_.HitTestRollover(left, *host_, *Table()), 1);
  EXPECT_EQ(decorator_.hoverRow, 1);
  EXPECT_EQ(decorator_.hoverColumn, -1);
  decorator_.OnRollover(left, *host_, *Table(), 0);
  EXPECT_TRUE(Framed(c10, kDecoratorTestHover));
  EXPECT_TRUE(Framed(c11, kDecoratorTestHover));
  EXPECT_FALSE(Framed(c00, kDecoratorTestHover));
  EXPECT_EQ(host_->dcsOut, 0);

  // Into cell (0, 1) with Ctrl: the row's frames are invalidated (only
  // their frames repaint) and the cell is framed.
  host_->keys = {kDecoratorTestCtrl};
  const POINT inside{(c01.left + c01.right) / 2, (c01.top + c01.bottom) / 2};
  EXPECT_EQ(decorator_.HitTestRollover(inside, *host_, *Table()), 1);
  EXPECT_EQ(decorator_.hoverRow, 0);
  EXPECT_EQ(decorator_.hoverColumn, 1);
  host_->invalidated.clear();
  decorator_.OnRollover(inside, *host_, *Table(), 0);
  // The old mark was row 1, which has two cells, so erasing it takes one rectangle per cell, the
  // left one first.
  ASSERT_EQ(host_->invalidated.size(), 2u);
  EXPECT_TRUE(EqualRect(&host_->invalidated[0], &c10));
  // This counter is not cleared with the list above, so a total of 1 also says that the first
  // rollover, which had no earlier mark to erase, caused no update.
  EXPECT_EQ(host_->updates, 1);
  EXPECT_TRUE(Framed(c01, kDecoratorTestHover));

  // The table's own erase: the cell repaints and the mark goes.
  host_->invalidated.clear();
  decorator_.RedrawHighlight(*host_, *Table());
  ASSERT_EQ(host_->invalidated.size(), 1u);
  EXPECT_TRUE(EqualRect(&host_->invalidated[0], &c01));
  int row, column, whole;
  EXPECT_FALSE(Table()->GetTableState()->GetMark(row, column, whole));

  // The whole table from a corner, and the header bar's column.
  dc_.dc.FillSolidRect(0, 0, 400, 400, kDecoratorTestWhite);
  host_->keys.clear();
  // SetRollover sets the hover without a hit test: (-1, -1) is the whole table, and (-1, 0)
  // further down is column 0 in every row.
  decorator_.SetRollover(-1, -1);
  decorator_.OnRollover(POINT{0, 0}, *host_, *Table(), 1);
  EXPECT_TRUE(Framed(body, kDecoratorTestHover));
  EXPECT_FALSE(Framed(c00, kDecoratorTestHover)) << "cells are framed only with Ctrl";
  decorator_.SetRollover(-1, 0);
  decorator_.OnRollover(POINT{0, 0}, *host_, *Table(), 1);
  EXPECT_TRUE(Framed(c00, kDecoratorTestHover));
  EXPECT_TRUE(Framed(c10, kDecoratorTestHover));

  // Destroying the table forgets it.
  decorator_.OnTableDestroyed(Table());
  EXPECT_EQ(decorator_.hoverTable, nullptr);
}

// Follows one drag of the border between columns 0 and 1 through BeginTrack, Track and EndTrack:
// inverted bands and live labels while it lasts, then a single undo step that moves 20 pixels from
// column 1 to column 0.
TEST_F(NormalDecoratorTest, AColumnBorderDragShowsBandsAndWritesTwoColumns) {
  // The paragraphs push the table down: with the tab off, the header bar goes above a table only
  // when the table's top is at 26 or more, and otherwise below it.
  Show(
      "<p>a</p><p>b</p><table border=\"1\" width=\"300\"><tr><td width=\"100\">a</td><td width=\"100\">b</td>"
      "<td width=\"100\">c</td></tr></table>");
  TableHeaderBar bar(Table(), FindTag(TAG_TABLE, 0), true);
  // Has to be cleared before SetTableRect, which adds the tab's height to the room it asks for
  // above the table.
  bar.showTab = 0;
  bar.SetStandardMode(true);
  // Takes effect only because the bar was constructed as enabled. With showBar at 0 the resize
  // feedback comes back empty and no live width would be drawn.
  bar.SetShowBar(true);
  host_->bars = {&bar};
  RECT tableRect;
  Table()->GetAbsoluteRect(&tableRect);
  bar.SetTableRect(tableRect);
  const RECT c00 = Geometry().GetCellRect(0, 0);
  const int y = (c00.top + c00.bottom) / 2;
  const POINT press = FindCursor(kCursorResizeColumns, y);
  // The search runs from the left, so this rules out a match at the table's own left edge.
  ASSERT_GT(press.x, c00.left + 20) << "the first border found is between columns 0 and 1";
  EXPECT_EQ(decorator_.IsOverHandle(*Table(), press, true, *host_), 1);

  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, press, *host_), 1);
  EXPECT_EQ(decorator_.drag.type, kDragColumnBorder);
  ASSERT_EQ(decorator_.drawnLines.size(), 3u) << "one band per column from the dragged one";
  // A copy, because Track replaces the entries of drawnLines and the old place is checked again
  // below.
  const RECT first = decorator_.drawnLines[0];
  EXPECT_GT(NonWhite(first), 0) << "the band is inverted on screen";

  // Within the drag distance nothing moves.
  decorator_.Track(*Table(), &dc_.dc, POINT{press.x + 1, y}, *host_);
  EXPECT_TRUE(EqualRect(&decorator_.drawnLines[0], &first));
  decorator_.Track(*Table(), &dc_.dc, POINT{press.x + 20, y}, *host_);
  // Inverting the same pixels twice restores them. The check also needs the new band, 20 pixels to
  // the right, to be clear of the old one.
  EXPECT_EQ(NonWhite(first), 0) << "the old band is inverted back";
  EXPECT_EQ(decorator_.drawnLines[0].left, first.left + 20);
  EXPECT_GT(NonWhite(decorator_.drawnLines[0]), 0);
  // With extend nonzero the third band must have left its entry in drag.lines; with extend at 0
  // nothing is asked of it.
  EXPECT_TRUE(EqualRect(&decorator_.drawnLines[2], &decorator_.drag.lines[2]) == FALSE || decorator_.drag.extend == 0);
  // The bar shows the live width in blue.
  const RECT lane = bar.GetColumnLane();
  int blue = 0;
  for (int x = lane.left; x < lane.right; ++x)
    for (int yy = lane.top; yy < lane.bottom; ++yy) blue += Pixel(x, yy) == kHeaderLiveValue ? 1 : 0;
  EXPECT_GT(blue, 0);

  const int steps = doc_->GetHistory().UndoCount();
  // The widths are read before EndTrack changes the document. Insets turn a column width into a
  // content width: if border and padding were 1 and spacing 2, they would be 2 * (1 + 1) + 2 = 6,
  // so a 102 pixel column holds 96 and is written as 116 after gaining 20.
  const int insets = 2 * (Table()->cellBorderX + Table()->paddingX) + Table()->spacingX;
  std::vector<int> content;
  for (int c = 0; c < 3; ++c) content.push_back(Table()->columns.At(c).width - insets);
  EXPECT_EQ(host_->lastMouse.x, press.x + 20) << "the view's last mouse point follows the drag";
  EXPECT_EQ(decorator_.EndTrack(*Table(), &dc_.dc, POINT{press.x + 20, y}, *host_, false), 1)
      << "the document's pending selection update answers";
  EXPECT_EQ(decorator_.drag.type, kDragNone);
  // Widened by 30 so that one rectangle covers both the band's first place and its last, 20 pixels
  // further right.
  RECT afterBands = first;
  afterBands.right += 30;
  EXPECT_EQ(NonWhite(RECT{afterBands.left, afterBands.top + 2, afterBands.right, afterBands.top + 4}), 0)
      << "the bands are gone";
  // Both cells' widths belong to one undo step, so a single undo takes the whole drag back.
  EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1);
  // Widths are written as content widths: the first column gains what the
  // second gives, the third keeps its own.
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(std::stoi(Attr(TAG_TD, c, ATTR_WIDTH)), content[c] + (c == 0 ? 20 : c == 1 ? -20 : 0)) << c;
  // The 20 pixels gained and given cancel out, so the table's own width stays as written.
  EXPECT_EQ(Attr(TAG_TABLE, 0, ATTR_WIDTH), "300");
}

// Each case runs a full drag from the same press point. That point stays valid from case to case
// only because none of them changes the widths or the layout.
TEST_F(NormalDecoratorTest, ReleasesThatChangeNothingRecordNothing) {
  Show("<table border=\"1\" width=\"300\"><tr><td width=\"100\">a</td><td width=\"200\">b</td></tr></table>");
  const RECT c00 = Geometry().GetCellRect(0, 0);
  const int y = (c00.top + c00.bottom) / 2;
  const POINT press = FindCursor(kCursorResizeColumns, y);
  struct Case {
    const char* name;
    // Where the pointer ends, as an offset in pixels from the press.
    int moveTo;
    bool cancelled;
  };
  for (const Case& c : {Case{"released at the press", 0, false}, Case{"inside the drag distance", 1, false},
                        Case{"moved there and back", 0, false}, Case{"cancelled with Escape", 25, true}}) {
    SCOPED_TRACE(c.name);
    const int steps = doc_->GetHistory().UndoCount();
    ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, press, *host_), 1);
    // Shares its offset of 0 with the first case, so the name selects the extra move. Going 25
    // pixels out passes the drag distance, which shows that the final offset decides and not
    // whether the pointer ever moved.
    if (std::string(c.name) == "moved there and back")
      decorator_.Track(*Table(), &dc_.dc, POINT{press.x + 25, y}, *host_);
    decorator_.Track(*Table(), &dc_.dc, POINT{press.x + c.moveTo, y}, *host_);
    if (c.cancelled) decorator_.CancelTrack(*Table(), &dc_.dc, *host_);
    // Cleared after the tracking calls, so that whatever is found below comes from EndTrack alone.
    host_->invalidated.clear();
    decorator_.EndTrack(*Table(), &dc_.dc, POINT{press.x + c.moveTo, y}, *host_, c.cancelled);
    EXPECT_EQ(doc_->GetHistory().UndoCount(), steps);
    EXPECT_EQ(Attr(TAG_TD, 0, ATTR_WIDTH), "100");
    EXPECT_FALSE(host_->invalidated.empty()) << "the table is repainted instead";
    // Show lays the table out without painting it here, so any coloured pixel in this strip would
    // be left over from a band.
    EXPECT_EQ(NonWhite(RECT{0, c00.top, 400, c00.bottom}), 0) << "no band is left on screen";
  }
}

TEST_F(NormalDecoratorTest, PressesClicksAndSelections) {
  Show("<table border=\"1\" width=\"300\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
  const RECT c11 = Geometry().GetCellRect(1, 1);
  const POINT inside{(c11.left + c11.right) / 2, (c11.top + c11.bottom) / 2};
  // An unselected table is marked on the press and selects nothing yet.
  EXPECT_EQ(decorator_.OnMouseDown(*Table(), inside, *host_), 1);
  EXPECT_EQ(decorator_.pressedWhileUnselected, Table());
  // A press outside the table is not taken, even though the table is still unselected.
  EXPECT_EQ(decorator_.OnMouseDown(*Table(), POINT{-50, -50}, *host_), 0);
  EXPECT_EQ(decorator_.OnClick(*Table(), inside, *host_, nullptr), 0) << "a plain click goes to the content";
  host_->keys = {kDecoratorTestCtrl};
  EXPECT_EQ(decorator_.OnClick(*Table(), inside, *host_, nullptr), 1);

  // Ctrl and a press inside a cell: that cell is selected.
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, inside, *host_), 1);
  // BeginTrack takes over from the press and drops the mark that OnMouseDown set above.
  EXPECT_EQ(decorator_.pressedWhileUnselected, nullptr);
  decorator_.EndTrack(*Table(), &dc_.dc, inside, *host_, false);
  EXPECT_TRUE(Table()->GetTableState()->IsCellSelected(1, 1));
  EXPECT_FALSE(Table()->GetTableState()->IsCellSelected(0, 0));
  EXPECT_GT(host_->updates, 0);
  host_->keys.clear();
  // The two questions differ: moving one pixel inside the selected cell is enough to drag the
  // selection, but it is not a move to another cell.
  EXPECT_EQ(decorator_.ShouldDragSelection(*Table(), inside, POINT{inside.x + 1, inside.y}, *host_), 1);
  EXPECT_EQ(decorator_.MovedToAnotherCell(*Table(), inside, POINT{inside.x + 1, inside.y}), 0);

  // A table selected as an object shows its sizing handles' cursors.
  host_->selectedObject = FindTag(TAG_TABLE, 0);
  // Drops the cell selected by the Ctrl press, leaving the table selected only as an object.
  Table()->GetTableState()->ClearSelection();
  RECT r;
  Table()->GetAbsoluteRect(&r);
  EXPECT_EQ(decorator_.GetCursor(*Table(), POINT{r.right - 2, r.bottom - 2}, *host_), kCursorSizeNWSE);
  // The same press returned 1 while the table was unselected; once the table is the selected
  // object it is left to others.
  EXPECT_EQ(decorator_.OnMouseDown(*Table(), inside, *host_), 0);
}

// DrawHandles returns 0 when it draws the frame and handles, and 1 in the two states where they
// are held back: cells are selected, or the table was pressed while unselected.
TEST_F(NormalDecoratorTest, ASelectedTableGetsHandlesAndAFrame) {
  Show("<table border=\"1\" width=\"300\"><tr><td>a</td><td>b</td></tr></table>");
  RECT r;
  Table()->GetAbsoluteRect(&r);
  EXPECT_EQ(decorator_.DrawHandles(*Table(), &dc_.dc, r, *host_), 0);
  const COLORREF black = RGB(0, 0, 0);
  EXPECT_EQ(Pixel(r.left, (r.top + r.bottom) / 2), black) << "the frame";
  EXPECT_EQ(Pixel((r.left + r.right) / 2, r.bottom - 1), black);
  // Four pixels in from the corner is past the thin frame, so black here can only come from the
  // handle.
  EXPECT_EQ(Pixel(r.right - 4, r.bottom - 4), black) << "the bottom-right handle";
  EXPECT_EQ(Pixel(r.left + 20, r.top + 5), kDecoratorTestWhite);

  // A table with selected cells draws them instead; a pressed one nothing.
  dc_.dc.FillSolidRect(0, 0, 400, 400, kDecoratorTestWhite);
  Table()->GetTableState()->SelectRange(0, 1, 0, 1, 1, 0, 0);
  EXPECT_EQ(decorator_.DrawHandles(*Table(), &dc_.dc, r, *host_), 1);
  EXPECT_NE(Pixel(r.left, (r.top + r.bottom) / 2), black);
  Table()->GetTableState()->ClearSelection();
  // Set directly, to reach the pressed state without going through OnMouseDown.
  decorator_.pressedWhileUnselected = Table();
  dc_.dc.FillSolidRect(0, 0, 400, 400, kDecoratorTestWhite);
  EXPECT_EQ(decorator_.DrawHandles(*Table(), &dc_.dc, r, *host_), 1);
  EXPECT_EQ(NonWhite(RECT{0, 0, 400, 200}), 0);

  decorator_.InvalidateHandles(*Table(), r, *host_);
  ASSERT_FALSE(host_->invalidated.empty());
  // One pixel more at the left and top than the table's rectangle; only the last invalidated
  // rectangle is compared with it.
  const RECT grown{r.left - 1, r.top - 1, r.right, r.bottom};
  EXPECT_TRUE(EqualRect(&host_->invalidated.back(), &grown));
}

TEST_F(NormalDecoratorTest, CellBoxesPaintTheirBordersAndOutlines) {
  Show("<table border=\"0\" width=\"300\"><tr><td>a</td><td>b</td></tr></table>");
  // Free places on the white surface, not the cells' laid-out positions: DrawBox paints into the
  // rectangle it is given.
  const RECT styled{20, 200, 120, 260};
  const RECT plain{150, 200, 250, 260};
  // Cells whose style gives them solid red borders; the expanded-tables
  // mode gives every side at least one pixel.
  struct RedBorders : ViewStyleResolver {
    // Fills in styles and colours only; the widths in out stay as the caller passed them.
    bool GetBorderStyles(::Run*, BorderLook* out) override {
      for (int side = 0; side < 4; ++side) {
        out->styles[side] = kBorderSolid;
        out->colors[side] = RGB(255, 0, 0);
      }
      return true;
    }
  } red;
  // The resolver is swapped after layout and only for the one DrawBox call. It has to be put back
  // because red is a local object and the table would keep pointing at it.
  ViewStyleResolver* laidOutWith = Table()->resolver;
  Table()->resolver = &red;
  host_->outlines = false;
  decorator_.DrawBox(*Table()->GetCell(0, 0), &dc_.dc, styled, true, false, *host_);
  Table()->resolver = laidOutWith;
  // Column 20 is the left edge and row 259 the last one above the bottom at 260; white at column
  // 21 shows that the border is one pixel thick.
  EXPECT_EQ(Pixel(20, 230), RGB(255, 0, 0)) << "the border at the slot's edge";
  EXPECT_EQ(Pixel(70, 259), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(21, 230), kDecoratorTestWhite);
  host_->outlines = true;
  // A borderless table's cell without borders of its own shows the dotted
  // outline, unless the view hides outlines.
  host_->outlines = false;
  decorator_.DrawBox(*Table()->GetCell(0, 1), &dc_.dc, plain, false, false, *host_);
  EXPECT_EQ(NonWhite(RECT{150, 200, 250, 201}), 0);
  host_->outlines = true;
  decorator_.DrawBox(*Table()->GetCell(0, 1), &dc_.dc, plain, false, false, *host_);
  // The top edge is 100 pixels long, so a count between 20 and 100 tells a dotted line from a
  // solid or a missing one.
  const int dots = NonWhite(RECT{150, 200, 250, 201});
  EXPECT_GT(dots, 20);
  EXPECT_LT(dots, 100);
  EXPECT_EQ(NonWhite(RECT{152, 202, 248, 258}), 0) << "the inside is left alone";
  // The same cell and rectangle with the fifth argument true: the dots are painted out again.
  decorator_.DrawBox(*Table()->GetCell(0, 1), &dc_.dc, plain, false, true, *host_);
  EXPECT_EQ(NonWhite(RECT{150, 200, 250, 201}), 0) << "erased";

  // A table with a border draws no outline round a cell with content: the
  // cell's own border sets it in, its top unbroken in the table's dark colour.
  Show("<table border=\"1\" width=\"300\"><tr><td>a</td></tr></table>");
  dc_.dc.FillSolidRect(0, 0, 400, 400, kDecoratorTestWhite);
  decorator_.DrawBox(*Table()->GetCell(0, 0), &dc_.dc, plain, false, false, *host_);
  int dark = 0;
  for (int x = 150; x < 250; ++x) dark += Pixel(x, 200) == (Table()->borderDark & 0xFFFFFF);
  // Every pixel from 150 to 249 must match, so one gap in the top border fails the test.
  EXPECT_EQ(dark, 100);
  EXPECT_EQ(NonWhite(RECT{151, 201, 249, 259}), 0) << "the inside is left alone";
}

TEST_F(NormalDecoratorTest, AutoScrollFollowsTheDrag) {
  Show("<table border=\"1\" width=\"300\"><tr><td width=\"100\">a</td><td width=\"200\">b</td></tr></table>");
  RECT r;
  Table()->GetAbsoluteRect(&r);
  // visible is the part of the page in view now and scrolled the part that would be in view next;
  // answer is 1 when the scroll may go ahead.
  struct Case {
    const char* name;
    RECT visible, scrolled;
    int answer;
  };
  // Without a drag: toward a part of the table out of sight only.
  const Case cases[] = {
      {"down with the table's bottom hidden", {0, 0, 400, r.bottom - 5}, {0, 10, 400, r.bottom + 5}, 1},
      {"down with the whole table shown", {0, 0, 400, 400}, {0, 10, 400, 410}, 0},
      {"left with its left hidden", {r.left + 5, 0, 400, 400}, {r.left, 0, 395, 400}, 1},
      {"up with its top shown", {0, r.top, 400, 400}, {0, r.top - 5, 400, 395}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, since OnDragOver takes the rectangle by reference and may change it, as the border
    // drag below shows.
    RECT scrolled = c.scrolled;
    EXPECT_EQ(decorator_.OnDragOver(*Table(), c.visible, scrolled, *host_), c.answer);
  }
  // A column border drag scrolls sideways only, and only toward where the
  // border can go.
  const RECT c00 = Geometry().GetCellRect(0, 0);
  const POINT press = FindCursor(kCursorResizeColumns, (c00.top + c00.bottom) / 2);
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, press, *host_), 1);
  // Ten pixels to the right and 30 down from the visible rectangle.
  RECT scrolled{10, 30, 410, 430};
  EXPECT_EQ(decorator_.OnDragOver(*Table(), RECT{0, 0, 400, 400}, scrolled, *host_), 0)
      << "the next column's limit is in sight";
  // The view now starts 60 pixels right of the table's left edge and asks to go back 20. That
  // direction is allowed, while the 30 pixels downward are taken out of the request.
  const RECT shifted{r.left + 60, 0, r.left + 460, 400};
  scrolled = RECT{r.left + 40, 30, r.left + 440, 430};
  EXPECT_EQ(decorator_.OnDragOver(*Table(), shifted, scrolled, *host_), 1);
  EXPECT_EQ(scrolled.top, 0) << "no vertical scroll";
  EXPECT_GE(scrolled.left, r.left + 40);
  // Ends as cancelled, so the drag leaves the document's widths alone.
  decorator_.EndTrack(*Table(), &dc_.dc, press, *host_, true);
}

}  // namespace
