// Keyboard motions injected as Qt key events into a real view: the column
// kept while going up and down, ranges collapsing, Shift extending past
// the anchor, Ctrl+End on a page still being laid out, layers nudged and
// resized by the arrow keys, and every motion recorded in the history.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/regions/doc_region_guard.h"
#include "engine/layout/forms/view_item_datagrid.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/selection_gestures.h"
#include "engine/view/selection/selection_places.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/system/message_beep.h"

namespace {

// A locked paragraph that leaves no legal place inside it.
class UnplaceableRunDouble final : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  // A range counts as hit when either end falls in the locked span. The vector is ignored and
  // stays unfilled, which is why MoveRangeOutOfLockedRegions below can pass null for it.
  bool CollectIntersecting(const RunRange& range, std::vector<::Run*>*) const override {
    return Span().ContainsPos(range.start) || Span().ContainsPos(range.end);
  }
  // Reports 2 for a range that touches the locked paragraph and 0 for any other, and leaves the
  // range itself alone. The last test on plain paragraphs relies on this: with no new place
  // offered, the caret move has to look further on by itself.
  int MoveRangeOutOfLockedRegions(RunRange* range, int, const ViewCaretPlaces*) override {
    ++probes;
    return CollectIntersecting(*range, nullptr) ? 2 : 0;
  }
  // Built from the locked run on each call, so that pointer has to be set before the first query
  // arrives.
  RunRange Span() const { return RunRange(RunPos{locked, kOffsetBefore}, RunPos{locked, kOffsetAfter}, 1); }
  ::Run* locked = nullptr;
  // Counts the calls to MoveRangeOutOfLockedRegions, so a test can tell that a move consulted the
  // regions and did not merely happen to land elsewhere.
  int probes = 0;
};

// Puts a test's own region queries into a document. It claims to have locked regions whatever the
// document holds, and ignores rebuilds and change checks, so the answers come from the double
// alone.
class UnplaceableRunGuard final : public DocRegionGuard {
 public:
  explicit UnplaceableRunGuard(LockedRegionQueries* regions) : regions_(regions) {}
  void Rebuild(::Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  LockedRegionQueries* Regions() override { return regions_; }

 private:
  // Borrowed, not owned: the queries object must outlive the guard, and the document owns the
  // guard.
  LockedRegionQueries* regions_;
};

// Shared ground for the tests: a page is written and opened, keys are pressed through the view,
// and the outcome is read from the selection controller, the beep count and the recorded opcodes.
class SelectionKeysTest : public ViewWindowTest {
 protected:
  SelectionKeysTest() {
    // The hook captures this fixture, so the destructor has to take it out again; otherwise a
    // later beep would write into a destroyed object.
    pl::SetMessageBeepHook([this](UINT) { ++beeps; });
  }
  ~SelectionKeysTest() override { pl::SetMessageBeepHook(nullptr); }

