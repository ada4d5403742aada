// A real view as its tables' decoration host: the tables it lays out keep
// their geometry and header bar in it, in the tables' document order also
// after a table is inserted before them, what a table item leaves goes with
// it, and the switches bring the bars and the layout inset along.
#include "engine/view/view/tables/view_table_decorations.h"

#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/view/view_test_window.h"

namespace {

// Gives the tests the document's tables and the view's bars as lists of runs, so that one
// comparison checks both number and order.
class ViewTableDecorationsTest : public ViewWindowTest {
 protected:
  // Adds an outer table before its nested ones, the order the bars are expected in. The type is
  // written ::Run because a plain Run inside a fixture finds the member function of testing::Test.
  static void TablesOf(::Run* run, std::vector<::Run*>& out) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsContainer() && child->tag == TAG_TABLE) out.push_back(child);
      if (child->IsContainer()) TablesOf(child, out);
    }
  }
  // Walks the document anew on each call, so tests call it again after an edit instead of keeping
  // an old list.
  std::vector<::Run*> Tables() const {
    std::vector<::Run*> tables;
    TablesOf(doc_->GetBodyRun(), tables);
    return tables;
  }
  static std::vector<const ::Run*> BarTables(CorvelView* view) {
    std::vector<const ::Run*> runs;
    for (TableHeaderBar* bar : view->GetTableDecorations()->HeaderBars()) runs.push_back(bar->tableRun);
    return runs;
  }
  // A vector of plain pointers does not compare with one of const pointers, hence the copy.
  static std::vector<const ::Run*> Runs(const std::vector<::Run*>& tables) {
    return std::vector<const ::Run*>(tables.begin(), tables.end());
  }
};

// The page has three tables: index 0 is the first, 1 the second and 2 the one nested in the
// second's cell.
TEST_F(ViewTableDecorationsTest, LaidOutTablesKeepTheirGeometriesAndBarsInDocumentOrder) {
  WritePage("tables.html",
            "<html><body><p>Top</p><table border=\"1\"><tr><td>First</td></tr></table>"
            "<table border=\"1\"><tr><td>Second <table border=\"1\"><tr><td>inner</td></tr></table></td></tr></table>"
            "</body></html>");
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  std::vector<::Run*> tables = Tables();
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(BarTables(view), Runs(tables));
  const std::vector<TableGeometry*> geometries = view->GetTableDecorations()->AllTableGeometries();
  ASSERT_EQ(geometries.size(), 3u);
  for (size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(geometries[i]->tableRun, tables[i]) << i;
  // The innermost table holding a point answers for it.
  const RECT inner = geometries[2]->outerRect;
  // The middle of the nested table lies in the rectangles of both tables, so this asks for the
  // choice between them.
  const POINT inInner{(inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2};
  EXPECT_EQ(view->TableGeometryAtPoint(inInner), geometries[2]);
  const RECT outer = geometries[1]->outerRect;
  // Two units in from the outer table's corner is still outside the nested table, so the outer one
  // answers. The point 300 below its bottom edge meets no table.
  EXPECT_EQ(view->TableGeometryAtPoint(POINT{outer.left + 2, outer.top + 2}), geometries[1]);
  EXPECT_EQ(view->TableGeometryAtPoint(POINT{outer.left + 2, outer.bottom + 300}), nullptr);
  // A client point inside the inner table's cell names the cell's text.
  ViewItemCursor found;
  const POINT scroll = view->GetScrollPosition();
  // The call takes client coordinates, so the scroll position is taken off the view point first.
  ViewItem* item = view->ItemAtClientPoint(POINT{inInner.x - scroll.x, inInner.y - scroll.y}, &found);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->type, kItemText);
  // The text lies in its cell's own block list, not in the page's.
  EXPECT_NE(found.list, view->GetBlockList());
  // A caret selects no cells.
  int rows = 0;
  // Both counts start at 0, so the -1 expected below must have been written by the call, even
  // though it returns false.
  int columns = 0;
  EXPECT_FALSE(view->GetSelectedTableCellRange(*view->GetSelectionRange(), &rows, &columns));
  EXPECT_EQ(rows, -1);
  EXPECT_EQ(columns, -1);

  // A table inserted before the others: the bars stay in document order.
  ::Run* top = FindText(doc_->GetBodyRun(), u"Top");
  ASSERT_NE(top, nullptr);
  RunRange at;
  // Offset 3 is the end of "Top", which puts the new table ahead of the other three.
  at.Set(top, 3, top, 3, 2);
  ASSERT_EQ(doc_->BeginEdit(at, EditDescriptor(1)), S_OK);
  EXPECT_EQ(InsertMarkupAtRange(*doc_, at, CString(u"<table border=\"1\"><tr><td>New</td></tr></table>"), 0, CString()),
            S_OK);
  doc_->EndEdit();
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  // Repainting the whole view makes the tables drawn in it register their bars again, and each of
  // these must replace the old one in place.
  view->InvalidateAll();
  PumpUntilIdle();
  tables = Tables();
  ASSERT_EQ(tables.size(), 4u);
  std::vector<const ::Run*> bars = BarTables(view);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars, Runs(tables));
}

