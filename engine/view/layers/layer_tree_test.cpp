// The layer tree of real pages in a real view: stacking order from z-index,
// ABOVE and BELOW, visibility, markup and style z-indexes, demoted elements,
// the next z-index and the geometry of placed layers.
#include <QColor>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/layers/layer_style_source.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

// Chain lists the top-level layers from the bottom of the stack upwards. The two layers with
// z-index 2 tie and keep their page order, while "after", which has no z-index, stays behind them
// instead of joining "zero" at the front. The expected chain is therefore plain document order.
TEST_F(LayerViewTest, StyleLayersStackByZIndexThenDocumentOrder) {
  ASSERT_TRUE(OpenBody(
      "<div id=\"zero\" style=\"position:absolute; left:0px; top:0px; width:20px; height:20px\">z</div>\r\n"
      "<div id=\"twoA\" style=\"position:absolute; z-index:2; left:30px; top:0px; width:20px; height:20px\">a</div>\r\n"
      "<div id=\"twoB\" style=\"position:absolute; z-index:2; left:60px; top:0px; width:20px; height:20px\">b</div>\r\n"
      "<div id=\"after\" style=\"position:absolute; left:90px; top:0px; width:20px; height:20px\">c</div>"));
  CorvelViewLayerManager* layers = Layers();
  EXPECT_EQ(Chain(layers->FirstTopLevel()), u"zero,twoA,twoB,after");
  EXPECT_EQ(NodeOf(u"zero")->zIndex, 0);
  // The value 0 alone can't tell a missing z-index from one written as 0, so the flag has to be
  // checked beside it.
  EXPECT_FALSE(NodeOf(u"zero")->zIndexSpecified);
  EXPECT_EQ(NodeOf(u"twoB")->zIndex, 2);
  // The next z-index is one more than the highest in use among the siblings, here 2 + 1. A null
  // parent asks about the top level.
  EXPECT_EQ(layers->NextZIndex(nullptr), 3);
  // Kind 1 marks a layer made by style positioning; the LAYER elements of the next test have kind
  // 0.
  EXPECT_EQ(NodeOf(u"twoA")->kind, 1);
  // Each box is placed at its style position with its own size.
  const RECT r = NodeOf(u"twoB")->GetRect();
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 20);
  EXPECT_EQ(r.bottom - r.top, 20);
}

// The chain grows one element at a time: "a", then "a,b" because the name "nosuch" matches
// nothing, then "c,a,b", then "c,a,d,b", and last "e" and "f" are appended. The sixth layer shows
// up as "named" because its NAME is preferred to its ID as the label.
TEST_F(LayerViewTest, MarkupLayersStackByAboveBelowAndZIndex) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"a\" left=\"0\" top=\"0\" width=\"10\" height=\"10\">a</layer>"
               "<layer id=\"b\" above=\"nosuch\" left=\"20\" width=\"10\" height=\"10\">b</layer>"
               "<layer id=\"c\" above=\"a\" left=\"40\" width=\"10\" height=\"10\">c</layer>"
               "<layer id=\"d\" below=\"a\" left=\"60\" width=\"10\" height=\"10\">d</layer>"
               "<layer id=\"e\" z-index=\"-3\" left=\"80\" width=\"10\" height=\"10\">e</layer>"
               "<layer id=\"f\" name=\"named\" left=\"100\" width=\"10\" height=\"10\">f</layer>"));
  // A layer ABOVE another goes under it (before it in the chain), BELOW
  // over it; an unknown name appends; a negative markup z-index becomes 0.
  EXPECT_EQ(Chain(Layers()->FirstTopLevel()), u"c,a,d,b,e,named");
  EXPECT_EQ(NodeOf(u"e")->zIndex, 0);
  // Raising -3 to 0 does not make the z-index count as missing: the flag still records that the
  // markup gave one.
  EXPECT_TRUE(NodeOf(u"e")->zIndexSpecified);
  EXPECT_EQ(NodeOf(u"a")->kind, 0);
  // The highest z-index at this level is 0 after the negative one was raised, so the next is 1.
  EXPECT_EQ(Layers()->NextZIndex(nullptr), 1);
}

