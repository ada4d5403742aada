// What a layer's sizes count from: the body item that holds the page's
// flow, and the record a layer keeps for the tables inside it.
#include "engine/layout/lines/view_block_list.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

ViewItemTable* FirstTableIn(ViewBlockList* list) {
  if (!list) return nullptr;
  for (ViewBlock* block : list->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemTable) return static_cast<ViewItemTable*>(item);
  return nullptr;
}

}  // namespace

TEST_F(LayerViewTest, LayersInTheFlowCountFromTheBodyItem) {
  ASSERT_TRUE(
      OpenBody("<div id=\"rel\" style=\"position: relative; left: 10px; top: 5px\">r</div>"
               "<div id=\"pct\" style=\"position: relative; left: 10%\">p</div>"
               "<div id=\"abs\" style=\"position: absolute; left: 10%; top: 300px\">a</div>"
               "<layer id=\"wide\" left=\"0\" top=\"400\" width=\"50%\" height=\"30\">w</layer>",
               "<style>body { margin: 20px 30px 0 40px }</style>"));
  RECT body{};
  ASSERT_TRUE(view_->GetBlockList()->GetBodyItemRect(&body));
  EXPECT_EQ(body.left, 40);
  EXPECT_EQ(body.right, view_->GetClientWidth() - 30);
  const int bodyWidth = body.right - body.left;

  // A layer in the flow stands in the body item: its box offsets apply.
  const CVLMLayerNode* relative = NodeOf(u"rel");
  EXPECT_EQ(relative->boxOffsetsApply, 1);
  // Its offsets count once from its place in the flow, the body's corner.
  EXPECT_EQ(relative->x, body.left + 10);
  EXPECT_EQ(relative->y, body.top + 5);
  // Its percentage left is of the body item and counts from its edge once.
  const CVLMLayerNode* percent = NodeOf(u"pct");
  EXPECT_EQ(percent->specifiedLeft, bodyWidth * 10 / 100);
  EXPECT_EQ(percent->x, body.left + bodyWidth * 10 / 100);
  // An absolute one still counts from the page.
  const CVLMLayerNode* absolute = NodeOf(u"abs");
  EXPECT_EQ(absolute->boxOffsetsApply, 1);
  EXPECT_EQ(absolute->x, view_->GetClientWidth() * 10 / 100);
  // A markup percentage width without a sized ancestor is of the body item.
  EXPECT_EQ(NodeOf(u"wide")->width, (50 * bodyWidth + 50) / 100);
}

TEST_F(LayerViewTest, ATablesPercentHeightIsOfItsLayersRecord) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"clipped\" left=\"10\" top=\"10\" width=\"200\" clip=\"200,300\">"
               "<table id=\"t\" height=\"50%\"><tr><td>a</td></tr></table></layer>"
               "<layer id=\"open\" left=\"300\" top=\"10\" width=\"200\">"
               "<table height=\"50%\"><tr><td>b</td></tr></table></layer>"));
  SIZE record{};
  ASSERT_TRUE(view_->GetLayerRecordSize(RunOf(u"clipped"), &record));
  EXPECT_EQ(record.cx, 200);
  EXPECT_EQ(record.cy, 300);
  EXPECT_FALSE(view_->GetLayerRecordSize(RunOf(u"t"), &record)) << "a table is no layer";

  const CVLMLayerNode* clipped = NodeOf(u"clipped");
  ASSERT_TRUE(clipped->box);
  ViewItemTable* inClipped = FirstTableIn(clipped->box->List());
  ASSERT_NE(inClipped, nullptr);
  EXPECT_EQ(inClipped->specifiedHeight, 150);
  // A layer that sets no height gives the table none: it keeps its own,
  // not half the page.
  const CVLMLayerNode* open = NodeOf(u"open");
  ASSERT_TRUE(open->box);
  ViewItemTable* inOpen = FirstTableIn(open->box->List());
  ASSERT_NE(inOpen, nullptr);
  EXPECT_LT(inOpen->specifiedHeight, view_->GetClientHeight() / 2);
}
