// Changes made on disk to one file, seen through inotify on the file's
// folder, so that a file replaced by renaming another over it is seen as
// well. Only finished changes count: a write closed, a file moved in or
// away, the file deleted.
#pragma once

#include <memory>
#include <string>

#include "platform/base/strings/cstring.h"

class FileChangeWatch {
 public:
  // Null when the path names no folder that can be watched.
  static std::unique_ptr<FileChangeWatch> Open(const CString& path);
  ~FileChangeWatch();
  FileChangeWatch(const FileChangeWatch&) = delete;
  FileChangeWatch& operator=(const FileChangeWatch&) = delete;

  // Whether the file changed since the last call; every change read in one
  // call counts once. Never blocks.
  bool TakeChange();

 private:
  FileChangeWatch(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  int fd_;
  std::string name_;
};