// A value matches when it is a prefix of the whole keyword, in either case: "h", "H" and "hid" all
// mean "hide". "hidden" is longer than "hide" and so is no prefix of it; like the empty value it
// counts as not given and leaves the layer visible.
TEST_F(LayerViewTest, MarkupVisibilityIsAPrefixOfItsWordAndAnEmptyValueIsNotGiven) {
  struct Case {
    const char* id;
    const char* value;
    bool visible;
    int mode;
  };
  const Case cases[] = {{"h", "h", false, kVisibilityHide},
                        {"capital", "H", false, kVisibilityHide},
                        {"hid", "hid", false, kVisibilityHide},
                        {"empty", "", true, kVisibilityNotGiven},
                        {"show", "SHOW", true, kVisibilityShow},
                        {"inh", "inh", true, kVisibilityInherit},
                        {"hidden", "hidden", true, kVisibilityNotGiven}};
  std::string body;
  int left = 0;
  for (const Case& c : cases) {
    body += std::string("<layer id=\"") + c.id + "\" visibility=\"" + c.value + "\" left=\"" + std::to_string(left) +
            "\" width=\"10\" height=\"10\">x</layer>";
    left += 20;
  }
  body +=
      "<layer id=\"parent\" visibility=\"hide\" top=\"100\" width=\"50\" height=\"50\">"
      "<layer id=\"child\" width=\"10\" height=\"10\">y</layer></layer>";
  ASSERT_TRUE(OpenBody(body));
  for (const Case& c : cases) {
    // Widening the id character by character is enough because the ids in the table are plain
    // ASCII.
    CVLMLayerNode* node = NodeOf(std::u16string(c.id, c.id + std::strlen(c.id)));
    ASSERT_NE(node, nullptr) << c.id;
    EXPECT_EQ(node->visible, c.visible) << c.id;
    EXPECT_EQ(node->visibilityMode, c.mode) << c.id;
  }
  // A child without a visibility of its own follows its parent.
  EXPECT_EQ(NodeOf(u"child")->parent, NodeOf(u"parent"));
  // The child has no VISIBILITY attribute, so the false here can only come from its parent's
  // "hide".
  EXPECT_FALSE(NodeOf(u"child")->visible);
}

// Unlike a negative z-index in LAYER markup, which becomes 0, one from a style is kept. The boxes
// span 100 to 160 and 130 to 190 on both axes, so they overlap between 130 and 160, and the pixel
// there shows which one was painted last.
TEST_F(LayerViewTest, ANegativeStyleZIndexStaysAndDrawsBelowTheOthers) {
  ASSERT_TRUE(OpenBody(
      "<div id=\"under\" style=\"position:absolute; z-index:-3; left:100px; top:100px; width:60px; height:60px; "
      "background-color:#ff0000\"></div>\r\n"
      "<div id=\"over\" style=\"position:absolute; z-index:1; left:130px; top:130px; width:60px; height:60px; "
      "background-color:#0000ff\"></div>"));
  EXPECT_EQ(NodeOf(u"under")->zIndex, -3);
  EXPECT_EQ(Chain(Layers()->FirstTopLevel()), u"under,over");
  Layers()->SelectLayer(nullptr, 0, false);
  view_->InvalidateAll();
  PumpUntilIdle();
  const QImage image = Grab(view_, "negative");
  // The grabbed image covers the whole view, so page coordinates have to be shifted by the corner
  // of the client area before a pixel is read.
  const QPoint origin = ClientArea(view_).topLeft();
  // Point 110 lies in the red box alone, 145 in the overlap, where blue must win, and 180 in the
  // blue box alone.
  EXPECT_EQ(QColor(image.pixel(origin + QPoint(110, 110))), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(origin + QPoint(145, 145))), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(origin + QPoint(180, 180))), QColor(0, 0, 255));
}

