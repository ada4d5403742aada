/*
 * Drives the layout-mode decorator through hovering, dragging, resizing, arrow keys and painting,
 * and checks the result by pixels, by the number of recorded edits and by what the fake host saw.
 * Each test first lays out a page with Show, which builds a fresh host around that page's table;
 * rectangles are then read from the kept geometry and turned into mouse points. A drag must run
 * BeginTrack, Track, then EndTrack or CancelTrack, because the tracker made by the press carries
 * the state that the later calls use. The decorator itself lives through repeated Show calls
 * within one test.
 */
#include "engine/tables/decorators/table_decorator_layout.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/layout_cell_edit.h"

namespace {

// Expected values for the pixel probes. They repeat the colours the decorator paints with, so a
// change of palette there has to be matched here.
constexpr COLORREF kLayoutTestWhite = RGB(255, 255, 255);
constexpr COLORREF kLayoutTestHover = RGB(204, 0, 0);
constexpr COLORREF kLayoutTestCell = RGB(0, 0x99, 0xFF);
constexpr COLORREF kLayoutTestTable = RGB(0, 0x99, 0);

// One box (50,30)-(200,90) among free cells; no spacing, padding or border.
constexpr const char* kBoxTable =
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\" height=\"30\"></td>"
    "<td width=\"150\"></td></tr><tr><td height=\"60\"></td><td valign=\"top\">box</td></tr></table>";

// Joins the laid-out test page with a decorator and a host that paints into the page's memory DC.
// The tests call the decorator directly, passing points in the same coordinates as the cell
// rectangles.
class LayoutDecoratorTest : public TableTestPage {
 protected:
  void SetUp() override {
    TableTestPage::SetUp();
    view_.layoutMode = true;
  }
  // The host goes first because it holds plain pointers to the DC, the decorator and the document.
  // The history is emptied while the document still exists, before the base class takes the page
  // down; doc_ is null if a test never laid out a page.
  void TearDown() override {
    host_.reset();
    if (doc_) doc_->GetHistory().Clear();
    TableTestPage::TearDown();
  }
  // Call it before Geometry, Box or any decorator call. It may be called again to start from an
  // untouched page: the white fill removes old outlines and the new host drops cursors, beeps and
  // animations noted earlier. Table pointers and geometry references from the earlier page must be
  // fetched again.
  void Show(const std::string& body) {
    Lay(body);
    dc_.dc.FillSolidRect(0, 0, 400, 400, kLayoutTestWhite);
    host_ = std::make_unique<DecorationTestHost>(&dc_.dc);
    host_->decorator = &decorator_;
    host_->document = doc_;
    // Without this the host has no geometry for the table, and Geometry() would dereference a null
    // or missing entry.
    host_->Keep(Table());
    State(Table());
  }
  // Looks the geometry up on each call, by the first table tag of the current document, so it
  // follows a new Show.
  TableGeometry& Geometry() { return *host_->FindTableGeometry(FindTag(TAG_TABLE, 0)); }
  // Row and column count from 0, so this is the second cell of the second row: the one holding
  // "box" in the markup that uses it.
  RECT Box() { return Geometry().GetCellRect(1, 1); }
  // The mask keeps the three colour bytes so the value compares equal to an RGB constant. GetPixel
  // answers CLR_INVALID outside the bitmap, which the mask would turn into white, so probe only
  // points inside it.
  COLORREF Pixel(int x, int y) { return dc_.dc.GetPixel(x, y) & 0xFFFFFF; }