  // Gives three one-line paragraphs, so each Up or Down crosses into another paragraph. Idle work
  // is run to its end here, which the Ctrl+End test avoids on purpose by opening its page itself.
  // The result can be null, so callers assert on it first.
  CorvelView* OpenParagraphs() {
    WritePage("keys.html",
              "<html><head><title>Keys</title></head><body>"
              "<p>The first line of text is here</p><p>A second line follows it</p>"
              "<p>And the third line closes</p></body></html>");
    CorvelView* view = Open("keys.html");
    if (view) double_.RunIdleUntilDone();
    return view;
  }
  ViewSelectionController* Sel(CorvelView* view) { return view->GetViewSelection(); }
  // Sends one key and then pumps until idle, so that a check placed right after it sees the
  // settled selection and document.
  void Press(CorvelView* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (modifiers == Qt::NoModifier) {
      Key(view, key);
    } else {
      // Knows a single modifier at a time: Shift is held as Shift, and whatever else is passed is
      // held as Ctrl.
      const int modifierKey = modifiers == Qt::ShiftModifier ? Qt::Key_Shift : Qt::Key_Control;
      // The modifier key is held down around the press and is also named in the key event itself.
      WithModifier(view, modifierKey, modifiers, [&] { Key(view, key, QString(), modifiers); });
    }
    PumpUntilIdle();
  }
  // Runs on through the whole test and is not cleared by Press, so each expected count includes
  // the earlier beeps.
  int beeps = 0;
};

TEST_F(SelectionKeysTest, UpAndDownKeepTheColumnAndTheNextLeftOrRightForgetsIt) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = FindText(doc_->GetBodyRun(), u"The first line");
  // Offset 10 lies just before "line". The two paragraphs below are longer than ten characters, so
  // the column also falls inside their text.
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 10}));
  const int top = Sel(view)->startCaret.top;
  // Drops what opening the page and placing the caret may have recorded, leaving only the key
  // presses to be counted.
  counter.opcodes.clear();
  Press(view, Qt::Key_Down);
  // The first vertical move stores the column to aim for; -1 means that none is kept.
  const int goal = Sel(view)->goalX;
  EXPECT_NE(goal, -1);
  EXPECT_GT(Sel(view)->startCaret.top, top);
  EXPECT_EQ(Sel(view)->range.start.run, FindText(doc_->GetBodyRun(), u"A second line"));
  Press(view, Qt::Key_Down);
  // The second move must reuse the stored column. If it were taken anew from the caret of each
  // line, the caret would drift sideways over lines whose characters have other widths.
  EXPECT_EQ(Sel(view)->goalX, goal);
  EXPECT_EQ(Sel(view)->range.start.run, FindText(doc_->GetBodyRun(), u"And the third"));
  Press(view, Qt::Key_Up);
  EXPECT_EQ(Sel(view)->goalX, goal);
  Press(view, Qt::Key_Left);
  // A horizontal move drops the column, so the next Up or Down starts from wherever the caret then
  // stands.
  EXPECT_EQ(Sel(view)->goalX, -1);
  // One record per press: two Downs give 291 twice, the Up gives 290 and the Left gives 292.
  EXPECT_EQ(counter.Count(291), 2);
  EXPECT_EQ(counter.Count(290), 1);
  EXPECT_EQ(counter.Count(292), 1);
  EXPECT_EQ(beeps, 0);
}

TEST_F(SelectionKeysTest, ARangeCollapsesToTheEndTheKeyPointsTo) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = FindText(doc_->GetBodyRun(), u"The first line");
  // Offsets 4 to 9 cover the word "first".
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{first, 4}, RunPos{first, 9}, 2)));
  Press(view, Qt::Key_Left);
  EXPECT_FALSE(Sel(view)->isRange);
  // Collapsing uses up the key press: the caret stands at 4, the old start, and not at 3.
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 4}));
  // The first key collapsed the range, so it is selected again before the other direction is
  // tried.
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{first, 4}, RunPos{first, 9}, 2)));
  Press(view, Qt::Key_Right);
  EXPECT_FALSE(Sel(view)->isRange);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 9}));
  // From a caret the key moves one character.
  Press(view, Qt::Key_Right);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 10}));
}