// Stands in for the layer code's style lookup. A run whose id is exactly "nostyle" gets a null
// style, and other runs get their layout style from the document's own table. The id is tested for
// null first because a string view can't be built from a null pointer.
SmartPointer<StyleSet> NoStyleForMarked(CorvelDoc* doc, ::Run* run) {
  const char16_t* id = run->GetAttribute(ATTR_ID, nullptr, false);
  if (id && std::u16string_view(id) == u"nostyle") return SmartPointer<StyleSet>();
  return doc->GetStyleLookupTable().GetComputedStyle(run, kStyleLayout);
}

TEST_F(LayerViewTest, AnElementWithoutComputedStyleIsDemotedAndMakesNoLayer) {
  ASSERT_TRUE(OpenBody("<p>Text</p>"));
  // With no layers at all the numbering starts at 1, the same answer as when the highest z-index
  // is 0.
  EXPECT_EQ(Layers()->NextZIndex(nullptr), 1);
  EXPECT_TRUE(Layers()->Nodes().empty());
  ::Run* body = doc_->GetBodyRun();
  ::Run* p = body->FirstChildRaw();
  while (p && !p->IsTagged()) p = p->NextRaw();
  ASSERT_NE(p, nullptr);
  struct Case {
    int tag;
    int marker;
    int demotedTag;
  };
  // A plain DIV carrying the positioned marker keeps its tag and loses only the marker, while the
  // two pseudo tags fall back to the ordinary element they came from. A marker of 0 means that no
  // attribute is set for the case.
  const Case cases[] = {{TAG_DIV, ATTR_ABSOLUTELY_POSITIONED, TAG_DIV},
                        {TAG_PSEUDO_XLAYERDIV, 0, TAG_DIV},
                        {TAG_PSEUDO_XLAYERSPANREL, 0, TAG_SPAN}};
  // The replacement source stays in force until it is reset after the loop. The loop uses only
  // EXPECT checks, so a failing case still reaches that reset; an ASSERT would return from the
  // test with the source installed.
  SetLayerStyleSource(&NoStyleForMarked);
  for (const Case& c : cases) {
    const int oldTag = p->tag;
    p->Retag(c.tag);
    p->SetAttribute(ATTR_ID, u"nostyle", nullptr);
    if (c.marker) p->internalAttrs.SetString(c.marker, u"1");
    // The tag and attributes were set directly, with no edit around them, so the change has to be
    // announced before Rebuild is asked for a new tree.
    NoteRunRemarked();
    Layers()->Rebuild();
    EXPECT_EQ(Layers()->FindNode(p), nullptr) << c.tag;
    EXPECT_EQ(p->tag, c.demotedTag) << c.tag;
    EXPECT_EQ(p->internalAttrs.GetValue(ATTR_ABSOLUTELY_POSITIONED, nullptr), nullptr);
    // Put the original tag back so that each case starts from the same paragraph.
    p->tag = oldTag;
  }
  SetLayerStyleSource(nullptr);
}

TEST_F(LayerViewTest, MarkupGeometryClipsPercentagesAndTheExtent) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"clipped\" left=\"10\" top=\"10\" width=\"5\" height=\"5\" clip=\"10,20\">c</layer>"
               "<layer id=\"page\" pagex=\"300\" pagey=\"40\" left=\"50\" width=\"50%\" height=\"30\">p</layer>"
               "<layer id=\"far\" left=\"20\" top=\"3000\" width=\"100\" height=\"40\">f</layer>"));
  CVLMLayerNode* clipped = NodeOf(u"clipped");
  // A CLIP of two numbers gives the right and bottom edges, with left and top taken as 0. The
  // content grows from the 5 by 5 of the markup to the 10 by 20 of the clip.
  EXPECT_EQ(clipped->contentWidth, 10);
  EXPECT_EQ(clipped->contentHeight, 20);
  EXPECT_TRUE(clipped->clipSpecified);
  // The clip is kept in page coordinates: the left edge is 10 + 0 and the bottom edge 10 + 20.
  EXPECT_EQ(clipped->clip.left, 10);
  EXPECT_EQ(clipped->clip.bottom, 30);
  // LEFT wins over PAGEX; PAGEY stands; a percentage width is of the body.
  CVLMLayerNode* page = NodeOf(u"page");
  EXPECT_EQ(page->x, 50);
  EXPECT_EQ(page->y, 40);
  RECT body{};
  ASSERT_TRUE(view_->GetBlockList()->GetBodyItemRect(&body));
  // Adding 50 before dividing by 100 rounds to the nearest pixel: a body 801 wide gives (40050 +
  // 50) / 100 = 401.
  EXPECT_EQ(page->width, (50 * (body.right - body.left) + 50) / 100);
  // The far layer ends at 3000 + 40. The document may extend further than that, so this is a lower
  // bound, whereas the extent of the layers alone is checked exactly, with 2 more pixels when
  // their borders are shown.
  EXPECT_GE(view_->GetDocExtent().cy, 3040);
  const SIZE extent = Layers()->GetExtent(0, 0);
  EXPECT_EQ(extent.cy, 3040 + (view_->ShowsLayerBorders() ? 2 : 0));
}

