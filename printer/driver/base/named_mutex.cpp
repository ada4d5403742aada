/*
 * Holds an exclusive flock on an open lock file for as long as the NamedMutex lives.
 */
#include "printer/driver/base/named_mutex.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "printer/driver/base/spool_folder.h"

namespace GrendakBase {

struct NamedMutex {
  int fd;
};

NamedMutex* AcquireNamedMutex(const char* name) {
  const std::string folder = NativeSpoolFolder();
  if (folder.empty() || !name || !*name) return nullptr;
  const std::string path = folder + "/" + name + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  int locked;
  do {
    // A signal can interrupt the wait, so EINTR tries again.
    locked = flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    close(fd);
    return nullptr;
  }
  return new NamedMutex{fd};
}

void ReleaseNamedMutex(NamedMutex* mutex) {
  if (!mutex) return;
  // The explicit unlock frees the lock even while a forked child holds a copy of the descriptor,
  // which close alone would not.
  flock(mutex->fd, LOCK_UN);
  close(mutex->fd);
  delete mutex;
}

void NamedMutexLock::Release() {
  ReleaseNamedMutex(mutex_);
  mutex_ = nullptr;
}

}  // namespace GrendakBase
