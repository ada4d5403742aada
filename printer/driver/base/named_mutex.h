// Locks shared by every process of the user that prints: a lock file per
// name in the spool folder ($XDG_DATA_HOME, else ~/.local/share, then
// "Orvanel/Orvanel Skellion/Spool"), held with flock, so that a process that
// dies releases it.
#pragma once

namespace GrendakBase {

struct NamedMutex;

// Waits without a time limit while another holder has the name; null when
// the lock cannot be made (the caller then goes on without it).
NamedMutex* AcquireNamedMutex(const char* name);
void ReleaseNamedMutex(NamedMutex* mutex);

class NamedMutexLock {
 public:
  explicit NamedMutexLock(const char* name) : mutex_(AcquireNamedMutex(name)) {}
  NamedMutexLock(const NamedMutexLock&) = delete;
  NamedMutexLock& operator=(const NamedMutexLock&) = delete;
  ~NamedMutexLock() { Release(); }

  // A second release does nothing.
  void Release();
  // False when the lock could not be made.
  bool Held() const { return mutex_ != nullptr; }

 private:
  NamedMutex* mutex_;
};

}  // namespace GrendakBase