TEST_F(SelectionKeysTest, ShiftExtendsAndTurnsAroundTheAnchor) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = FindText(doc_->GetBodyRun(), u"The first line");
  // The anchor is offset 5. The three presses below take the moving end to 6, back to 5 and on to
  // 4.
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 5}));
  counter.opcodes.clear();
  Press(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_TRUE(Sel(view)->isRange);
  // Type 2 goes with a range whose end is the moving side, here 5 to 6 with the anchor at its
  // start.
  EXPECT_EQ(Sel(view)->range.type, 2);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 5}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{first, 6}));
  Press(view, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_FALSE(Sel(view)->isRange) << "back at the anchor";
  Press(view, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_TRUE(Sel(view)->isRange);
  // Start and end stay in document order, so the range reads 4 to 5 although it was made
  // leftwards. The change of type from 2 to 1 is what tells that the start is now the moving side.
  EXPECT_EQ(Sel(view)->range.type, 1);
  EXPECT_EQ(Sel(view)->range.start, (RunPos{first, 4}));
  EXPECT_EQ(Sel(view)->range.end, (RunPos{first, 5})) << "the anchor is the end";
  // Extending has its own records: 307 for Shift+Right and 306 for Shift+Left. The press that only
  // came back to the anchor is counted too.
  EXPECT_EQ(counter.Count(307), 1);
  EXPECT_EQ(counter.Count(306), 2);
}

TEST_F(SelectionKeysTest, CtrlEndBeforeThePageIsLaidOutBeepsAndHomeGoesToTheLineStart) {
  // Long enough that the layout is still unfinished when Open returns. No idle work may be run
  // between here and the Ctrl+End press, or the case under test is gone.
  WriteLongPage("long.html", 600);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  // Checks the precondition; on a page already laid out, the beep expected below would prove
  // nothing.
  ASSERT_FALSE(view->GetBlockList()->complete);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Paragraph 0 ");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 6}));
  // Press pumps only after the key has been sent, so the key itself still meets the unfinished
  // layout.
  Press(view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(beeps, 1);
  // The refused motion leaves the caret where it was.
  EXPECT_EQ(Sel(view)->range.start, (RunPos{text, 6}));
  // The x of offset 6, in the middle of the line, serves as the yardstick: Home has to end up left
  // of it and End right of it.
  const int caretX = Sel(view)->startCaret.left;
  Press(view, Qt::Key_Home);
  EXPECT_LT(Sel(view)->startCaret.left, caretX);
  const int lineStart = Sel(view)->startCaret.left;
  // Home has moved the caret, so it goes back to offset 6 to let End start from the yardstick as
  // well.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 6}));
  Press(view, Qt::Key_End);
  EXPECT_GT(Sel(view)->startCaret.left, caretX);
  Press(view, Qt::Key_Home);
  // From the line's end, Home reaches the same x as it did from the middle.
  EXPECT_EQ(Sel(view)->startCaret.left, lineStart);
  EXPECT_FALSE(Sel(view)->isRange);
  // Still the one beep from Ctrl+End; Home and End added none.
  EXPECT_EQ(beeps, 1);
}

TEST_F(SelectionKeysTest, ArrowKeysNudgeAndResizeAFlaggedSelectedLayer) {
  WritePage("layer.html",
            "<html><head><title>L</title></head><body><p>Text</p>"
            "<div id=\"a\" style=\"position:absolute; left:40px; top:50px; width:60px; height:30px\">x</div>"
            "</body></html>");
  CorvelView* view = Open("layer.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* text = FindText(doc_->GetBodyRun(), u"Text");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 1}));
  ::Run* layer = text->GetParent()->NextRaw();
  while (layer && !layer->IsTagged()) layer = layer->NextRaw();
  // Untagged siblings after the paragraph are stepped over, so the run found is the positioned
  // div.
  ASSERT_NE(layer, nullptr);
  view->GetLayerManager()->SelectLayer(layer, 1, true);
  Press(view, Qt::Key_Right, Qt::ShiftModifier);
  std::string body = Body();
  // With Shift the arrow moves the layer by ten pixels: left goes from 40 to 50.
  EXPECT_NE(body.find("left:50px"), std::string::npos) << body;
  double_.RunIdleUntilDone();
  // Selected anew, so the second key does not depend on what the first edit and the idle work left
  // selected.
  view->GetLayerManager()->SelectLayer(layer, 1, true);
  Press(view, Qt::Key_Down, Qt::ControlModifier);
  body = Body();
  // With Ctrl the arrow changes the size and not the place, one pixel a press: the height goes
  // from 30 to 31.
  EXPECT_NE(body.find("height:31px"), std::string::npos) << body;
}

TEST_F(SelectionKeysTest, ArrowKeysMoveEverySelectedLayerTogether) {
  WritePage("layers.html",
            "<html><head><title>L</title></head><body><p>Text</p>"
            "<div id=\"a\" style=\"position:absolute; left:40px; top:50px; width:60px; height:30px\">x</div>"
            "<div id=\"b\" style=\"position:absolute; left:200px; top:50px; width:60px; height:30px\">y</div>"
            "</body></html>");
  CorvelView* view = Open("layers.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* text = FindText(doc_->GetBodyRun(), u"Text");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 1}));
  ::Run* first = FindText(doc_->GetBodyRun(), u"x")->GetParent();
  ::Run* second = FindText(doc_->GetBodyRun(), u"y")->GetParent();
  CorvelViewLayerManager* layers = view->GetLayerManager();
  layers->SelectLayer(first, 1, true);
  layers->AddLayerToSelection(second);
  // Without both layers selected, the count at the end would test only the single-layer case
  // again.
  ASSERT_TRUE(layers->HasMultipleSelection());
  Press(view, Qt::Key_Down, Qt::ShiftModifier);
  const std::string body = Body();
  size_t moved = 0;
  // Both layers start at top 50 and move down ten, so the same text "top:60px" has to occur once
  // for each. The search resumes one character past each hit.
  for (size_t at = body.find("top:60px"); at != std::string::npos; at = body.find("top:60px", at + 1)) ++moved;
  EXPECT_EQ(moved, 2u) << body;
}

TEST_F(SelectionKeysTest, ArrowKeysAndTabWalkATableCellByCell) {
  WritePage("table.html",
            "<html><head><title>T</title></head><body><p>Before</p><table id=\"t\" border=\"1\">"
            "<tr><td>alpha</td><td>beta</td></tr><tr><td>gamma</td><td>delta</td></tr></table>"
            "<p>After</p></body></html>");
  CorvelView* view = Open("table.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* alpha = FindText(doc_->GetBodyRun(), u"alpha");
  ::Run* beta = FindText(doc_->GetBodyRun(), u"beta");
  ::Run* delta = FindText(doc_->GetBodyRun(), u"delta");
  // Offset 5 is the end of "alpha", so the next Right has nowhere left to go within the cell.
  ASSERT_TRUE(view->PlaceCaret(RunPos{alpha, 5}));
  counter.opcodes.clear();
  Press(view, Qt::Key_Right);
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.start), beta->GetParent()) << "the end of a cell goes on in the next";
  // The same caret place can be written with different runs and offsets, so the two are compared
  // in normalized form and not field by field.
  EXPECT_TRUE(RunPos::SameNormalized(Sel(view)->range.start, RunPos{beta, 0})) << "at its start";
  EXPECT_FALSE(Sel(view)->isRange);
  Press(view, Qt::Key_Left);
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.start), alpha->GetParent())
      << "the start of a cell goes back to the previous one's end";
  // Crossing into another cell is recorded as the plain Right (293) and Left (292), the same as a
  // move within text.
  EXPECT_EQ(counter.Count(293), 1);
  EXPECT_EQ(counter.Count(292), 1);
  EXPECT_EQ(beeps, 0);

  // The end of the last cell: there is no next cell, so the caret has to stay in this one.
  ASSERT_TRUE(view->PlaceCaret(RunPos{delta, 5}));
  Press(view, Qt::Key_Right);
  EXPECT_EQ(beeps, 1) << "out of the table's last cell";
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.start), delta->GetParent());

  // Tab selects the next cell's content, Shift+Tab the previous one's.
  ASSERT_TRUE(view->PlaceCaret(RunPos{alpha, 2}));
  // Called directly with character 9, the Tab; the last argument is true for Shift+Tab.
  ASSERT_TRUE(Sel(view)->HandleTabKey(view, 9, 1, false));
  EXPECT_TRUE(Sel(view)->isRange);
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.start), beta->GetParent());
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.end), beta->GetParent());
  ASSERT_TRUE(Sel(view)->HandleTabKey(view, 9, 1, false)) << "goes on from the cell the last Tab selected";
  // After the last cell of a row comes the first cell of the next one: beta leads to gamma.
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.start), FindText(doc_->GetBodyRun(), u"gamma")->GetParent());
  ASSERT_TRUE(Sel(view)->HandleTabKey(view, 9, 1, true));
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.start), beta->GetParent());

  // Tab in the last cell adds a row.
  ASSERT_TRUE(view->PlaceCaret(RunPos{delta, 2}));
  // Sent as a character message this time, so the view's own handling of typed characters is
  // covered too and must not insert the Tab.
  view->SendMessage(WM_CHAR, 9, 1);
  PumpUntilIdle();
  std::string body = Body();
  size_t rows = 0;
  for (size_t at = body.find("<tr"); at != std::string::npos; at = body.find("<tr", at + 1)) ++rows;
  // The table began with two rows. Closing tags are not counted, since "</tr" does not contain
  // "<tr".
  EXPECT_EQ(rows, 3u) << body;
  EXPECT_EQ(body.find('\t'), std::string::npos) << "no Tab typed";
}

