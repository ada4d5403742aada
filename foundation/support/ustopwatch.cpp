/*
 * Times intervals in counter ticks and converts them to milliseconds only when asked. Start and
 * Stop share a depth count, and the counter is read only when it leaves or returns to 0.
 */
#include "foundation/support/ustopwatch.h"

#include "platform/base/time/clock.h"

namespace {

// Read once per process, rounded down to a multiple of 10.
LONGLONG ProcessCounterFrequency() {
  static const LONGLONG frequency = [] {
    // If this throws, the static stays uninitialised and the next construction tries again.
    LARGE_INTEGER value;
    if (!QueryPerformanceFrequency(&value) || value.QuadPart <= 0) throw UStopWatchError();
    // Integer division drops the last digit: 3579545 becomes 357954, then 3579540. A value below
    // 10 becomes 0, which ElapsedMilliseconds guards against.
    return value.QuadPart * 100 / 1000 * 10;
  }();
  return frequency;
}

LONGLONG ReadCounter() {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return value.QuadPart;
}

}  // namespace

UStopWatch::UStopWatch(const char16_t* name) : frequency_(ProcessCounterFrequency()), name_(name ? name : u"") {}

void UStopWatch::Reset() {
  start_ = stop_ = elapsed_ = 0;
  intervals_ = 0;
  depth_ = 0;
  frequency_ = ProcessCounterFrequency();
}

void UStopWatch::Start() {
  if (depth_++ == 0) {
    stop_ = 0;
    start_ = ReadCounter();
  }
}

int UStopWatch::Stop() {
  if (depth_ == 0) return 0;
  if (--depth_ != 0) return 0;
  stop_ = ReadCounter();
  elapsed_ += stop_ - start_;
  return ++intervals_;
}

double UStopWatch::ElapsedMilliseconds() const {
  const double divisor = static_cast<double>(frequency_) * 0.001;
  return divisor > 0 ? static_cast<double>(elapsed_) / divisor : 0;
}
