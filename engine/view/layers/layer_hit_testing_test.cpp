// Hit testing, selection and drawing of layers on real pages in a real
// view, checked through the manager's answers and the window as drawn.
#include "engine/view/layers/layer_test_support.h"

namespace {

const QColor kBlackPixel(0, 0, 0);
const QColor kWhitePixel(255, 255, 255);

TEST_F(LayerViewTest, TabsAreNoHitOnLockedOrRelativeLayers) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"free\" left=\"40\" top=\"40\" width=\"50\" height=\"50\">f</layer>"
               "<!-- #BeginLibraryItem \"/Library/box.lbi\" -->"
               "<layer id=\"lib\" left=\"140\" top=\"40\" width=\"50\" height=\"50\">l</layer>"
               "<!-- #EndLibraryItem -->"
               "<p>Flow <span id=\"rel\" style=\"position:relative; left:4px; top:2px\">rel</span> text</p>"));
  CVLMLayerNode* free = NodeOf(u"free");
  CVLMLayerNode* lib = NodeOf(u"lib");

  CVLMLayerNode* rel = NodeOf(u"rel");
  ASSERT_TRUE(free && lib && rel);
  EXPECT_FALSE(free->locked);
  EXPECT_TRUE(lib->locked);
  EXPECT_TRUE(rel->IsRelative());
  EXPECT_TRUE(free->IsOnTab(45, 30));
  EXPECT_FALSE(free->IsOnTab(45, 40));  // below the tab, inside the layer
  EXPECT_FALSE(free->IsOnTab(54, 30));  // right of the 14-pixel square
  EXPECT_FALSE(lib->IsOnTab(145, 30));
  const RECT r = rel->GetRect();
  Layers()->SelectLayer(rel->run, 1, true);
  EXPECT_FALSE(rel->IsOnTab(r.left + 2, r.top - 2));
  EXPECT_FALSE(rel->IsOnBorder(r.left, r.top));
  int code = -1;
  EXPECT_FALSE(rel->HandleAt(r.left, r.top, &code));
  // Handles are tried corner first, in the order 0, 1, 3, 2, then the edges.
  struct HandleCase {
    int x, y, code;
  };
  for (const HandleCase& h : {HandleCase{40, 40, 0},
                              {90, 40, 1},
                              {40, 90, 2},
                              {90, 90, 3},
                              {40, 65, 4},
                              {65, 40, 5},
                              {94, 65, 6},
                              {65, 85, 7}}) {
    ASSERT_TRUE(free->HandleAt(h.x, h.y, &code)) << h.x << "," << h.y;
    EXPECT_EQ(code, h.code);
  }
  EXPECT_FALSE(free->HandleAt(65, 65, &code));
  EXPECT_TRUE(free->IsOnBorder(37, 60));
  EXPECT_TRUE(free->IsOnBorder(43, 60));
  EXPECT_FALSE(free->IsOnBorder(44, 60));
}

TEST_F(LayerViewTest, InsideASelectedParentTheChildIsPickedAndOtherLayersAreNot) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"parent\" left=\"0\" top=\"0\" width=\"200\" height=\"200\">"
               "<layer id=\"child\" left=\"20\" top=\"20\" width=\"40\" height=\"40\">c</layer></layer>"
               "<layer id=\"other\" left=\"100\" top=\"100\" width=\"200\" height=\"200\">o</layer>"
               "<layer id=\"sunk\" z-index=\"0\" left=\"400\" top=\"0\" width=\"80\" height=\"80\">s</layer>"
               "<div id=\"under\" style=\"position:absolute; z-index:-1; left:400px; top:300px; width:80px; "
               "height:80px\">u</div>"));
  ::Run* hit = nullptr;
  EXPECT_NE(Layers()->LayerAt(150, 150, &hit), nullptr);
  EXPECT_EQ(hit, RunOf(u"other"));
  Layers()->SelectLayer(RunOf(u"parent"), 1, true);
  Layers()->LayerAt(40, 40, &hit);
  EXPECT_EQ(hit, RunOf(u"child"));
  Layers()->LayerAt(150, 150, &hit);
  EXPECT_EQ(hit, RunOf(u"parent"));
  // Outside the selected parent the topmost layer wins again.
  Layers()->LayerAt(250, 250, &hit);
  EXPECT_EQ(hit, RunOf(u"other"));
  Layers()->SelectLayer(nullptr, 0, true);
  // A layer is hit 4 pixels around it; one below the page only on its band.
  Layers()->LayerAt(397, 40, &hit);
  EXPECT_EQ(hit, RunOf(u"sunk"));
  EXPECT_EQ(Layers()->LayerAt(440, 340, &hit), nullptr);
  EXPECT_EQ(hit, nullptr);
  Layers()->LayerAt(402, 340, &hit);
  EXPECT_EQ(hit, RunOf(u"under"));
  EXPECT_EQ(Layers()->TopmostLayerAt(150, 150, 0, false), NodeOf(u"other"));
  EXPECT_EQ(Layers()->TopmostLayerAt(150, 150, 4, true), nullptr);
  EXPECT_TRUE(Layers()->IsOverLayer(440, 340));
  EXPECT_FALSE(Layers()->IsOverLayer(350, 350));
  EXPECT_TRUE(Layers()->IsOverLayerOrBorder(302, 150));
}