TEST_F(LayerViewTest, NestedLayersAndEditsKeepTheTreeInStep) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"outer\" left=\"10\" top=\"10\" width=\"200\" height=\"200\">"
               "<layer id=\"inner\" left=\"5\" top=\"7\" width=\"20\" height=\"20\">i</layer></layer>"
               "<layer id=\"other\" left=\"300\" top=\"10\" width=\"20\" height=\"20\">o</layer>"));
  CVLMLayerNode* outer = NodeOf(u"outer");
  CVLMLayerNode* inner = NodeOf(u"inner");
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(inner->parent, outer);
  // Node positions are relative to the page, not to the parent: 10 + 5 across and 10 + 7 down.
  EXPECT_EQ(inner->x, 15);
  EXPECT_EQ(inner->y, 17);
  EXPECT_EQ(Layers()->Nodes().size(), 3u);
  EXPECT_EQ(Layers()->Nodes()[1], inner);  // pre-order
  // The numbering is separate for each parent. The only child of "outer" has no z-index and counts
  // as 0, which gives 1.
  EXPECT_EQ(Layers()->NextZIndex(outer), 1);
  // Changing an attribute of the outer layer drops and remakes its node.
  ::Run* other = RunOf(u"other");
  RunRange range;
  // The range runs from before the element to after it, so it covers the whole layer and the
  // commit reports the layer itself as changed, not just its content.
  range.Set(other, kOffsetBefore, other, kOffsetAfter, 2);
  doc_->BeginEdit(range, EditDescriptor(1));
  doc_->BeginRangeEdit(range);
  other->SetAttribute(ATTR_LEFT, u"400", nullptr);
  doc_->CommitRangeEdit(range, 1, 0);
  doc_->EndEdit();
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  // Nodes must be looked up again after an edit, since pointers taken before it may name nodes
  // that were dropped.
  CVLMLayerNode* moved = NodeOf(u"other");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetRect().left, 400);
  EXPECT_EQ(NodeOf(u"inner")->parent, NodeOf(u"outer"));
}

// The only layer sits inside a DIV in the second cell of a table, after siblings with nested
// content of their own, so the search has to go down through each level and come back up without
// losing its place.
TEST_F(LayerViewTest, ALayerDeepInThePageIsFoundWhereTheTreeHadNone) {
  ASSERT_TRUE(
      OpenBody("<p>one</p><table><tr><td>cell</td><td><p>two <b>three</b></p>"
               "<div><span>four</span><layer id=\"deep\" left=\"5\" top=\"5\" width=\"9\" height=\"9\">"
               "d</layer></div></td></tr></table><p>five</p>"));
  ASSERT_EQ(Layers()->Nodes().size(), 1u);
  EXPECT_EQ(Layers()->Nodes()[0], NodeOf(u"deep"));
}

TEST_F(LayerViewTest, APageWithoutLayersHasAnEmptyTreeAfterEveryRebuild) {
  ASSERT_TRUE(OpenBody("<p>one</p><table><tr><td>cell</td><td><div><span>four</span></div></td></tr></table>"));
  // The first pass checks the tree left by opening the page, the second the tree after a Rebuild
  // of an unchanged page.
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    EXPECT_TRUE(Layers()->Nodes().empty());
    EXPECT_EQ(Layers()->FirstTopLevel(), nullptr);
    Layers()->Rebuild();
  }
}

