// File handles (HANDLE) are entries of the layer's handle table
// (platform/base/threads/handles.h) that own a native descriptor; CloseHandle
// closes them.
#pragma once

#include <memory>

#include "platform/base/threads/handles.h"

namespace pl {

class FileObject : public HandleObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override;

  int Descriptor() const { return fd_; }
  // Closes the descriptor now; 0 or the errno of a failed close. Later
  // calls do nothing.
  int Close();

 private:
  int fd_;
};

// A new handle owning fd.
HANDLE FileHandleFromDescriptor(int fd);
// The file object of a handle; null when it is no open file handle.
std::shared_ptr<FileObject> FileFromHandle(HANDLE handle);
// -1 when the handle is no open file handle.
int DescriptorFromFileHandle(HANDLE handle);

}  // namespace pl
