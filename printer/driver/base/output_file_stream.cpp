/*
 * Owns one FileHandle, which is destroyed when another is opened or taken over.
 */
#include "printer/driver/base/output_file_stream.h"

namespace GrendakBase {

// Pure in the class, yet defined because derived destructors call it.
OutputFileStream::~OutputFileStream() = default;

bool OutputFileStream::Open(const SharedString& path) {
  Close();
  file_ = std::make_unique<FileHandle>();
  file_->Open(path, u"wb");
  return Stream() != nullptr;
}

void OutputFileStream::Close() { file_.reset(); }

void OutputFileStream::TakeFileFrom(OutputFileStream& source) {
  if (&source != this) file_ = std::move(source.file_);
}

}  // namespace GrendakBase
