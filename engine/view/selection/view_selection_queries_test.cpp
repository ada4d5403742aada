// What the selection holds, on real layouts: a table selected whole, a
// layer's first item, and a range that is no nested tree's host.
#include "engine/layout/lines/view_block.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

class SelectionQueriesTest : public LayerViewTest {
 protected:
  // The cursor of the first item of the type in the view's own list.
  bool FindItem(int type, ViewItemCursor* out) const {
    ViewBlockList* list = view_->GetBlockList();
    for (int b = 0; b < list->BlockCount(); ++b)
      for (int i = 0; i < list->Block(b)->ItemCount(); ++i)
        if (list->Block(b)->items[static_cast<size_t>(i)]->type == type) {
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
  selection->SetCaret(table, rect, table.GetItem()->run, 0);
  selection->range.end.offset = -1;
  selection->isRange = 1;
  EXPECT_EQ(selection->GetSelectedTableItem(view_), table.GetItem());
  ::Run* text = FindText(doc_->GetBodyRun(), u"Before");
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
  EXPECT_FALSE(ViewSelectionController::GetLayerCursor(FindText(doc_->GetBodyRun(), u"Below"), view_, &first));
  EXPECT_FALSE(ViewSelectionController::GetLayerCursor(nullptr, view_, &first));
}

TEST_F(SelectionQueriesTest, ATextRangeHostsNoNestedTree) {
  ASSERT_TRUE(OpenBody("<p>Plain words.</p>"));
  ViewSelectionController* selection = view_->GetViewSelection();
  EXPECT_FALSE(selection->SelectsNestedTreeHost()) << "nothing selected";
  ::Run* text = FindText(doc_->GetBodyRun(), u"Plain");
  ASSERT_TRUE(view_->SelectRunRange(RunRange(RunPos{text, 0}, RunPos{text, 5}, 2)));
  EXPECT_FALSE(selection->SelectsNestedTreeHost());
}

}  // namespace
