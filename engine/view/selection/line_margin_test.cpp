// The line margin on a real view: it ends 2 pixels short of the page's left
// margin and belongs to the view's own list only.
#include "engine/view/selection/line_margin.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/view/view/view_test_window.h"

namespace {

class LineMarginTest : public ViewWindowTest {};

TEST_F(LineMarginTest, TheMarginEndsTwoPixelsBeforeThePageMarginAndOnlyTheViewsListHasIt) {
  WritePage(
      "margin.html",
      "<html><head><title>Margin</title></head><body style=\"margin-left:40px\"><p>A line of text</p></body></html>");
  CorvelView* view = Open("margin.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  const ViewBlockList* list = view->GetBlockList();
  const int edge = view->GetLeftMarginAtLeast1() + list->AbsolutePos().x - 2;
  ASSERT_GT(edge, 0);
  struct Case {
    int x;
    bool inMargin;
  };
  for (const Case& c : {Case{0, true}, Case{edge - 1, true}, Case{edge, false}, Case{edge + 20, false}})
    EXPECT_EQ(IsInLineMargin(view, list, POINT{c.x, 20}, nullptr), c.inMargin) << c.x;
  // A nested list, such as a table cell's, never has the margin.
  const ViewBlockList nested(POINT{0, 0});
  EXPECT_FALSE(IsInLineMargin(view, &nested, POINT{0, 20}, nullptr));
}

}  // namespace
