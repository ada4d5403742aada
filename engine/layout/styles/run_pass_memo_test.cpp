#include "engine/layout/styles/run_pass_memo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Distinct run addresses; the memo only compares them.
struct FakeRuns {
  explicit FakeRuns(size_t n) : storage(n * 16) {}
  const Run* At(size_t i) const { return reinterpret_cast<const Run*>(storage.data() + i * 16); }
  std::vector<char> storage;
};

// A page's worth of runs: every value found again, kept where it was put
// while the table grew, and gone after a clear, however big the table was.
TEST(RunPassMemo, KeepsEveryRunsValueUntilCleared) {
  for (const size_t count : {size_t{3}, size_t{200}, size_t{5000}}) {
    SCOPED_TRACE(count);
    FakeRuns runs(count + 1);
    RunPassMemo<int> memo;
    EXPECT_EQ(memo.Find(runs.At(0)), nullptr) << "an empty memo";
    const int* first = &memo.Add(runs.At(0), 0);
    for (size_t i = 1; i < count; ++i) memo.Add(runs.At(i), static_cast<int>(i));
    EXPECT_EQ(memo.Size(), count);
    EXPECT_EQ(memo.Find(runs.At(0)), first) << "values stay where they were put";
    for (size_t i = 0; i < count; ++i) {
      const int* value = memo.Find(runs.At(i));
      ASSERT_NE(value, nullptr) << i;
      EXPECT_EQ(*value, static_cast<int>(i));
    }
    EXPECT_EQ(memo.Find(runs.At(count)), nullptr) << "a run never added";
    memo.Clear();
    EXPECT_EQ(memo.Size(), 0u);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(memo.Find(runs.At(i)), nullptr) << i;
    // The next pass starts from the cleared memo.
    memo.Add(runs.At(1), 7);
    EXPECT_EQ(*memo.Find(runs.At(1)), 7);
    EXPECT_EQ(memo.Find(runs.At(0)), nullptr);
  }
}

}  // namespace

namespace {

// Runs asked in turn, some of them at addresses that share the memo's
// quick places, each answer with their own value, before and after the
// table grows and after a clear and new values.
TEST(RunPassMemo, RunsAskedInTurnKeepTheirOwnValues) {
  FakeRuns runs(4096);
  RunPassMemo<int> memo;
  const size_t asked[] = {0, 32, 64, 1, 33, 0, 4095, 32, 2048, 0, 64};
  for (int round = 0; round < 2; ++round) {
    for (const size_t i : asked)
      if (!memo.Find(runs.At(i))) memo.Add(runs.At(i), static_cast<int>(i) + round * 10000);
    for (const size_t i : asked) {
      const int* value = memo.Find(runs.At(i));
      ASSERT_NE(value, nullptr) << i;
      EXPECT_EQ(*value, static_cast<int>(i) + round * 10000) << i << " round " << round;
      EXPECT_EQ(memo.Find(runs.At(i + 1 == 4096 ? 3 : i + 96)), nullptr) << i;
    }
    memo.Clear();
  }
}

}  // namespace
