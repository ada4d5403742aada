#include "engine/layout/styles/run_pass_memo.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

std::vector<::Run*> Elements(TestTree& tree, size_t count) {
  ::Run* top = tree.Top();
  std::vector<::Run*> runs;
  for (size_t i = 0; i < count; ++i) runs.push_back(tree.Element(top, TAG_P));
  return runs;
}

// A page's worth of runs: every value found again, kept where it was put
// while the memo grew, and gone after a clear, however many there were.
TEST(RunPassMemo, KeepsEveryRunsValueUntilCleared) {
  for (const size_t count : {size_t{3}, size_t{5000}}) {
    SCOPED_TRACE(count);
    TestTree tree;
    const std::vector<::Run*> runs = Elements(tree, count + 1);
    RunPassMemo<int, kPassFactsSlot> memo;
    EXPECT_EQ(memo.Find(runs[0]), nullptr) << "an empty memo";
    const int* first = &memo.Add(runs[0], 0);
    for (size_t i = 1; i < count; ++i) memo.Add(runs[i], static_cast<int>(i));
    EXPECT_EQ(memo.Size(), count);
    EXPECT_EQ(memo.Find(runs[0]), first) << "values stay where they were put";
    for (size_t i = 0; i < count; ++i) {
      const int* value = memo.Find(runs[i]);
      ASSERT_NE(value, nullptr) << i;
      EXPECT_EQ(*value, static_cast<int>(i));
    }
    EXPECT_EQ(memo.Find(runs[count]), nullptr) << "a run never added";
    EXPECT_EQ(memo.Find(nullptr), nullptr);
    memo.Clear();
    EXPECT_EQ(memo.Size(), 0u);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(memo.Find(runs[i]), nullptr) << i;
    // The next pass starts from the cleared memo.
    memo.Add(runs[1], 7);
    EXPECT_EQ(*memo.Find(runs[1]), 7);
    EXPECT_EQ(memo.Find(runs[0]), nullptr);
  }
}

// Two memos at once: of different slots they keep apart; of one slot the
// later answer pushes the earlier out, which is then missing, never another
// memo's value.
TEST(RunPassMemo, MemosAtOnceNeverAnswerWithAnothersValue) {
  TestTree tree;
  const std::vector<::Run*> runs = Elements(tree, 2);
  RunPassMemo<int, kPassFactsSlot> facts;
  RunPassMemo<int, kPassTextStyleSlot> styles;
  RunPassMemo<int, kPassFactsSlot> otherFacts;
  facts.Add(runs[0], 1);
  styles.Add(runs[0], 2);
  EXPECT_EQ(*facts.Find(runs[0]), 1);
  EXPECT_EQ(*styles.Find(runs[0]), 2);
  otherFacts.Add(runs[0], 3);
  EXPECT_EQ(*otherFacts.Find(runs[0]), 3);
  EXPECT_EQ(facts.Find(runs[0]), nullptr);
  EXPECT_EQ(*styles.Find(runs[0]), 2);
  facts.Add(runs[0], 4);
  EXPECT_EQ(*facts.Find(runs[0]), 4);
  EXPECT_EQ(otherFacts.Find(runs[0]), nullptr);
}

}  // namespace
