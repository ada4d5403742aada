// One C runtime stream, owned: closed when the handle goes.
#pragma once

#include <cstdio>

#include "printer/driver/base/shared_string.h"

namespace GrendakBase {

class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  // Throws FileNotFoundException (the path) when the file cannot be opened,
  // leaving the handle closed.
  void Open(const SharedString& path, const char16_t* mode);
  void Close();
  FILE* Stream() const { return stream_; }

 private:
  FILE* stream_ = nullptr;
};

}  // namespace GrendakBase