  std::unique_ptr<DecorationTestHost> host_;
  // Declared after host_ and so destroyed before it, which is one more reason TearDown resets the
  // host explicitly.
  TableDecoratorLayout decorator_;
};

TEST_F(LayoutDecoratorTest, OutlinesAndTheHoverOutline) {
  Show(kBoxTable);
  const RECT box = Box();
  ASSERT_EQ(box.left, 50);
  ASSERT_EQ(box.top, 30);
  DrawLayoutOutlines(&dc_.dc, *host_, false);
  EXPECT_EQ(Pixel(box.left, (box.top + box.bottom) / 2), kLayoutTestCell) << "a cell's frame";
  EXPECT_EQ(Pixel(box.left + 1, (box.top + box.bottom) / 2), kLayoutTestWhite) << "its white inner line";
  const RECT table = Geometry().GetGridRect(true);
  EXPECT_EQ(Pixel(table.left + 10, table.top), kLayoutTestTable) << "the table's frame over the cells'";

  // The pointer on the box's edge lights it; inside it does not.
  const POINT edge{box.left + 2, (box.top + box.bottom) / 2};
  // With the box at (50,30)-(200,90) this is (125,60), far from every edge, while the edge point
  // above is (52,60), 2 pixels inside the left one.
  const POINT inside{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  EXPECT_EQ(decorator_.HitTestRollover(edge, *host_, *Table()), 1);
  EXPECT_EQ(decorator_.HitTestRollover(inside, *host_, *Table()), 0);
  // The host answers key queries from this set; 0x11 is the Windows virtual-key code of Ctrl.
  host_->keys = {0x11};
  EXPECT_EQ(decorator_.HitTestRollover(inside, *host_, *Table()), 1) << "with Ctrl anywhere in the cell";
  host_->keys.clear();
  decorator_.OnRollover(edge, *host_, *Table(), 0);
  EXPECT_EQ(Pixel(box.left, (box.top + box.bottom) / 2), kLayoutTestHover);
  // A rectangle's right is exclusive, so a frame of the box itself would end at pixel 199. Finding
  // the colour at 200 shows that the outline was grown.
  EXPECT_EQ(Pixel(box.right, (box.top + box.bottom) / 2), kLayoutTestHover) << "grown by one at the right";
  int row, column, value;
  // The lit cell is also kept as a mark in the table's state. Moving off the table must clear that
  // mark as well as the pixels.
  ASSERT_TRUE(Table()->GetTableState()->GetMark(row, column, value));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  // Off the table: the outlines are drawn again over the hover outline.
  decorator_.OnRollover(POINT{390, 390}, *host_, *Table(), 0);
  EXPECT_EQ(Pixel(box.left, (box.top + box.bottom) / 2), kLayoutTestCell);
  EXPECT_FALSE(Table()->GetTableState()->GetMark(row, column, value));
  // OnRollover gets no DC, so it has to borrow one from the host; zero means that every borrowed
  // DC was given back.
  EXPECT_EQ(host_->dcsOut, 0);
  // A selected cell is not lit again.
  Table()->GetTableState()->SelectRange(1, 1, 1, 1, 1, 0, 0);
  // Wipes the earlier outlines, so a hover colour at the probe could come only from the next call.
  dc_.dc.FillSolidRect(0, 0, 400, 400, kLayoutTestWhite);
  decorator_.OnRollover(edge, *host_, *Table(), 0);
  EXPECT_NE(Pixel(box.left, (box.top + box.bottom) / 2), kLayoutTestHover);
}

// Runs the whole move gesture, then its variants: snapped, released in place, auto-scrolled and
// cancelled. The points computed from the first layout stay valid because each Show lays out the
// same markup.
TEST_F(LayoutDecoratorTest, DraggingACellByItsEdgeMovesItInOneEdit) {
  Show(kBoxTable);
  const RECT box = Box();
  const POINT edge{box.left + 2, (box.top + box.bottom) / 2};
  EXPECT_EQ(decorator_.OnMouseDown(*Table(), edge, *host_), 1) << "the table was not selected";
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, edge, *host_), 1);
  EXPECT_TRUE(Table()->GetTableState()->IsCellSelected(1, 1)) << "the press picks the cell";
  ASSERT_NE(decorator_.tracker, nullptr);
  // A press on the edge of an unselected cell starts a move. Resizing needs a press on a handle of
  // a cell that is already selected.
  EXPECT_FALSE(decorator_.tracker->CanResize());
  // Read after the press, so the difference below counts only what the drag records.
  const int steps = Steps();
  // Shifts the box from (50,30) to (20,10), over free cells only, so the drop is allowed.
  const POINT to{edge.x - 30, edge.y - 20};
  decorator_.Track(*Table(), &dc_.dc, to, *host_);
  EXPECT_EQ(decorator_.moveAllowed, 1);
  EXPECT_EQ(host_->cursor, kCursorArrow);
  EXPECT_EQ(decorator_.EndTrack(*Table(), &dc_.dc, to, *host_, false), 0);
  EXPECT_EQ(decorator_.tracker, nullptr);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_NE(Body().find("box"), std::string::npos);

