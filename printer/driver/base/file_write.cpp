/*
 * Sends bytes to a stream through a replaceable function and encodes UTF-16 as UTF-8 on the way.
 * WriteUtf8 gathers its output in a stack buffer and hands each full load to WriteAll, which loops
 * until everything is taken. The function pointer is shared by all callers and is changed without
 * locking.
 */
#include "printer/driver/base/file_write.h"

#include "printer/driver/base/exceptions.h"

namespace GrendakBase {

namespace {

// The driver's streams are used by one thread at a time: no stream locking.
FileWriteFunction fileWrite = &fwrite_unlocked;

constexpr std::size_t kUtf8BufferSize = 768;

}  // namespace

void SetFileWriteFunction(FileWriteFunction write) { fileWrite = write; }

void WriteAll(FILE* stream, const void* data, std::size_t length) {
  if (!stream) throw FileWriteException(SharedString(u"unknown"));
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t written = 0;
  while (written < length) {
    // An element size of 1 makes the returned count a number of bytes.
    const std::size_t now = fileWrite(bytes + written, 1, length - written, stream);
    // Without this, a function that takes nothing would keep the loop running forever.
    if (now < 1) throw FileWriteException(SharedString(u"unknown"));
    written += now;
  }
  if (written != length) throw FileWriteException(SharedString(u"unknown"));
}

void WriteUtf8(FILE* stream, const char16_t* text, int count) {
  if (!text || count == 0) return;
  unsigned char buffer[kUtf8BufferSize];
  std::size_t used = 0;
  for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
    // Three bytes is the longest sequence for one unit, so checking before encoding keeps a
    // sequence from being split or overrunning the buffer.
    if (used + 3 > kUtf8BufferSize) {
      WriteAll(stream, buffer, used);
      used = 0;
    }
    const char16_t unit = text[i];
    if (unit < 0x80) {
      buffer[used++] = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
      // U+00E9 gives C3 A9: the top five bits, then the low six.
      buffer[used++] = static_cast<unsigned char>(0xC0 | unit >> 6);
      buffer[used++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else {
      buffer[used++] = static_cast<unsigned char>(0xE0 | unit >> 12);
      buffer[used++] = static_cast<unsigned char>(0x80 | (unit >> 6 & 0x3F));
      buffer[used++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
  }
  WriteAll(stream, buffer, used);
}

}  // namespace GrendakBase
