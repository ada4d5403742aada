/*
 * Serves ticks, wall time, a performance counter and sleeping from one process-wide state. While
 * that state's flag is set, readings are start values plus a shared elapsed count; otherwise they
 * come from clock_gettime. A VirtualClock scope fills the state in before raising the flag and
 * lowers it on destruction. The Windows-style functions at the end forward to Clock, so they
 * switch modes with it.
 */
#include "platform/base/time/clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "platform/base/time/wintime.h"

namespace pl {

namespace {

// The start values are plain fields. They are written before the release store of active, and
// readers touch them after an acquire load that saw true.
struct VirtualState {
  std::atomic<bool> active{false};
  std::atomic<ULONGLONG> elapsedMs{0};
  ULONGLONG startTickMs = 0;
  ULONGLONG startSystemTime = 0;
};

VirtualState& Virtual() {
  static VirtualState state;
  return state;
}

ULONGLONG Nanoseconds(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<ULONGLONG>(now.tv_sec) * 1'000'000'000ULL + static_cast<ULONGLONG>(now.tv_nsec);
}

}  // namespace

ULONGLONG Clock::TickMilliseconds() {
  const VirtualState& state = Virtual();
  if (state.active.load(std::memory_order_acquire)) return state.startTickMs + state.elapsedMs.load();
  return Nanoseconds(CLOCK_BOOTTIME) / 1'000'000;
}

ULONGLONG Clock::SystemTime() {
  const VirtualState& state = Virtual();
  // One millisecond is 10,000 units of 100 ns, so advancing 1,500 ms adds 15,000,000.
  if (state.active.load(std::memory_order_acquire)) return state.startSystemTime + state.elapsedMs.load() * 10'000;
  return kUnixEpochAsFileTime + Nanoseconds(CLOCK_REALTIME) / 100;
}

LONGLONG Clock::PerformanceCounter() {
  const VirtualState& state = Virtual();
  if (state.active.load(std::memory_order_acquire)) return static_cast<LONGLONG>(state.elapsedMs.load() * 10'000);
  return static_cast<LONGLONG>(Nanoseconds(CLOCK_MONOTONIC) / 100);
}

bool Clock::IsVirtual() { return Virtual().active.load(std::memory_order_acquire); }

void Clock::Sleep(DWORD ms) {
  if (ms == INFINITE) {
    // Tested before the virtual branch, so an endless sleep blocks there too instead of advancing
    // time. pause() returns after a handled signal, hence the loop.
    for (;;) pause();
  }
  if (IsVirtual()) {
    VirtualClock::AdvanceTime(ms);
    sched_yield();
    return;
  }
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
  // nanosleep writes back the time left, so an interrupted sleep resumes rather than starting
  // over.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

VirtualClock::VirtualClock(ULONGLONG startTickMilliseconds, ULONGLONG startSystemTime) {
  VirtualState& state = Virtual();
  if (state.active.load()) throw std::logic_error("virtual clock scopes do not nest");
  state.startTickMs = startTickMilliseconds;
  state.startSystemTime = startSystemTime;
  state.elapsedMs.store(0);
  state.active.store(true, std::memory_order_release);
}

VirtualClock::~VirtualClock() { Virtual().active.store(false, std::memory_order_release); }

void VirtualClock::AdvanceTime(ULONGLONG ms) { Virtual().elapsedMs.fetch_add(ms); }

}  // namespace pl

// Keeps the low 32 bits, so this count wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(pl::Clock::TickMilliseconds()); }

ULONGLONG GetTickCount64() { return pl::Clock::TickMilliseconds(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  lpPerformanceCount->QuadPart = pl::Clock::PerformanceCounter();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  lpFrequency->QuadPart = pl::Clock::kPerformanceFrequency;
  return TRUE;
}

void Sleep(DWORD dwMilliseconds) { pl::Clock::Sleep(dwMilliseconds); }