// The page's tables laid out again block by block (an edit in a cell) and
// all at once (its undo) come back to their bars' places; a cell's controls
// placed again repaint the cell, not the whole view.
TEST_F(ViewTableDecorationsTest, TablesLaidOutAgainKeepTheirBarsInOrderAndACellRepaintsItselfOnly) {
  // Each round adds an outer table with another nested in its second cell, so 30 rounds make 60
  // tables. Round i has the indices 2i and 2i + 1.
  std::string page = "<html><body>";
  for (int i = 0; i < 30; ++i) {
    page += "<p>Text " + std::to_string(i) + "</p><table border=\"1\"><tr><td>Cell " + std::to_string(i) +
            "</td><td><table border=\"1\"><tr><td>inner</td></tr></table></td></tr></table>";
    for (int line = 0; line < 4; ++line) page += "<p>Line " + std::to_string(line) + "</p>";
  }
  WritePage("tables.html", page + "</body></html>");
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_TRUE(view->GetBlockList()->complete);
  ASSERT_EQ(Tables().size(), 60u);
  ASSERT_EQ(BarTables(view), Runs(Tables()));

  // A cell's controls placed again repaint the cell.
  ViewItemTable* second = nullptr;
  // Only the page's own blocks are searched, which hold the outer tables. Index 2 is the outer
  // table of round 1.
  for (ViewBlock* block : view->GetBlockList()->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemTable && item->run == Tables()[2]) second = static_cast<ViewItemTable*>(item);
  ASSERT_NE(second, nullptr);
  ViewItemTableCell* cell = second->GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  RECT invalid{0, 0, 0, 0};
  // Nothing may be waiting for a paint yet, or the rectangle read after the call would cover more
  // than the cell.
  ASSERT_FALSE(::GetUpdateRect(view->m_hWnd, &invalid, FALSE));
  view->GetTableDecorations()->MoveChildWindows(cell);
  ASSERT_TRUE(::GetUpdateRect(view->m_hWnd, &invalid, FALSE));
  const POINT scroll = view->GetScrollPosition();
  const POINT origin = cell->List()->AbsolutePos();
  // The update rectangle is in client coordinates, so the scroll position is taken off the cell's
  // origin.
  EXPECT_EQ(invalid.top, origin.y - scroll.y);
  // The cell holds one short line, so 60 leaves it room while a repaint of the whole view would
  // reach further down.
  EXPECT_LT(invalid.bottom, origin.y - scroll.y + 60);
  double_.RunIdleUntilDone();
  PumpUntilIdle();

  // Cells from the first, a middle and the last round, so bars return to the start, the inside and
  // the end of the collection.
  for (const char16_t* name : {u"Cell 0", u"Cell 15", u"Cell 29"}) {
    ::Run* text = FindText(doc_->GetBodyRun(), name);
    ASSERT_NE(text, nullptr);
    RunRange at(RunPos{text, 0}, RunPos{text, 0}, 2);
    ASSERT_EQ(doc_->InsertText(at, u"New ", 4), S_OK);
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    EXPECT_EQ(BarTables(view), Runs(Tables())) << pl::ToUtf8(name);
  }
  // Any success code will do here; what counts is that the 60 tables and the order of their bars
  // come through.
  ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  EXPECT_EQ(Tables().size(), 60u);
  EXPECT_EQ(BarTables(view), Runs(Tables()));
}

// More tables than the bars the decorations remember leaving: a page laid
// out again from its start brings every bar back in document order.
TEST_F(ViewTableDecorationsTest, APageOfManyTablesLaidOutAgainFromItsStartKeepsTheBarsInOrder) {
  std::string page = "<html><body>";
  // Two tables a round make 120. A bar whose note of its old place has been dropped is placed by
  // the search from the end of the collection.
  for (int i = 0; i < 60; ++i)
    page += "<p>Text " + std::to_string(i) + "</p><table border=\"1\"><tr><td>Cell " + std::to_string(i) +
            "</td><td><table border=\"1\"><tr><td>inner</td></tr></table></td></tr></table>";
  WritePage("tables.html", page + "</body></html>");
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_EQ(Tables().size(), 120u);
  // The order is checked before the rebuild too, so a failure after it points to the rebuild.
  ASSERT_EQ(BarTables(view), Runs(Tables()));
  view->ForceRebuild();
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_TRUE(view->GetBlockList()->complete);
  EXPECT_EQ(BarTables(view), Runs(Tables()));
}

