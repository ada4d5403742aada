// Run ranges made the view's selection: found and mapped in the layout,
// refused at a TABLE's edge, kept for a layout that does not exist yet, the
// search starts the caller may ask for, the layers' selection following it,
// and going to a named anchor.
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/view_test_window.h"

namespace {

TEST_F(ViewWindowTest, ARangeOfTheLaidOutPageBecomesTheShownSelection) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  // Offsets count characters of the run and the end is exclusive: in "The bakery was opened", 4 is
  // the b and 10 the space after the y, so the range is the word "bakery".
  const RunRange word(RunPos{text, 4}, RunPos{text, 10}, 2);
  EXPECT_EQ(view->SelectRange(false, 0, word, true, true), CorvelView::kSelected);
  ViewSelectionController* selection = view->GetViewSelection();
  EXPECT_TRUE(selection->IsValid());
  EXPECT_TRUE(selection->isRange);
  EXPECT_GT(selection->endCaret.left, selection->startCaret.left);
  EXPECT_EQ(selection->range.start, word.start);
  EXPECT_EQ(selection->range.end, word.end);
  // SelectRange stores the last selection only on the path that returns kSelected, after
  // normalizing the ends, so this also shows that the whole success path ran.
  EXPECT_EQ(view->GetLastSelectionRange().end, word.end);
  // From the selection's own start onwards finds it again; from its end
  // backwards too.
  EXPECT_EQ(view->SelectRange(false, 2, word, false, false), CorvelView::kSelected);
  // Backwards from the selection, SelectRange first lays out as far as the selection's end and
  // then makes that end the last place searched.
  EXPECT_EQ(view->SelectRange(true, 2, word, false, false), CorvelView::kSelected);
  // Start 1 searches backwards over all that is laid out, and without a layout it would answer
  // kNotLaidOut instead.
  EXPECT_EQ(view->SelectRange(true, 1, word, false, false), CorvelView::kSelected);
  // Its own range, handed back, selects the same.
  EXPECT_EQ(view->SelectRange(false, 0, selection->range, true, false), CorvelView::kSelected);
  // The argument above is a reference into the selection that SelectRange overwrites. It holds
  // because the range is copied before anything is hidden or reset.
  EXPECT_EQ(selection->range.end, word.end);
}

TEST_F(ViewWindowTest, SearchStartsThatCannotHoldTheRangeAreRefused) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  // A caret inside text passes the check for a TABLE's edge, so the refusals below come from the
  // search start alone.
  const RunRange caret(RunPos{text, 0}, RunPos{text, 0}, 2);
  // Start 0 is the layout's beginning, with nothing behind it to search, and start 1 its end, with
  // nothing ahead. Both give kNotSelectable, while 7 is no known start and gives kBadSearchStart.
  // Each is returned before the current selection is hidden or replaced.
  const struct {
    bool backward;
    int searchFrom;
    int expected;
  } cases[] = {{true, 0, CorvelView::kNotSelectable},
               {false, 1, CorvelView::kNotSelectable},
               {false, 7, CorvelView::kBadSearchStart}};
  for (const auto& c : cases) EXPECT_EQ(view->SelectRange(c.backward, c.searchFrom, caret, false, false), c.expected);
  // Start 2 needs a valid view-side cursor in the selection. Clearing the view side takes it away,
  // so the same caret that could be searched for now has no place to search from.
  view->GetViewSelection()->ResetViewSide();
  EXPECT_EQ(view->SelectRange(false, 2, caret, false, false), CorvelView::kBadSearchStart);
}

