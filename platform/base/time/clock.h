// The program's one clock. Tick counts, the performance counter, wall-clock
// time and Sleep all read it, so tests can switch it to virtual time and
// drive it: inside a VirtualClock scope time stands still until AdvanceTime
// or Sleep moves it, and ticks and wall time move together.
#pragma once

#include "platform/base/system/windef.h"

// A wait or sleep without a time limit.
constexpr DWORD INFINITE = 0xFFFFFFFF;

namespace pl {

class Clock {
 public:
  // Milliseconds since an arbitrary start, never going back (real mode: time
  // since boot, including suspended time, as Windows counts it).
  static ULONGLONG TickMilliseconds();
  // Wall-clock time in FILETIME units: 100 ns since 1601-01-01 UTC.
  static ULONGLONG SystemTime();
  // 100 ns units since an arbitrary start.
  static LONGLONG PerformanceCounter();
  static constexpr LONGLONG kPerformanceFrequency = 10'000'000;

  static bool IsVirtual();
  // Real mode sleeps (0 yields the processor); virtual mode advances virtual
  // time by ms and yields, without blocking. INFINITE never returns.
  static void Sleep(DWORD ms);
};

// While an instance exists, the clock is virtual. Scopes do not nest. Any
// thread may advance the time.
class VirtualClock {
 public:
  // 2004-01-01 00:00:00 UTC; a tick count well away from 0 and from wrapping.
  static constexpr ULONGLONG kDefaultSystemTime = 127'173'888'000'000'000ULL;
  static constexpr ULONGLONG kDefaultTickMilliseconds = 1'000'000;

  explicit VirtualClock(ULONGLONG startTickMilliseconds = kDefaultTickMilliseconds,
                        ULONGLONG startSystemTime = kDefaultSystemTime);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  static void AdvanceTime(ULONGLONG ms);
};

}  // namespace pl

DWORD GetTickCount();
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
void Sleep(DWORD dwMilliseconds);
