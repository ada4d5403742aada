/*
 * Checks the range tests, the containment walks and the methods that move a range's ends, on a
 * tree with text, an inline element, an image and a table. Most expectations compare exact runs
 * and offsets. Implied tags, nested trees and selection data are not part of the shared tree, so
 * the tests that need them add them first.
 */
#include <gtest/gtest.h>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/selection/selection_state.h"

namespace {

class RunRangeTest : public ::testing::Test {
 protected:
  // top: [P: "hello" [B: "bold"] IMG] [TABLE: [TR: [TD: "cell"]]]
  RunRangeTest() {
    top = tree.Top();
    p = tree.Element(top, TAG_P);
    hello = tree.Text(p, u"hello");
    b = tree.Element(p, TAG_B);
    bold = tree.Text(b, u"bold");
    img = tree.EmptyTag(p, TAG_IMG);
    table = tree.Element(top, TAG_TABLE);
    tr = tree.Element(table, TAG_TR);
    td = tree.Element(tr, TAG_TD);
    cell = tree.Text(td, u"cell");
  }

  TestTree tree;
  ::Run *top, *p, *hello, *b, *bold, *img, *table, *tr, *td, *cell;
};

TEST_F(RunRangeTest, ValidityAndShape) {
  struct Case {
    RunRange range;
    bool valid;
  };
  // An end of -1 is accepted after any start in the same run, while types 0 and 3 fail whatever
  // the ends are. The last case is reversed because the inside forms compare as plain numbers, 1
  // being below 0x7fffffff.
  const Case cases[] = {
      {RunRange(At(hello, 4), At(hello, 2), 2), false},
      {RunRange(At(hello, 4), At(hello, -1), 2), true},
      {RunRange(At(hello, 2), At(hello, 2), 1), true},
      {RunRange(At(hello, 1), At(bold, 0), 0), false},
      {RunRange(At(hello, 1), At(bold, 0), 3), false},
      {RunRange(At(nullptr, 0), At(bold, 0), 2), false},
      {RunRange(At(b, kOffsetInsideEnd), At(b, kOffsetInsideStart), 2), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.range.IsValid(), c.valid) << c.range.start.offset << " " << c.range.end.offset;

  RunRange caret(At(hello, 2), At(hello, 2), 2);
  EXPECT_TRUE(caret.IsCollapsed());
  EXPECT_FALSE(caret.IsNonEmpty());
  // With type 0 there is no range, so the equal ends no longer count as collapsed.
  caret.SetType(0);
  EXPECT_FALSE(caret.IsCollapsed());
  RunRange span;
  span.SetRunSpan(hello, img);
  EXPECT_EQ(span, RunRange(At(hello, 0), At(img, -1), 2));
  EXPECT_TRUE(span.IsNonEmpty());
  EXPECT_TRUE(span.Differs(caret));
}

TEST_F(RunRangeTest, OffsetsWithinOneRun) {
  const RunRange range(At(hello, 2), At(hello, -1), 2);
  int from = 0;
  int count = 0;
  range.OffsetsInRun(hello, &from, &count);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(count, 3);
  // The range does not touch bold: the start falls back to 0, and the count of -1 says that the
  // range does not end there.
  range.OffsetsInRun(bold, &from, &count);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(range.EndOffsetIn(bold), -1);
  EXPECT_EQ(range.EndOffsetIn(hello), 5);
}

TEST_F(RunRangeTest, ContainmentWalksTheRange) {
  // Both ends lie inside p, so the walk meets its children but neither enters nor leaves p itself.
  const RunRange inP(At(p, kOffsetInsideStart), At(p, kOffsetInsideEnd), 2);
  EXPECT_TRUE(inP.ContainsRun(bold));
  EXPECT_TRUE(inP.ContainsRun(b));
  EXPECT_FALSE(inP.ContainsRun(p));
  EXPECT_FALSE(inP.ContainsRun(cell));
  EXPECT_TRUE(inP.ContainsTag(TAG_IMG));
  EXPECT_TRUE(inP.ContainsTag(TAG_B));
  EXPECT_FALSE(inP.ContainsTag(TAG_TD));

  struct Case {
    RunRange range;
    RunPos pos;
    bool inside;
  };
  // This range enters b without leaving it, so the before and inside-start forms of b are inside
  // and its after form is not.
  const RunRange middle(At(hello, 1), At(bold, 2), 2);
  // (hello, -1) is inside because the range runs on past hello. In the last case the range starts
  // at (b, 1), just past the before form asked for, so the answer is no.
  const Case cases[] = {
      {middle, At(hello, 1), true},
      {middle, At(hello, 0), false},
      {middle, At(hello, -1), true},
      {middle, At(bold, 1), true},
      {middle, At(bold, 2), true},  // the end itself
      {middle, At(bold, 3), false},
      {middle, At(b, kOffsetInsideStart), true},
      {middle, At(b, kOffsetBefore), true},
      {middle, At(b, kOffsetAfter), false},
      {middle, At(cell, 0), false},
      {inP, At(b, kOffsetAfter), true},
      {inP, At(p, kOffsetAfter), false},
      {inP, At(p, kOffsetInsideEnd), true},
      {RunRange(At(b, kOffsetInsideStart), At(p, kOffsetInsideEnd), 2), At(b, kOffsetBefore), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.range.ContainsPos(c.pos), c.inside) << static_cast<int>(c.pos.run->kind) << "," << c.pos.offset;
}

TEST_F(RunRangeTest, ImpliedTagsAreSkippedAtBothEnds) {
  ::Run* implied = tree.Element(td, TAG_P);
  // With both tags marked, the start goes from 0 to 1 and on to (inner, 0), and the end from -1 to
  // 0x7fffffff and back to (inner, 5).
  implied->internalAttrs.SetString(ATTR_OMIT_START_TAG, u"1");
  implied->internalAttrs.SetString(ATTR_OMIT_END_TAG, u"1");
  ::Run* inner = tree.Text(implied, u"inner");
  RunRange range(At(implied, kOffsetBefore), At(implied, kOffsetAfter), 2);
  range.SkipImpliedTags();
  EXPECT_EQ(range.start, At(inner, 0));
  EXPECT_EQ(range.end, At(inner, 5));
  // B carries neither mark, so both loops stop at their first test and nothing moves.
  RunRange written(At(b, kOffsetBefore), At(b, kOffsetAfter), 2);
  written.SkipImpliedTags();
  EXPECT_EQ(written, RunRange(At(b, kOffsetBefore), At(b, kOffsetAfter), 2));
}

TEST_F(RunRangeTest, NestedTreesAreLeftBeforeEditingAndEnteredForLayout) {
  // The methods under test change the global NestedWalkMode and leave it changed; the scope puts
  // it back for the tests that follow.
  NestedWalkModeScope restore(0);
  ::Run* host = tree.EmptyTag(td, TAG_IMG);
  ::Run* nestedTop = tree.Nest(host);
  ::Run* first = tree.Text(nestedTop, u"rendered");
  ::Run* second = tree.EmptyTag(nestedTop, TAG_BR);

  // A start on a child of the nested tree goes before the host and an end goes after it, so the
  // edit takes in the host whole.
  RunRange forEdit(At(first, 2), At(second, kOffsetAfter), 2);
  EXPECT_EQ(forEdit.PrepareForEdit(), 1);
  EXPECT_EQ(NestedWalkMode, 0);
  EXPECT_EQ(forEdit, RunRange(At(host, kOffsetBefore), At(host, kOffsetAfter), 2));
  // On the nested root the offset decides, not which end it is: inside its end becomes after the
  // host, inside its start becomes before it.
  RunRange atEnds(At(nestedTop, kOffsetInsideEnd), At(nestedTop, kOffsetInsideStart), 2);
  EXPECT_EQ(atEnds.PrepareForEdit(), 1);
  EXPECT_EQ(atEnds, RunRange(At(host, kOffsetAfter), At(host, kOffsetBefore), 2));
  // Both ends are already in the outer tree, so nothing moves and the result is 0.
  RunRange source(At(hello, 1), At(bold, 1), 2);
  EXPECT_EQ(source.PrepareForEdit(), 0);

  // The way back in: before the host becomes before the first nested child, and after the host
  // becomes after the last one.
  RunRange forLayout(At(host, kOffsetBefore), At(host, kOffsetAfter), 2);
  EXPECT_EQ(forLayout.EnterNestedTrees(), 1);
  EXPECT_EQ(NestedWalkMode, 1);
  EXPECT_EQ(forLayout, RunRange(At(first, kOffsetBefore), At(second, kOffsetAfter), 2));
  RunRange collapsedAfter(At(host, kOffsetAfter), At(host, kOffsetBefore), 2);
  collapsedAfter.EnterNestedTrees();
  EXPECT_EQ(collapsedAfter, RunRange(At(second, kOffsetAfter), At(first, kOffsetBefore), 2));

  // A missing run at one end is tolerated and counts as nothing moved.
  RunRange noRun(At(nullptr, 0), At(hello, 1), 2);
  EXPECT_EQ(noRun.PrepareForEdit(), 0);
}

// A stand-alone state whose answer about parts is fixed when it is made; it equals only itself.
class TestSelectionState : public SelectionState {
 public:
  explicit TestSelectionState(bool parts) : parts_(parts) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool HasSeveralParts() const override { return parts_; }

 private:
  bool parts_;
};

// The two states differ in their parts flag, so an answer taken from the wrong one shows. The
// casts are needed because the accessors are const but return pointers to non-const states.
class TestSelectionData : public SelectionRunData {
 public:
  TestSelectionState stored{true};
  TestSelectionState active{false};
  SelectionState* GetStoredState() const override { return const_cast<TestSelectionState*>(&stored); }
  SelectionState* GetActiveState() const override { return const_cast<TestSelectionState*>(&active); }
};

TEST_F(RunRangeTest, ObjectSelectionDataOfTheRunSelectedWhole) {
  auto* data = new TestSelectionData;
  table->SetSelectionData(data);
  const RunRange whole(At(table, kOffsetBefore), At(table, kOffsetAfter), 2);
  // Mode 0 reads the active state, which has no parts, and mode 1 the stored one, which has; the
  // queries below therefore give 0 and 1.
  EXPECT_EQ(whole.GetObjectSelectionData(0), &data->active);
  EXPECT_EQ(whole.GetObjectSelectionData(1), &data->stored);
  EXPECT_EQ(whole.QuerySelectedObject(1), 1);
  EXPECT_EQ(whole.QuerySelectedObject(0), 0);
  // From here each null has its own cause: a place before the table, a place after it, ends on two
  // different runs, type 0, and a paragraph without selection data.
  EXPECT_EQ(RunRange(At(table, 0), At(table, 0), 2).GetObjectSelectionData(0), nullptr);
  EXPECT_EQ(RunRange(At(table, -1), At(table, -1), 2).GetObjectSelectionData(0), nullptr);
  EXPECT_EQ(RunRange(At(table, 0), At(tr, -1), 2).GetObjectSelectionData(0), nullptr);
  EXPECT_EQ(RunRange(At(table, 0), At(table, -1), 0).GetObjectSelectionData(0), nullptr);
  EXPECT_EQ(RunRange(At(p, 0), At(p, -1), 2).GetObjectSelectionData(0), nullptr);
}

}  // namespace