TEST_F(ViewTableDecorationsTest, ATableThatGoesTakesItsGeometryAndBarAlong) {
  WritePage("tables.html",
            "<html><body><table border=\"1\"><tr><td>Gone</td></tr></table><p>Stays</p>"
            "<table border=\"1\"><tr><td>Kept</td></tr></table></body></html>");
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  std::vector<::Run*> tables = Tables();
  // The second table's run is kept from before the edit, to show later that the same run still has
  // its bar and geometry.
  ASSERT_EQ(tables.size(), 2u);
  ::Run* kept = tables[1];
  RunRange first;
  // The range goes from before the table to after it, so the table itself is removed and not just
  // its content.
  first.Set(tables[0], kOffsetBefore, tables[0], kOffsetAfter, 2);
  ASSERT_EQ(doc_->BeginEdit(first, EditDescriptor(1)), S_OK);
  EXPECT_EQ(RemoveRangeFromDocument(*doc_, first, 23), S_OK);
  doc_->EndEdit();
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_EQ(Tables().size(), 1u);
  // Compares the whole list: a bar left over from the removed table would make it too long.
  EXPECT_EQ(BarTables(view), std::vector<const ::Run*>{kept});
  const std::vector<TableGeometry*> geometries = view->GetTableDecorations()->AllTableGeometries();
  ASSERT_EQ(geometries.size(), 1u);
  EXPECT_EQ(geometries[0]->tableRun, kept);
}

TEST_F(ViewTableDecorationsTest, TheSwitchesBringTheBarsAndTheLayoutInsetAlong) {
  WritePage("tables.html", "<html><body><table border=\"1\"><tr><td>Cell</td></tr></table></body></html>");
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ASSERT_EQ(BarTables(view).size(), 1u);
  // This pointer is used only before the switches. Later checks fetch the bar again, since
  // registering a bar for the same table destroys the old object.
  TableHeaderBar* bar = view->GetTableDecorations()->HeaderBars().front();
  EXPECT_TRUE(bar->showBar);
  view->SetShowTableWidths(false);
  EXPECT_FALSE(view->ShowsTableWidths());
  EXPECT_FALSE(view->GetTableDecorations()->HeaderBars().front()->showBar);
  view->SetShowTableWidths(true);
  EXPECT_TRUE(view->GetTableDecorations()->HeaderBars().front()->showBar);

  // In layout mode the headers take the inset, unless visual aids are hidden.
  view->SetLayoutMode(true);
  struct Case {
    bool aidsHidden;
    int inset;
  };
  // With the aids shown, the headers bring the full inset; with the aids hidden, they bring 0.
  for (const Case& c : {Case{false, kLayoutTableHeaderInset}, Case{true, 0}}) {
    view->SetHideAllVisualAids(c.aidsHidden);
    // The headers are switched off first, so each case starts from an inset of 0 and the next
    // switch is a real change.
    view->SetShowLayoutTableHeaders(false);
    EXPECT_EQ(view->GetLayoutInset(), 0);
    view->SetShowLayoutTableHeaders(true);
    EXPECT_EQ(view->GetLayoutInset(), c.inset) << c.aidsHidden;
  }
  // Puts the aids and the mode back as they were before the cases.
  view->SetHideAllVisualAids(false);
  view->SetLayoutMode(false);
}

// The page has no margin, so the table's top is 0 without the strip and exactly the inset with it.
TEST_F(ViewTableDecorationsTest, TheLayoutInsetKeepsThePagesContentBelowTheHeaderStrip) {
  WritePage("flush.html",
            "<html><body style=\"margin:0\"><table border=\"1\"><tr><td>Cell</td></tr></table></body></html>");
  CorvelView* view = Open("flush.html");
  ASSERT_NE(view, nullptr);
  view->SetLayoutMode(true);
  // Paints and runs the idle work before reading, so the top reflects the switch just made.
  // Without a geometry it gives -1, which cannot pass for the expected 0.
  const auto tableTop = [&] {
    view->UpdateWindow();
    double_.RunIdleUntilDone();
    const std::vector<TableGeometry*> geometries = view->GetTableDecorations()->AllTableGeometries();
    return geometries.empty() ? -1 : static_cast<int>(geometries.front()->GetOuterRect(false).top);
  };
  view->SetShowLayoutTableHeaders(false);
  EXPECT_EQ(tableTop(), 0);
  view->SetShowLayoutTableHeaders(true);
  EXPECT_EQ(tableTop(), kLayoutTableHeaderInset);
  // Switching the headers off again must bring the table back to the top, not leave the inset
  // behind.
  view->SetShowLayoutTableHeaders(false);
  EXPECT_EQ(tableTop(), 0);
  view->SetLayoutMode(false);
}

}  // namespace
