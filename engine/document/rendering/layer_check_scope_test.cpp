/*
 * Drives the scope over a small tree: a body with a paragraph of text and a DIV around a SPAN.
 * Ranges go in through Add and the span Take returns is compared. One scope serves several steps
 * of a test, which works because each Take empties it.
 */
#include "engine/document/rendering/layer_check_scope.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

RunRange Span(::Run* run) {
  RunRange span;
  span.SetRunSpan(run, run);
  return span;
}

class LayerScopeTest : public ::testing::Test {
 protected:
  LayerScopeTest() {
    whole.Set(top, kOffsetInsideStart, top, kOffsetInsideEnd, 2);
    scope.Take(top, whole);  // a fresh scope needs the whole tree once
  }

  // The order of these members matters: each run is created under one declared above it.
  TestTree tree;
  ::Run* top = tree.Top();
  ::Run* body = tree.Element(top, TAG_BODY);
  ::Run* first = tree.Element(body, TAG_P);
  ::Run* firstText = tree.Text(first, u"one");
  ::Run* second = tree.Element(body, TAG_DIV);
  ::Run* inner = tree.Element(second, TAG_SPAN);
  RunRange whole;
  LayerCheckScope scope;
};

TEST_F(LayerScopeTest, CoversTheSubtreeHoldingEveryChangeSinceTheLastPass) {
  LayerCheckScope fresh;
  EXPECT_EQ(fresh.Take(top, whole), whole) << "nothing is known of a new tree";
  EXPECT_EQ(scope.Take(top, whole).type, 0) << "no change, nothing to look at";

  // Positions beside a run count for its parent, those within it for the run itself. So the span
  // of the SPAN gives the DIV, offsets 1 to 2 in the text give the text, and the span of the body
  // gives the top, which is answered with the whole range.
  const struct {
    const char* what;
    std::vector<RunRange> changes;
    RunRange expected;
  } cases[] = {
      {"typed text", {RunRange(RunPos{firstText, 1}, RunPos{firstText, 2}, 2)}, Span(firstText)},
      {"a run's markup", {Span(inner)}, Span(second)},
      {"inside an element",
       {RunRange(RunPos{second, kOffsetInsideStart}, RunPos{second, kOffsetInsideEnd}, 2)},
       Span(second)},
      {"two changes", {Span(inner), RunRange(RunPos{firstText, 1}, RunPos{firstText, 1}, 2)}, Span(body)},
      {"the top's children", {Span(body)}, whole},
      {"an end unset", {RunRange(RunPos{firstText, 1}, RunPos{}, 2)}, whole},
  };
  for (const auto& c : cases) {
    for (const RunRange& change : c.changes) scope.Add(change);
    EXPECT_EQ(scope.Take(top, whole), c.expected) << c.what;
    EXPECT_EQ(scope.Take(top, whole).type, 0) << c.what << ": the pass empties the scope";
  }
}

TEST_F(LayerScopeTest, FallsBackToTheWholeTreeWhenItsSubtreeWentOrTheSheetsChanged) {
  scope.Add(Span(inner));
  // The demand for the whole tree outlasts the Add that follows; only Take lifts it.
  scope.RequireWholeTree();
  scope.Add(Span(inner));
  EXPECT_EQ(scope.Take(top, whole), whole);

  // The subtree's container freed by the edit that follows.
  ::Run* doomed = tree.Element(second, TAG_B);
  ::Run* doomedText = tree.Text(doomed, u"x");
  scope.Add(RunRange(RunPos{doomedText, 0}, RunPos{doomedText, 1}, 2));
  doomed->Unlink();
  tree.Factory().Free(doomed);
  EXPECT_EQ(scope.Take(top, whole), whole);

  // Unlinked but kept (as the history keeps removed runs).
  ::Run* kept = tree.Element(second, TAG_I);
  // The text's span makes its parent the container, and once unlinked that run has no way up to
  // the top.
  scope.Add(Span(tree.Text(kept, u"y")));
  kept->Unlink();
  EXPECT_EQ(scope.Take(top, whole), whole);
  tree.Factory().Free(kept);

  // A nested tree belongs to its host's subtree.
  ::Run* nested = tree.Nest(inner);
  ::Run* nestedText = tree.Text(tree.Element(nested, TAG_P), u"n");
  // From the nested text the climb goes through the host SPAN and meets the other edit at the DIV.
  scope.Add(RunRange(RunPos{nestedText, 1}, RunPos{nestedText, 1}, 2));
  scope.Add(Span(inner));
  EXPECT_EQ(scope.Take(top, whole), Span(second));
  inner->SetNestedTop(nullptr);
  tree.Factory().Free(nested);
}

}  // namespace