  // With snapping on, a move that ends 3 pixels off the table's left edge
  // lands on it.
  Show(kBoxTable);
  host_->snapping = true;
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, edge, *host_), 1);
  // The box's left goes from 50 to 3, close enough to the table's edge at 0 to snap. Its top stays
  // at 30, too far from the table's top to be pulled.
  decorator_.Track(*Table(), &dc_.dc, POINT{edge.x - 47, edge.y}, *host_);
  EXPECT_EQ(decorator_.tracker->Feedback().left, Geometry().GetGridRect(true).left);
  EXPECT_EQ(decorator_.tracker->Feedback().top, box.top);
  // Ends the gesture without an edit, so the snapped position never reaches the document.
  decorator_.CancelTrack(*Table(), &dc_.dc, *host_);
  host_->snapping = false;

  // The same press released where it began records nothing.
  Show(kBoxTable);
  const int before = Steps();
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, edge, *host_), 1);
  decorator_.EndTrack(*Table(), &dc_.dc, edge, *host_, false);
  EXPECT_EQ(Steps(), before);
  // Auto-scroll while a cell is dragged: only past the window toward a part
  // of the table out of sight.
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, edge, *host_), 1);
  RECT scrolled{0, 0, 400, 400};
  host_->cursorAt = POINT{200, 200};
  EXPECT_EQ(decorator_.OnDragOver(*Table(), RECT{0, 0, 400, 400}, scrolled, *host_), 0);
  // The pointer is now 20 pixels above the window. With the visible part starting at 0 the table's
  // top is in view and there is nothing to scroll to; starting at 10, the top 10 pixels are hidden
  // and scrolling is answered.
  host_->cursorAt = POINT{200, -20};
  EXPECT_EQ(decorator_.OnDragOver(*Table(), RECT{0, 0, 400, 400}, scrolled, *host_), 0) << "the table's top is shown";
  EXPECT_EQ(decorator_.OnDragOver(*Table(), RECT{0, 10, 400, 410}, scrolled, *host_), 1);
  decorator_.EndTrack(*Table(), &dc_.dc, edge, *host_, false);
  // Escape keeps the tracker for the next press and answers at once.
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, edge, *host_), 1);
  // The release point is the one that recorded a move earlier, but the cancelled flag keeps the
  // step count unchanged.
  EXPECT_EQ(decorator_.EndTrack(*Table(), &dc_.dc, to, *host_, true), 1);
  EXPECT_NE(decorator_.tracker, nullptr);
  EXPECT_EQ(Steps(), before);
}

TEST_F(LayoutDecoratorTest, ADropOnAnotherCellSpringsBack) {
  Show(
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"50\" height=\"30\" "
      "valign=\"top\">a</td><td width=\"150\"></td></tr><tr><td height=\"60\"></td><td valign=\"top\">box</td>"
      "</tr></table>");
  // The drop is refused only over a cell that counts as a layout cell. This confirms that the text
  // and valign made the first cell one, unlike the empty first cell of kBoxTable.
  ASSERT_TRUE(Geometry().IsCellCounted(0, 0));
  const RECT box = Box();
  const POINT edge{box.left + 2, (box.top + box.bottom) / 2};
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, edge, *host_), 1);
  // Moves the box to about (10,5)-(160,65), which overlaps the cell "a" at (0,0)-(50,30).
  const POINT onA{edge.x - 40, edge.y - 25};
  decorator_.Track(*Table(), &dc_.dc, onA, *host_);
  EXPECT_EQ(decorator_.moveAllowed, 0);
  EXPECT_EQ(host_->cursor, 32600);
  const int steps = Steps();
  decorator_.EndTrack(*Table(), &dc_.dc, onA, *host_, false);
  EXPECT_EQ(Steps(), steps) << "nothing is recorded";
  // An assertion rather than an expectation, since the next line indexes the first entry. The
  // second half of the pair is the rectangle where the animation ends.
  ASSERT_EQ(host_->animated.size(), 1u);
  EXPECT_TRUE(EqualRect(&host_->animated[0].second, &box)) << "back to where it was";
  EXPECT_EQ(host_->animationSteps, 20);
  EXPECT_EQ(host_->cursor, kCursorArrow);
}

