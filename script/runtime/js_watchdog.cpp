#include "script/runtime/js_watchdog.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

// How often the watchdog interrupts a running script to look at the clock.
constexpr auto kWatchPeriod = std::chrono::milliseconds(50);

std::uint32_t g_branchCount = 0;
std::int64_t g_budgetStart = 0;
std::uint64_t g_waitedAtBudgetStart = 0;
std::int64_t g_processorAtBudgetStart = 0;
ScriptProcessorClock g_processorClock = nullptr;
bool g_asking = false;
ScriptCollectionGate g_collectionGate = nullptr;

struct Watchdog {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread thread;
  JSContext* cx = nullptr;
  int running = 0;
  bool stopping = false;
};

Watchdog& TheWatchdog() {
  static Watchdog* watchdog = new Watchdog;
  return *watchdog;
}

void WatchLoop() {
  Watchdog& w = TheWatchdog();
  std::unique_lock lock(w.mutex);
  while (!w.stopping) {
    if (w.running == 0) {
      w.wake.wait(lock);
      continue;
    }
    if (w.wake.wait_for(lock, kWatchPeriod) == std::cv_status::timeout && w.running > 0 && !w.stopping) {
      JS_RequestInterruptCallback(w.cx);
    }
  }
}

std::int64_t ProcessorMilliseconds() {
  if (g_processorClock) return g_processorClock();
  if (pl::Clock::IsVirtual()) return static_cast<std::int64_t>(pl::Clock::TickMilliseconds());
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<std::int64_t>(used.tv_sec) * 1000 + used.tv_nsec / 1'000'000;
}

// The time the script has had since the budget started. A native that runs
// a message loop (a dialog, a progress window) waits on the user, and that
// time is not the script's: the question is about loops, not about a person
// filling in a form. Nor is time the thread had no processor: a native
// waiting on a slow server, or a busy machine running other programs.
std::int64_t ScriptBudgetUsed() {
  const std::int64_t elapsed = static_cast<std::int64_t>(pl::Clock::TickMilliseconds()) - g_budgetStart;
  const auto waited =
      static_cast<std::int64_t>(pl::MessageQueue::Current().WaitedMilliseconds() - g_waitedAtBudgetStart);
  return std::min(elapsed - waited, ProcessorMilliseconds() - g_processorAtBudgetStart);
}

// The runaway question; true when the user lets the script go on.
bool AskWhetherToGoOn(JSContext* cx) {
  JS::AutoFilename file;
  unsigned line = 0;
  if (!JS::DescribeScriptedCaller(cx, &file, &line)) JS_ClearPendingException(cx);
  const char* fileName = file.get() ? file.get() : "";
  g_asking = true;
  const int answer = host::MessageBox(FormatScriptMessage(kMsgRunawayScript, fileName), MB_YESNO | MB_ICONQUESTION);
  g_asking = false;
  if (answer != IDNO) return true;
  // Logged here rather than thrown: a stop must not be caught by the
  // script's own try blocks.
  JSErrorSource source;
  source.file = CString(fileName);
  source.line = static_cast<int>(line);
  ScriptErrorReporter(cx, FormatScriptMessage(kMsgScriptStopped), source);
  return false;
}

}  // namespace

bool ScriptBranchCallback(JSContext* cx) {
  try {
    const std::uint32_t taken = g_branchCount++;
    if ((taken & 0xFFF) == 0xFFF && (!g_collectionGate || g_collectionGate())) JS_MaybeGC(cx);
    if (g_asking || ScriptBudgetUsed() < kScriptRunawayBudgetMs) return true;
    if (!AskWhetherToGoOn(cx)) return false;
    ResetScriptLoopCounter();
    return true;
  } catch (...) {
    g_asking = false;
    return false;
  }
}

void ResetScriptLoopCounter() {
  g_budgetStart = static_cast<std::int64_t>(pl::Clock::TickMilliseconds());
  g_waitedAtBudgetStart = pl::MessageQueue::Current().WaitedMilliseconds();
  g_processorAtBudgetStart = ProcessorMilliseconds();
}

std::uint32_t GetScriptBranchCount() { return g_branchCount; }

void SetScriptCollectionGate(ScriptCollectionGate gate) { g_collectionGate = gate; }

void SetScriptProcessorClock(ScriptProcessorClock clock) { g_processorClock = clock; }

void StartScriptWatchdog(JSContext* cx) {
  Watchdog& w = TheWatchdog();
  {
    std::lock_guard lock(w.mutex);
    w.cx = cx;
    w.stopping = false;
  }
  JS_AddInterruptCallback(cx, ScriptBranchCallback);
  w.thread = std::thread(WatchLoop);
}

void StopScriptWatchdog() {
  Watchdog& w = TheWatchdog();
  {
    std::lock_guard lock(w.mutex);
    w.stopping = true;
  }
  w.wake.notify_all();
  if (w.thread.joinable()) w.thread.join();
  std::lock_guard lock(w.mutex);
  w.cx = nullptr;
}

void EnterScriptRun() {
  Watchdog& w = TheWatchdog();
  {
    std::lock_guard lock(w.mutex);
    ++w.running;
  }
  w.wake.notify_all();
}

void LeaveScriptRun() {
  Watchdog& w = TheWatchdog();
  std::lock_guard lock(w.mutex);
  if (w.running > 0) --w.running;
}
