/*
 * Checks RunWalker by recording each callback as a pair of run and leaving flag and comparing the
 * sequence with the expected one. Most tests share one small tree and run the walk forward,
 * backward or both ways over a range, checking the walk result as well as the visits. The others
 * cover the callback answers, nested trees, very deep trees and the scanner class that turns
 * callbacks into virtual calls.
 */
#include "engine/model/positions/run_walker.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/small_toc_run_scanner.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

using Visit = std::pair<::Run*, int>;  // run, leaving

// The user argument of the recording walks: it collects the visits and tells Record how to answer
// for chosen runs.
struct Recorder {
  std::vector<Visit> visits;
  // Answers for particular visits; continue otherwise.
  ::Run* skipRun = nullptr;
  ::Run* stopRun = nullptr;
  RunFactory* splitter = nullptr;
  ::Run* splitRun = nullptr;
};

// The visit is stored before the answer is chosen, so a run that stops the walk or asks for a
// revisit is in the list too.
int Record(RunWalker*, ::Run* run, int, int leaving, void* user) {
  auto& recorder = *static_cast<Recorder*>(user);
  recorder.visits.emplace_back(run, leaving);
  if (run == recorder.stopRun) return kWalkStop;
  if (run == recorder.skipRun && !leaving) return kWalkSkipChildren;
  if (run == recorder.splitRun) {
    // Without this reset the revisit would match splitRun again and split the run a second time.
    recorder.splitRun = nullptr;  // split once, then see the shorter run again
    recorder.splitter->SplitText(run, 2);
    return kWalkRevisit;
  }
  return kWalkContinue;
}

RunWalker AllKinds() {
  RunWalker walker;
  // Taken by reference, since a copy would leave the walker's own table empty.
  for (RunWalkCallback& callback : walker.callbacks) callback = Record;
  return walker;
}

class RunWalkerTest : public ::testing::Test {
 protected:
  // top: [E: "ab" [TABLE: [TR: [TD: "c"]]] BR] "tail"
  RunWalkerTest() {
    top = tree.Top();
    e = tree.Element(top, TAG_DIV);
    ab = tree.Text(e, u"ab");
    table = tree.Element(e, TAG_TABLE);
    tr = tree.Element(table, TAG_TR);
    td = tree.Element(tr, TAG_TD);
    c = tree.Text(td, u"c");
    br = tree.EmptyTag(e, TAG_BR);
    tail = tree.Text(top, u"tail");
  }

  // The recorder is taken by value, so one prepared recorder can serve several walks, each
  // starting with its own empty list of visits.
  std::vector<Visit> Forward(RunWalker walker, const RunRange& range, int expected, Recorder recorder = {}) {
    EXPECT_EQ(walker.Walk(range, &recorder), expected);
    return recorder.visits;
  }
  std::vector<Visit> Backward(RunWalker walker, const RunRange& range, int expected, Recorder recorder = {}) {
    EXPECT_EQ(walker.WalkBackward(range, &recorder), expected);
    return recorder.visits;
  }

  TestTree tree;
  ::Run *top, *e, *ab, *table, *tr, *td, *c, *br, *tail;
};

// With both ends inside E the walk starts at its first child and ends when it would leave E, so E
// itself is not visited.
TEST_F(RunWalkerTest, InsideOfAnElementVisitsOnlyItsChildren) {
  const RunRange inside(RunPos{e, kOffsetInsideStart}, RunPos{e, kOffsetInsideEnd}, 2);
  const std::vector<Visit> expected = {{ab, 0}, {table, 0}, {tr, 0},    {td, 0}, {c, 0},
                                       {td, 1}, {tr, 1},    {table, 1}, {br, 0}};
  EXPECT_EQ(Forward(AllKinds(), inside, kWalkReachedEnd), expected);
}

