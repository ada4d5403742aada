/*
 * Hands out input one unit at a time from a caller's memory or from a file. Reads go through Take,
 * which calls the virtual Fill when the buffer is used up and reports the end through atEnd_.
 * bufferStart_ points either at the caller's memory or at ownBuffer_, and only the latter is
 * resized, written or freed. The statistics class takes raw bytes instead of decoded text and
 * counts them as they are pulled, so GuessCodePage can judge only what has been read so far.
 */
#include "engine/model/documents/parser_source.h"

#include <cstdlib>
#include <cstring>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_detectors.h"
#include "foundation/files/tl_file_wrapper.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/mem_file.h"

namespace {

constexpr int kFileBufferSize = 2048;
// What a read at the end answers besides setting the end state.
constexpr char16_t kNoUnit = 0xFFFF;

// Leaves room for one two-byte unit per byte of the file: 15 bytes ask for 30. From 0x3FFFFFFF
// bytes on the answer stays at 0x7FFFFFFE, the largest even int, so the doubling cannot overflow.
int TwiceFileLength(TLFileWrapper* file) {
  const ULONGLONG length = file->GetFile()->GetLength();
  return length >= 0x3FFFFFFFu ? 0x7FFFFFFE : static_cast<int>(length * 2);
}

bool IsMemoryFile(TLFileWrapper* file) {
  const CFile* attached = file->GetFile();
  return attached && attached->IsKindOf(RUNTIME_CLASS(CMemFile));
}

}  // namespace

ParserSource::ParserSource() = default;

ParserSource::ParserSource(TLFileWrapper* file) : file_(file) {
  startPosition_ = file->GetPosition();
  SetOwnCapacity(kFileBufferSize);
}

ParserSource::~ParserSource() { std::free(ownBuffer_); }

void ParserSource::SetOwnCapacity(int capacity) {
  if (capacity != capacity_ || !ownBuffer_) {
    // At least one byte is asked for, since realloc with size 0 may free the block and answer
    // null. The old block stays owned until the call has succeeded.
    BYTE* grown = static_cast<BYTE*>(std::realloc(ownBuffer_, static_cast<size_t>(capacity > 0 ? capacity : 1)));
    if (!grown) AfxThrowMemoryException();
    ownBuffer_ = grown;
  }
  capacity_ = capacity;
  bufferStart_ = ownBuffer_;
  if (available_ > capacity_) available_ = capacity_;
  if (readOffset_ > available_) readOffset_ = available_;
  readPointer_ = bufferStart_ + readOffset_;
}

int ParserSource::Fill() {
  // A memory source has nothing more; what it holds stays readable for a
  // push-back after its end.
  if (!file_) return 0;
  SetOwnCapacity(TwiceFileLength(file_));
  int got = 0;
  try {
    const int read = static_cast<int>(file_->Read(ownBuffer_, static_cast<UINT>(capacity_)));
    // A text file answers the characters it decoded; a memory file holds
    // wide characters and answers their bytes.
    got = IsMemoryFile(file_) ? read : read * 2;
  } catch (CFileException* e) {
    e->Delete();
  }
  return Filled(got);
}

int ParserSource::Filled(int got) {
  // At the end the buffer keeps what it holds, for a push-back.
  if (got <= 0) return 0;
  available_ = got;
  ResetReading();
  return available_;
}

void ParserSource::Rewind() {
  if (file_) {
    file_->Seek(static_cast<LONGLONG>(startPosition_), CFile::begin);
    available_ = 0;
    SetOwnCapacity(TwiceFileLength(file_));
    ResetReading();
    return;
  }
  ResetReading();
  available_ = textLength_ * width_;
}

int ParserSource::SetBytes(const BYTE* data, int length) {
  if (file_ || bufferStart_ || !data || length <= 0) return 0;
  bufferStart_ = data;
  ResetReading();
  available_ = length;
  textLength_ = length;
  width_ = 1;
  return 1;
}

int ParserSource::SetText(const char16_t* data, int length) {
  if (file_ || bufferStart_ || !data || length <= 0) return 0;
  bufferStart_ = reinterpret_cast<const BYTE*>(data);
  ResetReading();
  available_ = 2 * length;
  textLength_ = length;
  width_ = 2;
  return 1;
}

int ParserSource::PushBack(const char16_t* text, int count) {
  if (!bufferStart_ || !text || count < 0) return 0;
  // Offsets count bytes, so count is scaled by width_ first. Stepping back does not compare the
  // text with the buffer: the caller must pass what it just read.
  const int n = count * width_;
  if (readOffset_ >= n) {
    // The text is the one just read.
    readOffset_ -= n;
    readPointer_ -= n;
    return 1;
  }
  // Copying needs a buffer of the source's own; a caller's memory is never
  // written.
  const int unread = available_ - readOffset_;
  if (!ownBuffer_ || bufferStart_ != ownBuffer_ || capacity_ - unread < n) return 0;
  // The two regions can overlap, hence memmove. With 18 bytes unread and 4 wide characters pushed,
  // the unread part moves to offset 8 and available_ becomes 26.
  std::memmove(ownBuffer_ + n, ownBuffer_ + readOffset_, static_cast<size_t>(unread));
  if (width_ == 2) {
    std::memcpy(ownBuffer_, text, static_cast<size_t>(n));
  } else {
    for (int i = 0; i < count; ++i) ownBuffer_[i] = static_cast<BYTE>(text[i]);
  }
  ResetReading();
  available_ = n + unread;
  return 1;
}

