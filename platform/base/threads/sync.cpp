/*
 * Implements events and mutexes as pl::Waitable objects behind handles, and critical sections as
 * recursive pthread mutexes kept in the caller's storage. Signal and ownership state is read and
 * changed under pl::WaitLock; a change that may let a waiter through is followed by
 * pl::NotifyWaiters once the lock is released. Each thread also lists the mutexes it owns, so that
 * a handler run at its end can mark them abandoned for the next owner.
 */
#include "platform/base/threads/sync.h"

#include <pthread.h>

#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/threads/thread.h"

namespace {

class EventObject : public pl::Waitable {
 public:
  EventObject(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}

  bool IsSignaled(DWORD) const override { return signaled_; }
  // Clearing the signal as part of taking it lets an auto-reset event through to one waiter only.
  // The result tells whether the object was abandoned, which an event cannot be.
  bool Acquire(DWORD) override {
    if (!manualReset_) signaled_ = false;
    return false;
  }
  void Set(bool signaled) { signaled_ = signaled; }

 private:
  const bool manualReset_;
  bool signaled_;
};

class MutexObject;

// The mutexes the current thread owns. Trivially destructible, so that the
// thread exit handler can still reach it while the thread's locals are torn
// down.
thread_local std::vector<std::weak_ptr<MutexObject>>* ownedMutexes = nullptr;

// An owner_ of 0 means free, which works because thread ids are not 0. Acquire stores a weak
// reference to the object, so it must already be held by a shared_ptr.
class MutexObject : public pl::Waitable, public std::enable_shared_from_this<MutexObject> {
 public:
  bool IsSignaled(DWORD threadId) const override { return owner_ == 0 || owner_ == threadId; }

  // Expects the wait lock to be held and IsSignaled to be true for this thread. It must run on the
  // thread that takes the mutex, since it adds to that thread's own list.
  bool Acquire(DWORD threadId) override {
    if (owner_ == threadId) {
      // Already listed as owned, so only the depth grows; two waits need two releases.
      ++count_;
      return false;
    }
    owner_ = threadId;
    count_ = 1;
    if (ownedMutexes == nullptr) ownedMutexes = new std::vector<std::weak_ptr<MutexObject>>;
    ownedMutexes->push_back(weak_from_this());
    // Read and cleared together, so an abandonment is reported to one owner only.
    const bool abandoned = abandoned_;
    abandoned_ = false;
    return abandoned;
  }

  // False when the thread does not own the mutex.
  bool Release(DWORD threadId) {
    if (owner_ != threadId) return false;
    if (--count_ == 0) {
      owner_ = 0;
      std::erase_if(*ownedMutexes, [this](const std::weak_ptr<MutexObject>& m) { return m.lock().get() == this; });
    }
    return true;
  }

  // Frees the mutex whatever its depth, since the owner can no longer release it.
  void Abandon(DWORD threadId) {
    if (owner_ != threadId) return;
    owner_ = 0;
    count_ = 0;
    abandoned_ = true;
  }

 private:
  DWORD owner_ = 0;
  DWORD count_ = 0;
  bool abandoned_ = false;
};

void AbandonOwnedMutexes() {
  if (ownedMutexes == nullptr) return;
  {
    const DWORD threadId = GetCurrentThreadId();
    auto lock = pl::WaitLock();
    // The references are weak, so owning a mutex does not keep it alive; one that is already gone
    // is skipped.
    for (const auto& owned : *ownedMutexes) {
      if (auto mutex = owned.lock()) mutex->Abandon(threadId);
    }
  }
  delete ownedMutexes;
  ownedMutexes = nullptr;
  pl::NotifyWaiters();
}

// The variable exists only so that its initialiser registers the handler during static
// initialisation.
const bool abandonAtThreadExit = (pl::AddThreadExitHandler(AbandonOwnedMutexes), true);

HANDLE RejectNamed(LPCTSTR lpName) {
  (void)lpName;
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}

template <class Object>
std::shared_ptr<Object> Lookup(HANDLE handle) {
  // The shared_ptr keeps the object alive for the rest of the call, even if another thread closes
  // the handle meanwhile.
  auto object = pl::ObjectFromHandleAs<Object>(handle);
  if (object == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

pthread_mutex_t* Native(LPCRITICAL_SECTION lpCriticalSection) {
  static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque));
  static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));
  return reinterpret_cast<pthread_mutex_t*>(lpCriticalSection->opaque);
}

}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName) {
  if (lpName != nullptr) return RejectNamed(lpName);
  return pl::AddHandle(std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE));
}

BOOL SetEvent(HANDLE hEvent) {
  auto event = Lookup<EventObject>(hEvent);
  if (event == nullptr) return FALSE;
  {
    auto lock = pl::WaitLock();
    event->Set(true);
  }
  pl::NotifyWaiters();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  auto event = Lookup<EventObject>(hEvent);
  if (event == nullptr) return FALSE;
  auto lock = pl::WaitLock();
  // Nobody is notified, as clearing a signal cannot let a waiter through.
  event->Set(false);
  return TRUE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCTSTR lpName) {
  if (lpName != nullptr) return RejectNamed(lpName);
  auto mutex = std::make_shared<MutexObject>();
  if (bInitialOwner) {
    auto lock = pl::WaitLock();
    // Taken before a handle exists, so no other thread can own the mutex first.
    mutex->Acquire(GetCurrentThreadId());
  }
  return pl::AddHandle(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto mutex = Lookup<MutexObject>(hMutex);
  if (mutex == nullptr) return FALSE;
  {
    auto lock = pl::WaitLock();
    if (!mutex->Release(GetCurrentThreadId())) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
  }
  pl::NotifyWaiters();
  return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Lets the owner enter again without blocking itself; each enter needs its own leave.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(Native(lpCriticalSection), &attributes);
  pthread_mutexattr_destroy(&attributes);
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { pthread_mutex_destroy(Native(lpCriticalSection)); }

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { pthread_mutex_lock(Native(lpCriticalSection)); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  return pthread_mutex_trylock(Native(lpCriticalSection)) == 0;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { pthread_mutex_unlock(Native(lpCriticalSection)); }
