// A scoped stop-watch times exactly the block it is declared in.
#include "shell/app/utilities/stop_watches.h"

#include <gtest/gtest.h>

namespace {

constexpr int kScopedWatchId = 4711;

TEST(ScopedStopWatchTest, RunsWhileItsBlockRunsAndStopsAtItsEnd) {
  {
    ScopedStopWatch timed(kScopedWatchId, u"scoped");
    EXPECT_GT(EndStopWatch(kScopedWatchId), 0) << "started by the declaration";
    StartStopWatch(kScopedWatchId, u"scoped");
  }
  EXPECT_EQ(EndStopWatch(kScopedWatchId), 0) << "stopped when the block ended";
  { ScopedStopWatch again(kScopedWatchId, u"scoped"); }
  EXPECT_EQ(EndStopWatch(kScopedWatchId), 0);
}

}  // namespace
