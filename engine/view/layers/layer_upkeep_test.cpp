// Layers over a page's life in a real view: positioned elements become layers
// when the page opens, a script dialog's hidden panels wait unlaid, dropped
// nodes wait while the document's edit mode keeps them, and the outlines of
// regions inside a layer are drawn with it.
#include "engine/layout/lines/line_layouter.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/outlines/block_tabbed_outlines.h"
#include "engine/tables/outlines/outline_collection.h"
#include "engine/view/layers/layer_test_support.h"
#include "foundation/drawing/dc32.h"

// The document of a script-defined dialog or panel, as its constructor marks it.
class ScriptDialogTestDoc : public CZCorvelDoc {
  DECLARE_DYNCREATE(ScriptDialogTestDoc)

 public:
  ScriptDialogTestDoc() { scriptUIDocument_ = true; }
};
IMPLEMENT_DYNCREATE(ScriptDialogTestDoc, CZCorvelDoc)

namespace {

constexpr int kReEvaluateLayersOpcode = 173;

TEST_F(LayerViewTest, PositionedElementsAreLayersWhenThePageOpensWithoutAnEdit) {
  ASSERT_TRUE(
      OpenBody("<div id=\"abs\" style=\"position:absolute; left:10px; top:10px; width:40px; height:20px\">a</div>"
               "<p>text <span id=\"rel\" style=\"position:relative; left:5px\">r</span> and "
               "<span class=\"moved\" id=\"bysheet\">s</span></p>"
               "<div id=\"plain\">p</div>",
               "<style>.moved { position:absolute; left:100px; top:50px; width:30px; height:30px }</style>"));
  struct Case {
    const char16_t* id;
    int tag;
    bool layer;
  };
  const Case cases[] = {{u"abs", TAG_PSEUDO_XLAYERDIV, true},
                        {u"rel", TAG_PSEUDO_XLAYERSPANREL, true},
                        {u"bysheet", TAG_PSEUDO_XLAYERSPAN, true},
                        {u"plain", TAG_DIV, false}};
  for (const Case& c : cases) {
    ::Run* run = RunOf(c.id);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->tag, c.tag) << std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id));
    EXPECT_EQ(Layers()->FindNode(run) != nullptr, c.layer);
  }
  EXPECT_NE(NodeOf(u"abs")->box, nullptr);
  EXPECT_EQ(NodeOf(u"bysheet")->GetRect().left, 100);
  // Opening is no edit: nothing to undo and nothing modified.
  EXPECT_EQ(counter.Count(kReEvaluateLayersOpcode), 0);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(doc_->CanUndo(0));
}

TEST_F(LayerViewTest, AScriptDialogLaysOutNoHiddenFixedSizePanelUntilItShows) {
  const std::string body =
      "<layer id=\"panel\" visibility=\"hide\" left=\"10\" top=\"10\" width=\"100\" height=\"50\">p</layer>"
      "<layer id=\"unsized\" visibility=\"hide\" left=\"10\" top=\"100\" width=\"100\">u</layer>"
      "<layer id=\"parent\" visibility=\"hide\" left=\"200\" top=\"10\" width=\"100\" height=\"50\">"
      "<layer id=\"kid\" width=\"10\" height=\"10\">k</layer></layer>"
      "<layer id=\"shown\" left=\"400\" top=\"10\" width=\"100\" height=\"50\">s</layer>"
      "<p>in <ilayer id=\"inline\" visibility=\"hide\" width=\"30\" height=\"30\">i</ilayer> line</p>";
  struct Case {
    const char16_t* id;
    bool laidOutInDialog;
  };
  const Case cases[] = {{u"panel", false}, {u"unsized", true}, {u"parent", true},
                        {u"kid", true},    {u"shown", true},   {u"inline", true}};
  for (const bool dialog : {true, false}) {
    SCOPED_TRACE(dialog ? "dialog" : "page");
    ASSERT_TRUE(OpenBody(body, "", dialog ? RUNTIME_CLASS(ScriptDialogTestDoc) : RUNTIME_CLASS(CZCorvelDoc)));
    EXPECT_EQ(doc_->IsScriptUIDocument(), dialog ? 1 : 0);
    for (const Case& c : cases) {
      CVLMLayerNode* node = NodeOf(c.id);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->box != nullptr, !dialog || c.laidOutInDialog)
          << std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id));
    }
    // The panel takes no room: the page ends with the shown layers.
    if (dialog) {
      EXPECT_TRUE(RectIsEmpty(NodeOf(u"panel")->GetRect()));
    }
    CloseAll();
  }
}

