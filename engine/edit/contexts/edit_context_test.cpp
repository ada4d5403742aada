/*
 * Exercises the edit contexts on small pages, mostly through MoveRangeContext, which walks a range
 * and rebuilds it at a target position. The fixture opens the page and performs the edit; the
 * tests then compare dumps of the tree, the selection the edit left and the kinds of run that
 * reached the placing hooks. Some tests build a context and call a primitive on it directly,
 * without a walk, to see how the ranges follow a split, a failed insertion or a freed run.
 */
#include "engine/edit/contexts/edit_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// Moves the runs of a range to a place, copying the containers it passes
// through: the plainest use of the walk.
class MoveRangeContext : public DocEditContext {
 public:
  MoveRangeContext(CorvelDoc& doc, ICorvelRunFactory& factory, const RunRange& range, const RunPos& target)
      : DocEditContext(WritingTagRules(), doc.GetWritingEncoder(), factory, nullptr, range), target_(target) {
    // The walk changes the body on both sides of the move.
    affectedRange_.Set(doc.GetBodyRun(), kOffsetInsideStart, doc.GetBodyRun(), kOffsetInsideEnd, 2);
    // Without this Validate answers E_FAIL and the edit is refused before Apply, as the last test
    // shows.
    ready_ = 1;
  }

  HRESULT Apply() override {
    // The position comes first, because setting it rebuilds the nesting state the walk places by.
    // The depths and the state are set next, since a new context starts at -1 and SCAN_STOPPED.
    SetInsertPos(target_);
    copyDepth_ = walkDepth_ = 0;
    scanState_ = SCAN_PLACE;
    WalkRange();
    // WalkRange returns 1 even after a failed move, so failure is read from the state. A walk that
    // stops because its range ends inside an object still gives S_OK here.
    return scanState_ == SCAN_STOPPED ? E_FAIL : S_OK;
  }

  int OnEmptyRange() override {
    ++emptyRanges;
    return 1;
  }
  int PlaceText(::Run* run) override {
    // The kind is noted before the base call, since a text run that merges at the target is freed
    // by it.
    placed.push_back(run->kind);
    return DocEditContext::PlaceText(run);
  }
  int PlaceObject(::Run* run) override {
    placed.push_back(run->kind);
    return DocEditContext::PlaceObject(run);
  }

  // The constructor makes the result equal to the moved range; this lets a test follow a narrower
  // or different one.
  void SetResult(const RunRange& range) { resultRange_ = range; }

  int emptyRanges = 0;
  std::vector<int> placed;

 private:
  RunPos target_;
};

class EditContextTest : public EditTestPage {
 protected:
  HRESULT Move(const RunRange& range, const RunPos& target) {
    MoveRangeContext move(*doc_, doc_->GetRunFactory(), range, target);
    return Perform(move);
  }
};

TEST_F(EditContextTest, AnEmptyRangeWalksNothing) {
  Open("<p>abcdef</p><div>X</div>");
  const std::string before = Tree();
  ::Run* text = InText(u"abc");
  // Both ends lie at the same offset, so OnEmptyRange runs in place of the walk. The unchanged
  // tree also shows that the text was not split at 2.
  MoveRangeContext move(*doc_, doc_->GetRunFactory(), RunRange({text, 2}, {text, 2}, 2), {InText(u"X"), 1});
  EXPECT_EQ(Perform(move), S_OK);
  EXPECT_EQ(move.emptyRanges, 1);
  EXPECT_TRUE(move.placed.empty());
  EXPECT_EQ(Tree(), before);
}

TEST_F(EditContextTest, ACoveredMiddleOfTextMovesAndMergesKeepingTheResultOnItsCharacters) {
  Open("<p>abcdef</p><div>XY</div>");
  ::Run* text = InText(u"abc");
  ::Run* target = InText(u"XY");
  // The text is split at 2 and 4 into "ab", "cd" and "ef", and only "cd" moves. The target's
  // kOffsetAfter stands for offset 2 in "XY".
  MoveRangeContext move(*doc_, doc_->GetRunFactory(), RunRange({text, 2}, {text, 4}, 2), {target, kOffsetAfter});
  move.SetResult(RunRange({text, 3}, {text, 4}, 2));
  EXPECT_EQ(Perform(move), S_OK);

  EXPECT_EQ(Body(), "<p>abef</p><div>XYcd</div>");
  // The part before and the part after the range stay as runs of their own.
  EXPECT_EQ(text->AsText()->length, 2);
  ASSERT_NE(text->NextRaw(), nullptr);
  EXPECT_EQ(text->NextRaw()->AsText()->length, 2);
  // The result keeps "d" to the end, counted in the merged run.
  RunRange selection;
  // Offsets 3 and 4 of "abcdef" become 1 and 2 in "cd". Merging at 2 adds 2 to both, which gives 3
  // and 4 in "XYcd".
  doc_->GetSelection(&selection);
  EXPECT_EQ(selection.start, (RunPos{target, 3}));
  EXPECT_EQ(selection.end, (RunPos{target, 4}));
}