TEST_F(SelectionKeysTest, DownEntersASelectedTableAndTabInTheLastLayoutCellBeeps) {
  WritePage("object.html",
            "<html><head><title>T</title></head><body><p>Before</p><table id=\"t\" border=\"1\">"
            "<tr><td>alpha</td><td>beta</td></tr></table><p>After</p></body></html>");
  CorvelView* view = Open("object.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* alpha = FindText(doc_->GetBodyRun(), u"alpha");
  ::Run* table = alpha->GetParent()->GetParent();
  while (table && !(table->IsTagged() && table->tag == TAG_TABLE)) table = table->GetParent();
  ASSERT_NE(table, nullptr);
  // Spans the table's whole content. The two checks that follow make sure that the view takes this
  // for a selected object and not for a range of text.
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{table, 0}, RunPos{table, -1}, 2)));
  ASSERT_NE(Sel(view)->GetSelectedObjectItem(), nullptr);
  ASSERT_EQ(Sel(view)->GetSelectedObjectItem()->type, kItemTable);
  Press(view, Qt::Key_Down);
  EXPECT_TRUE(Sel(view)->isRange) << "the first cell's whole content";
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.start), alpha->GetParent());
  EXPECT_EQ(EnclosingCellRun(Sel(view)->range.end), alpha->GetParent());
  EXPECT_EQ(beeps, 0);

  view->SetLayoutMode(true);
  double_.RunIdleUntilDone();
  ::Run* beta = FindText(doc_->GetBodyRun(), u"beta");
  ASSERT_TRUE(view->PlaceCaret(RunPos{beta, 2}));
  // The whole body is kept as text, so any change at all to the document would show.
  const std::string before = Body();
  // True although nothing was done: the key counts as handled, so the caller does not type a Tab.
  EXPECT_TRUE(Sel(view)->HandleTabKey(view, 9, 1, false));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Body(), before) << "no row is added in layout mode";
}

