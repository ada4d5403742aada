/*
 * Keeps the process's handle table and runs waits on the objects in it. A wait first turns its
 * handles into shared pointers, then takes the one wait lock and alternates between trying to take
 * the objects and sleeping. All waits share one mutex and one condition variable, so a state
 * change wakes every sleeper and each checks its own objects again. The table has a separate lock,
 * which is not held while an object is waited for.
 */
#include "platform/base/threads/handles.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/threads/thread.h"

namespace pl {

namespace {

// Handle values: (generation << 20 | slot + 1) << 2, so they fit 32 bits and
// look like the multiples of four that Windows hands out.
constexpr unsigned kSlotBits = 20;
// The stored index is slot + 1 and must fit in 20 bits, so the table holds at most 1048575
// objects. Index 0 is never used, which keeps a null handle invalid.
constexpr uintptr_t kMaxSlots = (1u << kSlotBits) - 1;
constexpr unsigned kGenerationMask = 0x3FF;

class HandleTable {
 public:
  HANDLE Add(std::shared_ptr<HandleObject> object) {
    std::lock_guard lock(mutex_);
    size_t slot;
    if (!free_.empty()) {
      slot = free_.front();
      free_.pop_front();
    } else if (slots_.size() < kMaxSlots) {
      slot = slots_.size();
      slots_.emplace_back();
    } else {
      return nullptr;
    }
    slots_[slot].object = std::move(object);
    // Slot 0 in generation 0 gives 4; after one close the same slot gives (0x100000 | 1) << 2 =
    // 0x400004, so the old value 4 no longer matches.
    const uintptr_t value = ((static_cast<uintptr_t>(slots_[slot].generation) << kSlotBits) | (slot + 1)) << 2;
    return reinterpret_cast<HANDLE>(value);
  }

  std::shared_ptr<HandleObject> Find(HANDLE handle) {
    std::lock_guard lock(mutex_);
    Slot* slot = Locate(handle);
    return slot != nullptr ? slot->object : nullptr;
  }

  // The closed object, so that it is destroyed outside the table's lock.
  std::shared_ptr<HandleObject> Remove(HANDLE handle) {
    std::lock_guard lock(mutex_);
    Slot* slot = Locate(handle);
    if (slot == nullptr) return nullptr;
    std::shared_ptr<HandleObject> object = std::move(slot->object);
    // Wraps after 1024 closes of the same slot, when an old handle value comes round again.
    slot->generation = (slot->generation + 1) & kGenerationMask;
    // Reused last, so that a stale handle stays invalid as long as possible.
    free_.push_back(static_cast<size_t>(slot - slots_.data()));
    return object;
  }

 private:
  struct Slot {
    std::shared_ptr<HandleObject> object;
    unsigned generation = 0;
  };

  // The caller holds mutex_, and the pointer is good only while it does, since Add may move the
  // vector's storage.
  Slot* Locate(HANDLE handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    // Turns away values Add cannot have made: low bits set, as in INVALID_HANDLE_VALUE, or
    // anything above 32 bits.
    if ((value & 3) != 0 || (value >> 2) > ((static_cast<uintptr_t>(kGenerationMask) << kSlotBits) | kMaxSlots)) {
      return nullptr;
    }
    const uintptr_t index = (value >> 2) & kMaxSlots;
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& slot = slots_[index - 1];
    if (slot.object == nullptr || slot.generation != ((value >> 2) >> kSlotBits)) return nullptr;
    return &slot;
  }

  std::mutex mutex_;
  std::vector<Slot> slots_;
  std::deque<size_t> free_;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

struct WaitState {
  std::mutex mutex;
  std::condition_variable changed;
};

WaitState& Waits() {
  static WaitState state;
  return state;
}

DWORD Failed(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

// The wait's result if it is satisfied now, taking the objects; otherwise
// WAIT_TIMEOUT.
DWORD TryTake(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll, DWORD threadId) {
  // The caller holds WaitLock(), so checking and taking are one step for other threads. With
  // several objects signalled, the lowest index wins and the others stay untouched.
  if (!waitAll) {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->IsSignaled(threadId)) {
        return (objects[i]->Acquire(threadId) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
      }
    }
    return WAIT_TIMEOUT;
  }
  // Every object is checked before any is taken, so a wait for all that cannot finish yet leaves
  // no object half claimed.
  for (const auto& object : objects) {
    if (!object->IsSignaled(threadId)) return WAIT_TIMEOUT;
  }
  DWORD result = WAIT_OBJECT_0;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Acquire stands on the left so that it runs for each object, even once an abandoned one was
    // found. The result names the first abandoned index: if 1 and 2 are abandoned, it is 0x81.
    if (objects[i]->Acquire(threadId) && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
  }
  return result;
}

}  // namespace

std::unique_lock<std::mutex> WaitLock() { return std::unique_lock(Waits().mutex); }

// Must be notify_all: the sleepers wait for different objects, and waking a single one might pick
// a thread this change does not concern.
void NotifyWaiters() { Waits().changed.notify_all(); }

HANDLE AddHandle(std::shared_ptr<HandleObject> object) {
  HANDLE handle = Table().Add(std::move(object));
  if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_QUOTA);
  return handle;
}

std::shared_ptr<HandleObject> ObjectFromHandle(HANDLE handle) {
  std::shared_ptr<HandleObject> object = Table().Find(handle);
  if (object == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace pl

BOOL CloseHandle(HANDLE hObject) {
  if (pl::Table().Remove(hObject) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr) {
    return pl::Failed(ERROR_INVALID_PARAMETER);
  }
  std::vector<std::shared_ptr<pl::Waitable>> objects;
  objects.reserve(nCount);
  // The shared pointers keep the objects alive for the whole wait, even if another thread closes
  // the handles meanwhile.
  for (DWORD i = 0; i < nCount; ++i) {
    auto object = pl::ObjectFromHandleAs<pl::Waitable>(lpHandles[i]);
    // An open handle of a non-waitable kind gives null without an error set by the lookup, so the
    // error is set here.
    if (object == nullptr) return pl::Failed(ERROR_INVALID_HANDLE);
    objects.push_back(std::move(object));
  }

  const DWORD threadId = GetCurrentThreadId();
  const bool waitAll = bWaitAll != FALSE;
  // Fixed once before the loop, so wakeups for other objects do not lengthen the wait. It is not
  // used for INFINITE.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
  auto lock = pl::WaitLock();
  for (;;) {
    const DWORD result = pl::TryTake(objects, waitAll, threadId);
    if (result != WAIT_TIMEOUT || dwMilliseconds == 0) return result;
    if (dwMilliseconds == INFINITE) {
      pl::Waits().changed.wait(lock);
    } else if (pl::Clock::IsVirtual()) {
      // Released while time advances, so that code signalling an object meanwhile can take
      // WaitLock().
      lock.unlock();
      pl::VirtualClock::AdvanceTime(dwMilliseconds);
      lock.lock();
      return pl::TryTake(objects, waitAll, threadId);
    } else if (pl::Waits().changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last look, since an object may have been signalled just as the time ran out.
      return pl::TryTake(objects, waitAll, threadId);
    }
  }
}