// The nested table is declared 100 x 50 in a cell of 200 x 120, so it fills the cell only after
// PrepareGeometry has stretched it.
TEST_F(LayoutDecoratorTest, ANestedTableThatFillsItsCellMovesWithIt) {
  Show(
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"200\" height=\"120\" valign=\"top\">"
      "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" height=\"50\">one</td>"
      "</tr></table> </td><td width=\"150\"></td></tr></table>");
  ViewItemTable* inner = Nested();
  ASSERT_NE(inner, nullptr);
  // PrepareGeometry changes this kept geometry in place, so the same reference shows the grown
  // grid afterwards.
  TableGeometry& innerGeometry = host_->Keep(inner);
  const RECT cell = Geometry().GetCellRect(0, 0);
  decorator_.PrepareGeometry(*inner, *host_);
  const RECT grown = innerGeometry.GetGridRect(false);
  EXPECT_EQ(grown.right, cell.right) << "the nested table reaches its cell's edge";
  EXPECT_EQ(grown.bottom, cell.bottom);
  // Holds only when the two rectangles are equal, so it depends on the stretching done above.
  EXPECT_TRUE(IsTableFilledCell(cell, Geometry(), *host_));

  // The nested table must be the selected object for the key to be passed on to its enclosing
  // cell.
  host_->selectedObject = FindTag(TAG_TABLE, 1);
  inner->GetTableState()->Refresh(inner);
  const int steps = Steps();
  // 0x27 is the right arrow key. The empty 150-pixel cell beside the enclosing one gives it room
  // to move.
  EXPECT_EQ(decorator_.OnArrowKey(*inner, 0x27, 1, true, *host_), 1);
  EXPECT_EQ(Steps(), steps + 1) << "the enclosing cell moved as one edit";
  ASSERT_FALSE(host_->selectedRuns.empty());
  EXPECT_EQ(host_->selectedRuns.back(), FindTag(TAG_TABLE, 1)) << "the table is selected again";
  EXPECT_EQ(host_->beeps, 0);
}

// A table of 100 x 50 in the first of two cells of an enclosing table.
constexpr const char* kNestedTable =
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"200\" height=\"120\" valign=\"top\">"
    "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" height=\"50\">one</td>"
    "</tr></table></td><td width=\"150\">two</td></tr></table>";