char16_t ParserSource::Take(int width, bool advance) {
  atEnd_ = false;
  if (readOffset_ + width > available_) {
    // A unit cut at the end of the buffer cannot be read whole.
    if (readOffset_ < available_ || Fill() < width) {
      atEnd_ = true;
      return kNoUnit;
    }
  }
  // GetByte can leave the pointer at an odd address, so two bytes are copied instead of read
  // through a char16_t pointer.
  char16_t unit;
  if (width == 2) {
    std::memcpy(&unit, readPointer_, 2);
  } else {
    unit = *readPointer_;
  }
  if (advance) {
    readPointer_ += width;
    readOffset_ += width;
  }
  return unit;
}

char16_t ParserSource::GetChar() { return Take(width_, true); }

char16_t ParserSource::GetByte() { return Take(1, true); }

// Peeking can refill the buffer and sets atEnd_ just as a read does. The statistics class does not
// override it, so peeked bytes are not counted.
char16_t ParserSource::PeekChar() { return Take(width_, false); }

EcodingDetectParserSource::EcodingDetectParserSource() {
  width_ = 1;
  ResetStatistics();
}

EcodingDetectParserSource::EcodingDetectParserSource(TLFileWrapper* file) : ParserSource(file) {
  width_ = 1;
  ResetStatistics();
}

int EcodingDetectParserSource::Fill() {
  if (!file_) return ParserSource::Fill();
  SetOwnCapacity(kBlockSize);
  int got = 0;
  try {
    got = static_cast<int>(file_->ReadRaw(ownBuffer_, static_cast<UINT>(capacity_)));
  } catch (CFileException* e) {
    e->Delete();
  }
  return Filled(got);
}

void EcodingDetectParserSource::Rewind() {
  ParserSource::Rewind();
  // The base class sized the buffer for decoded text; nothing is available at this point, so
  // shrinking it loses no data.
  if (file_) SetOwnCapacity(kBlockSize);
  ResetStatistics();
}

int EcodingDetectParserSource::PushBack(const char16_t* text, int count) {
  const int pushed = ParserSource::PushBack(text, count);
  // What is read again was counted already.
  if (pushed) skipCount_ += count;
  return pushed;
}

char16_t EcodingDetectParserSource::GetChar() {
  const char16_t c = ParserSource::GetChar();
  Count(c);
  return c;
}

char16_t EcodingDetectParserSource::GetByte() {
  const char16_t c = ParserSource::GetByte();
  Count(c);
  return c;
}

void EcodingDetectParserSource::Count(char16_t c) {
  // The U+FFFF answered at the end is no input and must not enter the counts.
  if (AtEnd()) return;
  if (skipCount_ > 0) {
    --skipCount_;
    return;
  }
  ++totalCount_;
  if (c < 0x80) {
    ++asciiCount_;
    if (c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F)) ++controlCount_;
  }
  if (japaneseResult_ == 0) {
    switch (JapaneseDetector::Step(japaneseState_, c)) {
      case 50220: japaneseResult_ = 1; break;
      case 932: japaneseResult_ = 2; break;
      case 51932: japaneseResult_ = 3; break;
      default: break;
    }
  }
  // utf8State_ is 0 outside a sequence, 1 before the last byte of a pair, 2 and 3 before the
  // second and third byte of a triple. Bytes enter utf8ByteCount_ only when their sequence is
  // complete: C3 A9 adds 2, E9 followed by a space adds nothing.
  const bool continuation = c >= 0x80 && c <= 0xBF;
  switch (utf8State_) {
    case 0:
      if (c >= 0xC0 && c <= 0xDF)
        utf8State_ = 1;
      else if (c >= 0xE0 && c <= 0xEF)
        utf8State_ = 2;
      break;
    case 1:
      if (continuation) utf8ByteCount_ += 2;
      utf8State_ = 0;
      break;
    case 2: utf8State_ = continuation ? 3 : 0; break;
    default:
      if (continuation) utf8ByteCount_ += 3;
      utf8State_ = 0;
      break;
  }
}

void EcodingDetectParserSource::ResetStatistics() {
  skipCount_ = 0;
  japaneseResult_ = 0;
  japaneseState_ = IsUICharSetJapanese() ? 0 : JapaneseDetector::kDecided;
  utf8State_ = 0;
  totalCount_ = 0;
  asciiCount_ = 0;
  controlCount_ = 0;
  utf8ByteCount_ = 0;
}

int EcodingDetectParserSource::GuessCodePage() {
  if (totalCount_ <= 1) return -1;
  if (asciiCount_ == totalCount_ && controlCount_ == 0) return GetDefaultCodePage();
  const int nonAscii = totalCount_ - asciiCount_;
  // The percentage is of non-ASCII bytes in complete sequences: 98 of 100 is enough, 97 is not.
  // ASCII with control codes has none, so the first test also avoids a division by zero. UTF-8 is
  // tried before the Japanese results and wins when both would match.
  if (nonAscii > 0 && utf8ByteCount_ * 100 / nonAscii >= 98) return 65001;
  if (japaneseResult_ == 2) return 932;
  if (japaneseResult_ == 3) return 51932;
  return -1;
}