TEST_F(SelectionKeysTest, TabIndentsAListItemAndShiftTabOutdentsIt) {
  WritePage("list.html",
            "<html><head><title>L</title></head><body><ul><li>one</li><li>two</li></ul><p>plain</p></body></html>");
  CorvelView* view = Open("list.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"two"), 1}));
  EXPECT_TRUE(Sel(view)->HandleTabKey(view, 9, 1, false));
  PumpUntilIdle();
  // How many lists hold the item.
  const auto depth = [this] {
    int lists = 0;
    for (::Run* run = FindText(doc_->GetBodyRun(), u"two"); run; run = run->GetParent())
      if (run->IsTagged() && run->tag == TAG_UL) ++lists;
    return lists;
  };
  // The item now sits in a list inside the original one: two lists above it.
  EXPECT_EQ(depth(), 2) << Body();
  // The caret is placed again from a fresh lookup, for the same reason.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"two"), 1}));
  EXPECT_TRUE(Sel(view)->HandleTabKey(view, 9, 1, true));
  PumpUntilIdle();
  EXPECT_EQ(depth(), 1) << Body();
  // Outside lists and tables the Tab is typed.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"plain"), 1}));
  // False leaves the key to the caller, which then types it.
  EXPECT_FALSE(Sel(view)->HandleTabKey(view, 9, 1, false));
}

TEST_F(SelectionKeysTest, AListStartIsFoundAfterBlanksAndSteppedIntoTheFirstItemsContent) {
  WritePage("starts.html",
            "<html><head><title>S</title></head><body><p>para</p>\n<ul>\n  <li>one</li>\n  <li>two</li>\n</ul>"
            "<ol><li><ul><li>deep</li></ul></li></ol></body></html>");
  CorvelView* opened = Open("starts.html");
  ASSERT_NE(opened, nullptr);
  ::Run* one = FindText(doc_->GetBodyRun(), u"one");
  ::Run* two = FindText(doc_->GetBodyRun(), u"two");
  ::Run* deep = FindText(doc_->GetBodyRun(), u"deep");
  ::Run* firstItem = one->GetParent();
  ::Run* list = firstItem->GetParent();
  ::Run* outer = deep->GetParent()->GetParent()->GetParent()->GetParent();
  // The outer list is four parents up from "deep": item, inner list, item, outer list. The content
  // run is looked at only in the cases that expect a start.
  struct Case {
    const char* name;
    RunPos at;
    bool start;
    ::Run* content;
  } cases[] = {
      {"inside the list's start", RunPos{list, kOffsetInsideStart}, true, one},
      {"before the first item", RunPos{firstItem, kOffsetBefore}, true, one},
      {"before the second item", RunPos{two->GetParent(), kOffsetBefore}, false, nullptr},
      {"in the item's text", RunPos{one, 0}, false, nullptr},
      {"before the list", RunPos{list, kOffsetBefore}, false, nullptr},
      {"through a nested list", RunPos{outer, kOffsetInsideStart}, true, deep},
  };
  for (const Case& c : cases) {
    // IsAtListStart moves the position it is given when it succeeds, so it works on a copy and the
    // table keeps the original to compare with.
    RunPos at = c.at;
    EXPECT_EQ(IsAtListStart(&at), c.start) << c.name;
    if (c.start)
      EXPECT_EQ(at, (RunPos{c.content, 0})) << c.name;
    else
      EXPECT_EQ(at, c.at) << c.name << ": left as it was";
  }
  // A caret the document puts at the list's start is validated into the
  // first item's content.
  CorvelView* view = opened;
  // Start and end are the same place, which makes a caret at a spot where the document may put one
  // but the user should not be left.
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{list, kOffsetInsideStart}, RunPos{list, kOffsetInsideStart}, 2)));
  EXPECT_EQ(Sel(view)->Validate(view, 0, true), 1);
  EXPECT_TRUE(Sel(view)->IsCaret());
  const RunPos caret = Sel(view)->range.start;
  // Either form will do: before the first character of the text, or just inside the item that
  // holds it.
  EXPECT_TRUE(caret == (RunPos{one, 0}) || caret == (RunPos{firstItem, kOffsetInsideStart}))
      << "the caret stands at the first item's content, not at the list's start";
}

