#include "printer/driver/base/named_mutex.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace GrendakBase {

struct NamedMutex {
  int fd;
};

namespace {

// Made as needed, one level at a time; empty when a level cannot be made.
std::string SpoolFolder() {
  std::string folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    folder = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  for (const char* level : {"/Orvanel", "/Orvanel Skellion", "/Spool"}) {
    folder += level;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  }
  return folder;
}

}  // namespace

NamedMutex* AcquireNamedMutex(const char* name) {
  const std::string folder = SpoolFolder();
  if (folder.empty() || !name || !*name) return nullptr;
  const std::string path = folder + "/" + name + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  int locked;
  do {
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
  flock(mutex->fd, LOCK_UN);
  close(mutex->fd);
  delete mutex;
}

void NamedMutexLock::Release() {
  ReleaseNamedMutex(mutex_);
  mutex_ = nullptr;
}

}  // namespace GrendakBase
