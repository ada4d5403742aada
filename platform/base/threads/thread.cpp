/*
 * Runs Win32-style threads on detached pthreads. CreateThread makes a ThreadObject with its id,
 * gives it a handle and passes a StartInfo to RunThread, which runs the routine, then the exit
 * handlers, and last marks the object finished under the wait lock and notifies waiters. Each
 * thread's id and exit state sit in a thread_local record, which also serves threads not started
 * here.
 */
#include "platform/base/threads/thread.h"

#include <limits.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/base/system/last_error.h"

namespace {

std::atomic<DWORD> lastThreadId{0};

// fetch_add returns the old value, so the ids run 4, 8, 12; 0 stays free to mean that none is
// assigned yet.
DWORD NewThreadId() { return lastThreadId.fetch_add(4) + 4; }

std::vector<void (*)()>& ExitHandlers() {
  // Built on first use, so handlers can be registered from other files' static initialisers in
  // whatever order those run.
  static std::vector<void (*)()> handlers;
  return handlers;
}

// Runs the exit handlers once per thread: explicitly at the end of a
// CreateThread routine (before the thread's handle is signalled), otherwise
// when the thread's locals are destroyed.
struct ThreadRecord {
  DWORD id = 0;
  bool exited = false;

  void Exit() {
    if (exited) return;
    // Set before the handlers run, so the destructor's later call does nothing.
    exited = true;
    for (void (*handler)() : ExitHandlers()) handler();
  }
  ~ThreadRecord() { Exit(); }
};

thread_local ThreadRecord currentThread;

class ThreadObject : public pl::Waitable {
 public:
  explicit ThreadObject(DWORD id) : id_(id) {}

  bool IsSignaled(DWORD) const override { return finished_; }
  DWORD ExitCode() const { return finished_ ? exitCode_ : STILL_ACTIVE; }
  DWORD Id() const { return id_; }
  void Finish(DWORD exitCode) {
    exitCode_ = exitCode;
    finished_ = true;
  }

 private:
  const DWORD id_;
  bool finished_ = false;
  DWORD exitCode_ = 0;
};

struct StartInfo {
  // Keeps the object alive for the thread even if the creator closes the handle early.
  std::shared_ptr<ThreadObject> thread;
  LPTHREAD_START_ROUTINE routine;
  LPVOID parameter;
};

void* RunThread(void* raw) {
  std::unique_ptr<StartInfo> start(static_cast<StartInfo*>(raw));
  currentThread.id = start->thread->Id();
  const DWORD exitCode = start->routine(start->parameter);
  // Must come before Finish: whoever waits for this thread then finds its mutexes already
  // abandoned.
  currentThread.Exit();
  {
    auto lock = pl::WaitLock();
    start->thread->Finish(exitCode);
  }
  pl::NotifyWaiters();
  return nullptr;
}

}  // namespace

DWORD GetCurrentThreadId() {
  if (currentThread.id == 0) currentThread.id = NewThreadId();
  return currentThread.id;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if ((dwCreationFlags & CREATE_SUSPENDED) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (lpStartAddress == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>(NewThreadId());
  HANDLE handle = pl::AddHandle(thread);
  if (handle == nullptr) return nullptr;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // A size of 0 keeps the default; smaller sizes than the system minimum are raised to it, as
  // pthreads would refuse them.
  if (dwStackSize != 0) pthread_attr_setstacksize(&attributes, std::max<size_t>(dwStackSize, PTHREAD_STACK_MIN));
  auto* start = new StartInfo{thread, lpStartAddress, lpParameter};
  pthread_t native;
  const int error = pthread_create(&native, &attributes, RunThread, start);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    // Only a started thread takes ownership of start, so it is freed here on failure.
    delete start;
    CloseHandle(handle);
    // Set after CloseHandle, so that call cannot overwrite the error.
    pl::SetLastErrorFromErrno(error);
    return nullptr;
  }
  if (lpThreadId != nullptr) *lpThreadId = thread->Id();
  return handle;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = pl::ObjectFromHandleAs<ThreadObject>(hThread);
  if (thread == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto lock = pl::WaitLock();
  *lpExitCode = thread->ExitCode();
  return TRUE;
}

namespace pl {

void AddThreadExitHandler(void (*handler)()) { ExitHandlers().push_back(handler); }

}  // namespace pl
