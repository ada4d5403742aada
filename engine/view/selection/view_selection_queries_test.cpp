// What the selection holds, on real layouts: a table selected whole, a
// layer's first item, a range that is no nested tree's host, and a whole
// cell or a caret at one of its ends.
#include <string>

#include "engine/layout/lines/view_block.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/layers/layer_test_support.h"
#include "platform/win/paint/rect.h"

namespace {

// Lays out small pages and puts selections on them to check the selection's answers. Items are
// found by walking the view's block list, text by its words; the selection is then set by hand,
// through SelectRunRange or through SelectBlockList, and read back.
class SelectionQueriesTest : public LayerViewTest {
 protected:
  // The cursor of the first item of the type in the view's own list.
  bool FindItem(int type, ViewItemCursor* out) const {
    ViewBlockList* list = view_->GetBlockList();
    for (int b = 0; b < list->BlockCount(); ++b)
      for (int i = 0; i < list->Block(b)->ItemCount(); ++i)
        if (list->Block(b)->items[static_cast<size_t>(i)]->type == type) {
          // The first match in block order, then item order, wins. Without a match, out stays
          // unset, so callers assert the result.
          out->Set(list, b, i);
          return true;
        }
    return false;
  }
};

TEST_F(SelectionQueriesTest, ATableIsTheSelectedTableOnlyWhenItIsTheObject) {
  ASSERT_TRUE(OpenBody("<p>Before the table.</p><table border=\"1\"><tr><td>cell</td></tr></table><p>After.</p>"));
  ViewSelectionController* selection = view_->GetViewSelection();
  ViewItemCursor table;
  ASSERT_TRUE(FindItem(kItemTable, &table));
  // The table selected whole: both ends on its item.
  RECT rect;
  table.GetItem()->GetAbsoluteRect(&rect);
  // SetCaret puts both ends on the table at offset 0. Moving the end to -1 and setting isRange
  // turns that caret into a selection of the whole item.
  selection->SetCaret(table, rect, table.GetItem()->run, 0);
  selection->range.end.offset = -1;
  selection->isRange = 1;
  EXPECT_EQ(selection->GetSelectedTableItem(view_), table.GetItem());
  ::Run* text = FindText(doc_->GetBodyRun(), u"Before");
  // Offsets 0 to 6 cover the word Before in the paragraph ahead of the table, so the page has a
  // table but the selection does not hold it.
  ASSERT_TRUE(view_->SelectRunRange(RunRange(RunPos{text, 0}, RunPos{text, 6}, 2)));
  EXPECT_EQ(selection->GetSelectedTableItem(view_), nullptr);
}

TEST_F(SelectionQueriesTest, ALayersCursorIsItsFirstItem) {
  ASSERT_TRUE(
      OpenBody("<div id=\"a\" style=\"position:absolute; left:10px; top:10px; width:80px; height:40px\">"
               "<table><tr><td>in the layer</td></tr></table></div><p>Below.</p>"));
  ViewItemCursor first;
  ASSERT_TRUE(ViewSelectionController::GetLayerCursor(RunOf(u"a"), view_, &first));
  EXPECT_EQ(first.list, Layers()->FindLayerBlock(RunOf(u"a")));
  EXPECT_EQ(first.block, 0);
  EXPECT_EQ(first.item, 0);
  ASSERT_NE(first.GetItem(), nullptr);
  EXPECT_EQ(first.GetItem()->type, kItemTable);
  // A text run has no layer block, and a null run is refused before any lookup. Both must give
  // false even though first still holds the earlier cursor.
  EXPECT_FALSE(ViewSelectionController::GetLayerCursor(FindText(doc_->GetBodyRun(), u"Below"), view_, &first));
  EXPECT_FALSE(ViewSelectionController::GetLayerCursor(nullptr, view_, &first));
}

TEST_F(SelectionQueriesTest, ATextRangeHostsNoNestedTree) {
  ASSERT_TRUE(OpenBody("<p>Plain words.</p>"));
  ViewSelectionController* selection = view_->GetViewSelection();
  // With no selection the range's type is 0 and the query stops at its first check; the second
  // call below gets past it.
  EXPECT_FALSE(selection->SelectsNestedTreeHost()) << "nothing selected";
  ::Run* text = FindText(doc_->GetBodyRun(), u"Plain");
  // The range starts at offset 0 and stays in one run, so its shape alone would not rule out a
  // nested tree's host.
  ASSERT_TRUE(view_->SelectRunRange(RunRange(RunPos{text, 0}, RunPos{text, 5}, 2)));
  EXPECT_FALSE(selection->SelectsNestedTreeHost());
}

TEST_F(SelectionQueriesTest, AWholeCellOrACaretAtOneOfItsEnds) {
  ASSERT_TRUE(OpenBody("<table border=\"1\"><tr><td>First words<br>Last words.</td></tr></table><p>After.</p>"));
  ViewSelectionController* selection = view_->GetViewSelection();
  ViewItemCursor at;
  ASSERT_TRUE(FindItem(kItemTable, &at));
  ViewItemTableCell* cell = static_cast<ViewItemTable*>(at.GetItem())->GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  ViewBlockList* list = cell->List();
  ::Run* first = FindText(doc_->GetBodyRun(), u"First");
  ::Run* last = FindText(doc_->GetBodyRun(), u"Last");
  const RunPos listStart{first, 0};
  // "Last words." has 11 characters, so this is the position after its full stop, the end of the
  // cell's text.
  const RunPos listEnd{last, 11};
  struct Case {
    bool atStart;
    bool whole;
    RunPos start;
    RunPos end;
    int type;
  };
  // Each row gives atStart, whole, the expected ends and the range type. Only whole together with
  // atStart selects the cell; whole from the end gives a caret at the end, the same as without it.
  const Case cases[] = {
      {true, true, listStart, listEnd, 1},
      {true, false, listStart, listStart, 2},
      {false, true, listEnd, listEnd, 2},
      {false, false, listEnd, listEnd, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.atStart) + std::to_string(c.whole));
    // Each case starts from an empty selection, so a result cannot be left over from the case
    // before.
    selection->Reset();
    ASSERT_TRUE(selection->SelectBlockList(list, c.atStart, c.whole));
    EXPECT_TRUE(selection->IsValid());
    EXPECT_TRUE(RunPos::SameNormalized(selection->range.start, c.start));
    EXPECT_TRUE(RunPos::SameNormalized(selection->range.end, c.end));
    EXPECT_EQ(selection->range.type, c.type);
    EXPECT_EQ(selection->isRange, c.type == 1 ? 1 : 0);
    EXPECT_GT(selection->startCaret.bottom, selection->startCaret.top);
    // A caret has one place, so both of its rectangles must agree; a whole cell has two different
    // ends.
    if (c.type == 2) {
      EXPECT_TRUE(::EqualRect(&selection->startCaret, &selection->endCaret));
    }
  }
  EXPECT_FALSE(selection->SelectBlockList(nullptr, true, true));
}

}  // namespace