// The view asks for the tree at every open, resize and activation, and looks
// at the page again only once it changed: a run that becomes a layer where
// it stands, with no run linked or unlinked, is a change too.
TEST_F(LayerViewTest, APageThatGainsALayerHasItInTheNextTree) {
  enum Change { kStyleEdited, kLayerInserted, kClassPassedOutsideAnEdit };
  struct Case {
    const char* what;
    const char16_t* id;  // of the run that becomes a layer
    Change change;
  };
  for (const Case& c :
       {Case{"a DIV its STYLE positions", u"d", kStyleEdited},
        Case{"a paragraph its STYLE positions", u"p", kStyleEdited}, Case{"a LAYER inserted", u"m", kLayerInserted},
        Case{"a DIV the open's own pass finds positioned by a rule", u"d", kClassPassedOutsideAnEdit}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenBody("<div id=\"d\">d</div><p id=\"p\">p</p>",
                         "<style>.abs {position:absolute; left:40px; top:30px; width:20px; height:10px}</style>"));
    // Asking for the tree before the change settles an empty result for the page as it stands. A
    // layer found later then proves that the page was looked at again.
    Layers()->Rebuild();
    ASSERT_TRUE(Layers()->Nodes().empty());
    ::Run* run = RunOf(c.change == kLayerInserted ? u"p" : c.id);
    RunRange range;
    range.Set(run, kOffsetBefore, run, kOffsetAfter, 2);
    // The class is set with no edit around it, so nothing else reports the change. The cached
    // styles must be dropped first, or the layer tags would be re-evaluated against a style from
    // before the class was there.
    if (c.change == kClassPassedOutsideAnEdit) {
      run->SetAttribute(ATTR_CLASS, u"abs", nullptr);
      doc_->GetStyleLookupTable().InvalidateStyles();
      doc_->ReEvaluateAllLayerTags();
      view_->ForceRebuild();
    } else {
      // An empty range at the start of the paragraph makes the markup an insertion; the range set
      // above would have the paragraph replaced.
      if (c.change == kLayerInserted) range.Set(run, kOffsetInsideStart, run, kOffsetInsideStart, 2);
      ASSERT_EQ(doc_->BeginEdit(range, EditDescriptor(1)), S_OK);
      if (c.change == kLayerInserted) {
        EXPECT_EQ(
            InsertMarkupAtRange(*doc_, range,
                                CString(u"<layer id=\"m\" left=\"40\" top=\"30\" width=\"20\" height=\"10\">m</layer>"),
                                0, CString()),
            S_OK);
      } else {
        doc_->BeginRangeEdit(range);
        run->SetAttribute(ATTR_STYLE, u"position:absolute; left:40px; top:30px; width:20px; height:10px", nullptr);
        doc_->CommitRangeEdit(range, 1, 0);
      }
      doc_->EndEdit();
    }
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    Layers()->Rebuild();
    EXPECT_EQ(Layers()->Nodes().size(), 1u);
    if (CVLMLayerNode* node = NodeOf(c.id)) {
      EXPECT_NE(node->box, nullptr) << "placed by the layout";
      // The style rule, the inline style and the LAYER attributes all ask for left 40 and top 30,
      // so one expectation serves every case.
      EXPECT_EQ(node->GetRect().left, 40);
      EXPECT_EQ(node->GetRect().top, 30);
    } else {
      ADD_FAILURE() << "no layer";
    }
    CloseAll();
  }
}

