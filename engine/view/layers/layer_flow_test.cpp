// Layers and the flow around them: layers placed at their markers follow
// them when blocks before them come and go, and layers in the flow take
// their part of the box they flow in.
#include <gtest/gtest.h>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

std::string ParagraphsThenFlowingLayers(int paragraphs) {
  std::string body;
  for (int i = 0; i < paragraphs; ++i) body += "<p>Paragraph " + std::to_string(i) + " of the page.</p>\r\n";
  return body +
         "<p>Tail <layer id=\"flow\" width=\"40\" height=\"20\">f</layer> "
         "<ilayer id=\"inl\" left=\"5\" width=\"30\" height=\"10\">i</ilayer></p>";
}

}  // namespace

TEST_F(LayerViewTest, FlowingLayersFollowTheirMarkersWhenBlocksBeforeThemComeAndGo) {
  ASSERT_TRUE(OpenBody(ParagraphsThenFlowingLayers(80)));
  ASSERT_GT(view_->GetBlockList()->BlockCount(), 2);
  auto expectAtMarkers = [this](const char* when) {
    for (const std::u16string id : {u"flow", u"inl"}) {
      CVLMLayerNode* node = NodeOf(id);
      ASSERT_NE(node, nullptr) << when;
      const RECT marker = Layers()->GetAnchorRect(node->run);
      ASSERT_GT(marker.top, 0) << when;
      EXPECT_EQ(node->y, marker.top) << when;
      EXPECT_EQ(node->x, marker.left + (id == u"inl" ? 5 : 0)) << when;
      EXPECT_EQ(node->box->Origin().y, node->y) << when;
    }
  };
  expectAtMarkers("opened");
  const int before = NodeOf(u"flow")->y;

  // The first paragraph grows by many lines: more blocks come before the
  // ones holding the markers.
  ::Run* first = FindText(doc_->GetBodyRun(), u"Paragraph 0");
  ASSERT_NE(first, nullptr);
  RunRange at(RunPos{first, 3}, RunPos{first, 3}, 2);
  std::u16string words;
  for (int i = 0; i < 400; ++i) words += u"word ";
  ASSERT_EQ(doc_->InsertText(at, words.c_str(), static_cast<int>(words.size())), S_OK);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  expectAtMarkers("grown");
  EXPECT_GT(NodeOf(u"flow")->y, before);

  // Undone, the blocks go again and the layers come back up.
  ASSERT_EQ(doc_->Undo(at, 1), S_OK);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  expectAtMarkers("undone");
  EXPECT_EQ(NodeOf(u"flow")->y, before);
}

TEST_F(LayerViewTest, PercentWidthsOfStyleLayersTakeTheirContainingBlock) {
  // A relatively positioned layer stays in its container's flow and takes a
  // part of its width; an absolutely positioned one a part of the page.
  ASSERT_TRUE(
      OpenBody("<div id=\"column\" style=\"margin-left:100px\">"
               "<div id=\"rel\" style=\"position:relative; width:50%\">r</div></div>"
               "<div id=\"abs\" style=\"position:absolute; left:0px; top:300px; width:50%\">a</div>",
               "<style>body { margin:20px }</style>"));
  const int page = view_->GetClientWidth();
  const RECT rel = NodeOf(u"rel")->GetRect();
  const RECT abs = NodeOf(u"abs")->GetRect();
  EXPECT_EQ(abs.right - abs.left, (page + 1) / 2);
  EXPECT_EQ(rel.right - rel.left, (page - 40 - 100 + 1) / 2);
  EXPECT_EQ(rel.left, 120);
}

TEST_F(LayerViewTest, ALayerInACellKeepsTheCoordinateItGivesAndFollowsItsMarkerInTheOther) {
  ASSERT_TRUE(
      OpenBody("<p>Above</p><table><tr><td>cell text "
               "<layer id=\"incell\" left=\"50\" width=\"40\" height=\"20\">c</layer></td></tr></table>"));
  CVLMLayerNode* node = NodeOf(u"incell");
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->box, nullptr);
  const RECT marker = Layers()->GetAnchorRect(node->run);
  EXPECT_GT(marker.top, 0);
  Layers()->UpdateAnchoredLayers();
  EXPECT_EQ(node->x, 50);
  EXPECT_EQ(node->y, marker.top);
  EXPECT_EQ(node->box->Origin().x, 50);
}