TEST_F(LayerViewTest, DroppedLayersWaitWhileTheEditModeKeepsThemAndAreFreedOnRequest) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"outer\" left=\"10\" top=\"10\" width=\"200\" height=\"100\">o"
               "<layer id=\"inner\" left=\"5\" top=\"40\" width=\"20\" height=\"20\">i</layer></layer>"
               "<layer id=\"side\" left=\"300\" top=\"10\" width=\"50\" height=\"50\">s</layer>"));
  auto over = [this](const char16_t* id) {
    ::Run* run = RunOf(id);
    RunRange whole;
    whole.Set(run, kOffsetBefore, run, kOffsetAfter, 2);
    return whole;
  };
  // In any other mode a dropped node is freed at once.
  Layers()->OnDocumentChanged(over(u"side"), 0, 1);
  EXPECT_TRUE(Layers()->RetainedNodes().empty());

  doc_->SetEditMode(2);
  CVLMLayerNode* outer = NodeOf(u"outer");
  CVLMLayerNode* inner = NodeOf(u"inner");
  Layers()->OnDocumentChanged(over(u"outer"), 0, 1);
  // Both the layer and the one inside it are kept, cut off from the tree;
  // the rebuilt tree has new nodes for their runs.
  const CVLMLayerList& kept = Layers()->RetainedNodes();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], inner);
  EXPECT_EQ(kept[1], outer);
  for (const CVLMLayerNode* node : kept) {
    EXPECT_EQ(node->parent, nullptr);
    EXPECT_EQ(node->firstChild, nullptr);
    EXPECT_EQ(node->nextSibling, nullptr);
  }
  EXPECT_EQ(Layers()->IndexOfRun(outer->run), 0);
  EXPECT_NE(NodeOf(u"outer"), outer);
  EXPECT_EQ(Layers()->Nodes().size(), 3u);
  Layers()->FreeRetainedNodes();
  EXPECT_TRUE(Layers()->RetainedNodes().empty());

  // What is still kept when the view goes is freed with it.
  Layers()->OnDocumentChanged(over(u"side"), 0, 1);
  EXPECT_EQ(Layers()->RetainedNodes().size(), 1u);
  doc_->SetEditMode(0);
  CloseAll();
}

TEST_F(LayerViewTest, RegionOutlinesInsideALayerAreDrawnWithItUnderTheLayersAbove) {
  ASSERT_TRUE(OpenBody(
      "<layer id=\"regions\" left=\"20\" top=\"20\" width=\"300\" height=\"80\">"
      "<p>x <span outline=\"Region\" outlineid=\"5\">region text</span></p></layer>"
      "<layer id=\"cover\" z-index=\"5\" left=\"20\" top=\"200\" width=\"300\" height=\"80\" bgcolor=\"#ffffff\">"
      "c</layer>"));
  CVLMLayerNode* node = NodeOf(u"regions");
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->box, nullptr);
  // The view shows outlines once the outline library is installed and its
  // render flags ask for them: the layer's content is laid out again so.
  struct OutlineLibrary {
    OutlineLibrary() { InstallOutlineCollection(); }
    ~OutlineLibrary() { SetOutlineServices(nullptr); }
  } library;
  LineLayouter outlining;
  outlining.renderFlags = 1;
  {
    CClientDC32 dc(view_);
    view_->PrepareDC32(&dc, nullptr);
    node->box->LayOut(&dc, node->run, node->availableWidth, RECT{0, 0, 0, 0}, view_->GetStyleResolver(), view_,
                      &outlining, 1, false);
  }
  TabbedOutlineAggregator found;
  CollectBlockOutlines(found, node->box->List(), RECT{0, 0, 2000, 2000});
  ASSERT_EQ(found.Count(), 1);
  const RECT tab = found.At(0).GetTabRect();
  ASSERT_FALSE(RectIsEmpty(tab));
  FreeDeferredOutlines();
  Repaint();
  EXPECT_EQ(At(tab.left + 2, tab.bottom - 2), QColor(0x80, 0x80, 0x80));
  // Drawn with the layer, nothing is left for the end of the paint.
  EXPECT_EQ(DeferredOutlineListCount(), 0);

  // A layer above the region covers its outline.
  CVLMLayerNode* cover = NodeOf(u"cover");
  ASSERT_NE(cover->box, nullptr);
  const int dy = node->y - cover->y;
  Layers()->InvalidateNode(cover);
  cover->y += dy;
  cover->box->MoveTo(POINT{cover->x, cover->y});
  Repaint();
  EXPECT_EQ(At(tab.left + 2, tab.bottom - 2), QColor(255, 255, 255));
  EXPECT_EQ(DeferredOutlineListCount(), 0);
}

}  // namespace
