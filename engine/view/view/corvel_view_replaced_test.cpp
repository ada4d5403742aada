// A page reloaded from disk under an open view: the view drops what it
// built from the old runs and lays out the new ones.
#include <gtest/gtest.h>

#include "engine/layout/lines/view_block_list.h"
#include "engine/view/layers/layer_test_support.h"
#include "engine/view/selection/view_selection_controller.h"

namespace {

using ViewReplacedTest = LayerViewTest;

// Walks up the parent links, starting with the run itself, so a run lies in itself. A null run
// gives false.
bool LiesIn(::Run* run, ::Run* ancestor) {
  for (; run; run = run->parent)
    if (run == ancestor) return true;
  return false;
}

TEST_F(ViewReplacedTest, AReloadedPageIsLaidOutAfreshWithTheSelectionInTheNewBody) {
  CorvelView* view = OpenBody(
      "<p>Old words</p><div id=\"old\" style=\"position:absolute; left:200px; top:100px; width:80px; "
      "height:40px\">L</div>");
  ASSERT_NE(view, nullptr);
  // Makes sure the layer was known before the reload, so that its absence afterwards means
  // something.
  ASSERT_NE(Layers()->FindNode(RunOf(u"old")), nullptr);
  ::Run* oldBody = doc_->GetBodyRun();

  // Overwrites the open page's file on disk. The new text has no layer, so a node left over from
  // the old runs would show.
  WritePage("layers.html", "<html><head><title>Layers</title></head><body>\r\n<p>Fresh text</p>\r\n</body></html>\r\n");
  ASSERT_TRUE(doc_->ReloadDocument());
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  view->DoPendingLayout();

  ::Run* body = doc_->GetBodyRun();
  ASSERT_NE(body, nullptr);
  // The old body is used only as an address to compare, since its run may be gone after the
  // reload.
  EXPECT_NE(body, oldBody);
  EXPECT_EQ(view->GetBlockList()->start.run, body);
  EXPECT_EQ(RunOf(u"old"), nullptr);
  EXPECT_EQ(Layers()->Nodes().size(), 0u);
  const RunRange& selection = view->GetViewSelection()->range;
  // Type 0 would mean no selection, and its start would then say nothing about the new page.
  ASSERT_NE(selection.type, 0);
  EXPECT_TRUE(LiesIn(selection.start.run, body));
}

}  // namespace