TEST_F(EditContextTest, LeftContainersAreClosedAndTheirEmptiedSourcesFreed) {
  Open("<p class=\"a\">one</p><p>two</p><div>Z</div>");
  KeepSourceLayout();
  ::Run* first = FindTag(TAG_P, 0);
  ::Run* second = FindTag(TAG_P, 1);
  ::Run* div = FindTag(TAG_DIV, 0);
  // The walk copies the paragraphs and frees the emptied sources, so first and second must not be
  // used after the edit.
  MoveRangeContext move(*doc_, doc_->GetRunFactory(), RunRange({first, kOffsetBefore}, {second, kOffsetAfter}, 2),
                        {div, kOffsetInsideEnd});
  EXPECT_EQ(Perform(move), S_OK);

  EXPECT_EQ(Body(), "<div>Z<p class=\"a\">one</p><p>two</p></div>");
  // With both sources gone the division is the first thing left in the body.
  EXPECT_EQ(doc_->GetBodyRun()->FirstChildRaw(), div);
  // The result runs from before the first copy to after the second.
  RunRange selection;
  doc_->GetSelection(&selection);
  ::Run* firstCopy = FindTag(TAG_P, 0);
  ::Run* secondCopy = FindTag(TAG_P, 1);
  EXPECT_EQ(firstCopy->parent, div);
  // The start moves to the copy when the clone is inserted, the end when its container is left.
  EXPECT_EQ(selection.start, (RunPos{firstCopy, kOffsetBefore}));
  EXPECT_EQ(selection.end, (RunPos{secondCopy, kOffsetAfter}));
}

