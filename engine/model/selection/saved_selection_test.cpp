#include "engine/model/selection/saved_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// Object-selection data that can copy itself for the history and remembers
// the run a copy was bound to again.
class CopyableState : public SelectionState {
 public:
  explicit CopyableState(int cells, bool copyable = true) : cells(cells), copyable_(copyable) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  bool CanCopyForHistory() const override { return copyable_; }
  SelectionState* CopyForHistory() const override { return new CopyableState(cells, copyable_); }
  void RebindCopy(::Run* run) override { boundTo = run; }

  int cells;
  ::Run* boundTo = nullptr;

 private:
  bool copyable_;
};

class StateData : public SelectionRunData {
 public:
  explicit StateData(bool copyable) : state(3, copyable) {}
  SelectionState* GetActiveState() const override { return const_cast<CopyableState*>(&state); }
  CopyableState state;
};

class SavedSelectionTest : public ::testing::Test {
 protected:
  SavedSelectionTest() {
    top = tree.Top();
    body = tree.Element(top, TAG_BODY);
    table = tree.Element(body, TAG_TABLE);
    text = tree.Text(tree.Element(body, TAG_P), u"words");
  }
  RunRange Whole(::Run* run) {
    RunRange range;
    range.Set(run, kOffsetBefore, run, kOffsetAfter, 2);
    return range;
  }

  TestTree tree;
  ::Run* top;
  ::Run* body;
  ::Run* table;
  ::Run* text;
};

TEST_F(SavedSelectionTest, KeepsItsOwnCopyOfTheSelectedObjectsState) {
  table->SetSelectionData(new StateData(true));
  SavedSelection saved;
  saved.Save(top, Whole(table));
  ASSERT_NE(saved.objectState, nullptr);
  const SelectionState* live = Whole(table).GetObjectSelectionData(0);
  EXPECT_NE(saved.objectState.get(), live);
  EXPECT_EQ(static_cast<CopyableState*>(saved.objectState.get())->cells, 3);

  // The copy outlives the run's own data and is bound to the run found again.
  table->SetSelectionData(nullptr);
  SavedSelection copy = saved;
  ASSERT_NE(copy.objectState, nullptr);
  EXPECT_NE(copy.objectState.get(), saved.objectState.get());
  const RunRange resolved = copy.Resolve(top);
  EXPECT_EQ(resolved.start.run, table);
  EXPECT_EQ(static_cast<CopyableState*>(copy.objectState.get())->boundTo, table);

  // Saving another range drops the copy.
  RunRange caret;
  caret.Set(text, 2, text, 2, 2);
  copy.Save(top, caret);
  EXPECT_EQ(copy.objectState, nullptr);
  EXPECT_EQ(copy.Resolve(top).start, caret.start);
}

TEST_F(SavedSelectionTest, NoCopyWithoutCopyableDataOrWholeRun) {
  table->SetSelectionData(new StateData(false));
  SavedSelection saved;
  saved.Save(top, Whole(table));
  EXPECT_EQ(saved.objectState, nullptr);
  EXPECT_EQ(saved.type, 2);
  table->SetSelectionData(new StateData(true));
  RunRange inside;
  inside.Set(table, kOffsetInsideStart, table, kOffsetInsideEnd, 2);
  inside.end.Set(body, kOffsetInsideEnd);
  saved.Save(top, inside);
  EXPECT_EQ(saved.objectState, nullptr);
  saved.Save(top, RunRange());
  EXPECT_EQ(saved.type, 0);
  EXPECT_EQ(saved.Resolve(top).type, 0);
}

// Ordinals are remembered while the shape of the trees stays; any link or
// unlink must make them be found again.
TEST_F(SavedSelectionTest, OrdinalsFollowEveryChangeOfShape) {
  EXPECT_EQ(RunOrdinal(top, text), 4);
  EXPECT_EQ(RunOrdinal(top, text->parent), 3);
  EXPECT_EQ(RunAtOrdinal(top, 4), text);
  text->InsertText(0, u"more ", 5);
  EXPECT_EQ(RunOrdinal(top, text), 4);

  ::Run* first = tree.Element(nullptr, TAG_P);
  body->InsertFirstChild(first);
  EXPECT_EQ(RunOrdinal(top, text), 5);
  EXPECT_EQ(RunAtOrdinal(top, 4), text->parent);
  EXPECT_EQ(RunAtOrdinal(top, 5), text);
  tree.Text(first, u"x");
  EXPECT_EQ(RunAtOrdinal(top, 5), text->parent);
  first->Unlink();
  EXPECT_EQ(RunOrdinal(top, text), 4);
  EXPECT_EQ(RunAtOrdinal(top, 4), text);
  EXPECT_EQ(RunAtOrdinal(top, 5), nullptr);
  EXPECT_EQ(RunOrdinal(top, first), -1);
  tree.Factory().Free(first);

  // Work on a tree of one's own leaves the remembered answers standing.
  EXPECT_EQ(RunOrdinal(top, text), 4);
  const unsigned long long epoch = RunTreeShapeEpoch();
  {
    PrivateRunTreeScope snapshots;
    ::Run* own = tree.Top();
    tree.Text(own, u"copy");
  }
  EXPECT_EQ(RunTreeShapeEpoch(), epoch);
  tree.Text(body, u"tail");
  EXPECT_NE(RunTreeShapeEpoch(), epoch);
  EXPECT_EQ(RunOrdinal(top, text), 4);

  // A tree built or freed whole changes shape once, when the work ends.
  const unsigned long long before = RunTreeShapeEpoch();
  {
    RunTreeReshapeScope reading;
    ::Run* added = tree.Element(nullptr, TAG_P);
    body->InsertFirstChild(added);
    tree.Text(added, u"new");
    EXPECT_EQ(RunTreeShapeEpoch(), before);
  }
  EXPECT_NE(RunTreeShapeEpoch(), before);
  EXPECT_EQ(RunOrdinal(top, text), 6);
  {
    PrivateRunTreeScope snapshots;
    const unsigned long long inside = RunTreeShapeEpoch();
    { RunTreeReshapeScope nested; }
    EXPECT_EQ(RunTreeShapeEpoch(), inside);
  }
}

// Runs asked for near the last one asked, before or after it, get the
// ordinals a walk from the top gives.
TEST_F(SavedSelectionTest, NearbyOrdinalsAgreeWithAWalkFromTheTop) {
  std::vector<::Run*> runs;
  for (int i = 0; i < 50; ++i) {
    ::Run* paragraph = tree.Element(body, TAG_P);
    runs.push_back(paragraph);
    runs.push_back(tree.Text(paragraph, u"x"));
  }
  std::vector<int> expected;
  for (::Run* run : runs) expected.push_back(RunOrdinal(top, run));
  // A change of shape forgets every answer; then ask in an order that goes
  // back and forth.
  ::Run* extra = tree.Element(body, TAG_P);
  const int order[] = {41, 40, 43, 42, 99, 0, 1, 57, 56, 2};
  for (int i : order) EXPECT_EQ(RunOrdinal(top, runs[static_cast<size_t>(i)]), expected[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(RunOrdinal(top, extra), expected.back() + 1);
}

}  // namespace
