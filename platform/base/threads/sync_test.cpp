/*
 * Checks threads, events, mutexes, critical sections and timed waits through their Win32-style
 * calls, and the framework classes CEvent, CMutex, CCriticalSection and CSingleLock beside them.
 * Most tests pass a struct on their stack to worker threads, wait for the workers' handles, and
 * only then read the results. Exit codes carry results back as well. Waits with a zero or short
 * limit probe whether an object is signalled, and such a probe also takes an auto-reset event or a
 * mutex.
 */
#include "platform/base/threads/sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>

#include "platform/base/objects/afxexcept.h"
#include "platform/base/system/last_error.h"
#include "platform/base/threads/afxmt.h"
#include "platform/base/threads/thread.h"

namespace {

struct Handoff {
  HANDLE go;
  HANDLE done;
  DWORD threadId = 0;
};

DWORD WINAPI WaitThenSignal(LPVOID parameter) {
  auto* handoff = static_cast<Handoff*>(parameter);
  handoff->threadId = GetCurrentThreadId();
  // A failed wait ends the thread with 1, so the test can tell it from the regular 42.
  if (WaitForSingleObject(handoff->go, INFINITE) != WAIT_OBJECT_0) return 1;
  SetEvent(handoff->done);
  return 42;
}

TEST(Threads, RunAndSignalTheirHandleWhenDone) {
  Handoff handoff{CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  DWORD threadId = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitThenSignal, &handoff, 0, &threadId);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(threadId, GetCurrentThreadId());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  // The thread cannot have ended: it is blocked until go is set.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);

  SetEvent(handoff.go);
  const HANDLE both[] = {thread, handoff.done};
  // Waiting for both shows that the routine set done and that the thread then ended, after which
  // threadId can be read without a race.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(handoff.threadId, threadId);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  // A finished thread stays signalled; a manual-reset event too.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  for (HANDLE h : {thread, handoff.go, handoff.done}) EXPECT_TRUE(CloseHandle(h));

  // Closed and forged handles are refused.
  SetLastError(0);
  // The first close made the handle invalid, so a second one must fail rather than hit another
  // object.
  EXPECT_FALSE(CloseHandle(thread));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x1234567), 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(thread));
  HANDLE reused = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_NE(reused, thread);
  EXPECT_EQ(WaitForSingleObject(reused, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);  // its slot may be reused; the handle stays dead
  CloseHandle(reused);
  // The null parameter is harmless, because the call is refused before the routine could run.
  EXPECT_EQ(CreateThread(nullptr, 0, WaitThenSignal, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST(Events, ResetAsTheirKindSays) {
  struct Case {
    BOOL manualReset;
    std::vector<DWORD> afterSet;  // results of successive zero-time waits
  } cases[] = {
      {FALSE, {WAIT_OBJECT_0, WAIT_TIMEOUT}},
      {TRUE, {WAIT_OBJECT_0, WAIT_OBJECT_0}},
  };
  for (const Case& c : cases) {
    HANDLE event = CreateEvent(nullptr, c.manualReset, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    for (DWORD expected : c.afterSet) EXPECT_EQ(WaitForSingleObject(event, 0), expected);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
  }

  // Waiting for any object reports the first signalled one and takes only it;
  // waiting for all takes every one at once.
  HANDLE events[3];
  for (HANDLE& e : events) e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  SetEvent(events[2]);
  SetEvent(events[1]);
  // Events 1 and 2 are both set. The lower index is reported and event 2 keeps its signal for the
  // next wait.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  SetEvent(events[0]);
  SetEvent(events[1]);
  // Event 2 is missing, so the wait times out and must not take events 0 and 1. The next wait for
  // all succeeds only if both are still set.
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 10), WAIT_TIMEOUT);
  SetEvent(events[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
  // Shows that the successful wait took all three signals.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  for (HANDLE e : events) CloseHandle(e);
  EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);

  EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, u"Global\\Named"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  try {
    CEvent named(FALSE, FALSE, u"Named");
    ADD_FAILURE() << "a named event was made";
  } catch (CNotSupportedException* e) {
    // Framework exceptions are caught by pointer and must be released with Delete.
    e->Delete();
  }
}

// The initial values differ from the ones the test expects, so a worker that wrote nothing would
// fail it.
struct MutexTrial {
  HANDLE mutex;
  DWORD waitResult = 0;
  BOOL released = TRUE;
  DWORD releaseError = 0;
};

DWORD WINAPI TryTheMutex(LPVOID parameter) {
  auto* trial = static_cast<MutexTrial*>(parameter);
  trial->released = ReleaseMutex(trial->mutex);
  // Read at once, before the wait below can change the last error.
  trial->releaseError = GetLastError();
  trial->waitResult = WaitForSingleObject(trial->mutex, 10);
  return 0;
}

// Ends while holding the mutex, on purpose, and hands the wait's result back as the exit code.
DWORD WINAPI TakeAndQuit(LPVOID parameter) { return WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE); }

TEST(Mutexes, BelongToOneThreadAndAreAbandonedWithIt) {
  HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
  // CreateMutex with TRUE gave a depth of 1 and this wait makes it 2, so below two releases
  // succeed and the third fails.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // recursive

  MutexTrial trial{mutex};
  HANDLE other = CreateThread(nullptr, 0, TryTheMutex, &trial, 0, nullptr);
  WaitForSingleObject(other, INFINITE);
  CloseHandle(other);
  EXPECT_FALSE(trial.released);
  EXPECT_EQ(trial.releaseError, ERROR_NOT_OWNER);
  EXPECT_EQ(trial.waitResult, WAIT_TIMEOUT);

  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));

  // A thread that ends holding the mutex abandons it.
  HANDLE taker = CreateThread(nullptr, 0, TakeAndQuit, mutex, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(taker, INFINITE), WAIT_OBJECT_0);
  DWORD code;
  GetExitCodeThread(taker, &code);
  EXPECT_EQ(code, WAIT_OBJECT_0);
  CloseHandle(taker);
  // Only the first wait after the owner's end reports the abandonment. It also takes the mutex, so
  // the next wait is a recursive one and two releases are due.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  ReleaseMutex(mutex);
  ReleaseMutex(mutex);

  CMutex framework;
  // TRUE locks on construction.
  CSingleLock lock(&framework, TRUE);
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLocked());
  CloseHandle(mutex);
}