// The gestures a page key presses with, as the view hands them on.
class PressRecorder : public SelectionGestures {
 public:
  // Nothing is passed on to the view, so the caret does not follow the recorded presses and the
  // expected points can be worked out from where it first stood.
  void ButtonDown(CorvelView*, POINT page, bool extend) override { calls.push_back({'d', page, extend}); }
  void ButtonUp(CorvelView*, POINT page, bool extend) override { calls.push_back({'u', page, extend}); }
  void DragTo(CorvelView*, POINT page) override { calls.push_back({'m', page, false}); }
  // The other gestures play no part in page keys and are dropped without a trace.
  void DoubleClick(CorvelView*, POINT) override {}
  void TripleClick(CorvelView*, POINT) override {}
  void ContextMenu(CorvelView*, POINT, POINT) override {}
  struct Call {
    // One letter per gesture: d for down, u for up, m for a drag.
    char kind;
    POINT at;
    bool extend;
  };
  std::vector<Call> calls;
};

TEST_F(SelectionKeysTest, PageDownPressesAPageBelowTheCaretAndPageUpAtTheViewsTop) {
  WriteLongPage("pages.html", 200);
  CorvelView* view = Open("pages.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  PressRecorder presses;
  // The view is given a plain pointer to a local object, which is why it is set back to null at
  // the end of the test.
  view->SetSelectionGestures(&presses);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Paragraph 0 ");
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 4}));
  // Taken before any key is pressed. The x of every press below is checked against it.
  const RECT caret = Sel(view)->startCaret;
  RECT visible;
  view->GetVisibleRect(&visible);
  // One page is the height of the part of the document now visible.
  const int page = visible.bottom - visible.top;
  counter.opcodes.clear();
  Press(view, Qt::Key_PageDown);
  ASSERT_EQ(presses.calls.size(), 2u);
  EXPECT_EQ(presses.calls[0].kind, 'd');
  EXPECT_EQ(presses.calls[0].at.x, caret.left);
  // Measured from the caret's bottom, so a caret with bottom 30 and a view 400 high give a press
  // at y 430.
  EXPECT_EQ(presses.calls[0].at.y, caret.bottom + page);
  EXPECT_EQ(presses.calls[1].kind, 'u');
  // A record for each page key: 285 for PageDown, 299 for Shift+PageDown further down, and 284 for
  // PageUp.
  EXPECT_EQ(counter.Count(285), 1);

  presses.calls.clear();
  Press(view, Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_EQ(presses.calls.size(), 3u) << "a caret is pressed first, then dragged from";
  // The first press sets the anchor at the caret itself; only then does the drag reach out, and
  // the release carries the extend flag.
  EXPECT_EQ(presses.calls[0].at.y, caret.top);
  EXPECT_EQ(presses.calls[1].kind, 'm');
  EXPECT_TRUE(presses.calls[2].extend);
  EXPECT_EQ(counter.Count(299), 1);

  // Three pages down leaves room for PageUp to go a full page without meeting the top of the
  // document.
  view->ScrollToPosition(POINT{0, 3 * page});
  view->GetVisibleRect(&visible);
  presses.calls.clear();
  Press(view, Qt::Key_PageUp);
  ASSERT_EQ(presses.calls.size(), 2u);
  EXPECT_EQ(presses.calls[0].at.x, caret.left);
  // Compared with the rectangle read before the key: the press is made at the old top of the view.
  EXPECT_EQ(presses.calls[0].at.y, visible.top);
  // Read again, as the key has scrolled the view. Starting at three pages, the top must now be at
  // two or less.
  view->GetVisibleRect(&visible);
  EXPECT_LE(visible.top, 2 * page) << "the view goes up at least a page";
  EXPECT_EQ(counter.Count(284), 1);
  view->SetSelectionGestures(nullptr);
}