TEST_F(LayerViewTest, InlineLayersFollowTheirMarkersInTheFlow) {
  ASSERT_TRUE(
      OpenBody("<p>Some leading text <ilayer id=\"inl\" left=\"5\" top=\"3\" width=\"40\" height=\"20\">x</ilayer> "
               "and the rest</p>"));
  CVLMLayerNode* node = NodeOf(u"inl");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->FollowsFlow());
  const RECT marker = Layers()->GetAnchorRect(node->run);
  EXPECT_GT(marker.left, 0);
  // LEFT and TOP of an inline layer are offsets from its marker in the text, not from the page
  // corner. The marker itself lies right of 0 because of the text before it.
  EXPECT_EQ(node->x, marker.left + 5);
  EXPECT_EQ(node->y, marker.top + 3);
  EXPECT_EQ(Layers()->FindLayerBlock(node->run), node->box->List());
  EXPECT_TRUE(RectIsEmpty(Layers()->GetAnchorRect(nullptr)));
}

TEST_F(LayerViewTest, EditsDropCoveredLayersAndLayOutChangedContentAgain) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"outer\" left=\"10\" top=\"10\" width=\"200\" height=\"100\">Outer text"
               "<layer id=\"inner\" left=\"5\" top=\"40\" width=\"20\" height=\"20\">i</layer></layer>"
               "<layer id=\"side\" left=\"300\" top=\"10\" width=\"50\" height=\"50\">s</layer>"));
  ::Run* side = RunOf(u"side");
  RunRange whole;
  whole.Set(side, kOffsetBefore, side, kOffsetAfter, 2);
  // The layout-mode geometry operations keep their layers.
  for (int opcode : {54, 55, 60}) {
    Layers()->OnDocumentChanged(whole, 0, opcode);
    ASSERT_NE(NodeOf(u"side"), nullptr);
    EXPECT_NE(NodeOf(u"side")->box, nullptr) << opcode;
  }
  // Another edit over the layer drops it; the rebuild makes it again, to be
  // placed by the next layout.
  Layers()->OnDocumentChanged(whole, 0, 1);
  ASSERT_NE(NodeOf(u"side"), nullptr);
  EXPECT_EQ(NodeOf(u"side")->box, nullptr);
  // A change inside a layer lays its box out again and keeps its node.
  CVLMLayerNode* outer = NodeOf(u"outer");
  ::Run* text = FindText(outer->run, u"Outer");
  ASSERT_NE(text, nullptr);
  RunRange inside;
  // Characters 1 to 3 of the text lie wholly inside "outer", so the range covers no layer and no
  // node has to go.
  inside.Set(text, 1, text, 3, 2);
  Layers()->OnDocumentChanged(inside, 0, 122);
  EXPECT_EQ(NodeOf(u"outer"), outer);
  EXPECT_EQ(outer->box, nullptr);
  // Only the box of the layer whose content changed is discarded; the nested layer keeps its own.
  EXPECT_NE(NodeOf(u"inner")->box, nullptr);
  Layers()->DetachViewItems(RunOf(u"side"));
  // Detaching a layer also takes the boxes of the layers nested in it, which is why "inner" loses
  // the box it still had above.
  Layers()->DetachViewItems(outer->run);
  EXPECT_EQ(NodeOf(u"inner")->box, nullptr);
  // The next layout places them all again.
  view_->ForceRebuild();
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ASSERT_NE(NodeOf(u"inner"), nullptr);
  EXPECT_NE(NodeOf(u"inner")->box, nullptr);
  // The nested layer returns to its page position, 10 + 40.
  EXPECT_EQ(NodeOf(u"inner")->GetRect().top, 50);
}