// The number plain is changed under section, framed under framework, and atomic by an interlocked
// call.
struct Counter {
  CRITICAL_SECTION section;
  CCriticalSection framework;
  LONG plain = 0;
  LONG framed = 0;
  LONG volatile atomic = 0;
};

DWORD WINAPI Count(LPVOID parameter) {
  auto* counter = static_cast<Counter*>(parameter);
  for (int i = 0; i < 2000; ++i) {
    EnterCriticalSection(&counter->section);
    // A lock that was not recursive would block here for good.
    EnterCriticalSection(&counter->section);  // recursive
    // A separate read and write, so two threads inside at once could lose an increment.
    counter->plain = counter->plain + 1;
    LeaveCriticalSection(&counter->section);
    LeaveCriticalSection(&counter->section);
    // Released by its destructor at the end of each round, so the next round can lock again.
    CSingleLock lock(&counter->framework, TRUE);
    counter->framed = counter->framed + 1;
    InterlockedIncrement(&counter->atomic);
  }
  return 0;
}

TEST(CriticalSections, SerialiseThreads) {
  Counter counter;
  InitializeCriticalSection(&counter.section);
  HANDLE threads[4];
  std::set<DWORD> ids;
  for (HANDLE& thread : threads) {
    DWORD id;
    thread = CreateThread(nullptr, 64 * 1024, Count, &counter, 0, &id);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 4u);
  // The counters and the section live on this stack, so all four threads must end before they are
  // checked and deleted.
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  for (HANDLE thread : threads) CloseHandle(thread);
  // 4 threads times 2000 rounds.
  EXPECT_EQ(counter.plain, 8000);
  EXPECT_EQ(counter.framed, 8000);
  EXPECT_EQ(counter.atomic, 8000);
  // Succeeds only if the workers left the section as often as they entered it.
  EXPECT_TRUE(TryEnterCriticalSection(&counter.section));
  LeaveCriticalSection(&counter.section);
  DeleteCriticalSection(&counter.section);

  LONG volatile value = 5;
  // Decrement returns the new value: 5 becomes 4. Exchange returns the old one, 4, and stores 9.
  EXPECT_EQ(InterlockedDecrement(&value), 4);
  EXPECT_EQ(InterlockedExchange(&value, 9), 4);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9);  // no match: unchanged
  EXPECT_EQ(value, 9);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);
}

// With a VirtualClock in place a time limit moves the clock on instead of being waited out, so a
// minute passes in the test in far less real time.
TEST(Waits, TimeLimitsRunOnVirtualTime) {
  pl::VirtualClock clock;
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const DWORD start = GetTickCount();
  const auto realStart = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 60'000), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - start, 60'000u);
  Sleep(500);
  EXPECT_EQ(GetTickCount() - start, 60'500u);
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5));
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 60'000), WAIT_OBJECT_0);
  // The event was already set, so the wait returned without moving the clock.
  EXPECT_EQ(GetTickCount() - start, 60'500u);
  CloseHandle(event);
}

}  // namespace