TEST_F(RunWalkerTest, WholeElementIsEnteredAndLeft) {
  RunRange whole;
  whole.SetRunSpan(e, e);
  const std::vector<Visit> visits = Forward(AllKinds(), whole, kWalkReachedEnd);
  // The nine visits of the inside of E, plus entering and leaving E.
  ASSERT_EQ(visits.size(), 11u);
  EXPECT_EQ(visits.front(), Visit(e, 0));
  EXPECT_EQ(visits.back(), Visit(e, 1));
}

TEST_F(RunWalkerTest, StartAndEndRulesOfBothDirections) {
  struct Case {
    RunRange range;
    std::vector<Visit> forward;
    std::vector<Visit> backward;
  };
  // Backward lists read from the range's end: a 0 still means entering, but through the end of the
  // container. In the third case the forward walk starts by leaving TD, while the backward walk
  // enters E and stops once it has entered TD, so it leaves nothing. In the second, E is never
  // visited, because the walk moves from TABLE to its sibling ab without climbing to E.
  const Case cases[] = {
      // After ab to before BR: the table whole.
      {RunRange({ab, kOffsetAfter}, {br, kOffsetBefore}, 2),
       {{table, 0}, {tr, 0}, {td, 0}, {c, 0}, {td, 1}, {tr, 1}, {table, 1}},
       {{table, 0}, {tr, 0}, {td, 0}, {c, 0}, {td, 1}, {tr, 1}, {table, 1}}},
      // Text offsets: both text runs are visited.
      {RunRange({ab, 1}, {c, 1}, 2),
       {{ab, 0}, {table, 0}, {tr, 0}, {td, 0}, {c, 0}},
       {{c, 0}, {td, 1}, {tr, 1}, {table, 1}, {ab, 0}}},
      // Inside the end of TD to after E.
      {RunRange({td, kOffsetInsideEnd}, {e, kOffsetAfter}, 2),
       {{td, 1}, {tr, 1}, {table, 1}, {br, 0}, {e, 1}},
       {{e, 0}, {br, 0}, {table, 0}, {tr, 0}, {td, 0}}},
      // An empty range after a run.
      {RunRange({ab, kOffsetAfter}, {ab, kOffsetAfter}, 2), {}, {}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Forward(AllKinds(), k.range, kWalkReachedEnd), k.forward);
    EXPECT_EQ(Backward(AllKinds(), k.range, kWalkReachedEnd), k.backward);
  }
}

// Skipping drops only what lies between the two visits of the table: it is still left, right after
// it was entered, in both directions.
TEST_F(RunWalkerTest, SkippingChildrenOfATableLeavesItNext) {
  const RunRange inside(RunPos{e, kOffsetInsideStart}, RunPos{e, kOffsetInsideEnd}, 2);
  Recorder recorder;
  recorder.skipRun = table;
  const std::vector<Visit> expected = {{ab, 0}, {table, 0}, {table, 1}, {br, 0}};
  EXPECT_EQ(Forward(AllKinds(), inside, kWalkReachedEnd, recorder), expected);
  EXPECT_EQ(Backward(AllKinds(), inside, kWalkReachedEnd, recorder),
            (std::vector<Visit>{{br, 0}, {table, 0}, {table, 1}, {ab, 0}}));
}

TEST_F(RunWalkerTest, StoppingCallbackEndsTheWalk) {
  Recorder recorder;
  recorder.stopRun = td;
  RunRange all({top, kOffsetInsideStart}, {top, kOffsetInsideEnd}, 2);
  const std::vector<Visit> visits = Forward(AllKinds(), all, kWalkStopped, recorder);
  // TD is the last visit because Record stores it before answering with a stop; its text and the
  // leaving visits never follow.
  EXPECT_EQ(visits.back(), Visit(td, 0));
}