TEST_F(ViewWindowTest, ACaretAtATablesEdgeIsRefusedAndTheCaretStays) {
  WritePage("table.html",
            "<html><body><p>Before</p><table border=\"1\"><tr><td>Cell</td></tr></table><p>After</p></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  ::Run* table = FirstOfTag(doc_->GetBodyRun(), TAG_TABLE);
  ASSERT_NE(table, nullptr);
  // A copy, not a reference: it has to keep the old range for the comparison after the refused
  // calls.
  const RunRange before = view->GetViewSelection()->range;
  // The edge check covers only collapsed ranges at these two offsets of a tagged TABLE, and it
  // returns before the selection is touched, so the caret from opening the page is still there
  // afterwards.
  for (int offset : {kOffsetBefore, kOffsetAfter})
    EXPECT_EQ(view->SelectRange(false, 0, RunRange(RunPos{table, offset}, RunPos{table, offset}, 2), true, true),
              CorvelView::kNotSelectable);
  EXPECT_EQ(view->GetViewSelection()->range.start, before.start);
  EXPECT_TRUE(view->GetViewSelection()->IsCaret());
}

TEST_F(ViewWindowTest, ARangeSelectedBeforeTheLayoutIsKeptAndMappedByTheNextLayout) {
  CorvelView* unbuilt = Open("about.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView), false);
  ASSERT_NE(unbuilt, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  const RunRange caret(RunPos{text, 3}, RunPos{text, 3}, 2);
  // Both ways of having no layout, a view that is not ready and a block list without a laid-out
  // block, reset the selection and then store the wanted range, so that a later layout has
  // something to map.
  EXPECT_EQ(unbuilt->SelectRange(false, 0, caret, true, false), CorvelView::kNotLaidOut);
  EXPECT_EQ(unbuilt->GetViewSelection()->range.start, caret.start);
  // The selection is reset before the range is stored. Without SelectRange's own copy, the range
  // handed in by reference would be read after that reset.
  EXPECT_EQ(unbuilt->SelectRange(false, 0, unbuilt->GetViewSelection()->range, true, false), CorvelView::kNotLaidOut);
  EXPECT_EQ(unbuilt->GetViewSelection()->range.start, caret.start) << "its own range, handed back, stays";
  CloseAll();

  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  // The run found earlier belongs to the document just closed, so the text is looked up again in
  // the new one.
  text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  const RunRange later(RunPos{text, 3}, RunPos{text, 3}, 2);
  view->ResetLayout();
  EXPECT_EQ(view->SelectRange(false, 0, later, true, false), CorvelView::kNotLaidOut);
  // Only the run range is kept at this point. The view side, its cursors into the laid-out items,
  // stays invalid until OnUpdate has laid the page out and mapped the range.
  EXPECT_FALSE(view->GetViewSelection()->IsValid());
  view->OnUpdate(nullptr, 0, nullptr);
  ASSERT_TRUE(view->GetViewSelection()->IsCaret());
  EXPECT_EQ(view->GetViewSelection()->range.start, later.start);
}

}  // namespace

TEST_F(ViewWindowTest, ANamedAnchorFoundWithoutRegardToCaseIsSelectedAndScrolledTo) {
  WriteLongPage("long.html", 200);
  std::string page;
  {
    // The inner block closes the stream before WritePage writes the same file again.
    std::ifstream in(SitePath("long.html"), std::ios::binary);
    page.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Just the three characters of the <p> tag are replaced, so the paragraph's own words follow the
  // anchor. The name has a capital C and is asked for below in lower case.
  page.replace(page.find("<p>Paragraph 150 "), 3, "<p><a name=\"Chapter\">Here</a> ");
  WritePage("long.html", page);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  // A name that is not found returns before any selecting or scrolling, so the page must still be
  // at its top.
  EXPECT_FALSE(view->GoToNamedAnchor(CString(u"missing")));
  EXPECT_EQ(view->GetScrollPosition().y, 0);
  ASSERT_TRUE(view->GoToNamedAnchor(CString(u"chapter")));
  const RunRange& range = *view->GetSelectionRange();
  ::Run* anchor = FirstOfTag(doc_->GetBodyRun(), TAG_A);
  ASSERT_NE(anchor, nullptr);
  // The stored ends are normalized and need not equal the anchor's outer edges, so the test asks
  // for containment and not for equal positions.
  EXPECT_TRUE(range.ContainsRun(anchor));
  EXPECT_GT(view->GetScrollPosition().y, 0);
  RECT visible;
  view->GetVisibleRect(&visible);
  const RECT caret = view->GetViewSelection()->startCaret;
  // Having scrolled is not enough: the caret's full height must lie within the visible part.
  EXPECT_GE(caret.top, visible.top);
  EXPECT_LE(caret.bottom, visible.bottom);
}

TEST_F(ViewWindowTest, InLayoutModeAnEmptyCellSelectsItsTable) {
  WritePage("cells.html", "<html><body><table border=\"1\"><tr><td>Text</td><td></td></tr></table></body></html>");
  CorvelView* view = Open("cells.html");
  ASSERT_NE(view, nullptr);
  ::Run* table = FirstOfTag(doc_->GetBodyRun(), TAG_TABLE);
  ASSERT_NE(table, nullptr);
  ::Run* empty = nullptr;
  // The walk starts at the first TD and goes on through its siblings. "Text" gives the first cell
  // a child, so the second, childless one is kept.
  for (::Run* cell = FirstOfTag(table, TAG_TD); cell; cell = cell->NextRaw())
    if (cell->IsTagged() && cell->tag == TAG_TD && !cell->FirstChildRaw()) empty = cell;
  ASSERT_NE(empty, nullptr);
  RunRange cell;
  // Widening needs both ends on the same TD or TH, the start before it or just inside, the end
  // after it or just inside. A span over the cell's run meets that.
  cell.SetRunSpan(empty, empty);
  view->SetLayoutMode(true);
  EXPECT_EQ(view->SelectRange(false, 0, cell, true, false), CorvelView::kSelected);
  RunRange whole;
  whole.SetRunSpan(table, table);
  // SelectRange normalizes the ends it stores while this span is raw, so the two are compared in
  // normalized form.
  EXPECT_TRUE(RunPos::SameNormalized(view->GetSelectionRange()->start, whole.start));
  EXPECT_TRUE(RunPos::SameNormalized(view->GetSelectionRange()->end, whole.end));
  view->SetLayoutMode(false);
}

TEST_F(ViewWindowTest, TheLayersSelectionFollowsASelectedLayerAndTextClearsIt) {
  WritePage("layer.html",
            "<html><body><p>Some text</p><div id=\"a\" style=\"position:absolute; left:200px; top:100px; "
            "width:120px; height:80px\">A</div></body></html>");
  CorvelView* view = Open("layer.html");
  ASSERT_NE(view, nullptr);
  ::Run* layer = nullptr;
  // Only direct children of the BODY are looked at. The attribute is tested for null before the
  // string is built, because a u16string cannot be made from a null pointer.
  for (::Run* child = doc_->GetBodyRun()->FirstChildRaw(); child; child = child->NextRaw())
    if (const char16_t* id = child->IsTagged() ? child->GetAttribute(ATTR_ID, nullptr, false) : nullptr;
        id && std::u16string(id) == u"a")
      layer = child;
  ASSERT_NE(layer, nullptr);
  RunRange whole;
  whole.SetRunSpan(layer, layer);
  ASSERT_EQ(view->SelectRange(false, 0, whole, true, false), CorvelView::kSelected);
  EXPECT_EQ(view->GetLayerManager()->GetPrimarySelection(nullptr), layer);
  // The anchor of a later extension is where the selection starts.
  EXPECT_EQ(view->GetViewSelection()->anchorState.range.start, view->GetSelectionRange()->start);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Some text");
  ASSERT_EQ(view->SelectRange(false, 0, RunRange(RunPos{text, 2}, RunPos{text, 2}, 2), true, false),
            CorvelView::kSelected);
  // A caret in text has no selected layer item, so SelectRange passes null to the layer manager,
  // which clears its selection.
  EXPECT_EQ(view->GetLayerManager()->GetPrimarySelection(nullptr), nullptr);
}

TEST_F(ViewWindowTest, ARangeTheDocumentNamesIsTakenInsideTheBodyAndACellsStartSelectsItsTable) {
  WritePage("named.html",
            "<html><head><title>Named</title></head><body><p>Some text</p>"
            "<table border=\"1\"><tr><td>Cell</td></tr></table></body></html>");
  CorvelView* view = Open("named.html");
  ASSERT_NE(view, nullptr);
  ::Run* body = doc_->GetBodyRun();
  ::Run* table = FirstOfTag(body, TAG_TABLE);
  ::Run* cell = table ? FirstOfTag(table, TAG_TD) : nullptr;
  ::Run* title = FirstOfTag(doc_->GetRootRun(), TAG_TITLE);
  ::Run* text = FindText(body, u"Some text");
  ASSERT_TRUE(cell && title && text);
  RunRange tableSpan;
  tableSpan.SetRunSpan(table, table);
  const RunRange words(RunPos{text, 0}, RunPos{text, 4}, 2);
  RunRange cellSpan;
  cellSpan.SetRunSpan(cell, cell);
  struct Case {
    const char* what;
    RunRange given;
    RunPos start;
    RunPos end;
    ::Run* reselect;
  };
  // The order matters: the check after the loop expects the cell's whole span, the last case, to
  // be still selected.
  const Case cases[] = {
      {"a caret at a cell's start", RunRange(RunPos{cell, 0}, RunPos{cell, 0}, 2), tableSpan.start, tableSpan.end,
       cell},
      {"a range in the HEAD", RunRange(RunPos{title, 0}, RunPos{title, -1}, 2), RunPos{body, kOffsetInsideStart},
       RunPos{body, kOffsetInsideStart}, nullptr},
      {"a caret after the BODY", RunRange(RunPos{body, -1}, RunPos{body, -1}, 2), RunPos{body, kOffsetInsideEnd},
       RunPos{body, kOffsetInsideEnd}, nullptr},
      {"text of the BODY", words, words.start, words.end, nullptr},
      {"a cell's whole span", cellSpan, cellSpan.start, cellSpan.end, nullptr},
  };
  ViewSelectionController* selection = view->GetViewSelection();
  for (const Case& c : cases) {
    // Both fields are set to values the commit has to change, so a result left by the case before
    // cannot pass for this one's.
    selection->unit = 2;
    selection->settled = 0;
    EXPECT_EQ(view->OnSelectionCommitted(c.given), 0) << c.what;
    // The range is remembered as given, even where the selection itself was moved into the BODY or
    // widened to the table.
    EXPECT_EQ(view->GetRemappedRange(), c.given) << c.what;
    EXPECT_EQ(selection->range.start, c.start) << c.what;
    EXPECT_EQ(selection->range.end, c.end) << c.what;
    EXPECT_EQ(view->GetLastSelectionRange(), selection->range) << c.what;
    EXPECT_EQ(view->GetTableRunToReselect(), c.reselect) << c.what;
    EXPECT_EQ(selection->unit, 0) << c.what;
    EXPECT_EQ(selection->settled, 1) << c.what;
  }
  // An empty range is only remembered.
  EXPECT_EQ(view->OnSelectionCommitted(RunRange()), 1);
  EXPECT_EQ(view->GetRemappedRange(), RunRange());
  // The empty range replaced the remembered one but left the selection on the last case's cell.
  EXPECT_EQ(selection->range.start, cellSpan.start);
}

TEST_F(ViewWindowTest, TheProviderSetsTestsAndHandsOnTheSelection) {
  WritePage("provided.html",
            "<html><head><title>Provided</title></head><body><p>Some text</p><div id=\"a\" "
            "style=\"position:absolute; left:200px; top:100px; width:120px; height:80px\">A</div></body></html>");
  CorvelView* view = Open("provided.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Some text");
  ::Run* layer = nullptr;
  for (::Run* child = doc_->GetBodyRun()->FirstChildRaw(); child; child = child->NextRaw())
    if (const char16_t* id = child->IsTagged() ? child->GetAttribute(ATTR_ID, nullptr, false) : nullptr;
        id && std::u16string(id) == u"a")
      layer = child;
  ASSERT_TRUE(text && layer);
  const RunRange words(RunPos{text, 0}, RunPos{text, 4}, 2);
  EXPECT_EQ(view->SetSelection(words), S_OK);
  EXPECT_EQ(view->GetSelectionRange()->end, words.end);
  EXPECT_EQ(view->GetRemappedRange(), words);
  EXPECT_TRUE(view->IsSelectionEditable(words));
  // A range the view shows nothing of cannot be selected.
  ::Run* title = FirstOfTag(doc_->GetRootRun(), TAG_TITLE);
  ASSERT_NE(title, nullptr);
  const RunRange head(RunPos{title, 0}, RunPos{title, -1}, 2);
  // The page is laid out, so a range that maps to nothing gives kNotSelectable and thus E_FAIL.
  // Without a layout the answer would be OLE_E_ADVF.
  EXPECT_EQ(view->SetSelection(head), E_FAIL);
  // The view could not show the HEAD: the provider hands on what the
  // document named, until the view's own selection moves.
  view->OnSelectionCommitted(head);
  RunRange provided;
  DWORD kind = 0;
  EXPECT_EQ(view->QuerySelection(&kind, &provided, nullptr), S_OK);
  EXPECT_EQ(provided, head);
  // Once the selection is set to words in the BODY, the remembered range is no longer outside it,
  // and the view's own range is handed on again.
  ASSERT_EQ(view->SetSelection(words), S_OK);
  EXPECT_EQ(view->QuerySelection(&kind, &provided, nullptr), S_OK);
  EXPECT_EQ(provided.end, words.end);
  // A whole layer selected is not edited as content.
  RunRange whole;
  whole.SetRunSpan(layer, layer);
  ASSERT_EQ(view->SetSelection(whole), S_OK);
  // The selection's own range is passed because the layer rule applies only to a range equal to
  // it. The page has no locked region, so the answer is false.
  EXPECT_FALSE(view->IsSelectionEditable(*view->GetSelectionRange()));
  // These words are no longer the selection, so they count as editable without a look at the
  // selected layer.
  EXPECT_TRUE(view->IsSelectionEditable(words));
}