TEST_F(EditContextTest, ObjectsMoveWholeAndARangeEndingInsideOneStopsTheWalk) {
  struct Case {
    const char* name;
    bool objectElement;  // else a library item
    bool endInside;
    const char* expected;
  };
  // An object element has a kind of its own, while a library item is an ordinary element told
  // apart by its tag; both must take the same path.
  const Case cases[] = {
      {"object element covered", true, false, "DIV(ZP(ab)IMG(in))"},
      {"library item covered", false, false, "DIV(ZP(ab)QV:LIBITEM(in))"},
      {"range ends inside an object element", true, true, "IMG(in)DIV(ZP(ab))"},
      {"range ends inside a library item", false, true, "QV:LIBITEM(in)DIV(ZP(ab))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("<p>ab</p><div>Z</div>");
    KeepSourceLayout();
    RunFactory& factory = doc_->GetRunFactory();
    ::Run* object = c.objectElement ? factory.CreateObjectElement(TAG_IMG, nullptr, nullptr)
                                    : factory.CreateElement(TAG_QV_LIBITEM, nullptr, nullptr);
    ::Run* inner = factory.CreateText(1);
    inner->InsertText(0, u"in", 2);
    object->AppendChild(inner);
    // The object goes between the paragraph and the division, so the walk meets it after "ab" has
    // been placed.
    object->InsertAfterSibling(FindTag(TAG_P, 0));

    // Offset 1 in "in" cuts through the object's content. The object cannot be moved whole without
    // passing the range's end, so it stays while the paragraph before it has already moved.
    const RunPos end = c.endInside ? RunPos{inner, 1} : RunPos{object, kOffsetAfter};
    MoveRangeContext move(*doc_, factory, RunRange({FindTag(TAG_P, 0), kOffsetBefore}, end, 2),
                          {FindTag(TAG_DIV, 0), kOffsetInsideEnd});
    // Stopping early is no failure of the edit; only the walk result tells the two outcomes apart.
    EXPECT_EQ(Perform(move), S_OK);
    EXPECT_EQ(move.GetWalkResult(), c.endInside ? kWalkStopped : kWalkReachedEnd);
    EXPECT_EQ(Shape(), c.expected);
    // Moved whole through PlaceObject alone: its text was never walked.
    const int objectKind = c.objectElement ? RUN_OBJECT_ELEMENT : RUN_ELEMENT;
    EXPECT_EQ(move.placed, c.endInside ? std::vector<int>{RUN_TEXT} : (std::vector<int>{RUN_TEXT, objectKind}));
    // The inner text keeps its parent whether or not the object moved, which shows that the object
    // itself was carried and not rebuilt.
    EXPECT_EQ(inner->parent, object);
  }
}

TEST_F(EditContextTest, EveryEditIsOneUndoableStep) {
  struct Case {
    const char* name;
    const char* page;
    // Functions rather than positions, because the runs they name exist only once the case's page
    // is open.
    std::function<RunRange(EditTestPage&)> range;
    std::function<RunPos(EditTestPage&)> target;
  };
  const Case cases[] = {
      {"middle of a text", "<p id=\"p1\" class=\"x\">abcdef</p><div title=\"t\">XY</div>",
       [](EditTestPage& t) {
         return RunRange({t.InText(u"abc"), 2}, {t.InText(u"abc"), 4}, 2);
       },
       [](EditTestPage& t) {
         return RunPos{t.InText(u"XY"), 1};
       }},
      {"paragraphs into a division", "<p align=\"center\">one<b>bold</b></p><p>two</p><div>Z</div>",
       [](EditTestPage& t) {
         return RunRange({t.FindTag(TAG_P, 0), kOffsetBefore}, {t.FindTag(TAG_P, 1), kOffsetAfter}, 2);
       },
       [](EditTestPage& t) {
         return RunPos{t.FindTag(TAG_DIV, 0), kOffsetInsideStart};
       }},
      {"from inside a bold into a list item", "<ul><li>item</li></ul><p>x<b class=\"c\">bold</b>y</p>",
       [](EditTestPage& t) {
         // Starts inside the bold, so "b" stays behind while "old" and "y" move, and the bold has
         // to exist on both sides of the cut.
         return RunRange({t.InText(u"bold"), 1}, {t.InText(u"y"), 1}, 2);
       },
       [](EditTestPage& t) {
         return RunPos{t.InText(u"item"), 2};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.page);
    const std::string before = Tree();
    // Counted after the page is open, so that only the edit itself can add to it.
    const int steps = doc_->GetHistory().UndoCount();
    EXPECT_EQ(Move(c.range(*this), c.target(*this)), S_OK);
    const std::string after = Tree();
    // Guards the checks below: if the edit changed nothing, undo and redo would match trivially.
    EXPECT_NE(after, before);
    EXPECT_EQ(doc_->GetHistory().UndoCount(), steps + 1);
    Undo();
    EXPECT_EQ(Tree(), before);
    Redo();
    EXPECT_EQ(Tree(), after);
  }
}

// The document's own undo and redo leave a selection in the page after each
// step, so that the next one starts from runs the page holds.
TEST_F(EditContextTest, TheDocumentsUndoAndRedoKeepASelectionInThePage) {
  Open("<p>abcdef</p><div>XY</div><p>tail</p>");
  const std::string before = Tree();
  ASSERT_EQ(Move(RunRange({InText(u"abc"), 2}, {InText(u"abc"), 4}, 2), RunPos{InText(u"XY"), 1}), S_OK);
  const std::string after = Tree();
  // The caret the edit left, in a run the undo swaps out.
  RunRange caret;
  doc_->GetSelection(&caret);
  // Climbs from both ends to the topmost ancestor. A run that undo or redo swapped out no longer
  // leads up to the page's root.
  const auto inPage = [&](const RunRange& range) {
    for (const ::Run* edge : {range.start.run, range.end.run}) {
      const ::Run* top = edge;
      while (top && top->parent) top = top->parent;
      if (top != doc_->GetRootRun()) return false;
    }
    return true;
  };
  // The second round starts from the selection the first redo left, so a stale one would show up
  // there.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(doc_->Undo(caret, 0), S_OK);
    EXPECT_EQ(Tree(), before);
    doc_->GetSelection(&caret);
    EXPECT_TRUE(inPage(caret));
    ASSERT_EQ(doc_->Redo(caret, 0), S_OK);
    EXPECT_EQ(Tree(), after);
    doc_->GetSelection(&caret);
    EXPECT_TRUE(inPage(caret));
  }
  // An edit from the selection the last redo left.
  ASSERT_EQ(
      Move(RunRange({InText(u"tail"), 0}, {InText(u"tail"), 2}, 2), RunPos{FindTag(TAG_DIV, 0), kOffsetInsideStart}),
      S_OK);
  doc_->GetSelection(&caret);
  EXPECT_TRUE(inPage(caret));
  EXPECT_EQ(doc_->Undo(caret, 0), S_OK);
  // The edit split "tail" after "ta"; finding the whole word in one run shows that undo joined it
  // again.
  EXPECT_NE(InText(u"tail"), nullptr);
}

TEST_F(EditContextTest, AFailedInsertionLosesNoRun) {
  Open("<p>one</p><p>two<b>three</b></p><div>Z</div>");
  const std::string before = Tree();

  // The primitive alone: the run stays where it was, the result as it was.
  ::Run* two = InText(u"two");
  // The number is how many insertions succeed before the factory fails, so here the first one
  // does.
  FailingInsertFactory failing(doc_->GetRunFactory(), 0);
  MoveRangeContext context(*doc_, failing, RunRange({two, 0}, {two, 3}, 2), {InText(u"Z"), 1});
  context.SetInsertPos({InText(u"Z"), 1});
  // The run is detached before the insertion fails and must be put back. It is the first child of
  // its paragraph, so it returns with no previous sibling to go after.
  EXPECT_LT(context.MoveRunToInsertPos(two), 0);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(context.ResultRange(), RunRange({two, 0}, {two, 3}, 2));

  // Failing part-way through a walk: what moved stays moved, nothing is lost,
  // and rolling the edit back brings the page back whole.
  for (int successes = 0; successes < 5; ++successes) {
    SCOPED_TRACE(successes);
    FailingInsertFactory partly(doc_->GetRunFactory(), successes);
    MoveRangeContext move(*doc_, partly,
                          RunRange({FindTag(TAG_P, 0), kOffsetBefore}, {FindTag(TAG_P, 1), kOffsetAfter}, 2),
                          {FindTag(TAG_DIV, 0), kOffsetInsideEnd});
    // The edit is opened by hand so that the half-changed page can be read before it is rolled
    // back.
    ASSERT_EQ(doc_->BeginEdit(RunRange(), EditDescriptor(kTestOpcode)), S_OK);
    EXPECT_EQ(doc_->PerformEdit(&move), E_FAIL);
    const std::string text = Text();
    // Words are looked for one by one, since their order depends on how far the walk came.
    for (const char* word : {"one", "two", "three", "Z"}) EXPECT_NE(text.find(word), std::string::npos) << word;
    EXPECT_EQ(doc_->RollBackEdit(), S_OK);
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(EditContextTest, SplittingContainersUpToAnAncestorCarriesTheRangeEnds) {
  Open("<div><p>ab<b>cd</b>ef</p></div>");
  ::Run* p = FindTag(TAG_P, 0);
  ::Run* cd = InText(u"cd");
  // The range ends are spread over the split: one before it in the text, one past it in the text,
  // and two at the close of the paragraph.
  MoveRangeContext context(*doc_, doc_->GetRunFactory(), RunRange({cd, 0}, {p, kOffsetInsideEnd}, 2), {cd, 0});
  context.SetResult(RunRange({cd, 2}, {p, kOffsetAfter}, 2));
  RunPos at{cd, 1};
  ::Run* second = context.SplitUpTo(p, at, FALSE);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Body(), "<div><p>ab<b>c</b></p><p><b>d</b>ef</p></div>");
  EXPECT_EQ(second, FindTag(TAG_P, 1));
  EXPECT_EQ(at, (RunPos{p, kOffsetAfter}));
  // Ends at the end of the split element follow into its second half; an
  // end past the split point in the split text follows into the tail.
  EXPECT_EQ(context.WorkingRange().end, (RunPos{second, kOffsetInsideEnd}));
  EXPECT_EQ(context.ResultRange().end, (RunPos{second, kOffsetAfter}));
  // Offset 2 of "cd" lies past the cut at 1, so it becomes offset 1 in the tail "d".
  EXPECT_EQ(context.ResultRange().start, (RunPos{InText(u"d"), 1}));
  EXPECT_EQ(context.WorkingRange().start, (RunPos{cd, 0}));

  const std::string split = Tree();
  RunPos nowhere{cd, 1};
  // The position is tested against the top before the first split, so a wrong top costs nothing.
  EXPECT_EQ(context.SplitUpTo(FindTag(TAG_HEAD, 0), nowhere, FALSE), nullptr) << "not above the position";
  EXPECT_EQ(Tree(), split);
}

TEST_F(EditContextTest, AnEmptyContainerIsFreedUnlessTheResultPointsInsideIt) {
  const int offsets[] = {kOffsetInsideStart, kOffsetInsideEnd, kOffsetBefore, kOffsetAfter};
  // Both result ends take the offset in turn. The two inside forms must keep the division alive;
  // the two outside forms let it go.
  for (const int offset : offsets) {
    SCOPED_TRACE(offset);
    Open("<p>one</p><div></div><p>two</p>");
    ::Run* div = FindTag(TAG_DIV, 0);
    MoveRangeContext context(*doc_, doc_->GetRunFactory(), RunRange({div, kOffsetBefore}, {div, kOffsetAfter}, 2),
                             {div, kOffsetInsideStart});
    // The insertion position starts inside the division, so freeing it has to move this position
    // as well.
    context.SetInsertPos({div, kOffsetInsideStart});
    context.SetResult(RunRange({div, offset}, {div, offset}, 2));
    const bool inside = offset == kOffsetInsideStart || offset == kOffsetInsideEnd;
    EXPECT_FALSE(context.DeleteIfEmpty(FindTag(TAG_P, 0))) << "has children";
    EXPECT_EQ(context.DeleteIfEmpty(div), !inside);
    EXPECT_EQ(FindTag(TAG_DIV, 0) != nullptr, inside);
    if (!inside) {
      // Nothing points at the freed run any more.
      for (const RunPos& end : {context.WorkingRange().start, context.WorkingRange().end, context.ResultRange().start,
                                context.ResultRange().end, *context.InsertPosition()})
        EXPECT_NE(end.run, div);
    }
  }
}

TEST_F(EditContextTest, ResultPositionsAtListEdgesGoIntoItemsOrAfterTheList) {
  Open("<p>x</p><ul><li>a</li> <li>b</li></ul><p>y</p>");
  ::Run* list = FindTag(TAG_UL, 0);
  ::Run* firstItem = FindTag(TAG_LI, 0);
  ::Run* secondItem = FindTag(TAG_LI, 1);
  struct Case {
    const char* name;
    RunPos from;
    RunPos to;
  };
  // At a list edge the result moves forward into the next item, or past the list when no item
  // follows. The paragraph case shows that a position outside lists is left alone.
  const Case cases[] = {
      {"between items", {firstItem, kOffsetAfter}, {secondItem, kOffsetInsideStart}},
      {"start of the list", {list, kOffsetInsideStart}, {firstItem, kOffsetInsideStart}},
      {"after the last item", {secondItem, kOffsetAfter}, {list, kOffsetAfter}},
      {"inside a paragraph", {InText(u"x"), 1}, {InText(u"x"), 1}},
  };
  MoveRangeContext context(*doc_, doc_->GetRunFactory(), RunRange(), {});
  for (const Case& c : cases) {
    // A copy, because the method changes the position it is given.
    RunPos pos = c.from;
    context.AdjustResultForLists(pos);
    EXPECT_EQ(pos, c.to) << c.name;
  }
}

TEST_F(EditContextTest, AContextThatDidNotSetUpIsRefusedBeforeAnythingChanges) {
  Open("<p>one</p>");
  class NotReady : public DocEditContext {
   public:
    explicit NotReady(CorvelDoc& doc)
        : DocEditContext(WritingTagRules(), doc.GetWritingEncoder(), doc.GetRunFactory(), nullptr, RunRange()) {}
  };
  NotReady context(*doc_);
  const int phase = doc_->GetEditPhase();
  ASSERT_EQ(doc_->BeginEdit(RunRange(), EditDescriptor(kTestOpcode)), S_OK);
  EXPECT_EQ(doc_->PerformEdit(&context), E_FAIL);
  EXPECT_NE(doc_->GetEditPhase(), kPhaseRangeEditBegun) << "no range edit was opened";
  // Apply is not overridden and answers E_NOTIMPL, so the E_FAIL above came from the check before
  // it and not from running the edit.
  EXPECT_EQ(context.Apply(), E_NOTIMPL);
  // The bracket opened by BeginEdit must still be closed after a refusal; the phase then returns
  // to what it was.
  doc_->EndEdit();
  EXPECT_EQ(doc_->GetEditPhase(), phase);
}

}  // namespace