// The new text is the last child of TD, so the walker has read no next sibling before the callback
// splits it. Going on from that would lead up to TD and end the walk without the new half. The
// revisit reads the links again. The four visits are c, the run with 4 characters, the same run
// with 2, and the new half.
TEST_F(RunWalkerTest, RevisitSeesTheSplitRunAgain) {
  ::Run* text = tree.Text(td, u"wxyz");
  Recorder recorder;
  recorder.splitter = &tree.Factory();
  recorder.splitRun = text;
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = Record;
  const RunRange inside(RunPos{td, kOffsetInsideStart}, RunPos{td, kOffsetInsideEnd}, 2);
  EXPECT_EQ(walker.Walk(inside, &recorder), kWalkReachedEnd);
  ASSERT_EQ(recorder.visits.size(), 4u);
  EXPECT_EQ(recorder.visits[0].first, c);
  EXPECT_EQ(recorder.visits[1].first, text);
  EXPECT_EQ(recorder.visits[2].first, text);
  EXPECT_EQ(text->AsText()->length, 2);
  EXPECT_EQ(recorder.visits[3].first, text->GetNextSibling());
}

// The end run is never met, so the walk climbs until the top has neither a sibling nor a parent.
// Backward from ab that means leaving E and then the top.
TEST_F(RunWalkerTest, EndInAnotherTreeRunsOffTheTop) {
  TestTree other;
  ::Run* otherTop = other.Top();
  ::Run* elsewhere = other.Text(otherTop, u"x");
  RunRange range({ab, 0}, {elsewhere, 1}, 2);
  const std::vector<Visit> visits = Forward(AllKinds(), range, kWalkRanOffTop);
  EXPECT_EQ(visits.back(), Visit(top, 1));
  EXPECT_EQ(Backward(AllKinds(), RunRange({elsewhere, 0}, {ab, 1}, 2), kWalkRanOffTop).back(), Visit(top, 1));
}

TEST_F(RunWalkerTest, WalkerWithoutCallbacksVisitsNothing) {
  RunWalker walker;
  // The end is reachable here, but a walker without callbacks gives up before its first step. The
  // null user argument does no harm, as no callback receives it.
  EXPECT_EQ(walker.Walk(RunRange({ab, 0}, {c, 1}, 2), nullptr), kWalkStopped);
  EXPECT_EQ(walker.WalkBackward(RunRange({ab, 0}, {c, 1}, 2), nullptr), kWalkStopped);
}

TEST_F(RunWalkerTest, OnlyKindsWithCallbacksAreVisited) {
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = Record;
  Recorder recorder;
  EXPECT_EQ(walker.WalkRunSpan(e, tail, &recorder), kWalkReachedEnd);
  // The table of callbacks filters visits, not movement: c is found although none of the
  // containers around it has a callback.
  EXPECT_EQ(recorder.visits, (std::vector<Visit>{{ab, 0}, {c, 0}, {tail, 0}}));
}

// In mode 1 the texts of the nested tree appear where the host stands, and the host is not visited
// although its kind has a callback. The inner braces limit the mode to the first walk; the second
// one sees the host as an ordinary leaf.
TEST_F(RunWalkerTest, ModeOneWalksNestedTreesInPlaceOfTheirHost) {
  ::Run* host = tree.EmptyTag(td, TAG_IMG);
  ::Run* nestedTop = tree.Nest(host);
  ::Run* first = tree.Text(nestedTop, u"n1");
  ::Run* second = tree.Text(nestedTop, u"n2");
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = Record;
  walker.callbacks[RUN_EMPTY_TAG] = Record;
  const RunRange inside(RunPos{td, kOffsetInsideStart}, RunPos{td, kOffsetInsideEnd}, 2);
  {
    NestedWalkModeScope mode(1);
    Recorder recorder;
    EXPECT_EQ(walker.Walk(inside, &recorder), kWalkReachedEnd);
    EXPECT_EQ(recorder.visits, (std::vector<Visit>{{c, 0}, {first, 0}, {second, 0}}));
  }
  Recorder recorder;
  EXPECT_EQ(walker.Walk(inside, &recorder), kWalkReachedEnd);
  EXPECT_EQ(recorder.visits, (std::vector<Visit>{{c, 0}, {host, 0}}));
}

