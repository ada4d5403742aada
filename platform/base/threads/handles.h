// The process's kernel-object handles and the waits on them. A handle is a
// slot in one table with a generation, so a closed or forged handle is
// rejected (ERROR_INVALID_HANDLE) rather than reaching a freed object. Objects
// a thread can wait for implement pl::Waitable; threads, events and mutexes
// are here, and other layers add their own kinds (processes, files) the same
// way.
//
// Waits and the timing of their time limits follow the program's clock: in
// real time a wait blocks until an object is signalled or the time limit
// passes. In virtual time (pl::VirtualClock) a wait with a finite limit does
// not block: when no object is signalled it advances virtual time by the whole
// limit, looks once more, and reports WAIT_TIMEOUT if still nothing is
// signalled. INFINITE waits block in both modes.
#pragma once

#include <memory>
#include <mutex>

#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"
#include "platform/base/time/clock.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

namespace pl {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
};

// State that waits observe is read and changed only under WaitLock(); after a
// change that may satisfy a wait, call NotifyWaiters().
class Waitable : public HandleObject {
 public:
  virtual bool IsSignaled(DWORD threadId) const = 0;
  // The effect of a satisfied wait (an auto-reset event resets, a mutex gets
  // its owner). Returns true when the wait reports WAIT_ABANDONED.
  virtual bool Acquire(DWORD threadId) {
    (void)threadId;
    return false;
  }
};

std::unique_lock<std::mutex> WaitLock();
void NotifyWaiters();

// Null (ERROR_NOT_ENOUGH_QUOTA) when the table is full.
HANDLE AddHandle(std::shared_ptr<HandleObject> object);
// Null (ERROR_INVALID_HANDLE) for a handle that is not open.
std::shared_ptr<HandleObject> ObjectFromHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> ObjectFromHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(ObjectFromHandle(handle));
}

}  // namespace pl

// The object lives on while other handles or running waits refer to it.
BOOL CloseHandle(HANDLE hObject);

// WAIT_OBJECT_0 (+ index), WAIT_ABANDONED_0 (+ index) for a mutex whose
// owner ended without releasing it, WAIT_TIMEOUT, or WAIT_FAILED with the
// last error set (a handle that is not waitable, more than
// MAXIMUM_WAIT_OBJECTS handles).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);
