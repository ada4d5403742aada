/*
 * Encodes wide text into a byte buffer that the instance either borrows from the process or
 * allocates. Convert settles the length, has MakeRoom provide the space and then encodes; the
 * destructor hands the space back through GiveBack. A later Convert may replace the buffer, so a
 * pointer from GetBuffer holds only until then.
 */
#include "foundation/encodings/temp_mb_string.h"

#include <string>

#include "foundation/encodings/text_conversion.h"
#include "platform/text/multibyte.h"

namespace {

constexpr int kSharedSize = 2048;
char sharedBuffer[kSharedSize];
bool sharedInUse = false;

int TextLength(const char16_t* text, int length) {
  if (length != -1) return length;
  return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0;
}

}  // namespace

TempMBConvertionString::TempMBConvertionString(int codePage, const char16_t* text, int length) {
  Convert(codePage, text, length);
}

TempMBConvertionString::~TempMBConvertionString() { GiveBack(); }

int TempMBConvertionString::Convert(int codePage, const char16_t* text, int length) {
  length = TextLength(text, length);
  MakeRoom(EncodedBufferSize(codePage, length));
  length_ = ConvertFromUnicodeSimple(codePage, text, length, reinterpret_cast<BYTE*>(buffer_), capacity_);
  return length_;
}

void TempMBConvertionString::MakeRoom(int bytes) {
  // Strictly less, so that one byte stays free for the terminating zero: a need of 2047 fits the
  // shared 2048 bytes, while 2048 allocates 2049.
  if (bytes < capacity_) return;
  GiveBack();
  if (!sharedInUse && bytes < kSharedSize) {
    sharedInUse = true;
    borrowed_ = true;
    buffer_ = sharedBuffer;
    capacity_ = kSharedSize;
  } else {
    buffer_ = new char[static_cast<size_t>(bytes) + 1];
    capacity_ = bytes + 1;
  }
}

void TempMBConvertionString::GiveBack() {
  if (borrowed_) {
    sharedInUse = false;
  } else {
    // An instance that has no buffer yet arrives here with null, which delete[] accepts.
    delete[] buffer_;
  }
  buffer_ = nullptr;
  capacity_ = 0;
  borrowed_ = false;
}

MBAPIString::MBAPIString(const char16_t* text, int length)
    : TempMBConvertionString(static_cast<int>(GetACP()), text, length) {}

char* MBAPIString::Set(const char16_t* text, int length) {
  Convert(static_cast<int>(GetACP()), text, length);
  return GetBuffer();
}