// The elements form a single chain with one text at the bottom, so a walk that recursed would need
// a stack as deep as the tree.
TEST(RunWalkerDepthTest, TenThousandLevelsWalkBothWaysWithoutRecursion) {
  TestTree tree;
  ::Run* top = tree.Top();
  ::Run* parent = top;
  for (int level = 0; level < 10000; ++level) parent = tree.Element(parent, TAG_DIV);
  ::Run* leaf = tree.Text(parent, u"x");

  struct Counts {
    int entered = 0;
    int left = 0;
    int text = 0;
  };
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = [](RunWalker*, ::Run*, int, int leaving, void* user) {
    auto& counts = *static_cast<Counts*>(user);
    // The conditional yields the counter itself, not a copy, so the increment changes the chosen
    // field.
    ++(leaving ? counts.left : counts.entered);
    return kWalkContinue;
  };
  walker.callbacks[RUN_TEXT] = [](RunWalker*, ::Run*, int, int, void* user) {
    ++static_cast<Counts*>(user)->text;
    return kWalkContinue;
  };
  const RunRange all({top, kOffsetInsideStart}, {top, kOffsetInsideEnd}, 2);
  Counts forward;
  EXPECT_EQ(walker.Walk(all, &forward), kWalkReachedEnd);
  // The range lies inside the top, so the top adds nothing and each of the 10000 elements is
  // counted once on entry and once on leaving.
  EXPECT_EQ(forward.entered, 10000);
  EXPECT_EQ(forward.left, 10000);
  EXPECT_EQ(forward.text, 1);
  Counts backward;
  EXPECT_EQ(walker.WalkBackward(all, &backward), kWalkReachedEnd);
  EXPECT_EQ(backward.entered, 10000);
  EXPECT_EQ(backward.left, 10000);
  EXPECT_EQ(backward.text, 1);
  Counts up;
  // Walking backward from the end of the top to the leaf only descends: every element is entered,
  // and the walk ends at the text before leaving any.
  EXPECT_EQ(walker.WalkBackward(RunRange({leaf, 1}, {top, kOffsetInsideEnd}, 2), &up), kWalkReachedEnd);
  EXPECT_EQ(up.left, 0);
  EXPECT_EQ(up.entered, 10000);
}

// Overrides two of the scanner's per-kind operations: texts are counted through the word pointer,
// and elements are noted as they are entered.
class CountingScanner : public SmallTOCRunScanner {
 public:
  int VisitText(RunWalker*, ::Run*, int, int, void* word) override {
    ++*static_cast<int*>(word);
    return kWalkContinue;
  }
  int VisitElement(RunWalker*, ::Run* run, int, int leaving, void*) override {
    if (!leaving) entered.push_back(run);
    // Returned on leaving the table as well, where the walker treats it like continue.
    return run->tag == TAG_TABLE ? kWalkSkipChildren : kWalkContinue;
  }
  std::vector<::Run*> entered;
};

TEST_F(RunWalkerTest, ScannerDispatchesOneOperationPerKind) {
  CountingScanner scanner;
  int texts = 0;
  // Set before the walk, because VisitText increments whatever its word argument points to.
  scanner.scanWord = &texts;
  const RunRange all({top, kOffsetInsideStart}, {top, kOffsetInsideEnd}, 2);
  // The user argument travels as a void pointer, which keeps no type, so the cast fixes that the
  // address passed is that of the SmallTOCRunScanner part.
  EXPECT_EQ(scanner.Walk(all, static_cast<SmallTOCRunScanner*>(&scanner)), kWalkReachedEnd);
  EXPECT_EQ(texts, 2);  // "ab" and "tail"; the table's inside was skipped
  // TR and TD are missing because the answer for the table kept the walk out of its children.
  EXPECT_EQ(scanner.entered, (std::vector<::Run*>{e, table}));
}

}  // namespace