TEST_F(LayerViewTest, TextTypedIntoALayerIsLaidOutInItsBoxAgain) {
  ASSERT_TRUE(
      OpenBody("<p>Before</p>"
               "<div id=\"box\" style=\"position:absolute; left:40px; top:200px; width:120px\">short</div>"
               "<layer id=\"old\" left=\"300\" top=\"200\" width=\"120\">tiny</layer><p>After</p>"));
  for (const std::u16string id : {u"box", u"old"}) {
    CVLMLayerNode* node = NodeOf(id);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->box, nullptr);
    const int height = node->GetRect().bottom - node->GetRect().top;
    ::Run* text = FindText(node->run, id == u"box" ? u"short" : u"tiny");
    ASSERT_NE(text, nullptr);
    std::u16string words;
    for (int i = 0; i < 60; ++i) words += u"more ";
    RunRange end(RunPos{text, 4}, RunPos{text, 4}, 2);
    ASSERT_EQ(doc_->InsertText(end, words.c_str(), static_cast<int>(words.size())), S_OK);
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    node = NodeOf(id);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->box, nullptr) << "laid out again";
    EXPECT_GT(node->GetRect().bottom - node->GetRect().top, 3 * height);
    EXPECT_EQ(node->GetRect().left, id == u"box" ? 40 : 300);
  }
}

TEST_F(LayerViewTest, ANewBoxTakesOverTheRunsCachedLayoutOnlyWhenItWouldBeLaidOutTheSame) {
  ASSERT_TRUE(
      OpenBody("<div id=\"sized\" style=\"position:absolute; left:10px; top:10px; width:80px\">kept</div>"
               "<div id=\"wide\" style=\"position:absolute; left:10px; top:100px\">grows</div>"
               "<div id=\"form\" style=\"position:absolute; left:10px; top:200px; width:120px\">"
               "<input type=\"text\" name=\"q\"></div>"
               "<layer id=\"outer\" left=\"200\" top=\"10\" width=\"100\" height=\"60\">o"
               "<layer id=\"inner\" left=\"5\" top=\"20\" width=\"20\" height=\"20\">i</layer></layer>"));
  ViewBlockList* sized = NodeOf(u"sized")->box->List();
  ViewBlockList* wide = NodeOf(u"wide")->box->List();
  ViewBlockList* outer = NodeOf(u"outer")->box->List();
  ViewBlockList* form = NodeOf(u"form")->box->List();
  // A narrower window makes every node again: the sized layer's content is
  // the same and is taken over; the unsized one is laid out at the new width,
  // and a layer whose nested layers wait for their places, or that holds a
  // form control's window, is laid out too.
  frame_->MoveWindow(0, 0, 600, 640);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_NE(NodeOf(u"sized")->box, nullptr);
  ASSERT_NE(NodeOf(u"wide")->box, nullptr);
  ASSERT_NE(NodeOf(u"inner")->box, nullptr);
  EXPECT_EQ(NodeOf(u"sized")->box->List(), sized);
  EXPECT_EQ(NodeOf(u"sized")->box->List()->parent, NodeOf(u"sized")->box.get());
  EXPECT_NE(NodeOf(u"wide")->box->List(), wide);
  EXPECT_NE(NodeOf(u"outer")->box->List(), outer);
  ASSERT_NE(NodeOf(u"form")->box, nullptr);
  EXPECT_NE(NodeOf(u"form")->box->List(), form);
  EXPECT_EQ(NodeOf(u"inner")->GetRect().left, 205);
  EXPECT_EQ(NodeOf(u"inner")->GetRect().top, 30);
  // What is taken over still draws where the layer is: its text shows.
  Repaint();
  const RECT r = NodeOf(u"sized")->GetRect();
  int dark = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) dark += At(x, y).lightness() < 100 ? 1 : 0;
  EXPECT_GT(dark, 10);
}