TEST_F(LayerViewTest, AHiddenLayerIsDrawnOnlyWhileSelected) {
  ASSERT_TRUE(
      OpenBody("<div id=\"hidden\" style=\"position:absolute; visibility:hidden; left:300px; top:200px; width:60px; "
               "height:60px; background-color:#ff0000\"></div>"));
  CVLMLayerNode* node = NodeOf(u"hidden");
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->visible);
  EXPECT_FALSE(node->IsDrawn());
  Repaint();
  EXPECT_EQ(At(330, 230), kWhitePixel);
  // Its box is told whether its content shows.
  ASSERT_NE(node->box, nullptr);
  EXPECT_FALSE(node->box->shown);
  Layers()->SelectLayer(node->run, 1, true);
  EXPECT_TRUE(node->IsDrawn());
  Repaint();
  EXPECT_EQ(At(330, 230), QColor(255, 0, 0));
  EXPECT_TRUE(node->box->shown);
  // The hit test still passes it by.
  ::Run* hit = nullptr;
  Layers()->LayerAt(330, 230, &hit);
  EXPECT_EQ(hit, node->run);  // the primary selection answers first
  Layers()->SelectLayer(nullptr, 0, true);
  Repaint();
  EXPECT_EQ(At(330, 230), kWhitePixel);
  EXPECT_FALSE(node->box->shown);
  EXPECT_EQ(Layers()->LayerAt(330, 230, &hit), nullptr);
}

TEST_F(LayerViewTest, RemovingTheSelectedLayersHandsThePrimaryBackAndLeavesTheLastOutlined) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"a\" left=\"40\" top=\"60\" width=\"80\" height=\"60\"></layer>"
               "<layer id=\"b\" left=\"200\" top=\"60\" width=\"80\" height=\"60\"></layer>"
               "<layer id=\"c\" left=\"360\" top=\"60\" width=\"80\" height=\"60\"></layer>"));
  ::Run* a = RunOf(u"a");
  ::Run* b = RunOf(u"b");
  ::Run* c = RunOf(u"c");
  EXPECT_EQ(Layers()->AddLayerToSelection(a), 0);
  EXPECT_EQ(Layers()->AddLayerToSelection(b), 0);
  EXPECT_EQ(Layers()->AddLayerToSelection(c), 0);
  EXPECT_EQ(Layers()->GetPrimarySelectedRun(), c);
  EXPECT_TRUE(Layers()->HasMultipleSelection());
  EXPECT_EQ(view_->SelectedLayerCount(), 3);
  EXPECT_EQ(Layers()->RemoveLayerFromSelection(c), 0);
  EXPECT_EQ(Layers()->GetPrimarySelectedRun(), b);
  EXPECT_FALSE(NodeOf(u"c")->shownSelected);
  // The middle handle above the top edge: filled black for the primary,
  // white inside a black frame for the others.
  auto topHandle = [this](const char16_t* id) {
    const RECT r = NodeOf(id)->GetRect();
    const int mx = r.left + (r.right - r.left) / 2;
    return std::pair{At(mx - 1, r.top - 2), At(mx - 4, r.top - 2)};
  };
  Repaint();
  EXPECT_EQ(topHandle(u"b").first, kBlackPixel);
  EXPECT_EQ(topHandle(u"a").first, kWhitePixel);
  EXPECT_EQ(topHandle(u"a").second, kBlackPixel);
  EXPECT_EQ(topHandle(u"c").first, kWhitePixel);
  EXPECT_EQ(topHandle(u"c").second, kWhitePixel);
  int flag = 0, selected = 0;
  EXPECT_TRUE(Layers()->IsRunSelected(a, &flag, &selected));
  EXPECT_EQ(flag, 1);
  EXPECT_FALSE(Layers()->IsRunSelected(c, &flag, &selected));

  // The only layer left: outline and tab stay, the handles go.
  Layers()->SelectLayer(a, 1, true);
  EXPECT_EQ(Layers()->RemoveLayerFromSelection(a), 1);
  EXPECT_EQ(Layers()->GetPrimarySelectedRun(), nullptr);
  EXPECT_TRUE(NodeOf(u"a")->shownSelected);
  EXPECT_EQ(NodeOf(u"a")->explicitlySelected, 0);
  Repaint();
  EXPECT_EQ(topHandle(u"a").first, kWhitePixel);
  EXPECT_EQ(At(80, 59), kBlackPixel);  // the frame above the top edge
  EXPECT_EQ(At(39, 90), kBlackPixel);  // and left of it
  EXPECT_EQ(At(44, 50), kWhitePixel);  // the tab's fill
  EXPECT_EQ(At(39, 50), kBlackPixel);  // and frame
}