// A paste over a layer: the deletion announces the range with the layer in
// it, then frees the layer; a tree made again at the announcement would take
// the layer up again and name its freed run until the next change read it.
// The tree is made again once the edit is over.
TEST_F(LayerViewTest, APasteOverALayerLeavesNoNodeOfItsRun) {
  ASSERT_TRUE(
      OpenBody("<div id=\"gone\" style=\"position:absolute; left:10px; top:10px; width:40px; height:20px\"></div>"
               "<div id=\"kept\" style=\"position:absolute; left:100px; top:10px; width:40px; height:20px\">k</div>"
               "<p id=\"para\">text</p>"));
  ASSERT_NE(NodeOf(u"gone"), nullptr);
  ASSERT_NE(NodeOf(u"kept"), nullptr);
  ::Run* body = doc_->GetBodyRun();
  RunRange over;
  // The range starts at the beginning of the body and ends just after "gone", so the paste
  // replaces that layer and leaves "kept" untouched.
  over.Set(body, kOffsetInsideStart, RunOf(u"gone"), kOffsetAfter, 2);
  ASSERT_EQ(doc_->BeginEdit(over, EditDescriptor(1)), S_OK);
  EXPECT_EQ(InsertMarkupAtRange(*doc_, over, CString(u"<br>"), 0, CString()), S_OK);
  // The next change within the same edit compares its range with the nodes
  // left.
  ::Run* para = RunOf(u"para");
  ASSERT_NE(para, nullptr);
  RunRange later;
  later.Set(para, kOffsetInsideStart, para, kOffsetInsideStart, 2);
  EXPECT_EQ(InsertMarkupAtRange(*doc_, later, CString(u"<b>x</b>"), 0, CString()), S_OK);
  doc_->EndEdit();
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  EXPECT_EQ(RunOf(u"gone"), nullptr);
  // The count must be 1 before the first node is read, and it also shows that no node for the
  // deleted run remains.
  ASSERT_EQ(Layers()->Nodes().size(), 1u);
  EXPECT_EQ(Layers()->Nodes()[0]->run, RunOf(u"kept"));
  EXPECT_NE(NodeOf(u"kept")->box, nullptr) << "laid out again";
}

TEST_F(LayerViewTest, LayersInsideLibraryItemsAreLockedAndAnchoredByTheirOutermostLayer) {
  ASSERT_TRUE(
      OpenBody("<layer id=\"host\" left=\"10\" top=\"10\" width=\"300\" height=\"200\">"
               "<!-- #BeginLibraryItem \"/Library/l.lbi\" -->"
               "<layer id=\"libOuter\" left=\"10\" top=\"10\" width=\"100\" height=\"100\">"
               "<layer id=\"libInner\" left=\"5\" top=\"5\" width=\"20\" height=\"20\">i</layer></layer>"
               "<!-- #EndLibraryItem --></layer>"
               "<!-- #BeginLibraryItem \"/Library/m.lbi\" -->"
               "<layer id=\"alone\" left=\"400\" top=\"10\" width=\"20\" height=\"20\">a</layer>"
               "<!-- #EndLibraryItem -->"));
  EXPECT_FALSE(NodeOf(u"host")->locked);
  EXPECT_TRUE(NodeOf(u"libOuter")->locked);
  EXPECT_TRUE(NodeOf(u"libInner")->locked);
  ::Run* run = RunOf(u"libInner");
  LayerAnchor anchor;
  POINT centre{0, 0};
  // The run is passed in and out: it goes in as the inner layer and comes back as the outermost
  // layer within the same library item. The search stops short of "host", which encloses the item
  // from outside.
  ASSERT_TRUE(Layers()->GetLibraryItemAnchor(&run, &anchor, &centre));
  EXPECT_EQ(run, RunOf(u"libOuter"));
  EXPECT_NE(anchor.list, nullptr);
  const RECT marker = Layers()->GetAnchorRect(run);
  // The centre is taken from the marker of the outermost layer in the flow, not from the layer's
  // own box.
  EXPECT_EQ(centre.x, (marker.left + marker.right) / 2);
  // A library item that no layer encloses anchors nothing.
  run = RunOf(u"alone");
  // Success with a null run and no list means that the layer is in a library item but has no
  // anchor. A layer outside any library item, such as "host", returns false instead, so callers
  // must check both the result and the run.
  ASSERT_TRUE(Layers()->GetLibraryItemAnchor(&run, &anchor, &centre));
  EXPECT_EQ(run, nullptr);
  EXPECT_EQ(anchor.list, nullptr);
  run = RunOf(u"host");
  EXPECT_FALSE(Layers()->GetLibraryItemAnchor(&run, &anchor, &centre));
  // The flag is spoiled by hand to show that RefreshLockedFlags works it out again from the page
  // and doesn't rely on the stored value.
  NodeOf(u"libInner")->locked = false;
  Layers()->RefreshLockedFlags();
  EXPECT_TRUE(NodeOf(u"libInner")->locked);
}

}  // namespace
