/*
 * Opens a non-blocking inotify queue on the file's folder and later drains it, keeping only events
 * that carry the file's own name. The object owns the descriptor from Open until its destructor.
 */
#include "engine/model/documents/file_change_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"

namespace {

constexpr uint32_t kFinishedChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

}  // namespace

std::unique_ptr<FileChangeWatch> FileChangeWatch::Open(const CString& path) {
  std::string native;
  if (path.IsEmpty() || pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != ERROR_SUCCESS) return nullptr;
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos || slash + 1 == native.size()) return nullptr;
  // "/a/b.txt" is watched as folder "/a" with name "b.txt"; for "/b.txt" the part before the slash
  // is empty, so the folder is "/".
  const std::string folder = slash == 0 ? std::string("/") : native.substr(0, slash);
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return nullptr;
  if (inotify_add_watch(fd, folder.c_str(), kFinishedChanges | IN_ONLYDIR) < 0) {
    // No object owns the descriptor yet, so it is closed by hand.
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileChangeWatch>(new FileChangeWatch(fd, native.substr(slash + 1)));
}

FileChangeWatch::~FileChangeWatch() { close(fd_); }

bool FileChangeWatch::TakeChange() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    // An empty queue makes the non-blocking read fail, which ends the loop.
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & kFinishedChanges) && event->len > 0 && name_ == event->name) changed = true;
      // Records vary in size: len counts the name with its padding, so the next header starts
      // right behind it.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}