// Each case drags the lower right corner through two points and releases at the second, which lies
// outside the cell. What gets recorded is the last size that fitted, not the release point.
TEST_F(LayoutDecoratorTest, ANestedTableResizesOnlyWithinTheCellUnderItsCorner) {
  struct Case {
    const char* name;
    int dx;  // past the moving corner, first inside the cell, then beyond
    int beyondX;
    int steps;
  };
  // From a right edge of 100 in a cell ending at 200, the first case reaches 120 and then 250: 120
  // is kept. The second is at 250 both times, so no size ever fits and no edit is made.
  const Case cases[] = {{"inside, then past the cell: kept at the last fitting size", 20, 150, 1},
                        {"straight past the cell: refused, nothing recorded", 150, 150, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(kNestedTable);
    ViewItemTable* inner = Nested();
    ASSERT_NE(inner, nullptr);
    TableGeometry& innerGeometry = host_->Keep(inner);
    const RECT cell = Geometry().GetCellRect(0, 0);
    const RECT start = innerGeometry.GetGridRect(true);
    // Guards the case data: the 20-pixel step has to stay inside the enclosing cell.
    ASSERT_LT(start.right + 20, cell.right);
    host_->selectedObject = FindTag(TAG_TABLE, 1);
    const POINT corner{start.right, start.bottom};
    // Answers 0 because the table is already the selected object; the same call gives 1 for an
    // unselected table.
    EXPECT_EQ(decorator_.OnMouseDown(*inner, corner, *host_), 0);
    ASSERT_EQ(decorator_.BeginTrack(*inner, &dc_.dc, corner, *host_), 1);
    ASSERT_NE(decorator_.tracker, nullptr);
    ASSERT_TRUE(decorator_.tracker->CanResize());
    ASSERT_EQ(decorator_.trackingTable, 1);
    decorator_.Track(*inner, &dc_.dc, POINT{corner.x + c.dx, corner.y + 10}, *host_);
    decorator_.Track(*inner, &dc_.dc, POINT{corner.x + c.beyondX, corner.y + 10}, *host_);
    const RECT shown = decorator_.tracker->Feedback();
    // The feedback runs from the anchor to the moving corner and can be inverted, so the larger x
    // is taken as its right side.
    EXPECT_LE(std::max(shown.left, shown.right), cell.right) << "the feedback stays in the enclosing cell";
    const int steps = Steps();
    decorator_.EndTrack(*inner, &dc_.dc, POINT{corner.x + c.beyondX, corner.y + 10}, *host_, false);
    EXPECT_EQ(Steps(), steps + c.steps);
    if (c.steps) {
      // The growth appears in the markup as an added 20-pixel column and 10-pixel row, matching
      // the fitting point (+20,+10).
      EXPECT_NE(Body().find("<td width=\"20\"></td>"), std::string::npos) << "20 pixels wider: " << Body();
      EXPECT_NE(Body().find("<td height=\"10\"></td>"), std::string::npos) << "10 pixels taller: " << Body();
    }
  }
}

TEST_F(LayoutDecoratorTest, ArrowKeysMoveTheSelectedCell) {
  Show(kBoxTable);
  Table()->GetTableState()->SelectRange(1, 1, 1, 1, 1, 0, 0);
  const int steps = Steps();
  // 0x25 is the left arrow key. The box goes from 50 to 40, into the free column on its left.
  EXPECT_EQ(decorator_.OnArrowKey(*Table(), 0x25, 1, true, *host_), 1);
  EXPECT_EQ(Steps(), steps + 1) << "Shift moves it 10 pixels as one edit";
  EXPECT_EQ(host_->beeps, 0);
  // Keys that move nothing answer without an edit.
  Show(kBoxTable);
  Table()->GetTableState()->SelectRange(1, 1, 1, 1, 1, 0, 0);
  const int again = Steps();
  // 0x41 is the A key. A cell is selected here, so the unchanged step count is due to the key and
  // not to a lack of selection.
  EXPECT_EQ(decorator_.OnArrowKey(*Table(), 0x41, 1, false, *host_), 1);
  EXPECT_EQ(Steps(), again);

  // With cell spacing every arrow key only beeps.
  Show("<table border=\"0\" cellspacing=\"3\" cellpadding=\"0\"><tr><td width=\"50\">a</td><td>b</td></tr></table>");
  Table()->GetTableState()->SelectRange(0, 0, 0, 0, 1, 0, 0);
  const int spaced = Steps();
  // The key is still answered with 1 although nothing moves; the beep is the only effect.
  EXPECT_EQ(decorator_.OnArrowKey(*Table(), 0x27, 1, false, *host_), 1);
  EXPECT_EQ(host_->beeps, 1);
  EXPECT_EQ(Steps(), spaced);
}

TEST_F(LayoutDecoratorTest, SelectedCellsAndTablesShowHandlesAndTheirCursors) {
  Show(kBoxTable);
  const RECT box = Box();
  // The same corner point is asked before and after selecting the cell: only a selected cell has
  // handles, so only then does the cursor change.
  EXPECT_EQ(decorator_.GetCursor(*Table(), POINT{box.right - 1, box.bottom - 1}, *host_), kCursorArrow);
  Table()->GetTableState()->SelectRange(1, 1, 1, 1, 1, 0, 0);
  EXPECT_EQ(decorator_.GetCursor(*Table(), POINT{box.right - 1, box.bottom - 1}, *host_), kCursorSizeNWSE);
  EXPECT_EQ(decorator_.DrawHandles(*Table(), &dc_.dc, box, *host_), 1);
  EXPECT_EQ(Pixel(box.right - 2, box.bottom - 2), kLayoutTestCell) << "a handle";
  // A press on a selected cell's handle resizes it.
  ASSERT_EQ(decorator_.BeginTrack(*Table(), &dc_.dc, POINT{box.right - 1, box.bottom - 1}, *host_), 1);
  ASSERT_NE(decorator_.tracker, nullptr);
  EXPECT_TRUE(decorator_.tracker->CanResize());
  EXPECT_EQ(decorator_.OnClick(*Table(), POINT{box.right - 1, box.bottom - 1}, *host_, nullptr), 1);
  // Narrower than its content the feedback stays; wider, it follows.
  const POINT last = decorator_.tracker->LastPoint();
  // Leaves the cell about 2 pixels wide, less than the word in it. The refused point is not
  // stored, so LastPoint keeps the old x.
  decorator_.Track(*Table(), &dc_.dc, POINT{box.left + 2, box.bottom - 1}, *host_);
  EXPECT_EQ(decorator_.tracker->LastPoint().x, last.x);
  // About 130 pixels wide is still enough for the text, so the tracker accepts the point and the
  // release below has a change to record.
  decorator_.Track(*Table(), &dc_.dc, POINT{box.right - 20, box.bottom - 1}, *host_);
  EXPECT_NE(decorator_.tracker->LastPoint().x, last.x);
  const int steps = Steps();
  decorator_.EndTrack(*Table(), &dc_.dc, POINT{box.right - 20, box.bottom - 1}, *host_, false);
  EXPECT_EQ(Steps(), steps + 1) << "the narrower cell as one edit";
  Show(kBoxTable);
  Table()->GetTableState()->SelectRange(1, 1, 1, 1, 1, 0, 0);

  // The table as an object: its own handles.
  Table()->GetTableState()->ClearSelection();
  host_->selectedObject = FindTag(TAG_TABLE, 0);
  const RECT table = Geometry().GetGridRect(true);
  EXPECT_EQ(decorator_.IsOverHandle(*Table(), POINT{table.right - 1, table.bottom - 1}, false, *host_), 1);
  // The point (60,40) is inside the box, away from the table's borders and handles.
  EXPECT_EQ(decorator_.IsOverHandle(*Table(), POINT{table.left + 60, table.top + 40}, false, *host_), 0);
  host_->invalidated.clear();
  decorator_.InvalidateHandles(*Table(), table, *host_);
  ASSERT_EQ(host_->invalidated.size(), 1u);
  // The invalidated area reaches 3 pixels beyond the table's frame, so handles drawn outside it
  // are repainted too.
  EXPECT_EQ(host_->invalidated[0].left, table.left - 3);
}

TEST_F(LayoutDecoratorTest, FreeAreaGreyedLayoutCellsAndGapsLeftWhite) {
  Show(kBoxTable);
  // Black differs from both the grey and the white, so untouched pixels can be told from painted
  // ones.
  dc_.dc.FillSolidRect(0, 0, 400, 400, RGB(0, 0, 0));
  // An arbitrary colour that would reveal a text colour left behind by the drawing.
  dc_.dc.SetTextColor(RGB(1, 2, 3));
  decorator_.DrawLayoutBackground(*Table(), &dc_.dc, POINT{0, 0}, *host_);
  EXPECT_EQ(dc_.dc.GetTextColor() & 0xFFFFFF, RGB(1, 2, 3)) << "the DC is put back";
  // The free area above the box: every other pixel grey over what was there.
  const RECT box = Box();
  // Samples ten neighbouring pixels, x from 52 to 61 at y 20, in the free cell above the box. A
  // one-in-two pattern gives five grey and five still black, whichever pixel it starts on.
  int grey = 0, other = 0;
  for (int x = box.left + 2; x < box.left + 12; ++x) {
    const COLORREF p = Pixel(x, box.top - 10);
    grey += p == RGB(0xDD, 0xDD, 0xDD) ? 1 : 0;
    other += p == RGB(0, 0, 0) ? 1 : 0;
  }
  EXPECT_EQ(grey, 5);
  EXPECT_EQ(other, 5);
  EXPECT_EQ(Pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2), RGB(0, 0, 0))
      << "a layout cell keeps its content";
  EXPECT_EQ(Pixel(Geometry().GetGridRect(true).right + 5, box.top), RGB(0, 0, 0)) << "nothing outside the table";
}

