/*
 * Tests nesting, accumulation and stray stops under a virtual clock that moves only by
 * AdvanceTime, so exact millisecond values can be expected.
 */
#include "foundation/support/ustopwatch.h"

#include <gtest/gtest.h>

#include "platform/base/time/clock.h"

namespace {

TEST(UStopWatchTest, NestedStartsTimeTheOutermostInterval) {
  pl::VirtualClock clock;
  UStopWatch watch(u"layout");
  EXPECT_EQ(std::u16string_view(UStopWatch().Name()), u"");
  EXPECT_EQ(std::u16string_view(watch.Name()), u"layout");
  watch.Start();
  pl::VirtualClock::AdvanceTime(10);
  watch.Start();
  pl::VirtualClock::AdvanceTime(15);
  EXPECT_EQ(watch.Stop(), 0);  // inner: timing goes on
  pl::VirtualClock::AdvanceTime(5);
  EXPECT_EQ(watch.Stop(), 1);
  // The inner Start and Stop leave the running interval alone, so it covers 10 + 15 + 5.
  EXPECT_DOUBLE_EQ(watch.ElapsedMilliseconds(), 30.0);

  pl::VirtualClock::AdvanceTime(100);  // not timed
  watch.Start();
  pl::VirtualClock::AdvanceTime(20);
  EXPECT_EQ(watch.Stop(), 2);
  // Intervals add up, 30 + 20, without the 100 that passed between them.
  EXPECT_DOUBLE_EQ(watch.ElapsedMilliseconds(), 50.0);

  watch.Reset();
  EXPECT_EQ(watch.Intervals(), 0);
  EXPECT_DOUBLE_EQ(watch.ElapsedMilliseconds(), 0.0);
}

TEST(UStopWatchTest, StopWithoutStartChangesNothing) {
  pl::VirtualClock clock;
  UStopWatch watch;
  EXPECT_EQ(watch.Stop(), 0);
  // A stray Stop must not take the depth below 0, or the next Start would not count as the
  // outermost.
  EXPECT_EQ(watch.Depth(), 0);
  watch.Start();
  pl::VirtualClock::AdvanceTime(7);
  EXPECT_EQ(watch.Stop(), 1);
  EXPECT_DOUBLE_EQ(watch.ElapsedMilliseconds(), 7.0);
}

}  // namespace
