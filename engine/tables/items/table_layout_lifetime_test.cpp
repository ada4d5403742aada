// Cell layouts live on the cell runs, and the edit history keeps the runs
// an edit took out; the view can go first. Empty cells still fill their
// column.
#include <gtest/gtest.h>

#include "engine/layout/styles/view_cache.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/layout_mode/layout_cell_edit.h"

namespace {

class TableLayoutLifetime : public TableTestPage {};

TEST_F(TableLayoutLifetime, HistoryFreedAfterTheViewIsGone) {
  Open("<p>x</p><table><tr><td>a</td><td><table><tr><td>b</td></tr></table></td></tr></table>");
  auto view = std::make_unique<TableView>();
  {
    ViewBlockList list(POINT{0, 0});
    LayBodyInto(list, view.get(), 400);
    // The cells' layouts stay on their runs, which go into the history.
    ASSERT_EQ(DeleteFreeStandingLayoutTable(*doc_, FindTag(TAG_TABLE, 0)), LayoutEditOutcome::kDone);
    EXPECT_EQ(FindTag(TAG_TABLE, 0), nullptr);
  }
  const size_t forgotten = view->forgotten.size();
  view.reset();
  // Freeing the history frees those layouts; they must not reach the view.
  holder_.reset();
  doc_ = nullptr;
  EXPECT_GT(forgotten, 0u);
}

TEST_F(TableLayoutLifetime, LayoutLeftByAGoneViewIsNotReused) {
  Lay("<table><tr><td>a</td></tr></table>");
  auto other = std::make_unique<TableView>();
  auto* cache = dynamic_cast<LayoutViewCache*>(FindTag(TAG_TD, 0)->GetViewCache());
  ASSERT_NE(cache, nullptr);
  ASSERT_NE(cache->GetNestedLayout(), nullptr);
  EXPECT_TRUE(cache->GetNestedLayout()->List()->ViewStands());
  // The same list laid out for a view that then goes.
  ViewBlockList* cellList = cache->GetNestedLayout()->List();
  LayoutParams p;
  p.view = other.get();
  p.resolver = &resolver_;
  p.start = cellList->start;
  p.end = cellList->end;
  p.width = cellList->width;
  cellList->SetLayoutParams(p);
  other.reset();
  EXPECT_FALSE(cellList->ViewStands());
}

// Every slot of a row spans its column, however little the cell holds.
TEST_F(TableLayoutLifetime, EmptyCellsFillTheirColumns) {
  struct Case {
    const char* body;
  } cases[] = {
      {"<table width=\"300\" cellspacing=\"2\"><tr><td>text</td><td></td><td>&nbsp;</td></tr>"
       "<tr><td>a</td><td>b</td><td>c</td></tr></table>"},
      {"<table cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"80\"></td><td width=\"40\">x</td></tr></table>"},
      {"<table width=\"200\"><tr><td colspan=\"2\"></td></tr><tr><td>a</td><td>b</td></tr></table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Lay(c.body);
    ViewItemTable* t = Table();
    struct Seen {
      ViewItemTable* table;
      int checked = 0;
    } seen{t};
    t->ForEachCell(
        [](ViewItemTableCell* cell, const RECT& slot, int row, int column, int, int, void* user) {
          if (!cell) return 1;
          auto* s = static_cast<Seen*>(user);
          int spanned = 0;
          for (int j = column; j < column + cell->GetEffectiveColumnSpan(column); ++j)
            spanned += s->table->columns.At(j).width;
          const int sx = s->table->spacingX;
          EXPECT_EQ(slot.right - slot.left, spanned - sx / 2 - (sx + 1) / 2) << "row " << row << " column " << column;
          EXPECT_GT(slot.right - slot.left, 0);
          ++s->checked;
          return 1;
        },
        &seen);
    EXPECT_GT(seen.checked, 1);
  }
}

}  // namespace
