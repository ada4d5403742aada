/*
 * Ties native descriptors to handle table entries: a handle leads to a shared FileObject, whose
 * descriptor is closed by Close or with the last reference.
 */
#include "platform/fs/file_handle.h"

#include <unistd.h>

#include <cerrno>

namespace pl {

FileObject::~FileObject() { Close(); }

int FileObject::Close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  // Cleared before closing, so a later call cannot close a number the system has since given to
  // another file.
  fd_ = -1;
  // A close interrupted by a signal has still released the descriptor.
  return close(fd) == 0 || errno == EINTR ? 0 : errno;
}

HANDLE FileHandleFromDescriptor(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  HANDLE handle = AddHandle(std::make_shared<FileObject>(fd));
  return handle ? handle : INVALID_HANDLE_VALUE;
}

std::shared_ptr<FileObject> FileFromHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  return ObjectFromHandleAs<FileObject>(handle);
}

int DescriptorFromFileHandle(HANDLE handle) {
  std::shared_ptr<FileObject> file = FileFromHandle(handle);
  return file ? file->Descriptor() : -1;
}

}  // namespace pl
