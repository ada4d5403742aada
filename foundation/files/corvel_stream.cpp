/*
 * Implements the streams that collect text in a string or send it to a file. The string stream
 * gathers text in a buffer of its own, so the target stays unchanged until Detach. The file stream
 * fills a fixed buffer and writes it out when it is nearly full, on Flush, on Detach or at
 * destruction; it accepts text only while a file is attached. The counting stream adds up lengths
 * before passing the text on.
 */
#include "foundation/files/corvel_stream.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/utf8_text.h"
#include "platform/fs/file.h"

// The default code page is looked up once, here, so a later change of the default does not reach
// this stream. GetEncoding still answers -1.
CorvelStreamBase::CorvelStreamBase(int encoding)
    : encoding_(encoding), codePage_(encoding == -1 ? GetEncodingTable().GetDocumentDefaultCodePage() : encoding) {}

CorvelStreamCString::CorvelStreamCString(int encoding, int initialReserve)
    : CorvelStreamBase(encoding), initialReserve_(initialReserve) {}

CorvelStreamCString::~CorvelStreamCString() {
  if (target_) Detach();
}

bool CorvelStreamCString::Attach(CString* target) {
  target_ = target;
  if (!target) return false;
  // Reserved on each attach, because a Detach into an empty target gives the reserved storage
  // away.
  if (initialReserve_ > 0) buffer_.Preallocate(initialReserve_);
  return true;
}

CString* CorvelStreamCString::Detach() {
  CString* target = target_;
  if (target) {
    if (target->IsEmpty()) {
      std::swap(*target, buffer_);
    } else {
      target->Append(buffer_);
    }
  }
  // This also runs without a target, so text collected while nothing was bound is discarded.
  buffer_.Empty();
  target_ = nullptr;
  return target;
}

bool CorvelStreamCString::PutChar(char16_t character, int spare) {
  AppendCharacterForCharset(buffer_, character, spare);
  return true;
}

bool CorvelStreamCString::Write(const char16_t* text) {
  if (text) StringAppendGrow(buffer_, text, static_cast<int>(std::u16string_view(text).size()));
  return true;
}

bool CorvelStreamCString::WriteSized(const char16_t* text, size_t length) {
  if (text) StringAppendGrow(buffer_, text, static_cast<int>(length));
  return true;
}

bool CorvelStreamCorvelStringWithLength::PutChar(char16_t character, int spare) {
  ++written_;
  return CorvelStreamCString::PutChar(character, spare);
}

bool CorvelStreamCorvelStringWithLength::Write(const char16_t* text) {
  if (text) written_ += static_cast<int>(std::u16string_view(text).size());
  return CorvelStreamCString::Write(text);
}

bool CorvelStreamCorvelStringWithLength::WriteSized(const char16_t* text, size_t length) {
  if (text) written_ += static_cast<int>(length);
  return CorvelStreamCString::WriteSized(text, length);
}

CorvelStreamCFile::CorvelStreamCFile(int bufferSize, CorvelStreamFileError* errorRecord, int encoding)
    : CorvelStreamBase(encoding),
      bufferSize_(bufferSize < kMinimumBufferSize ? kMinimumBufferSize : bufferSize),
      errorRecord_(errorRecord) {}

CorvelStreamCFile::~CorvelStreamCFile() {
  // The result is dropped here, as it is in Detach; only the error record tells of a failure, so
  // that record must outlive the stream. Call Flush first to learn the outcome directly.
  if (file_) Flush();
}

bool CorvelStreamCFile::Attach(CFile* file) {
  if (!file) return false;
  if (!buffer_) {
    buffer_.reset(new (std::nothrow) char16_t[bufferSize_]);
    if (!buffer_) return false;
  }
  file_ = file;
  // Binding starts the buffer over, so detach an earlier file first or its pending units are lost.
  cursor_ = buffer_.get();
  end_ = cursor_ + bufferSize_;
  return true;
}

bool CorvelStreamCFile::WriteToFile(const char16_t* first, size_t count, const char16_t* second, size_t secondCount) {
  // The cursor goes back before the write, which is why a failure also empties the buffer. The
  // units themselves stay in place, and the caller has already worked out their count.
  cursor_ = buffer_.get();
  try {
    if (count) file_->Write(first, static_cast<UINT>(count * sizeof(char16_t)));
    if (secondCount) file_->Write(second, static_cast<UINT>(secondCount * sizeof(char16_t)));
    return true;
  } catch (CFileException* e) {
    if (errorRecord_) {
      errorRecord_->cause = e->m_cause;
      errorRecord_->osError = e->m_lOsError;
      errorRecord_->fileName = e->m_strFileName;
    }
    // The exception is caught by pointer and owned by this handler, so its details are copied
    // before it is deleted.
    e->Delete();
    return false;
  }
}

bool CorvelStreamCFile::Flush() {
  if (!file_) return true;
  const size_t pending = cursor_ - buffer_.get();
  return WriteToFile(buffer_.get(), pending, nullptr, 0);
}

CFile* CorvelStreamCFile::Detach() {
  Flush();
  CFile* file = file_;
  file_ = nullptr;
  return file;
}

bool CorvelStreamCFile::PutChar(char16_t character, int) {
  if (!file_) return false;
  *cursor_++ = character;
  if (cursor_ + 2 < end_) return true;
  return WriteToFile(buffer_.get(), cursor_ - buffer_.get(), nullptr, 0);
}

bool CorvelStreamCFile::Write(const char16_t* text) {
  if (!file_) return false;
  if (!text) return true;
  const size_t length = std::u16string_view(text).size();
  // The comparison is strict so that one place stays free, since PutChar stores before it checks.
  // With 6 of 16 units pending, a text of 10 is not copied: the pending units go out first, then
  // the text.
  if (static_cast<size_t>(end_ - cursor_) > length) {
    std::copy(text, text + length, cursor_);
    cursor_ += length;
    return true;
  }
  return WriteToFile(buffer_.get(), cursor_ - buffer_.get(), text, length);
}