TEST_F(LayoutDecoratorTest, TheCaretsLayoutCellIsOutlinedAndTopLevelTablesDrawOutlines) {
  Show(kBoxTable);
  const RECT box = Box();
  ::Run* text = FindTag(TAG_TD, 3)->GetFirstChild();
  // With a null DC the decorator has to obtain one from the host and release it, which the zero
  // count below confirms. The hiding call further down passes its own DC instead.
  decorator_.OnSelectionShown(text, nullptr, *host_);
  EXPECT_EQ(Pixel(box.right, (box.top + box.bottom) / 2), kLayoutTestCell) << "grown by one at the right";
  EXPECT_EQ(host_->dcsOut, 0);
  decorator_.OnSelectionHidden(text, &dc_.dc, *host_);
  EXPECT_EQ(Pixel(box.left + 1, (box.top + box.bottom) / 2), kLayoutTestWhite) << "its plain frame again";

  dc_.dc.FillSolidRect(0, 0, 400, 400, kLayoutTestWhite);
  // Drawn on a freshly whitened surface, so the frame found below comes from this call.
  decorator_.DrawOverlay(*Table(), &dc_.dc, POINT{0, 0}, false, *host_);
  EXPECT_EQ(Pixel(box.left, (box.top + box.bottom) / 2), kLayoutTestCell);

  // The flag chooses the kind: false gives the normal decorator, true the layout one, and each
  // answers 1 to its own mode query only.
  auto normal = CreateTableDecorator(false);
  auto layout = CreateTableDecorator(true);
  ASSERT_TRUE(normal && layout);
  EXPECT_EQ(normal->IsNormalMode(), 1);
  EXPECT_EQ(normal->IsLayoutMode(), 0);
  EXPECT_EQ(layout->IsLayoutMode(), 1);
  EXPECT_EQ(layout->IsNormalMode(), 0);
}

}  // namespace