TEST_F(LayerViewTest, ABlackLayerGetsWhiteSelectionLines) {
  ASSERT_TRUE(
      OpenBody("<div id=\"grey\" style=\"position:absolute; z-index:-5; left:0px; top:0px; width:600px; height:300px; "
               "background-color:#808080\"></div>"
               "<div id=\"dark\" style=\"position:absolute; left:100px; top:100px; width:120px; height:80px; "
               "background-color:#000000\"></div>"
               "<div id=\"light\" style=\"position:absolute; left:300px; top:100px; width:120px; height:80px; "
               "background-color:#00ff00\"></div>"));
  // Without the layer outlines, which draw at the same place.
  view_->SetShowLayerBorders(false);
  Layers()->SelectLayer(RunOf(u"dark"), 1, true);
  Repaint();

  EXPECT_EQ(At(99, 140), kWhitePixel);   // the frame's left line
  EXPECT_EQ(At(160, 180), kWhitePixel);  // and bottom line
  EXPECT_EQ(At(102, 102), kWhitePixel);  // the primary's handle, reversed
  Layers()->SelectLayer(RunOf(u"light"), 1, true);
  Repaint();
  EXPECT_EQ(At(299, 140), kBlackPixel);
  EXPECT_EQ(At(302, 102), kBlackPixel);
  EXPECT_EQ(At(99, 140), QColor(128, 128, 128));  // the dark layer lost its frame
}

TEST_F(LayerViewTest, TextSelectionsOverMarkersSelectLayersAndRecordsFollowTheDocument) {
  ASSERT_TRUE(
      OpenBody("<p>Before <layer id=\"one\" left=\"300\" top=\"200\" width=\"40\" height=\"40\">1</layer> after "
               "<layer id=\"two\" left=\"400\" top=\"200\" width=\"40\" height=\"40\">2</layer> end</p>"));
  CVLMLayerNode* one = NodeOf(u"one");
  CVLMLayerNode* two = NodeOf(u"two");
  ASSERT_TRUE(one && two);
  const RECT m1 = Layers()->GetAnchorRect(one->run);
  const RECT m2 = Layers()->GetAnchorRect(two->run);
  ASSERT_FALSE(RectIsEmpty(RECT{m1.left, m1.top, m1.left + 1, m1.bottom}));
  const RECT none{0, 0, 0, 0};
  // A selection over both markers shows both selected, without handles.
  const RECT start{m1.left - 2, m1.top, m1.left - 2, m1.bottom};
  const RECT end{m2.right + 2, m2.top, m2.right + 2, m2.bottom};
  Layers()->OnTextSelectionChanged(start, end, none, none);
  EXPECT_TRUE(one->shownSelected);
  EXPECT_TRUE(two->shownSelected);
  EXPECT_EQ(two->explicitlySelected, 0);
  // Moving away from both unselects them.
  const RECT far{0, 1000, 0, 1016};
  Layers()->OnTextSelectionChanged(far, RECT{5, 1000, 5, 1016}, start, end);
  EXPECT_FALSE(one->shownSelected);
  EXPECT_FALSE(two->shownSelected);
  // Per-layer records in document order.
  EXPECT_EQ(Layers()->GetLayerRun(0), one->run);
  EXPECT_EQ(Layers()->GetLayerRun(1), two->run);
  EXPECT_EQ(Layers()->GetLayerRun(2), nullptr);
  EXPECT_EQ(Layers()->GetLayerSelectedFlag(7), 0);
  EXPECT_EQ(Layers()->SetLayerState(two->run, true, 1, 1), 1);
  EXPECT_EQ(Layers()->GetLayerSelectedFlag(1), 1);
}

}  // namespace