TEST_F(SelectionKeysTest, ADownMovePassesOverAPlaceALockedRegionLeavesNoRoomIn) {
  CorvelView* view = OpenParagraphs();
  ASSERT_NE(view, nullptr);
  ::Run* first = FindText(doc_->GetBodyRun(), u"The first line");
  UnplaceableRunDouble regions;
  // The whole paragraph is locked, not only its text, so no place within it can take the caret.
  regions.locked = FindText(doc_->GetBodyRun(), u"A second line")->GetParent();
  // The document takes over the guard, while the guard only borrows the local double.
  doc_->SetRegionGuard(std::make_unique<UnplaceableRunGuard>(&regions));
  ASSERT_TRUE(view->PlaceCaret(RunPos{first, 10}));
  Press(view, Qt::Key_Down);
  // Proves that the move asked the locked regions and was turned away by them.
  EXPECT_GT(regions.probes, 0);
  EXPECT_EQ(Sel(view)->range.start.run, FindText(doc_->GetBodyRun(), u"And the third")) << "past the locked line";
  EXPECT_EQ(beeps, 0);
  // Removes the guard while the double it points to is still alive.
  doc_->SetRegionGuard(nullptr);
}

}  // namespace

TEST_F(SelectionKeysTest, TheNeighbouringCellOfAServerDataListTakesTheCaret) {
  WritePage("list.aspx",
            "<html><head><title>D</title></head><body><p>Before</p>"
            "<asp:DataList id=\"d\" runat=\"server\"><HeaderTemplate>Head text</HeaderTemplate>"
            "<ItemTemplate>Item text</ItemTemplate><FooterTemplate>Foot text</FooterTemplate></asp:DataList>"
            "<p>After</p></body></html>");
  CorvelView* view = Open("list.aspx");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* head = FindText(doc_->GetBodyRun(), u"Head text");
  ASSERT_NE(head, nullptr);
  ViewItemDatagrid* grid = nullptr;
  ViewBlockList* list = view->GetBlockList();
  // Goes through the blocks until one of them holds a datagrid item.
  for (int b = 0; b < list->BlockCount() && !grid; ++b)
    for (ViewItem* at : list->Block(b)->items)
      if (at->type == kItemDatagrid) grid = static_cast<ViewItemDatagrid*>(at);
  ASSERT_NE(grid, nullptr);
  // The templates lie below each other in a single column, header first, then item, then footer.
  // The indexes 0, 1 and 2 used below rest on that order.
  ASSERT_EQ(grid->ColumnCount(), 1);
  const auto& cells = grid->Column(0)->cells;
  ASSERT_GE(cells.size(), 3u);
  ASSERT_TRUE(view->PlaceCaret(RunPos{head, 2}));
  // Each cell lays out its content in a block list of its own, so comparing list pointers tells
  // which cell the caret is in.
  ASSERT_EQ(Sel(view)->start.list, cells[0]->list.get()) << "the caret stands in the grid's first cell";
  counter.opcodes.clear();
  ASSERT_TRUE(Sel(view)->MoveToAdjacentDatagridCell(view, VK_DOWN, 1, false, false, true));
  EXPECT_EQ(Sel(view)->start.list, cells[1]->list.get()) << "down: the next cell, at its start";
  EXPECT_FALSE(Sel(view)->isRange);
  // Moving between cells is recorded like the plain key: 291 for down and 290 for up.
  EXPECT_EQ(counter.Count(291), 1);
  ASSERT_TRUE(Sel(view)->MoveToAdjacentDatagridCell(view, VK_UP, 1, false, false, true));
  EXPECT_EQ(Sel(view)->start.list, cells[0]->list.get());
  EXPECT_EQ(counter.Count(290), 1);
  // The last cell wraps to the first, as the grid orders its cells.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Foot text"), 1}));
  // The footer text stands in cell 2, from which a further step down has to come round to cell 0.
  ASSERT_EQ(Sel(view)->start.list, cells[2]->list.get());
  ASSERT_TRUE(Sel(view)->MoveToAdjacentDatagridCell(view, VK_DOWN, 1, false, false, false));
  EXPECT_EQ(Sel(view)->start.list, cells[0]->list.get());
  // A Down key in the first cell stays in the grid: the caret lands in the
  // next cell, inside its rectangle.
  ASSERT_TRUE(view->PlaceCaret(RunPos{head, 2}));
  // Starts the count afresh, so that it speaks only for the real key presses from here on.
  beeps = 0;
  Press(view, Qt::Key_Down);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(Sel(view)->IsCaret());
  EXPECT_EQ(Sel(view)->start.list, cells[1]->list.get());
  EXPECT_EQ(Sel(view)->range.start.run, FindText(doc_->GetBodyRun(), u"Item text"));
  ViewBlockList* nextList = cells[1]->list.get();
  ASSERT_GT(nextList->BlockCount(), 0);
  // The cell's vertical extent runs from the top of its first block to the bottom of its last.
  const int top = nextList->Block(0)->AbsolutePos().y;
  const int bottom = nextList->Block(nextList->BlockCount() - 1)->AbsolutePos().y +
                     nextList->Block(nextList->BlockCount() - 1)->Height();
  EXPECT_GE(Sel(view)->startCaret.top, top) << "y " << Sel(view)->startCaret.top;
  EXPECT_LE(Sel(view)->startCaret.bottom, bottom);
  // Up at the cell's first line goes back to the first cell, not before
  // the template.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Item text"), 2}));
  Press(view, Qt::Key_Up);
  EXPECT_EQ(Sel(view)->start.list, cells[0]->list.get());
  EXPECT_EQ(Sel(view)->range.start.run, head);
  // Outside a grid there is no neighbour.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Before"), 1}));
  // False tells the caller that no cell took the caret, and there is no beep for it.
  EXPECT_FALSE(Sel(view)->MoveToAdjacentDatagridCell(view, VK_DOWN, 1, false, false, true));
  EXPECT_EQ(beeps, 0);
}
