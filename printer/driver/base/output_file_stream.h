// The base of the driver's file writers: one owned file, written in binary.
#pragma once

#include <cstdio>
#include <memory>

#include "printer/driver/base/file_handle.h"

namespace GrendakBase {

class OutputFileStream {
 public:
  OutputFileStream() = default;
  OutputFileStream(const OutputFileStream&) = delete;
  OutputFileStream& operator=(const OutputFileStream&) = delete;
  virtual ~OutputFileStream() = 0;

  // Closes any open file first; throws FileNotFoundException when the file
  // cannot be created.
  virtual bool Open(const SharedString& path);
  virtual void Close();

  // Leaves source without a file.
  void TakeFileFrom(OutputFileStream& source);

 protected:
  FILE* Stream() const { return file_ ? file_->Stream() : nullptr; }

 private:
  std::unique_ptr<FileHandle> file_;
};

}  // namespace GrendakBase
