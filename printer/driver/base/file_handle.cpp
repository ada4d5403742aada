/*
 * Keeps at most one stream per handle, with Open and the destructor both releasing through Close.
 */
#include "printer/driver/base/file_handle.h"

#include "platform/fs/crt_io.h"
#include "printer/driver/base/exceptions.h"

namespace GrendakBase {

FileHandle::~FileHandle() { Close(); }

void FileHandle::Open(const SharedString& path, const char16_t* mode) {
  // The former stream is closed even if the new path then fails.
  Close();
  stream_ = _wfopen(path.Text(), mode);
  if (!stream_) throw FileNotFoundException(path);
}

void FileHandle::Close() {
  if (stream_) std::fclose(stream_);
  // Cleared so that a second Close does nothing.
  stream_ = nullptr;
}

}  // namespace GrendakBase
